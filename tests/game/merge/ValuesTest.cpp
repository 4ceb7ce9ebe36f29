/*
 * Pins down number labels, arithmetic on numbers with letter units, time stamps and chance rolls,
 * largely through tables of input and expected output. A big number is decimal text followed by a
 * unit, and each unit step is a factor of 1000. Bad input is logged and answered with a value
 * instead of an exception, so the failure tests clear the recent log and then search it. The clock
 * and the locales are process-wide, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>

#include "engine/core/Log.h"
#include "framework/TimeStamp.h"
#include "game/BigNumber.h"
#include "game/GameTool.h"

using engine::Log;

TEST(FormatNumber, LabelsAcrossTheUnitBoundaries) {
    // Up to 4096, and for negative values, the number is written in full. Below a trillion the
    // rest is cut off, so 65536 is 65k and 999'999 stays 999k. From a trillion on it is rounded:
    // 1.5 trillion is 2t, and 999.99...t becomes 1000t and carries over to 1aa.
    struct Case {
        int64_t value;
        const char* label;
    } cases[] = {
        {4096, "4096"},
        {4097, "4k"},
        {8192, "8k"},
        {65536, "65k"},
        {999'999, "999k"},
        {1'000'000, "1m"},
        {1'048'576, "1m"},
        {int64_t{1} << 39, "549b"},
        {999'999'999'999, "999b"},
        {1'000'000'000'000, "1t"},
        {1'500'000'000'000, "2t"},
        {1'000'000'000'000 + 499'999'999'999, "1t"},
        {int64_t{1} << 40, "1t"},
        {int64_t{1} << 50, "1aa"},
        {int64_t{1} << 62, "5ab"},
        {999'999'999'999'999, "1aa"},
        {std::numeric_limits<int64_t>::max(), "9ab"},
        {0, "0"},
        {-2, "-2"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameTool::FormatNumber(c.value), c.label) << c.value;
}

TEST(FormatNumber, DoublingUpToTheLimitNeverBreaksALabel) {
    // Bit 62 is the highest power of two that int64_t can hold.
    for (int bit = 1; bit < 63; ++bit) {
        std::string label = GameTool::FormatNumber(int64_t{1} << bit);
        EXPECT_FALSE(label.empty()) << bit;
        EXPECT_EQ(label.find('.'), std::string::npos) << bit;
        // Catches a number that was rounded up to a thousand without moving on to the next unit,
        // such as 1000t for 1aa.
        EXPECT_EQ(label.find("1000"), std::string::npos) << bit;
    }
}

TEST(BigNumberUnits, IndexAndTextRoundTrip) {
    BigNumber::Init();
    // After k, m, b and t the letters count in base 26 with a as 1, shifted by 22. "aa" is 26 + 1
    // - 22 = 5, "az" is 30, and "zz" at 680 is followed by "aaa" at 681.
    struct Case {
        int64_t index;
        const char* unit;
    } cases[] = {{0, ""},   {1, "k"},   {2, "m"},   {3, "b"},    {4, "t"},    {5, "aa"},
                 {6, "ab"}, {30, "az"}, {31, "ba"}, {680, "zz"}, {681, "aaa"}};
    for (const auto& c : cases) {
        EXPECT_EQ(BigNumber::GetUnitString(c.index), c.unit) << c.index;
        EXPECT_EQ(BigNumber::GetUnitIndex(c.unit), c.index) << c.unit;
    }
    // A lone "a" is 1 - 22 = -21. Negative indices have no text, so this one doesn't survive the
    // way back.
    EXPECT_EQ(BigNumber::GetUnitIndex("a"), -21);
    EXPECT_EQ(BigNumber::GetUnitString(-21), "");
}

TEST(BigNumberUnits, TenLettersIsTheLongestUnit) {
    BigNumber::Init();
    // A second Init must not add the powers again, or the table would hold 20.
    BigNumber::Init();
    ASSERT_EQ(BigNumber::pow26s.size(), 10u);
    EXPECT_EQ(BigNumber::pow26s.front(), 5'429'503'678'976);  // 26^9
    EXPECT_EQ(BigNumber::pow26s.back(), 1);
    // The shift of 22 is added before the limit is checked: this index comes to 26^10 - 1 and
    // still fits, while the next one reaches 26^10, the number in the logged message.
    const int64_t last = 141'167'095'653'376 - 23;  // 26^10 - 1 - 22
    EXPECT_EQ(BigNumber::GetUnitString(last).size(), 10u);
    EXPECT_EQ(BigNumber::GetUnitIndex(BigNumber::GetUnitString(last)), last);
    Log::ClearRecent();
    EXPECT_EQ(BigNumber::GetUnitString(last + 1), "zzzzzzzzzz");
    EXPECT_TRUE(Log::Contains("超过最大支持单位...141167095653376"));
    // Adding the shift to this value would overflow int64_t, so it must be caught without that
    // sum.
    EXPECT_EQ(BigNumber::GetUnitString(std::numeric_limits<int64_t>::max()), "zzzzzzzzzz");
}

TEST(BigNumberPairs, FixedNumberNormalisesIntoOneToAThousand) {
    // Rewritten numbers carry six decimals, while untouched ones keep their text. 1001k is above
    // the limit and is divided once to 1.001000m, and 0.0005m is multiplied once to 0.500000k.
    // Zero loses its unit, and the limits apply to the magnitude, so -2500k becomes -2.500000m.
    struct Case {
        const char* num;
        const char* unit;
        const char* outNum;
        const char* outUnit;
    } cases[] = {
        {"1000", "k", "1000", "k"},  // 1000 is not above 1000
        {"1001", "k", "1.001000", "m"},
        {"1500", "", "1.500000", "k"},
        {"0.5", "k", "0.500000", "k"},  // one step down would leave [0, 1000)
        {"0.0005", "m", "0.500000", "k"},
        {"0.0000005", "k", "0.0000005", "k"},  // would fall below the unit-less range: unchanged
        {"0", "m", "0", ""},
        {"0.5", "", "0.5", ""},
        {"-2500", "k", "-2.500000", "m"},
    };
    for (const auto& c : cases) {
        NumberUnitPair pair{c.num, c.unit};
        BigNumber::fixedNumber(pair);
        EXPECT_EQ(pair.num, c.outNum) << c.num << c.unit;
        EXPECT_EQ(pair.unit, c.outUnit) << c.num << c.unit;
    }
}

TEST(BigNumberPairs, GetPairSplitsTheUnitOff) {
    // The unit is put into lower case, and the pair is normalised in the same call, which is why
    // 2500m below comes back in b.
    EXPECT_EQ(BigNumber::getPair("1.5K").ToString(), "1.5k");
    EXPECT_EQ(BigNumber::getPair("12aa").unit, "aa");
    EXPECT_EQ(BigNumber::getPair("2500m").ToString(), "2.500000b");
    Log::ClearRecent();
    NumberUnitPair empty = BigNumber::getPair("");
    EXPECT_EQ(empty.ToString(), "");
    EXPECT_TRUE(Log::Contains("错误的数,长度为0"));
}

TEST(BigNumberPairs, NotANumberIsLoggedAndKept) {
    Log::ClearRecent();
    NumberUnitPair pair{"x1", "k"};
    BigNumber::fixedNumber(pair);
    EXPECT_EQ(pair.ToString(), "x1k");
    EXPECT_TRUE(Log::Contains("fixedNumber exception:"));
    // Too large for a double. Dividing infinity by 1000 leaves infinity, so a loop that waits for
    // a value under the limit would never end.
    NumberUnitPair huge{"1e999", ""};
    BigNumber::fixedNumber(huge);  // out of range must not loop or crash
    EXPECT_EQ(huge.ToString(), "1e999");
}

TEST(BigNumberToFixed, Labels) {
    // With isfix the number first moves to its fitting unit, so 1234567 is cut to two places as
    // 1.23m. Without it 0.5k is written out as 500, and 999.9999999 rounds to a plain 1000.
    // Trailing zeros are dropped, and halves go away from zero on both sides.
    struct Case {
        const char* text;
        double n;
        bool isfix, removeDecimal;
        const char* label;
    } cases[] = {
        {"1500", 2, true, false, "1.5k"},
        {"2000", 2, true, false, "2k"},
        {"0.5k", 0, false, false, "500"},
        {"1234567", 2, true, false, "1.23m"},
        {"1235", 2, true, false, "1.24k"},  // exactly 1.235: the half goes away from zero
        {"2.5", 0, false, true, "3"},
        {"-2.5", 0, false, true, "-3"},
        {"12.50", 3, false, false, "12.5"},
        {"7", 2, false, false, "7"},
        {"999.9999999", 2, false, false, "1000"},
    };
    for (const auto& c : cases) EXPECT_EQ(BigNumber::ToFixed(c.text, c.n, c.isfix, c.removeDecimal), c.label) << c.text;
}

TEST(BigNumberToFixed, FailuresAreLoggedNeverThrown) {
    Log::ClearRecent();
    // The empty text is reported twice: once when it is split into number and unit, and again by
    // ToFixed.
    EXPECT_EQ(BigNumber::ToFixed("", 0, true, true), "");
    EXPECT_TRUE(Log::Contains("错误的数,长度为0"));
    EXPECT_TRUE(Log::Contains("ToFixed exception:"));
    Log::ClearRecent();
    EXPECT_EQ(BigNumber::ToFixed("abc", 2, false, false), "abc");
    EXPECT_TRUE(Log::Contains("ToFixed exception:"));
}

TEST(BigNumberToFixed, TheLocaleNeverChangesTheSeparator) {
    // The C++ global locale and the C locale set by setlocale are separate settings that different
    // functions read, so both are switched to a decimal comma.
    struct CommaDecimals : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    const char* cPrevious = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string the pointer refers to.
    std::string cSaved = cPrevious ? cPrevious : "C";
    // If the locale isn't installed, the call changes nothing and the C++ half is still tested.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed
    EXPECT_EQ(BigNumber::ToFixed("1500", 2, true, false), "1.5k");
    EXPECT_EQ(BigNumber::ParseNumber("1.25"), 1.25);
    // The text must be used up completely: reading 1 and ignoring the rest would be wrong.
    EXPECT_EQ(BigNumber::ParseNumber("1,25"), std::nullopt);
    EXPECT_EQ(BigNumber::FormatFixed(0.5, 2), "0.50");
    std::setlocale(LC_NUMERIC, cSaved.c_str());
    std::locale::global(previous);
}

TEST(BigNumberArithmetic, SumsDifferencesAndOrder) {
    EXPECT_EQ(BigNumber::Add("500", "700"), "1.200000k");
    EXPECT_EQ(BigNumber::Add("1.5k", "500"), "2.000000k");
    // 1aa is 10^15, beside which 5 is dropped. The smaller number is dropped in the same way when
    // 1aa is subtracted, which leaves only the sign to get right.
    EXPECT_EQ(BigNumber::Add("1aa", "5"), "1aa");  // too far apart to matter
    EXPECT_EQ(BigNumber::Sub("2k", "500"), "1.500000k");
    EXPECT_EQ(BigNumber::Sub("5", "1aa"), "-1aa");
    EXPECT_EQ(BigNumber::Sub("5", "-1aa"), "1aa");
    EXPECT_EQ(BigNumber::Mul("1.5k", 2), "3.000000k");
    EXPECT_EQ(BigNumber::Mul("800", 2), "1.600000k");
    // Negative infinity gives zero, while positive infinity and NaN leave the number as it was.
    EXPECT_EQ(BigNumber::Mul("1.5k", -INFINITY), "0");
    EXPECT_EQ(BigNumber::Mul("1.5k", INFINITY), "1.5k");
    EXPECT_EQ(BigNumber::Mul("1.5k", NAN), "1.5k");
    // Compare answers 0 for equal, 1 when the first is larger and 2 when the second is. Units are
    // taken into account, so 2k equals 2000.
    EXPECT_EQ(BigNumber::Compare("2k", "2000"), 0);
    EXPECT_EQ(BigNumber::Compare("2m", "999k"), 1);
    EXPECT_EQ(BigNumber::Compare("5", "1aa"), 2);
    EXPECT_TRUE(BigNumber::GreaterOrEqual("2k", "2000"));
    EXPECT_FALSE(BigNumber::Greater("2k", "2000"));
    EXPECT_DOUBLE_EQ(BigNumber::Ratio("3k", "1.5"), 2000);
    EXPECT_DOUBLE_EQ(BigNumber::Ratio("1", "1aa"), 0);
    // The true ratio is 10^15, but the result is capped at 10^12, which also stands in for a
    // division by zero.
    EXPECT_DOUBLE_EQ(BigNumber::Ratio("1aa", "1"), 1e12);
    EXPECT_DOUBLE_EQ(BigNumber::Ratio("1", "0"), 1e12);
}

TEST(GameToolTime, StampsCountFromTheStartOf2020) {
    using namespace std::chrono;
    // The lambda copies both times, so the clock stays fixed after this helper returns and until
    // the next call of at.
    auto at = [](sys_seconds t, milliseconds extra = {}) {
        TimeStamp::SetClock([=] { return system_clock::time_point(t) + extra; });
    };
    // Unix time of midnight UTC on the first day of 2020, which is second 0 and day 0 of the
    // stamps.
    const sys_seconds start{seconds(1577836800)};
    at(start);
    EXPECT_EQ(GameTool::GetTimeStamp(), 0);
    EXPECT_EQ(GameTool::GetTimeStampDay(), 0);
    EXPECT_EQ(GameTool::GetUnixTimeStamp(), 1577836800);
    at(start, milliseconds(1500));
    EXPECT_EQ(GameTool::GetTimeStamp(), 2);  // halves to even
    at(start, milliseconds(2500));
    EXPECT_EQ(GameTool::GetTimeStamp(), 2);
    // The day stamp moves on at noon UTC; exactly noon of day 0 rounds to the even day 0.
    at(start + hours(12));
    EXPECT_EQ(GameTool::GetTimeStampDay(), 0);
    at(start + hours(12), milliseconds(1));
    EXPECT_EQ(GameTool::GetTimeStampDay(), 1);
    // 1.5 days lie between 1 and 2 and go to the even 2. Thirteen hours before the start is -0.54
    // days and rounds to -1.
    at(start + hours(36));
    EXPECT_EQ(GameTool::GetTimeStampDay(), 2);
    at(start - hours(13));
    EXPECT_EQ(GameTool::GetTimeStampDay(), -1);
    // Back to the real clock, which is past the start of 2020, so the stamp is positive.
    TimeStamp::SetClock(nullptr);
    EXPECT_GT(GameTool::GetTimeStamp(), 0);
}

TEST(GameToolDice, NoneAndAllAreCertain) {
    // Repeated, because a comparison that is off by one at either end would fail on only some of
    // the rolls.
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(GameTool::RandomOk(0));
        EXPECT_TRUE(GameTool::RandomOk(100));
    }
    EXPECT_TRUE(Log::Contains("rok:100"));
}
