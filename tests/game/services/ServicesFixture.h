#pragma once
// A fresh engine per test with its own data folder and the game's components and links between
// subsystems, plus the files the service stand-ins read and write.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "boot/ComponentTypes.h"
#include "engine/core/Json.h"
#include "tests/engine/EngineFixture.h"

class ServicesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterAllComponents();
    }

    void WriteDataFile(const std::string& name, const std::string& text) {
        std::ofstream(dataDir / name, std::ios::binary) << text;
    }

    // Every line of a report file, parsed; a line that is not JSON fails the test.
    std::vector<engine::Json> ReadReport(const std::string& name) {
        std::vector<engine::Json> lines;
        std::ifstream in(dataDir / name, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            auto parsed = engine::ParseJson(line);
            EXPECT_TRUE(parsed) << name << ": not JSON: " << line;
            if (parsed) lines.push_back(*parsed);
        }
        return lines;
    }
};
