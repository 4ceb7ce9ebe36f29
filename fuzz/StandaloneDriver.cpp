// Runs a fuzz entry point without libFuzzer: every file of the seed corpus, then a fixed number of
// deterministic mutations of them, so the sanitizer build exercises each reader in plain ctest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Feeds the entry point declared here with every seed unchanged, then with edited copies. A
// failure shows only as the process dying, since the return value is ignored and the closing
// message is reached only when nothing stopped the run. The generator's starting value is fixed,
// so one build given the same seeds in the same order tries the same inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty buffer is left alone by three of the four edits, because a remainder by a size of 0 is
// undefined; only the insertion can make it grow.
void Mutate(std::vector<uint8_t>& bytes, std::mt19937& rng) {
    switch (rng() % 4) {
        case 0:
            if (!bytes.empty()) bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
            break;
        case 1:
            if (!bytes.empty()) bytes.resize(rng() % bytes.size());
            break;
        case 2:
            bytes.insert(bytes.begin() + (bytes.empty() ? 0 : rng() % bytes.size()), static_cast<uint8_t>(rng()));
            break;
        default:
            if (!bytes.empty()) bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1000;
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        // A trailing --runs with no number after it falls through and is taken as a path.
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
            continue;
        }
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) seeds.push_back(ReadFile(entry.path()));
        } else if (std::filesystem::is_regular_file(path)) {
            seeds.push_back(ReadFile(path));
        }
    }
    // One empty input keeps the remainder by seeds.size() below defined and still lets insertions
    // build inputs from nothing.
    if (seeds.empty()) seeds.emplace_back();
    for (const auto& seed : seeds) LLVMFuzzerTestOneInput(seed.data(), seed.size());

    std::mt19937 rng(12345);
    for (int i = 0; i < runs; ++i) {
        std::vector<uint8_t> bytes = seeds[rng() % seeds.size()];
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) Mutate(bytes, rng);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("fuzz: %zu seeds and %d mutated inputs ran without a crash\n", seeds.size(), runs);
    return 0;
}
