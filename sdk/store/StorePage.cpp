/*
 * Opens the configured store page. Open reads the address from the settings layers, has IsSafeUrl
 * check it, remembers it and then either logs it or hands it to the desktop's opener in a separate
 * process.
 */
#include "sdk/store/StorePage.h"

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "sdk/SettingsFile.h"

namespace sdk {

namespace {

std::string& LastOpened() {
    static std::string url;
    return url;
}

std::string ConfiguredUrl() {
    std::string url;
    for (const auto& layer : ReadLayeredSettings("Config/store", "store.json"))
        StorePage::ApplySettings(layer.object, layer.where, url);
    return url;
}

// Runs `xdg-open url` detached: the opener may live as long as the browser, and the game must not
// wait for it nor leave it behind as a zombie.
void LaunchOpener(const std::string& url) {
    // Passed as one argument with no shell in between, so characters such as & in the address are
    // not interpreted.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    const pid_t child = fork();
    if (child < 0) {
        engine::Log::Error("store page: cannot start the opener");
        return;
    }
    if (child == 0) {
        // The second fork lets the middle process exit at once, so waitpid returns quickly and the
        // opener is no longer the game's child to reap.
        if (fork() == 0) {
            execvp(argv[0], const_cast<char* const*>(argv));
            // Reached only if execvp fails; _exit skips the exit handlers copied from the game.
            _exit(127);
        }
        _exit(0);
    }
    waitpid(child, nullptr, 0);
}

}  // namespace

void StorePage::ApplySettings(const engine::Json& object, const std::string& where, std::string& url) {
    auto it = object.find("url");
    if (it == object.end()) return;
    if (it->is_string()) url = it->get<std::string>();
    else engine::Log::Error(where + ": \"url\" must be a string; ignored");
}

bool StorePage::IsSafeUrl(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    if (url.size() > 2048) return false;
    // Unsigned, so UTF-8 bytes above 127 do not compare as negative and get refused as control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
    return true;
}

void StorePage::Open() {
    const std::string url = ConfiguredUrl();
    if (!IsSafeUrl(url)) {
        engine::Log::Error("store page: no usable \"url\" in the store settings; nothing opened");
        return;
    }
    // Recorded headless too; a refused address leaves the previous one.
    LastOpened() = url;
    if (engine::Application::isHeadless()) {
        engine::Log::Info("store page: " + url + " (headless, not opened)");
        return;
    }
    engine::Log::Info("store page: opening " + url);
    LaunchOpener(url);
}

const std::string& StorePage::lastOpened() {
    return LastOpened();
}

void StorePage::Reset() {
    LastOpened().clear();
}

}  // namespace sdk
