#include "CrashCapsule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

#include "Recording.h"
#include "engine/core/Application.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
struct sigaction previous[NSIG];

// Paths are made before any crash: the handler may only copy bytes and call the kernel.
char crashDir[4096];
char logFile[4096];
alignas(16) char altStack[1 << 16];

// Only async-signal-safe calls from here on.
void Put(char* out, size_t& at, size_t cap, const char* text) {
    while (*text && at + 1 < cap) out[at++] = *text++;
    out[at] = '\0';
}

void PutNumber(char* out, size_t& at, size_t cap, unsigned long value) {
    char digits[24];
    int n = 0;
    do digits[n++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0 && n < 23);
    while (n > 0 && at + 1 < cap) out[at++] = digits[--n];
    out[at] = '\0';
}

void WriteText(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void WriteCapsule(int signal) {
    char path[4200];
    size_t at = 0;
    Put(path, at, sizeof path, crashDir);
    Put(path, at, sizeof path, "/crash-");
    PutNumber(path, at, sizeof path, static_cast<unsigned long>(std::time(nullptr)));
    Put(path, at, sizeof path, "-");
    PutNumber(path, at, sizeof path, static_cast<unsigned long>(::getpid()));
    Put(path, at, sizeof path, ".jsonl");

    ::mkdir(crashDir, 0755);
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        if (const Recording* r = Recording::Active()) r->WriteTo(fd);
        ::fsync(fd);
        ::close(fd);
    }

    char message[4500];
    at = 0;
    Put(message, at, sizeof message, "[E] dropmerge crashed (signal ");
    PutNumber(message, at, sizeof message, static_cast<unsigned long>(signal));
    if (fd >= 0) {
        Put(message, at, sizeof message, "). What led to it is in ");
        Put(message, at, sizeof message, path);
        Put(message, at, sizeof message, ": please attach that file to your report.\n");
    } else {
        Put(message, at, sizeof message, "); its crash capsule could not be written.\n");
    }
    WriteText(STDERR_FILENO, message);
    int log = ::open(logFile, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (log >= 0) {
        WriteText(log, message);
        ::close(log);
    }
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
    static volatile sig_atomic_t inside = 0;
    if (!inside) {
        inside = 1;
        WriteCapsule(signal);
    }
    // Hand the signal to whoever had it before (the sanitizer's report, or the default death).
    sigaction(signal, &previous[signal], nullptr);
    // A fault comes back on return; a sent signal (abort, kill) has to be raised again.
    if (info->si_code <= 0) raise(signal);
}

void CopyPath(char* out, size_t cap, const std::string& text) {
    size_t at = 0;
    Put(out, at, cap, text.c_str());
}

}  // namespace

void CrashCapsule::Install() {
    CopyPath(crashDir, sizeof crashDir, (engine::Application::persistentDataPath() / "crash").string());
    CopyPath(logFile, sizeof logFile, (engine::Application::persistentDataPath() / "log.txt").string());
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    sigaltstack(&stack, nullptr);  // a stack overflow still gets its capsule
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaction(signal, &action, &previous[signal]);
}
