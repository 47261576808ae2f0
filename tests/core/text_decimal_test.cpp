/*
 * Checks the value types that records are built from: fixed-width text, scaled decimals, and the
 * conversion of reals to text. The text tests look at raw bytes to show where a cut falls and how
 * the rest is padded, then at comparison, joining and upper case. The decimal tests follow a value
 * through parsing, rounding, clamping to the field's digits and arithmetic, mostly judged by its
 * text. Parsing refuses what it cannot represent, whereas constructing or computing a value clamps
 * it.
 */
#include "runtime/core/decimal.h"
#include "runtime/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

namespace zrt {
namespace {

TEST(FixedText, AssignmentCutsToTheFieldWithoutSplittingACharacter)
{
    FixedString<5> five = "héllo!";  // h, é (2 bytes), l, l fill the five bytes
    EXPECT_EQ(five.raw(), "héll");
    FixedString<3> three = "éé";     // the second é would need bytes 3 and 4
    EXPECT_EQ(three.raw(), "é ");
    FixedString<8> padded = "ab";
    EXPECT_EQ(padded.raw(), "ab      ");
    CString<4> c = "abcdef";         // one byte goes to the NUL
    EXPECT_EQ(c.view(), "abc");
    // The NUL leaves two bytes, which é fills alone.
    CString<3> accented = "éa";
    EXPECT_EQ(accented.view(), "é");
}

// Cut at every width across a 3- or 4-byte character: the field ends on a whole character and is
// blank padded, whatever the width (a euro sign, CJK, an emoji, one after another).
TEST(FixedText, CutsNeverEndInsideAThreeOrFourByteCharacter)
{
    // The width is in bytes, and kept is the longest run of whole characters that fits.
    struct Case { const char* text; std::size_t width; const char* kept; };
    const Case cases[] = {
        {"a€", 1, "a"},     {"a€", 2, "a"},     {"a€", 3, "a"},     {"a€", 4, "a€"},
        {"中文", 2, ""},     {"中文", 3, "中"},    {"中文", 5, "中"},    {"中文", 6, "中文"},
        {"x😀", 2, "x"},    {"x😀", 4, "x"},    {"x😀", 5, "x😀"},
        {"😀😀", 7, "😀"},   {"€中😀", 8, "€中"},  {"€中😀", 9, "€中"},   {"€中😀", 10, "€中😀"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width) + " bytes");
        // Utf8FitLength returns bytes, so "€中😀" in 9 gives 6: two characters of 3 bytes, with 3
        // left over for an emoji that needs 4.
        EXPECT_EQ(Utf8FitLength(c.text, c.width), std::string_view(c.kept).size());
    }
    // The same through the fixed texts the records hold.
    FixedString<5> five = "ab😀";
    // The three bytes the emoji could not use become blanks, not remnants of it.
    EXPECT_EQ(five.raw(), "ab   ");
    FixedString<6> six = "ab😀";
    EXPECT_EQ(six.raw(), "ab😀");
    CString<4> c = "€€";  // three bytes of content and the NUL
    EXPECT_EQ(c.view(), "€");
    // Not even the first character fits in the two bytes before the NUL, so the text ends up
    // empty.
    CString<3> tooShort = "中";
    EXPECT_EQ(tooShort.view(), "");
}

TEST(FixedText, ComparisonAndConcatenationIgnoreTrailingBlanks)
{
    FixedString<10> first = "Ann";
    FixedString<5> same = "Ann  ";
    FixedString<20> last = "Lee";
    EXPECT_TRUE(first == same);
    EXPECT_TRUE(first == "Ann ");
    EXPECT_TRUE(first < last);
    // Trailing blanks are dropped from each operand, so only the blank written between the names
    // remains; the next check has none.
    EXPECT_EQ("Notes for " + first + " " + last, "Notes for Ann Lee");
    EXPECT_EQ(first + last, "AnnLee");
}

TEST(FixedText, UpperFollowsUnicodeAndKeepsStrayBytes)
{
    struct Case { const char* in; const char* out; };
    // Byte 0xff never occurs in valid UTF-8 and must pass through unchanged. Its literal is split
    // because the b after it would otherwise be read as another hex digit of the escape.
    const Case cases[] = {
        {"ann lee", "ANN LEE"},
        {"émile zoë", "ÉMILE ZOË"},
        {"łódź", "ŁÓDŹ"},
        {"a\xff" "b", "A\xff" "B"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Upper(c.in), c.out) << c.in;
}

TEST(Decimal, TextUsesTheValuesOwnPlaces)
{
    EXPECT_EQ((Decimal<5, 2>(1).text()), "1.00");
    EXPECT_EQ((Decimal<5, 2>::fromText("2.5")->text()), "2.50");
    EXPECT_EQ((Decimal<3, 3>(0.028).text()), "0.028");
    EXPECT_EQ((Decimal<4, 1>(-0.25).text()), "-0.3");  // half away from zero
    EXPECT_EQ((Decimal<3, 0>(250).text()), "250");
    EXPECT_FALSE((Decimal<5, 2>::fromText("2,5")));
    // A sign without digits is refused, not read as zero.
    EXPECT_FALSE((Decimal<5, 2>::fromText("-")));
}

TEST(Decimal, TextBeyondSixtyFourBitsIsRefusedNotWrapped)
{
    struct Case { const char* text; int places; std::optional<std::int64_t> scaled; };
    // The limit applies after rounding: 92233720368547758.075 would fit if cut to .07, but rounds
    // to .08, one step beyond INT64_MAX.
    const Case cases[] = {
        {"9223372036854775807", 0, INT64_MAX},      {"9223372036854775808", 0, std::nullopt},
        {"92233720368547758.07", 2, INT64_MAX},     {"92233720368547758.08", 2, std::nullopt},
        {"92233720368547758.075", 2, std::nullopt}, {"-92233720368547758.07", 2, -INT64_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseScaled(c.text, c.places), c.scaled) << c.text;
}

TEST(Decimal, ValuesBeyondTheDigitsHoldTheLargestTheFieldShows)
{
    EXPECT_EQ((Decimal<3, 3>::ratio(150, 100).text()), "0.999");
    EXPECT_EQ((Decimal<3, 3>::ratio(-150, 100).text()), "-0.999");
    EXPECT_EQ((Decimal<5, 2>(12345).text()), "999.99");
    // The clamp has to come before the conversion to an integer, which C++ leaves undefined for a
    // double this large.
    EXPECT_EQ((Decimal<5, 2>(1e300).text()), "999.99");
    // NaN compares false with both limits, so a range check alone would not catch it; it becomes
    // zero.
    EXPECT_EQ((Decimal<5, 2>(std::nan("")).text()), "0.00");
}

TEST(Decimal, RatiosProductsAndQuotientsRoundAsAsked)
{
    // Browse fractions: 4/140 and 88/140 are not exact in three places; 4/100 and 92/100 are.
    auto x = Decimal<3, 3>::ratio(4, 140);
    auto w = Decimal<3, 3>::ratio(88, 140);
    EXPECT_EQ(x.text(), "0.029");
    EXPECT_EQ(w.text(), "0.629");
    EXPECT_EQ((Decimal<3, 3>::ratio(4, 100).text()), "0.040");
    EXPECT_EQ((Decimal<3, 3>::ratio(92, 100).multiplyToWhole(200)), 184);
    EXPECT_EQ((Decimal<3, 3>::ratio(4, 100).multiplyToWhole(200)), 8);
    // The stored fraction is already rounded, so this is 0.029 * 280 = 8.12, and the whole number
    // is 8 again.
    EXPECT_EQ(x.multiplyToWhole(280), 8);
    EXPECT_EQ((Decimal<3, 3>::ratio(2, 3, Rounding::TowardZero).text()), "0.666");

    // Progress: divide first and keep one place, then take it times 100.
    auto percent = Decimal<4, 1>::ratio(2, 3) * 100;
    EXPECT_EQ(percent.text(), "70.0");
    // The order of steps matters: 2/3 kept to one place is 0.7 and gives 70.0 above, while
    // multiplying first gives 200/3 = 66.7.
    EXPECT_EQ((Decimal<4, 1>::ratio(200, 3).text()), "66.7");

    Decimal<5, 2> a(2.5);
    EXPECT_EQ(a.times(Decimal<3, 1>(1.5)).text(), "3.75");
    EXPECT_EQ((Decimal<5, 2>(1).dividedBy(Decimal<5, 2>(3)).text()), "0.33");
    EXPECT_EQ((Decimal<5, 2>(2).dividedBy(Decimal<5, 2>(3), Rounding::TowardZero).text()), "0.66");
    // Division by zero yields zero instead of failing.
    EXPECT_EQ((Decimal<5, 2>(1).dividedBy(Decimal<5, 2>(0)).text()), "0.00");
    // Changing to fewer places rounds half away from zero, so 0.125 becomes 0.13.
    EXPECT_EQ((Decimal<5, 2>::from(Decimal<3, 3>(0.125)).text()), "0.13");
    EXPECT_EQ((Decimal<3, 2>(2.5) > 2), true);
}

TEST(NumberText, RealsReadBackToTheSameValue)
{
    struct Case { double v; const char* text; };
    // Negative zero loses its sign, 1e20 is written out without an exponent, and 0.1 stays short
    // instead of showing its binary error.
    const Case cases[] = {{0, "0"}, {-0.0, "0"}, {100, "100"}, {0.028, "0.028"}, {-2.5, "-2.5"},
                          {1e20, "100000000000000000000"}, {0.1, "0.1"}};
    for (const auto& c : cases) EXPECT_EQ(RealToText(c.v), c.text) << c.v;
    // NaN and infinity have no number text, so the result is empty.
    EXPECT_FALSE(RealToText(std::nan("")));
    EXPECT_FALSE(RealToText(INFINITY));
}

}  // namespace
}  // namespace zrt
