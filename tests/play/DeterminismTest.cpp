// A fixed game replays bit for bit: the same saved pile, seed and drops give the same field.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "shared/PlayScene.h"
#include "tests/play/PlayFixture.h"

namespace {

// The field after the scripted game below. A deliberate change to play, physics or content moves
// it: run the test, check that the new behaviour is wanted, and paste the hash the failure prints.
constexpr uint64_t kFieldHash = 0xeb915a159c6c0b3f;

class DeterminismTest : public PlayTest {
protected:
    // A small pile, then a dozen drops across the field, a fixed number of frames in all.
    uint64_t PlayScriptedGame() {
        // Both runs start from an empty data folder: a best score left by the first run would be
        // celebrated in the second, and the celebration holds the field's input for a while.
        std::filesystem::remove_all(dataDir);
        FreshProcess();
        SaveField(play::Pile(24));
        StartGame(7);
        if (!level()) return 0;
        for (float x : {-5.5f, 4.0f, 0.0f, -2.5f, 6.0f, 1.5f, -4.0f, 3.0f, -1.0f, 5.0f, -6.0f, 2.0f}) {
            Run(0.3f);  // the new ball grows in
            Drop(x);
            Run(0.9f);
        }
        Run(2);
        return FieldHash();
    }

    // Every ball's value, position and rotation, to the bit, in child order.
    uint64_t FieldHash() const {
        uint64_t hash = 14695981039346656037ull;  // FNV-1a
        auto mix = [&hash](const void* data, size_t size) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
        };
        for (PropParam3d* ball : field()) {
            int64_t value = ball->curValue();
            engine::Vector3 p = ball->transform()->position();
            engine::Quaternion q = ball->transform()->rotation();
            float floats[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
            mix(&value, sizeof value);
            mix(floats, sizeof floats);
        }
        return hash;
    }

    static std::string Hex(uint64_t v) {
        std::ostringstream out;
        out << "0x" << std::hex << std::setw(16) << std::setfill('0') << v;
        return out.str();
    }
};

}  // namespace

TEST_F(DeterminismTest, AScriptedGameGivesTheSameFieldEveryTime) {
    uint64_t first = PlayScriptedGame();
    ASSERT_GE(field().size(), 10u) << "the drops should have landed";
    EXPECT_EQ(level()->gameOvers, 0);
    uint64_t second = PlayScriptedGame();
    EXPECT_EQ(Hex(first), Hex(second)) << "two runs in one process differ";
    EXPECT_EQ(Hex(first), Hex(kFieldHash))
        << "the field hash moved; if the change is deliberate, set kFieldHash to " << Hex(first);
}
