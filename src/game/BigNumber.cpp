/*
 * Does arithmetic on numbers kept as text with a unit, such as 1.5k, where each unit step is a
 * factor of 1000. getPair splits the text and fixedNumber moves the number to a fitting unit; Add,
 * Sub and Mul compute on doubles, write six decimals and normalize again, while Compare rests on
 * Sub. Units are turned into indices, k being 1 and aa 5, so that their distance gives the scale
 * between two numbers.
 */
#include "game/BigNumber.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"

using engine::Log;

namespace {

constexpr int kMaxDecimals = 100;

double ParseOrThrow(std::string_view text) {
    if (auto value = BigNumber::ParseNumber(text)) return *value;
    throw std::invalid_argument("not a number: \"" + std::string(text) + "\"");
}

int DecimalsOf(double n) {
    if (!(n >= 0 && n <= kMaxDecimals) || n != std::floor(n))
        throw std::invalid_argument("bad number of decimals: " + std::to_string(n));
    return static_cast<int>(n);
}

// Digits after '.' that a double needs to be written exactly (0 for whole numbers).
int ExactFractionDigits(double value) {
    if (value == 0) return 0;
    int exponent = 0;
    double fraction = std::frexp(std::fabs(value), &exponent);
    // A double has 53 significant bits, so this is a whole number. For 0.375 it is 3 * 2^51 with
    // exponent -54; dropping 51 zero bits leaves 3 * 2^-3, hence three digits.
    auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    while (exponent < 0 && (mantissa & 1) == 0) {
        mantissa >>= 1;
        ++exponent;
    }
    return exponent < 0 ? -exponent : 0;
}

// Rounds the digits of an unsigned decimal text at `decimals` places, halves up.
std::string RoundDigits(const std::string& exact, int decimals) {
    size_t dot = exact.find('.');
    std::string whole = dot == std::string::npos ? exact : exact.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : exact.substr(dot + 1);
    fraction.resize(std::max<size_t>(fraction.size(), decimals + 1), '0');
    bool up = fraction[decimals] >= '5';
    std::string digits = whole + fraction.substr(0, decimals);
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        // Carries through nines: 9.996 at two places gives the digits 999, then 000 with a 1 in
        // front, read as 10.00.
        for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
        if (i >= 0) ++digits[i];
        else digits.insert(digits.begin(), '1');
    }
    if (decimals == 0) return digits;
    return digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
}

// Reads the letters with a = 1 and z = 26, last letter first, then shifts them to follow t: aa is
// 26 + 1 = 27, and 27 + 5 - 27 gives 5. Expects lower case.
int64_t UnitFromLetters(std::string_view unit) {
    // Wraps like the 64-bit arithmetic it stands for; only absurdly long units get there.
    uint64_t sum = 0, power = 1;
    for (size_t i = unit.size(); i-- > 0;) {
        sum += static_cast<uint64_t>(static_cast<int64_t>(static_cast<unsigned char>(unit[i])) - 96) * power;
        power *= 26;
    }
    return static_cast<int64_t>(sum + 5 - 27);
}

}  // namespace

void BigNumber::Init() {
    if (!pow26s.empty()) return;
    int64_t power = 1;
    for (int i = 0; i < 10; ++i) {
        pow26s.insert(pow26s.begin(), power);
        power *= 26;
    }
}

int64_t BigNumber::GetUnitIndex(std::string_view unit) {
    if (unit.empty()) return 0;
    if (unit.size() == 1) {
        switch (unit[0]) {
            case 'k': return 1;
            case 'm': return 2;
            case 'b': return 3;
            case 't': return 4;
            default: break;
        }
    }
    return UnitFromLetters(unit);
}

std::string BigNumber::GetUnitString(int64_t index) {
    static const char* const kSmall[] = {"", "k", "m", "b", "t"};
    if (index <= 0) return defaultUnit;
    if (index <= 4) return kSmall[index];
    Init();
    const int64_t limit = pow26s.front() * 26;  // 26^10: eleven letters
    // Tested without adding 22 to index, which could overflow near the largest int64_t.
    if (index >= limit - 22) {
        Log::Error("超过最大支持单位..." + std::to_string(static_cast<uint64_t>(index) + 22));
        return "zzzzzzzzzz";
    }
    int64_t a = index + 22;
    // Bijective base 26: the letters a … z stand for 1 … 26, there is no zero digit.
    retStrTemp.clear();
    // Builds the letters from the last to the first. Index 5 becomes 27: less 1 it is 26, which
    // gives a and leaves 1, and that gives the other a.
    while (a > 0) {
        --a;
        retStrTemp.insert(retStrTemp.begin(), static_cast<char>('a' + a % 26));
        a /= 26;
    }
    return retStrTemp;
}

