#include "CrashCapsule.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Recording.h"
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
struct sigaction previous[NSIG];

// Everything the handler needs is made before any crash: the capsule is opened (through the file
// layer) and the messages are written out, so that the handler only calls write(2). It neither
// syncs nor closes: the kernel keeps what a dying process wrote, and closes its files.
std::unique_ptr<engine::WritableFile> capsule;
std::filesystem::path capsulePath;
int capsuleFd = -1;
int logFd = -1;
// "[E] dropmerge crashed (signal " N, then one of the two endings.
const char kCrashed[] = "[E] dropmerge crashed (signal ";
std::string writtenEnding;
const char kUnwrittenEnding[] = "); its crash capsule could not be written.\n";
alignas(16) char altStack[1 << 16];

// Only async-signal-safe calls from here on.
void WriteText(int fd, const char* text, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        size -= static_cast<size_t>(n);
    }
}

void WriteMessage(int fd, int signal, const char* ending, size_t endingSize) {
    char digits[12];
    size_t n = sizeof digits;
    unsigned value = static_cast<unsigned>(signal);
    do digits[--n] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0 && n > 0);
    WriteText(fd, kCrashed, sizeof kCrashed - 1);
    WriteText(fd, digits + n, sizeof digits - n);
    WriteText(fd, ending, endingSize);
}

void WriteCapsule(int signal) {
    const Recording* recording = Recording::Active();
    const bool written = capsuleFd >= 0 && recording;
    if (written) recording->WriteTo(capsuleFd);
    const char* ending = written ? writtenEnding.data() : kUnwrittenEnding;
    const size_t endingSize = written ? writtenEnding.size() : sizeof kUnwrittenEnding - 1;
    WriteMessage(STDERR_FILENO, signal, ending, endingSize);
    if (logFd >= 0) WriteMessage(logFd, signal, ending, endingSize);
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

// "crash-<time>-<pid>.jsonl": the process that owns it, or 0 for another name.
pid_t OwnerOf(const std::string& name) {
    const std::string suffix = ".jsonl";
    if (name.rfind("crash-", 0) != 0 || name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const size_t dash = name.rfind('-');
    const std::string digits = name.substr(dash + 1, name.size() - suffix.size() - dash - 1);
    if (dash < 6 || digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(digits));
}

// A run killed without a signal it could catch leaves its capsule empty: nothing to keep. A
// capsule of a game still running stays.
void ClearEmptyCapsules(engine::FileSystem& fs, const std::filesystem::path& dir) {
    std::vector<std::string> names;
    if (fs.List(dir, names)) return;
    for (const std::string& name : names) {
        const pid_t owner = OwnerOf(name);
        if (owner <= 0 || owner == ::getpid()) continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::string bytes;
        if (!fs.Read(dir / name, 0, bytes) && bytes.empty()) fs.Remove(dir / name);
    }
}

}  // namespace

CrashCapsule::CrashCapsule() {
    engine::FileSystem& fs = engine::FileSystem::Current();
    const auto dir = engine::Application::persistentDataPath() / "crash";
    capsulePath = dir / ("crash-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(::getpid()) + ".jsonl");
    std::error_code ec = engine::MakeDirectories(fs, dir);
    if (!ec) ClearEmptyCapsules(fs, dir);
    if (!ec) ec = fs.Open(capsulePath, engine::FileSystem::Create::New, capsule);
    if (ec)
        engine::Log::Warning("crash: cannot open " + capsulePath.string() + " (" + ec.message() +
                             "); a crash will leave no capsule");
    capsuleFd = capsule ? capsule->descriptor() : -1;

    // The log's own file, appended to as the log appends to it.
    const auto logFile = engine::Application::persistentDataPath() / "log.txt";
    logFd = ::open(logFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    writtenEnding = "). What led to it is in " + capsulePath.string() + ": please attach that file to your report.\n";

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

CrashCapsule::~CrashCapsule() {
    for (int signal : kSignals) sigaction(signal, &previous[signal], nullptr);
    if (logFd >= 0) ::close(logFd);
    logFd = -1;
    capsuleFd = -1;
    if (!capsule) return;
    capsule->Close();
    capsule.reset();
    engine::FileSystem::Current().Remove(capsulePath);
}
