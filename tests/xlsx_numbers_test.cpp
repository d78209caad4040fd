// The workbook reader's own number routines, which keep the program off
// libm, held to the standard library's std::from_chars and std::to_chars
// over many inputs: every byte, random bits and texts, and the edges.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "companion/workbook/xlsx_values.h"

namespace {

// The copy through memcpy is the defined way to see a double's bits. Comparing bits tells 0.0 from
// -0.0, which == would call equal.
std::uint64_t bits_of(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double double_of(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// What number_value stands for: from_chars over the whole text.
std::optional<double> from_chars_value(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A text read only in part is refused like one that cannot be read: \"1e\" stops after the 1,
    // so end falls short of the text's end. A number out of range comes back as an error and gives
    // no value either.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// What decimal_text stands for: to_chars, in fixed notation for integers.
std::string to_chars_text(double value) {
    // Fixed notation of the largest double takes 309 digits, and a sign may stand before them, so
    // 400 characters hold whatever to_chars writes here.
    std::array<char, 400> text{};
    char* first = text.data();
    char* last = text.data() + text.size();
    auto written = std::trunc(value) == value ? std::to_chars(first, last, value, std::chars_format::fixed)
                                              : std::to_chars(first, last, value);
    return {first, written.ptr};
}

// The same double, or NaNs of the same sign (a NaN's payload is no part of
// what the reader keeps).
bool same_value(std::optional<double> a, std::optional<double> b) {
    if (!a || !b)
        return !a && !b;
    // NaNs are settled before the bits are compared, since two of them may differ in payload.
    // After this point the sign of a zero counts.
    if (std::isnan(*a) || std::isnan(*b))
        return std::isnan(*a) && std::isnan(*b) && std::signbit(*a) == std::signbit(*b);
    return bits_of(*a) == bits_of(*b);
}

// The format must take its precision as a star, as in %.*g, followed by one double. snprintf ends
// the text with a NUL and cuts it to the buffer if it is longer.
std::string printed(const char* format, int precision, double value) {
    std::array<char, 400> text{};
    std::snprintf(text.data(), text.size(), format, precision, value);
    return text.data();
}

void expect_read_as_from_chars(const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        EXPECT_TRUE(same_value(jd::number_value(text), from_chars_value(text))) << "\"" << text << "\"";
}

void expect_written_as_to_chars(const std::vector<double>& values) {
    for (double value : values)
        EXPECT_EQ(jd::decimal_text(value), to_chars_text(value)) << printed("%.*g", 17, value);
}

// Random bits rather than random values spread the exponents evenly over the whole range of a
// double. Infinities and NaNs, about one draw in 2048, are drawn again, so the result holds
// exactly count finite values.
std::vector<double> random_doubles(std::mt19937_64& random, std::size_t count) {
    std::vector<double> values;
    while (values.size() < count) {
        double value = double_of(random());
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

TEST(XlsxNumbers, ReadsTheTextsThatFromCharsReads) {
    // The long numbers sit on rounding borders. 9007199254740993 is 2^53 + 1, halfway between two
    // doubles, and goes to the even one, ...992; the same number with a 1 far behind the point is
    // past halfway and goes to ...994. The pair at 2.47e-324 lies on either side of half the
    // smallest subnormal, and the pair ending in 8e308 and 9e308 on either side of where the
    // largest double overflows.
    expect_read_as_from_chars({
        "0",
        "-0",
        "00",
        "1",
        "-1",
        "+1",
        " 1",
        "1 ",
        "1.",
        ".5",
        "-.5",
        ".",
        "-",
        "-.",
        "",
        "1e5",
        "1E5",
        "1e+5",
        "1e-5",
        "1e",
        "1e+",
        "1e-",
        "1e+-5",
        "1.5e3x",
        "e5",
        ".e5",
        "1.e5",
        "0x10",
        "0X1p3",
        "1_000",
        "1,5",
        "١",
        "1d5",
        "--1",
        "-+1",
        "inf",
        "INF",
        "-Inf",
        "infinity",
        "-INFINITY",
        "infin",
        "infinityy",
        "+inf",
        "in",
        "nan",
        "NaN",
        "-nan",
        "nan()",
        "nan(abc_1)",
        "nan(a b)",
        "nan(",
        "nan(a",
        "nan(a)b",
        "nan(a)(b)",
        "na",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "-1.8e308",
        "1e309",
        "2.2250738585072014e-308",
        "2.2250738585072011e-308",
        "4.9406564584124654e-324",
        "2.4703282292062328e-324",
        "2.4703282292062327e-324",
        "1e-324",
        "-1e-400",
        "0e999999",
        "0.0e-99999",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "0.000e99999999999999999999",
        std::string(800, '9'),
        "0." + std::string(400, '0') + "1",
        "1" + std::string(308, '0'),
        "1" + std::string(309, '0'),
        "9007199254740993",
        "9007199254740993.0000000000000000000001",
        "0.1",
        "0.30000000000000004",
        "13800000000",
        "1.38E+10",
        "43831.75",
    });
}

TEST(XlsxNumbers, ReadsEveryByteAsFromChars) {
    std::vector<std::string> texts;
    for (int byte = 0; byte < 256; ++byte) {
        char c = static_cast<char>(byte);
        // The byte goes into every gap of each text: 1, 6 and 8 places, so 15 texts for a byte.
        // NUL is among the bytes, which works because the strings carry their length.
        for (std::string text : {"", "1.5e3", "-nan(x)"})
            for (std::size_t at = 0; at <= text.size(); ++at)
                texts.push_back(std::string(text).insert(at, 1, c));
    }
    expect_read_as_from_chars(texts);
}

TEST(XlsxNumbers, ReadsRandomTextsAsFromChars) {
    // The seed is fixed and the standard fixes the engine's sequence, so a failing text comes up
    // again on the next run.
    std::mt19937_64 random(20261222);
    std::vector<std::string> texts;
    // Digits, points and e are repeated to make them likelier, so that more of the texts come near
    // to being numbers; the letters are those of inf, infinity and nan in both cases.
    constexpr std::string_view alphabet = "0123456789012345678900000.....eeE+--infatyINFATY()_ ";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (std::size_t length = random() % 12; length > 0; --length)
            text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (double value : random_doubles(random, 20000)) {
        // Precisions from 0 to 19 fall on both sides of the 17 digits that are enough to name a
        // double exactly, so some texts round to a neighbour and some carry digits to spare.
        texts.push_back(printed("%.*g", static_cast<int>(random() % 20), value));
        texts.push_back(printed("%.*e", static_cast<int>(random() % 40), value));
        // Dividing by 1e300 leaves at most about 1.8e8, so fixed notation stays short; many of the
        // values come out as zeros with a sign.
        texts.push_back(printed("%.*f", static_cast<int>(random() % 20), value / 1e300));
    }
    expect_read_as_from_chars(texts);
}

TEST(XlsxNumbers, WritesRandomBitPatternsAsToChars) {
    std::mt19937_64 random(7);
    expect_written_as_to_chars(random_doubles(random, 50000));
}

TEST(XlsxNumbers, WritesTheEdgesAsToChars) {
    std::vector<double> values{0.0,
                               -0.0,
                               0.1 + 0.2,
                               0.1,
                               1.0 / 3,
                               2.0 / 3,
                               0.5,
                               0.25,
                               0.125,
                               2.5,
                               1.5e-5,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::epsilon(),
                               9007199254740992.0,
                               9007199254740993.0,
                               4503599627370495.5,
                               1e23,
                               5e-324,
                               13800000000,
                               1.38e10};
    // -1074 is the exponent of the smallest subnormal and 1023 that of the largest power of two.
    // At the top, three times 2^1023 is infinity, so the writing of infinity is compared as well.
    for (int power = -1074; power <= 1023; ++power) {  // every power of two, and its neighbours
        double value = std::ldexp(1.0, power);
        values.insert(values.end(), {value, -value, std::nextafter(value, 0.0), std::nextafter(value, 1e308),
                                     value * 3, value * 5, value * 10});
    }
    for (int power = -325; power <= 308; ++power) {  // every power of ten, and its neighbours
        // strtod gives the double nearest to the power of ten. 1e-325 and 1e-324 are below half
        // the smallest subnormal and become 0.
        double value = std::strtod(("1e" + std::to_string(power)).c_str(), nullptr);
        values.insert(values.end(), {value, std::nextafter(value, 0.0), std::nextafter(value, 1e308),
                                     value * 5, value * 1.5, value * 9.5});
    }
    std::mt19937_64 random(11);
    auto below = [&](std::uint64_t limit) { return static_cast<double>(random() % limit); };
    for (int n = 0; n < 5000; ++n) {
        // The remainder by 2^52 keeps only the fraction bits and leaves sign and exponent at zero,
        // which is what makes a double subnormal, or zero.
        values.push_back(double_of(random() % (std::uint64_t{1} << 52U)));  // subnormal
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random())));
        values.push_back(below(100000000) / 100);                   // money
        values.push_back(below(2958465) + below(86400) / 86400.0);  // date and time
        values.push_back(below(1000000) + 0.5);                     // halfway
        // Multiples of 1/1024 between about -977 and 977 are exact in binary and need up to ten
        // decimals.
        values.push_back((below(2000000) - 1000000) / 1024);
    }
    expect_written_as_to_chars(values);
}

}  // namespace
