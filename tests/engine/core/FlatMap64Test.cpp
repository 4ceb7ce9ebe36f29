// The flat map agrees with a plain map through growth, erasing out of the middle of probe runs,
// and erasing by condition.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "engine/core/FlatMap64.h"

using engine::FlatMap64;

namespace {

void ExpectSame(const FlatMap64<int>& flat, const std::map<uint64_t, int>& model) {
    ASSERT_EQ(flat.size(), model.size());
    for (const auto& [key, value] : model) {
        const int* found = flat.Find(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, value) << key;
    }
    size_t walked = 0;
    flat.ForEach([&](uint64_t key, int value) {
        ++walked;
        auto it = model.find(key);
        ASSERT_NE(it, model.end()) << key;
        EXPECT_EQ(value, it->second);
    });
    EXPECT_EQ(walked, model.size());
}

TEST(FlatMap64Test, AgreesWithAPlainMapThroughInsertsAndErases) {
    std::mt19937_64 random(7);
    FlatMap64<int> flat;
    std::map<uint64_t, int> model;
    // Few distinct keys, so that inserts, repeats and erases keep meeting in the same probe runs.
    for (int step = 0; step < 20000; ++step) {
        const uint64_t key = 1 + random() % 700;
        if (random() % 3 == 0) {
            flat.Erase(key);
            model.erase(key);
        } else {
            flat[key] += step;
            model[key] += step;
        }
        if (step % 997 == 0) ExpectSame(flat, model);
    }
    ExpectSame(flat, model);
    EXPECT_EQ(flat.Find(701), nullptr);
    flat.Erase(701);  // nothing there: nothing changes
    ExpectSame(flat, model);
}

TEST(FlatMap64Test, EraseIfKeepsTheRest) {
    FlatMap64<int> flat;
    std::map<uint64_t, int> model;
    for (uint64_t key = 1; key <= 300; ++key) {
        flat[key << 32 | (key * 7)] = int(key);
        model[key << 32 | (key * 7)] = int(key);
    }
    flat.EraseIf([](uint64_t, int value) { return value % 3 == 0; });
    std::erase_if(model, [](const auto& entry) { return entry.second % 3 == 0; });
    ExpectSame(flat, model);
}

// Erasing in place moves members of a probe run back, across the array's end too: a table filled
// close to its limit, so long runs wrap, and conditions that take every member, none, or some.
TEST(FlatMap64Test, EraseIfInLongRunsThatWrapAround) {
    const std::pair<const char*, bool (*)(int)> conditions[] = {
        {"every third", [](int v) { return v % 3 == 0; }},
        {"all", [](int) { return true; }},
        {"none", [](int) { return false; }},
        {"most", [](int v) { return v % 5 != 0; }},
    };
    for (const auto& [name, condition] : conditions)
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(std::string(name) + ", seed " + std::to_string(seed));
            std::mt19937_64 random(seed);
            FlatMap64<int> flat;
            std::map<uint64_t, int> model;
            while (model.size() < 31) {  // 64 places hold up to 31 members
                const uint64_t key = 1 + random() % 100000;
                const int value = int(model.size());
                flat[key] = value;
                model[key] = value;
            }
            flat.EraseIf([&](uint64_t, int value) { return condition(value); });
            std::erase_if(model, [&](const auto& entry) { return condition(entry.second); });
            ExpectSame(flat, model);
        }
}

}  // namespace