NumberUnitPair BigNumber::getPair(const std::string& numText) {
    NumberUnitPair pair;
    if (numText.empty()) {
        Log::Error("错误的数,长度为0");
        return pair;
    }
    std::string text = numText;
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    size_t letters = 0;
    // Looks at no more than the last five characters, so a unit has up to five letters; in shorter
    // text the first character is not counted.
    for (size_t i = text.size() > 5 ? text.size() - 5 : 1; i < text.size(); ++i)
        if (text[i] >= 'a' && text[i] <= 'z') ++letters;
    pair.num = text.substr(0, text.size() - letters);
    pair.unit = text.substr(text.size() - letters);
    return fixedNumber(pair);
}

NumberUnitPair& BigNumber::fixedNumber(NumberUnitPair& pair) {
    try {
        double d = ParseOrThrow(pair.num);
        int64_t i = GetUnitIndex(pair.unit);
        if (d == 0) {
            pair.unit = defaultUnit;
            return pair;
        }
        // An infinite value stays infinite when multiplied by 0.001, so the loop below would not
        // end.
        if (!std::isfinite(d)) throw std::invalid_argument("not a finite number: " + pair.num);
        if (std::fabs(d) > 1000) {
            while (std::fabs(d * 0.001) >= 1) {
                d *= 0.001;
                ++i;
            }
            pair.num = FormatFixed(d, 6);
            pair.unit = GetUnitString(i);
        } else if (std::fabs(d) < 1 && i >= 1) {
            // Steps down only while the value would stay under 1 even in the next unit: 0.0005m
            // becomes 0.500000k, but 0.5k keeps its unit. If index 0 is reached, the pair returns
            // untouched.
            while (std::fabs(d * 1000) < 1) {
                d *= 1000;
                if (--i == 0) return pair;
            }
            pair.num = FormatFixed(d, 6);
            pair.unit = GetUnitString(i);
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("fixedNumber exception:") + e.what());
    }
    return pair;
}

std::string BigNumber::ToFixed(const std::string& numText, double n, bool isfix, bool removeDecimalOnNoUnit) {
    NumberUnitPair pair;
    try {
        pair = getPair(numText);
        if (isfix) fixedNumber(pair);
        const int decimals = DecimalsOf(n);
        double a = ParseOrThrow(pair.num);
        // fixedNumber can leave a value under 1 with its unit, so the last step down is done here:
        // 0.5k becomes 500.
        if (std::fabs(a) < 1 && !pair.unit.empty()) {
            pair.unit = GetUnitString(GetUnitIndex(pair.unit) - 1);
            pair.num = FormatFixed(a * 1000, decimals);
        } else {
            pair.num = FormatFixed(a, decimals);
        }
        if (removeDecimalOnNoUnit && pair.unit.empty()) pair.num = FormatFixed(ParseOrThrow(pair.num), 0);
        // Only text with a '.' may lose zeros, or 500 would become 5. 1.50 turns into 1.5; when
        // all decimals were zeros, the '.' goes too.
        if (pair.num.find('.') != std::string::npos) {
            size_t zeros = 0;
            while (zeros < pair.num.size() && pair.num[pair.num.size() - 1 - zeros] == '0') ++zeros;
            pair.num.erase(pair.num.size() - zeros);
            if (static_cast<int>(zeros) == decimals) pair.num.pop_back();
        }
        return pair.ToString();
    } catch (const std::exception& e) {
        Log::Error(std::string("ToFixed exception:") + e.what());
        return pair.ToString();
    }
}

std::string BigNumber::Add(const std::string& a, const std::string& b) {
    NumberUnitPair p1 = getPair(a), p2 = getPair(b);
    int64_t i1 = GetUnitIndex(p1.unit), i2 = GetUnitIndex(p2.unit);
    // Three units apart is a factor of 10^9, so the smaller number hardly reaches the six decimals
    // kept, and the other text is returned as given.
    if (std::llabs(i1 - i2) > 2) return i1 > i2 ? a : b;
    auto d1 = ParseNumber(p1.num).value_or(0), d2 = ParseNumber(p2.num).value_or(0);
    const float scale = 1.0f / std::pow(10.0f, 3.0f * static_cast<float>(std::llabs(i1 - i2)));
    // The sum is kept in the larger unit: 1.5m + 500k scales 500 by 0.001 and gives 2.000000m.
    NumberUnitPair& target = i2 > i1 ? p2 : p1;
    if (i2 > i1) d1 *= scale;
    else d2 *= scale;
    target.num = FormatFixed(d1 + d2, 6);
    return fixedNumber(target).ToString();
}

