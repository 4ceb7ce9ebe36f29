// synth OUTDIR NAME...: writes OUTDIR/NAME.wav for each named sound.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "Sounds.h"
#include "WavWriter.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: synth OUTDIR NAME...\nsounds:");
        for (const std::string& name : synth::SoundNames()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::error_code error;
    // Creates missing parents as well; a directory that already exists is no error.
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::fprintf(stderr, "synth: cannot create %s: %s\n", outDir.c_str(), error.message().c_str());
        return 1;
    }
    // A bad name or a failed write is counted and the loop goes on, so one run reports all
    // problems and still writes the other sounds.
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        auto sound = synth::MakeSound(name);
        if (!sound) {
            std::fprintf(stderr, "synth: no recipe for sound \"%s\"\n", name.c_str());
            ++failures;
            continue;
        }
        // The name becomes the file name unchanged, and only names with a recipe get this far.
        const std::filesystem::path file = outDir / (name + ".wav");
        if (std::string problem = synth::WriteWav(file, *sound); !problem.empty()) {
            std::fprintf(stderr, "synth: %s\n", problem.c_str());
            ++failures;
            continue;
        }
        std::printf("synth: %s (%.2f s)\n", file.c_str(), sound->seconds());
    }
    // 1 means at least one sound failed; 2 is kept for wrong usage.
    return failures ? 1 : 0;
}
