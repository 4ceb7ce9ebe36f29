#pragma once
// Unit arithmetic on numbers written as decimal text with a letter unit: "" k m b t aa ab … zz aaa …
// Number texts always use '.' as the decimal separator, whatever the player's locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/NumberUnitPair.h"

class BigNumber {
public:
    inline static std::string defaultUnit;
    // 26^9, 26^8, …, 26, 1.
    inline static std::vector<int64_t> pow26s;
    inline static std::string retStrTemp;

    static void Init();

    static int64_t GetUnitIndex(std::string_view unit);
    static std::string GetUnitString(int64_t index);

    static NumberUnitPair getPair(const std::string& numText);
    static NumberUnitPair& fixedNumber(NumberUnitPair& pair);
    static std::string ToFixed(const std::string& numText, double n, bool isfix, bool removeDecimalOnNoUnit);

    static std::string Add(const std::string& a, const std::string& b);
    static std::string Sub(const std::string& a, const std::string& b);
    static std::string Mul(const std::string& a, double factor);
    // 0 equal, 1 first greater, 2 first smaller.
    static int Compare(const std::string& a, const std::string& b);
    static bool GreaterOrEqual(const std::string& a, const std::string& b) { return Compare(a, b) != 2; }
    static bool Greater(const std::string& a, const std::string& b) { return Compare(a, b) == 1; }
    static double Ratio(const std::string& a, const std::string& b);

    // The number text helpers every label goes through.
    // Fixed-point text with `decimals` digits after '.', halves rounded away from zero.
    static std::string FormatFixed(double value, int decimals);
    // A decimal number ("-1.5", " 2e3 ", "+7"); nullopt when the text is not one.
    static std::optional<double> ParseNumber(std::string_view text);
};