std::string BigNumber::Sub(const std::string& a, const std::string& b) {
    NumberUnitPair p1 = getPair(a), p2 = getPair(b);
    int64_t i1 = GetUnitIndex(p1.unit), i2 = GetUnitIndex(p2.unit);
    if (std::llabs(i1 - i2) > 2) {
        if (i1 > i2) return a;
        // a is negligible here, so the result is b with its sign turned: 1 - 2b gives -2b.
        return !b.empty() && b[0] == '-' ? b.substr(1) : "-" + b;
    }
    auto d1 = ParseNumber(p1.num).value_or(0), d2 = ParseNumber(p2.num).value_or(0);
    const float scale = 1.0f / std::pow(10.0f, 3.0f * static_cast<float>(std::llabs(i1 - i2)));
    NumberUnitPair& target = i2 > i1 ? p2 : p1;
    if (i2 > i1) d1 *= scale;
    else d2 *= scale;
    target.num = FormatFixed(d1 - d2, 6);
    return fixedNumber(target).ToString();
}

// A factor of NaN or infinity, or an overflowing product, leaves a unchanged; negative infinity
// gives 0. Otherwise 2k times 1000 is 2000k, which fixedNumber turns into 2.000000m.
std::string BigNumber::Mul(const std::string& a, double factor) {
    if (std::isnan(factor) || factor == INFINITY) return a;
    if (factor == -INFINITY) return "0";
    NumberUnitPair pair = getPair(a);
    double product = ParseNumber(pair.num).value_or(0) * factor;
    if (std::isinf(product)) return a;
    pair.num = FormatFixed(product, 6);
    return fixedNumber(pair).ToString();
}

// Returns 0 for equal, 1 when a is greater and 2 otherwise, an unreadable difference included. Sub
// keeps six decimals, so 1.0000004k and 1k count as equal.
int BigNumber::Compare(const std::string& a, const std::string& b) {
    double d = ParseNumber(getPair(Sub(a, b)).num).value_or(NAN);
    if (d == 0) return 0;
    return d > 0 ? 1 : 2;
}

// Divides the numbers, then applies the unit gap: 3m over 1.5k is 2 * 10^3 = 2000. A gap of five
// or more gives 0 or 1e12 without dividing, and a divisor near 0 gives 1e12.
double BigNumber::Ratio(const std::string& a, const std::string& b) {
    NumberUnitPair p1 = getPair(a), p2 = getPair(b);
    int64_t k = GetUnitIndex(p1.unit) - GetUnitIndex(p2.unit);
    if (std::llabs(k) >= 5) return k < 0 ? 0 : 1e12;
    double d1 = ParseNumber(p1.num).value_or(0), d2 = ParseNumber(p2.num).value_or(0);
    if (std::fabs(static_cast<float>(d2)) <= 0.00001f) return 1e12;
    return d1 / d2 * std::pow(10.0, 3.0 * static_cast<double>(k));
}

// Rounds halves away from zero, since the sign is set aside first: 0.125 at two places gives 0.13,
// and -2.5 at none gives -3. 1.005 gives 1.00, because its double lies just below.
std::string BigNumber::FormatFixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const double magnitude = std::fabs(value);
    // Exact digits first, so that only one rounding happens.
    const int precision = std::max(ExactFractionDigits(magnitude), decimals + 1);
    std::string exact(400 + precision, '\0');
    auto [end, ec] =
        std::to_chars(exact.data(), exact.data() + exact.size(), magnitude, std::chars_format::fixed, precision);
    exact.resize(end - exact.data());
    std::string text = RoundDigits(exact, decimals);
    return value < 0 ? "-" + text : text;
}

// The whole text has to be a number: 12k gives nullopt for the letter left over, and 1e999 for
// leaving the range of a double.
std::optional<double> BigNumber::ParseNumber(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    // from_chars takes no '+', so the sign is handled by hand; a second sign fails the
    // first-character test below.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text == "Infinity") return negative ? -INFINITY : INFINITY;
    if (text == "NaN") return NAN;
    // Plain decimal notation only: digits, one '.', an optional exponent.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}
