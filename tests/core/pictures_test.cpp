/*
 * Pins down how picture codes turn stored values into display text and back. Number, date and time
 * cases run as tables through FormatNumber and DeformatNumber, where a value is an integer scaled
 * by a count of decimal places. Format and Deformat are then tried on typed variables, whose own
 * type supplies the places and the range. A round trip joins the two directions, and the last test
 * covers the validity and width of the codes themselves. The fixture sets today's date, shared
 * state that two-digit years are read against.
 */
#include "runtime/core/dates.h"
#include "runtime/core/picture_code.h"
#include "runtime/core/pictures.h"

#include <gtest/gtest.h>

namespace zrt {
namespace {

// Times are counted in hundredths of a second, so an hour is 3600 * 100 ticks and a minute 60 *
// 100.
constexpr int kHour = 360000, kMinute = 6000;

// The parse result is dereferenced unchecked, so pass only pictures that parse.
int OwnPlaces(const char* picture) { return ParsePicture(picture)->places; }

class Pictures : public ::testing::Test {
protected:
    void SetUp() override { OverrideToday(MakeDate(6, 1, 2025)); }  // fixes the two-digit year window
    // Drops the fixed day again; left in place it would carry over into tests that run later in
    // the same process.
    void TearDown() override { OverrideToday(std::nullopt); }
};

// The places belong to the value and may differ from the picture's: 25 with 1 place is 2.5, which
// n5.2b shows as "2.50".
struct FormatCase {
    const char* picture;
    std::int64_t scaled;
    int places;
    const char* shown;
};

TEST_F(Pictures, FormatNumbersDatesTimesAndPatterns)
{
    const int sep15 = MakeDate(9, 15, 1994);
    // A number too wide for its picture fills the width with # instead of losing digits. Rounding
    // comes before the fit: 2495 with 1 place is 249.5, shown by N3 as "250". A trailing b blanks
    // zero, which t3 would show as midnight. A time past one day wraps under t3 but keeps counting
    // hours under t4b, so TicksPerDay + 500 gives "24:00:05". Part seconds are cut: 999 ticks show
    // 9 seconds, and -50 loses its sign with them.
    const FormatCase cases[] = {
        {"n_6", 42, 0, "    42"},     {"n_4", 7, 0, "   7"},     {"n_6", 0, 0, "     0"},
        {"n_6", 1234567, 0, "######"}, {"n06", 42, 0, "000042"},  {"n06", -42, 0, "-00042"},
        {"n5.2b", 100, 2, "1.00"},    {"n5.2b", 0, 2, ""},       {"n5.2b", 25, 1, "2.50"},
        {"N5.1", 500, 1, " 50.0"},    {"N5.1", 1000, 1, "100.0"}, {"N5.1", 333, 0, "333.0"},
        {"N3", 42, 0, " 42"},         {"N3", -5, 0, " -5"},      {"N3", 1000, 0, "###"},
        {"n3", 5, 0, "5"},            {"N3", 2495, 1, "250"},     {"N3b", 0, 0, ""},
        {"d1", sep15, 0, "09/15/94"}, {"d1b", 0, 0, ""},          {"d1", MakeDate(1, 2, 2003), 0, "01/02/03"},
        {"d2", sep15, 0, "09/15/1994"}, {"d3", sep15, 0, "Sep 15, 1994"},
        {"d4b", sep15, 0, "September 15, 1994"}, {"D4", MakeDate(1, 1, 2000), 0, "January 1, 2000"},
        {"d4b", 0, 0, ""},
        {"t3", 13 * kHour + 5 * kMinute, 0, "1:05PM"}, {"t3", 0, 0, "12:00AM"},
        {"t3", 12 * kHour + 59 * kMinute + 5999, 0, "12:59PM"}, {"t3b", 0, 0, ""},
        {"T3", 9 * kHour + 30 * kMinute, 0, "9:30AM"}, {"t1", 13 * kHour + 5 * kMinute, 0, "13:05"},
        {"t3", TicksPerDay + kHour, 0, "1:00AM"},
        {"t4b", 1000, 0, "00:00:10"}, {"t4b", 0, 0, ""}, {"t4b", 999, 0, "00:00:09"},
        {"t4b", -100, 0, "-00:00:01"}, {"t4b", -50, 0, "00:00:00"}, {"t4b", 372300, 0, "01:02:03"},
        {"t4b", TicksPerDay + 500, 0, "24:00:05"},
        {"t4b", 100 * kHour, 0, "100:00:00"},
        {"p(<<<)pb", 212, 0, "(212)"}, {"p(<<<)pb", 12, 0, "( 12)"}, {"p(<<<)pb", 0, 0, ""},
        {"p(<<<)p", 0, 0, "(   )"},   {"p(<<<)pb", 1000, 0, "#####"},
        {"p###-####pb", 5551234, 0, "555-1234"}, {"p###-####pb", 51234, 0, "005-1234"},
        {"p###-####pb", 0, 0, ""}, {"p###-####pb", 12345678, 0, "########"}, {"p###-####pb", -1, 0, "########"},
        {"s10", 1234, 2, "12.34"},    {"@N3", 7, 0, "  7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.scaled, c.places, c.picture), c.shown) << c.picture << " of " << c.scaled;
}

TEST_F(Pictures, FormatTextCutsToCharacters)
{
    EXPECT_EQ(FormatText("Kensington Avenue", "s10"), "Kensington");
    // The s width counts characters, not bytes: five É take ten bytes in UTF-8 and still fit s5.
    EXPECT_EQ(FormatText("ÉÉÉÉÉÉ", "s5"), "ÉÉÉÉÉ");
    EXPECT_EQ(FormatText("Smith", "s20"), "Smith");
    // Text under a numeric picture is read as a number first, hence the padding to three.
    EXPECT_EQ(FormatText("42", "N3"), " 42");
    EXPECT_EQ(FormatText("", "s255"), "");

    FixedString<20> name = "Lee";
    std::int32_t id = 42;
    Decimal<5, 2> version(1);
    Decimal<4, 1> percent(50);
    double real = 2.25;
    EXPECT_EQ(Format(Var(name), "s20"), "Lee");
    EXPECT_EQ(Format(Var(id), "n_6"), "    42");
    // The variable brings its own scale, so no places are passed: Decimal<5, 2>(1) shows as
    // "1.00".
    EXPECT_EQ(Format(Var(version), "n5.2b"), "1.00");
    EXPECT_EQ(Format(Var(percent), "N5.1"), " 50.0");
    EXPECT_EQ(Format(Var(real), "n5.2"), "2.25");
    EXPECT_EQ(Format(Var(real), "s10"), "2.25");
}

// Zero and refusal are different results: empty text under n_6 is accepted as 0, while "12a" gives
// nullopt.
struct DeformatCase {
    const char* picture;
    const char* text;
    std::optional<std::int64_t> value;  // scaled by the picture's own places; nullopt = refused
};

TEST_F(Pictures, DeformatTakesWhatThePictureCanShowAndRefusesTheRest)
{
    const int sep15 = MakeDate(9, 15, 1994);
    const auto none = std::nullopt;
    // Input may be looser than what the picture shows, as long as it is unambiguous. Dates take /
    // or - but not both at once, and a month name needs at least three correct letters, so "Sept."
    // passes while "Se" and "Septembre" do not. Seconds typed under t3 are dropped. "1.005"
    // becomes 101, which needs rounding on the decimal digits: the nearest double lies just below
    // 1.005 and would give 100.
    const DeformatCase cases[] = {
        {"n_6", "42", 42},          {"n_6", "  42 ", 42},  {"n_6", "", 0},       {"n_6", "-5", -5},
        {"n_6", "12a", none},       {"n_6", "1234567", none}, {"n_6", "4 2", none}, {"n_6", "1,234", none},
        {"n5.2b", "2.5", 250},      {"n5.2b", "1.005", 101}, {"n5.2b", "12345", none}, {"n5.2b", ".", none},
        {"N3", "300", 300},         {"N3", "1000", none},  {"N5.1", "999.9", 9999},  {"N5.1", "1000.0", none},
        {"d1", "09/15/94", sep15},  {"d1", "9/15/1994", sep15}, {"d1", "9-15-94", sep15},
        {"d1", "02/29/96", MakeDate(2, 29, 1996)}, {"d1", "02/29/97", none}, {"d1", "02/30/96", none},
        {"d1", "13/45/94", none},   {"d1", "00/10/94", none}, {"d1", "9/15", none}, {"d1", "9/15/994", none},
        {"d1", "9/15-94", none},    {"d1", "a/b/c", none},  {"d1b", "", 0},        {"d1", "09/15/94x", none},
        {"d4b", "September 15, 1994", sep15}, {"d4b", "sep 15 1994", sep15}, {"d4b", "Sept. 15, 94", sep15},
        {"D4", "09/15/94", sep15},  {"d4b", "Septembre 15, 1994", none}, {"d4b", "Se 15, 1994", none},
        {"d4b", "June 31, 1994", none},
        {"t3", "1:05PM", 13 * kHour + 5 * kMinute}, {"t3", "1:05 pm", 13 * kHour + 5 * kMinute},
        {"t3", "13:05", 13 * kHour + 5 * kMinute},  {"t3", "12:00AM", 0}, {"t3", "12:30p", 12 * kHour + 30 * kMinute},
        {"t3", "13:05PM", none},    {"t3", "24:00", none}, {"t3", "12:60", none},   {"t3", "noon", none},
        {"t3", "1:05XM", none},     {"t3b", "", 0}, {"t3", "1:05:30PM", 13 * kHour + 5 * kMinute},
        {"t4b", "0:00:10", 1000}, {"t4b", "1:02:60", none},
        {"t4b", "-00:00:01", -100},  {"t4b", "24:00:05", TicksPerDay + 500}, {"t4b", "1:05PM", none}, {"t3", "-1:05", none},
        {"p(<<<)pb", "(212)", 212}, {"p(<<<)pb", "212", 212}, {"p(<<<)pb", "( 12)", 12}, {"p(<<<)pb", "", 0},
        {"p(<<<)pb", "1234", none}, {"p(<<<)pb", "21a", none}, {"p(<<<)pb", "-12", none},
        {"p###-####pb", "555-1234", 5551234}, {"p###-####pb", "5551234", 5551234}, {"p###-####pb", "555 1234", 5551234},
        {"p###-####pb", "555-12345", none}, {"p###-####pb", "555/1234", none},
        {"s20", "12.5", 13}, {"s20", "twelve", none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeformatNumber(c.text, c.picture, OwnPlaces(c.picture)), c.value)
            << c.picture << " <- \"" << c.text << "\"";
}

TEST_F(Pictures, TwoDigitYearsFallInAWindowAroundToday)
{
    struct Case { int today; const char* text; int year; };
    // The window runs from 79 years before today to 20 years after. In 2025, 45 is 2045 but 46
    // would be 21 years ahead and falls back to 1946; in 2070, 90 is 2090 while 94 becomes 1994.
    const Case cases[] = {{2025, "01/01/45", 2045}, {2025, "01/01/46", 1946}, {2025, "01/01/00", 2000},
                          {2070, "01/01/94", 1994}, {2070, "01/01/90", 2090}, {1994, "01/01/14", 2014}, {1994, "01/01/15", 1915}};
    for (const auto& c : cases) {
        // Replaces the day set by SetUp for this case; TearDown clears whichever day was set last.
        OverrideToday(MakeDate(6, 1, c.today));
        auto v = DeformatNumber(c.text, "d1", 0);
        // Must stop the test here on a refusal, since the next line dereferences the result.
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(YearOf(static_cast<int>(*v)), c.year) << c.text << " in " << c.today;
    }
}

TEST_F(Pictures, DeformatIntoVariablesChecksTheirRangeAndLeavesThemAloneOnRefusal)
{
    // Starts with a value no case would produce, so a write made before the refusal would show.
    std::int16_t area = 7;
    EXPECT_FALSE(Deformat("1234", "p(<<<)pb", Var(area)));
    EXPECT_EQ(area, 7);
    EXPECT_TRUE(Deformat("(212)", "p(<<<)pb", Var(area)));
    EXPECT_EQ(area, 212);

    std::int16_t small = 1;
    EXPECT_FALSE(Deformat("70000", "n_6", Var(small))) << "a 16-bit variable cannot take 70000";
    EXPECT_EQ(small, 1);
    std::uint8_t byte = 3;
    // "-1" fits three characters; it is the unsigned variable, starting at 0, that cannot take it.
    EXPECT_FALSE(Deformat("-1", "n3", Var(byte)));
    EXPECT_EQ(byte, 3);

    std::int32_t date = 99;
    EXPECT_FALSE(Deformat("13/45/94", "d1", Var(date)));
    EXPECT_EQ(date, 99);
    EXPECT_TRUE(Deformat("09/15/94", "d1", Var(date)));
    EXPECT_EQ(date, MakeDate(9, 15, 1994));

    Decimal<3, 0> zoom(100);
    EXPECT_TRUE(Deformat("300", "N3", Var(zoom)));
    EXPECT_EQ(zoom, 300);
    Decimal<5, 2> version(1);
    EXPECT_TRUE(Deformat("2.5", "n5.2b", Var(version)));
    EXPECT_EQ(version.text(), "2.50");
    // Three digits, all behind the point, reach 0.999 at most. Constructing a Decimal from a
    // larger number clamps it, but Deformat has to refuse, or the user's 5 would silently become
    // 0.999.
    Decimal<3, 3> fraction;
    EXPECT_FALSE(Deformat("5", "n5", Var(fraction))) << "beyond what the field holds";

    FixedString<10> location = "x";
    // Text that is too long is cut to ten characters and still counts as success, unlike a number
    // that is too long.
    EXPECT_TRUE(Deformat("Office in the tower", "s10", Var(location)));
    EXPECT_EQ(location, "Office in ");
    std::int32_t count = 5;
    EXPECT_FALSE(Deformat("12", "x9", Var(count))) << "an invalid picture takes nothing";
    EXPECT_EQ(count, 5);
    double real = 0;
    EXPECT_TRUE(Deformat("2.25", "n5.2", Var(real)));
    // Exact comparison works because 2.25 has an exact binary form.
    EXPECT_EQ(real, 2.25);
}

TEST_F(Pictures, WhatIsShownReadsBackToTheSameValue)
{
    struct Case { const char* picture; std::int64_t value; };
    // Values must be ones the picture can show in full. t3 has no seconds, so its times are whole
    // minutes; t4b gets whole seconds. The year 1776 needs the four digits of d2, as d1 would show
    // 76 and read it back as 1976.
    const Case cases[] = {
        {"n_6", 123456}, {"n_4", 9}, {"n3", 0}, {"N3", 250}, {"n5.2b", 199}, {"N5.1", 333},
        {"d1", MakeDate(9, 15, 1994)}, {"d1b", MakeDate(2, 29, 2000)}, {"d4b", MakeDate(12, 31, 1999)},
        {"D4", MakeDate(5, 1, 2025)}, {"d3", MakeDate(3, 1, 1996)}, {"d2", MakeDate(7, 4, 1776)},
        {"t3", 23 * kHour + 59 * kMinute}, {"t3b", 12 * kHour}, {"T3", 5 * kMinute}, {"t1", 13 * kHour},
        {"t4b", 372300}, {"t4b", -100}, {"t4b", TicksPerDay + 500}, {"p(<<<)pb", 212}, {"p(<<<)pb", 5}, {"p###-####pb", 5551234}, {"p###-####pb", 1},
    };
    for (const auto& c : cases) {
        int places = OwnPlaces(c.picture);
        // Both directions use the picture's own places: 199 under n5.2b shows "1.99" and must
        // return as 199.
        std::string shown = FormatNumber(c.value, places, c.picture);
        EXPECT_EQ(DeformatNumber(shown, c.picture, places), c.value) << c.picture << " showed \"" << shown << "\"";
    }
}

TEST(PictureCodes, WidthsAndValidity)
{
    struct Case { const char* picture; int width; };
    // The width of n5.2b includes the point, and neither a leading @ nor a trailing b adds to it.
    // For d4b it is the length of "September 15, 1994". Width is no hard limit for t4b: it reports
    // 8, yet 100 hours show as the nine characters "100:00:00".
    const Case valid[] = {
        {"s10", 10}, {"s20", 20}, {"s25", 25}, {"s40", 40}, {"s41", 41}, {"s60", 60}, {"s255", 255},
        {"n_4", 4}, {"n_6", 6}, {"n5.2b", 5}, {"N5.1", 5}, {"N3", 3}, {"n3", 3}, {"d1", 8}, {"d1b", 8},
        {"d4b", 18}, {"D4", 18}, {"t3", 7}, {"t3b", 7}, {"T3", 7}, {"t4b", 8}, {"p(<<<)pb", 5},
        {"p###-####pb", 8}, {"@s20", 20}, {"n5.0", 5},
    };
    for (const auto& c : valid) {
        EXPECT_TRUE(ValidPicture(c.picture)) << c.picture;
        EXPECT_EQ(PictureWidth(c.picture), c.width) << c.picture;
    }
    // Among the refusals, n3.2 leaves no room for a digit before the point, p-p has no digit
    // positions, and p### lacks its closing p.
    for (const char* bad : {"", "@", "x5", "s", "s0", "s20b", "n", "n5.", "n3.2", "n_", "N5.1x", "d9", "d", "t2",
                            "p###", "p-p", "pb", "ppb", "p1##p", "n99", "s999999", "n5.-1"}) {
        EXPECT_FALSE(ValidPicture(bad)) << bad;
        // An invalid picture has width 0, which no valid one above has.
        EXPECT_EQ(PictureWidth(bad), 0) << bad;
    }
}

}  // namespace
}  // namespace zrt
