// tables build SOURCE OUT: compiles the readable table source (JSON) into the game's data file.
// tables dump FILE: prints what the game reads from a data file, as JSON.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "tools/tables/TableSource.h"

namespace {

// Picks one of two conversions by the first argument and its argument count. Both read their input
// whole through ReadFile and leave the format to tables::Compile or tables::Dump. Build checks
// each result before moving on, so the target is replaced only after parsing, compiling and
// writing have worked. The exit code is 0 for success, 1 for a failed conversion and 2 for wrong
// usage.
int Usage() {
    std::cerr << "usage: tables build SOURCE OUT   compile a table source (JSON) into a data file\n"
                 "       tables dump FILE          print a data file as JSON\n";
    return 2;
}

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Reaching the end of the file is normal, so the result below tests bad(), which marks a read
    // error. An empty file gives true with no bytes.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int Build(const std::filesystem::path& source, const std::filesystem::path& out) {
    std::vector<uint8_t> text;
    if (!ReadFile(source, text)) {
        std::cerr << "tables: cannot read " << source << "\n";
        return 1;
    }
    std::string error;
    auto json = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), &error);
    if (!json) {
        std::cerr << "tables: " << source.string() << " is not JSON: " << error << "\n";
        return 1;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = tables::Compile(*json);
    } catch (const std::exception& e) {
        std::cerr << "tables: " << source.string() << ": " << e.what() << "\n";
        return 1;
    }
    // Write beside the target and rename, so a failed build never leaves half a data file.
    std::error_code ec;
    // A failure here is not checked at once: it surfaces when the temporary file cannot be
    // written, and the rename sets ec afresh.
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    std::filesystem::path tmp = out;
    // Appending keeps both files in one folder, as in out/a.bin.tmp for out/a.bin. The block below
    // closes the stream before the rename.
    tmp += ".tmp";
    {
        std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            std::cerr << "tables: cannot write " << tmp.string() << "\n";
            return 1;
        }
    }
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        std::cerr << "tables: cannot write " << out.string() << ": " << ec.message() << "\n";
        return 1;
    }
    const auto& tablesJson = *json;
    // On a const object operator[] needs an existing key, so contains is asked first and an absent
    // list counts as 0.
    auto count = [&](const char* key) { return tablesJson.contains(key) ? tablesJson[key].size() : 0; };
    std::cout << "tables: " << out.string() << ": " << count("skins") << " ball skins, " << count("backgrounds")
              << " backgrounds, " << count("anything") << " entries, " << bytes.size() << " bytes\n";
    return 0;
}

int Dump(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(file, bytes)) {
        std::cerr << "tables: cannot read " << file << "\n";
        return 1;
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    // Bytes that are not valid UTF-8 are printed as replacement characters; the default handler
    // would throw instead.
    std::cout << tables::Dump(bytes).dump(2, ' ', false, engine::Json::error_handler_t::replace) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    return Usage();
}
