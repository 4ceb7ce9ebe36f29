#include "engine/core/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct PrefsState {
    bool loaded = false;
    std::filesystem::path file;
    Json values = Json::object();
};

PrefsState& P() {
    static PrefsState state;
    return state;
}

bool ValidStore(const Json& j) {
    if (!j.is_object()) return false;
    for (auto& [key, value] : j.items())
        if (!value.is_string() && !value.is_number_integer()) return false;
    return true;
}

void MoveAside(const std::filesystem::path& file, const std::string& why) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::filesystem::path aside = file;
    aside += ".damaged-" + std::to_string(stamp);
    // Never replace an earlier damaged copy.
    for (int n = 1; std::filesystem::exists(aside); ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    Log::Error("PlayerPrefs: " + file.string() + " is damaged (" + why + "); kept as " + aside.string() +
               ", starting empty");
}

PrefsState& Loaded() {
    PrefsState& p = P();
    std::filesystem::path file = PlayerPrefs::FilePath();
    if (p.loaded && p.file == file) return p;
    p.loaded = true;
    p.file = file;
    p.values = Json::object();
    std::ifstream in(file, std::ios::binary);
    if (!in) return p;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = ParseJson(text.str(), &error);
    if (!parsed) {
        MoveAside(file, "not JSON: " + error);
    } else if (!ValidStore(*parsed)) {
        MoveAside(file, "not an object of strings and integers");
    } else {
        p.values = std::move(*parsed);
    }
    return p;
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() { return Application::persistentDataPath() / "prefs.json"; }

bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().values.contains(key); }

int64_t PlayerPrefs::GetInt64(const std::string& key, int64_t defaultValue) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    return (it != v.end() && it->is_number_integer()) ? it->get<int64_t>() : defaultValue;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    int64_t v = GetInt64(key, defaultValue);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    return (it != v.end() && it->is_string()) ? it->get<std::string>() : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int64_t value) { Loaded().values[key] = value; }

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Loaded().values[key] = value; }

void PlayerPrefs::DeleteKey(const std::string& key) { Loaded().values.erase(key); }

void PlayerPrefs::DeleteAll() { Loaded().values = Json::object(); }

bool PlayerPrefs::Save() {
    PrefsState& p = Loaded();
    std::filesystem::path tmp = p.file;
    tmp += ".tmp";
    std::string data = ToJson(p.values);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("PlayerPrefs: cannot write " + tmp.string());
        return false;
    }
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), p.file.c_str()) != 0) {
        Log::Error("PlayerPrefs: saving " + p.file.string() + " failed; the old file is unchanged");
        ::unlink(tmp.c_str());
        return false;
    }
    int dir = ::open(p.file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void PlayerPrefs::Reload() { P().loaded = false; }

}  // namespace engine
