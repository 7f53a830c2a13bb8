/*
 * Pins the exact texts that the formatters make from scaled integers, day numbers and stat
 * records. Most tests run a table of inputs through a routine and compare the text, and some then
 * try a short buffer, a null buffer or a missing record. Ordinals and dates also depend on the
 * global text style, so those tests hold a scoped guard while they format. Digits past the last
 * place shown are cut off, not rounded.
 */
#include "game/league/statfmt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/league/options.h"
#include "game/league/stats.h"

namespace {

// Holds the global text style for one scope. The destructor writes 1, not the value it found, so a
// nested guard gives back the right style only when the outer one is also 1, as in the ordinals
// test.
struct TextStyle {
    explicit TextStyle(int style) { gGameOptions.textStyle = uint8_t(style); }
    ~TextStyle() { gGameOptions.textStyle = 1; }
};

// Every number rule over the values where the rules part: 0, the bare range, the first value
// with a whole part, 1000 and above, and a negative value.
TEST(StatFmt, NumberRules) {
    struct Case {
        const char *rule;
        void (*format)(char *, int32_t, size_t);
        int32_t value;
        const char *text;
    };
    // The input is already scaled: 714 tenths is 71.4. The two hundredths rules part on the
    // leading zero, "0.47" against ".47", yet both give ".05" for 5. From 1000 up the average
    // keeps two decimals, "1.25", where thousandths keeps three, "1.250".
    const Case cases[] = {
        {"integer", STATFMT_Integer, -42, "-42"},
        {"integer", STATFMT_Integer, 0, "0"},
        {"tenths", STATFMT_Tenths, 0, "0.0"},
        {"tenths", STATFMT_Tenths, 5, ".5"},
        {"tenths", STATFMT_Tenths, 10, "1.0"},
        {"tenths", STATFMT_Tenths, 714, "71.4"},
        {"tenths", STATFMT_Tenths, -15, "-1.5"},
        {"hundredths", STATFMT_Hundredths, 0, "0.00"},
        {"hundredths", STATFMT_Hundredths, 5, ".05"},
        {"hundredths", STATFMT_Hundredths, 10, "0.10"},
        {"hundredths", STATFMT_Hundredths, 47, "0.47"},
        {"hundredths", STATFMT_Hundredths, 347, "3.47"},
        {"hundredths, no zero", STATFMT_HundredthsNoZero, 0, "0.00"},
        {"hundredths, no zero", STATFMT_HundredthsNoZero, 5, ".05"},
        {"hundredths, no zero", STATFMT_HundredthsNoZero, 47, ".47"},
        {"hundredths, no zero", STATFMT_HundredthsNoZero, 99, ".99"},
        {"hundredths, no zero", STATFMT_HundredthsNoZero, 100, "1.00"},
        {"hundredths, no zero", STATFMT_HundredthsNoZero, 347, "3.47"},
        {"thousandths", STATFMT_Thousandths, 0, ".000"},
        {"thousandths", STATFMT_Thousandths, 300, ".300"},
        {"thousandths", STATFMT_Thousandths, 999, ".999"},
        {"thousandths", STATFMT_Thousandths, 1000, "1.000"},
        {"thousandths", STATFMT_Thousandths, 1250, "1.250"},
        {"thousandths", STATFMT_Thousandths, -5, ".000"},
        {"average", STATFMT_Average, 0, ".000"},
        {"average", STATFMT_Average, 300, ".300"},
        {"average", STATFMT_Average, 999, ".999"},
        {"average", STATFMT_Average, 1000, "1.00"},
        {"average", STATFMT_Average, 1250, "1.25"},
        {"average", STATFMT_Average, 10000, "10.00"},
        {"average", STATFMT_Average, -5, ".000"},
    };
    for (const Case &c : cases) {
        char text[kFmtTextSize];
        c.format(text, c.value, sizeof text);
        EXPECT_STREQ(text, c.text) << c.rule << " " << c.value;
    }
    char small[4];
    STATFMT_Average(small, 1250, sizeof small); // bounded by the size given
    EXPECT_STREQ(small, "1.2");
    // Division cuts toward zero, so -7 / 2 is -3. A zero divisor yields 0, and INT32_MIN / -1,
    // whose true quotient does not fit in 32 bits, yields INT32_MAX.
    EXPECT_EQ(STATFMT_SafeDivide(7, 2), 3);
    EXPECT_EQ(STATFMT_SafeDivide(-7, 2), -3);
    EXPECT_EQ(STATFMT_SafeDivide(7, 0), 0);
    EXPECT_EQ(STATFMT_SafeDivide(INT32_MIN, -1), INT32_MAX);
}

TEST(StatFmt, UniformAndOrdinals) {
    TextStyle style(1);
    EXPECT_STREQ(STATFMT_UniformNumber(nullptr, 127), "00");
    char text[kFmtTextSize];
    EXPECT_EQ(STATFMT_UniformNumber(text, 7), text);
    EXPECT_STREQ(text, "7");

    // The ending follows the last digit except after 11, 12 and 13: 22 is "22nd" but 112 is
    // "112th".
    const std::pair<int, const char *> ordinals[] = {
        {112, "112th"}, {21, "21st"}, {0, "0th"},     {2, "2nd"},       {3, "3rd"},
        {11, "11th"},   {13, "13th"}, {101, "101st"}, {9999, "9999th"}, {22, "22nd"}};
    for (const auto &[n, want] : ordinals) {
        STATFMT_Ordinal(text, sizeof text, n);
        EXPECT_STREQ(text, want);
    }
    {
        TextStyle plain(0);
        STATFMT_Ordinal(text, sizeof text, 112);
        EXPECT_STREQ(text, "112");
    }
    char small[4];
    STATFMT_Ordinal(small, sizeof small, 112); // bounded
    EXPECT_STREQ(small, "112");
}

TEST(StatFmt, CopyTextIsBoundedAndKeepsTheSecondText) {
    char out[16];
    std::memset(out, 'x', sizeof out);
    STATFMT_CopyText(out, sizeof out, "PLAIN");
    EXPECT_STREQ(out, "PLAIN");
    // Twelve bytes: a 1, "TOP", a zero, "BOTTOM" and a last zero. A string compare would stop at
    // the first zero, hence the memcmp over the full size.
    const char twin[] = "\x01TOP\0BOTTOM";
    STATFMT_CopyText(out, sizeof out, twin);
    EXPECT_EQ(std::memcmp(out, twin, sizeof twin), 0);
    // The first text and its zero fill five of the six bytes. The last one must be zero too, so
    // that the second text reads as empty and not as stray bytes.
    char tiny[6];
    STATFMT_CopyText(tiny, sizeof tiny, twin);
    EXPECT_EQ(std::string(tiny, 4), "\x01TOP");
    EXPECT_EQ(tiny[4], '\0');
    EXPECT_EQ(tiny[5], '\0');
    STATFMT_CopyText(tiny, sizeof tiny, "A LONG TEXT");
    EXPECT_STREQ(tiny, "A LON");
}

TEST(StatFmt, Dates) {
    struct Case {
        int day, longForm, style;
        const char *text;
    };
    // Days count from 0 in a year without a leap day, so 59 is the day after January's 31 and
    // February's 28. December starts at 334, which makes 370 its day 370 - 334 + 1 = 37. Weekdays
    // are (day + 3) modulo 7 with Sunday as 0: 93 modulo 7 is 2, Tuesday.
    const Case cases[] = {
        {59, 0, 0, "3/1"},
        {59, 0, 1, "MARCH 1"},
        {0, 1, 1, "WEDNESDAY, JANUARY 1"}, // day 0 is weekday 3
        {364, 0, 0, "12/31"},
        {370, 0, 0, "12/37"}, // past the year it keeps counting in December
        {90, 1, 1, "TUESDAY, APRIL 1"},
    };
    for (const Case &c : cases) {
        TextStyle style(c.style);
        char text[kFmtTextSize];
        STATFMT_Date(text, c.day, c.longForm);
        EXPECT_STREQ(text, c.text) << c.day;
    }
    EXPECT_EQ(STATFMT_Weekday(0), 3);
    EXPECT_EQ(STATFMT_Weekday(4), 0);
    EXPECT_EQ(STATFMT_KindGroup(14), 0);
    EXPECT_EQ(STATFMT_KindGroup(30), 0);
    EXPECT_EQ(STATFMT_KindGroup(15), 1);
    EXPECT_EQ(STATFMT_KindGroup(29), 1);
}

TEST(StatFmt, StatisticKinds) {
    TextStyle style(1);
    BattingStatRecord b{};
    STATS_SetBattingField(b, BAT_SINGLES, 3);
    STATS_SetBattingField(b, BAT_DOUBLES, 1);
    STATS_SetBattingField(b, BAT_ATBATS, 8);
    STATS_SetBattingField(b, BAT_WALKS, 2);
    STATS_SetBattingField(b, BAT_HOMERUNS, 2);
    STATS_SetBattingField(b, BAT_STOLENBASES, 12);
    STATS_SetBattingField(b, BAT_CAUGHTSTEALING, 5);
    PitchingStatRecord p{};
    STATS_SetPitchingField(p, PIT_OUTS, 8);
    STATS_SetPitchingField(p, PIT_RUNS, 3);
    STATS_SetPitchingField(p, PIT_WINS, 2);
    STATS_SetPitchingField(p, PIT_LOSSES, 1);
    PlayerInfo info{};
    // From the low bits up, word 0 packs day 14, month 6 counted from 0, year 71, weight 200 and
    // height 74 inches. Word 1 has position 4 at bit 13.
    info.words[0] = 14u | (6u << 5) | (71u << 9) | (200u << 16) | (74u << 25);
    info.words[1] = 4u << 13;
    struct Case {
        int kind;
        const char *text;
    };
    // Slugging is 3 + 2 + 8 = 13 bases over 8 at-bats. Steals are 12 of 17, 70.58 cut to 70.5.
    // Eight outs are two innings and two outs, the two outs written as ">".
    const Case cases[] = {
        {0, ".800"}, // (6 hits + 2 walks) / 10
        {2, "1.625"},       {3, "8"},      {5, "6"},
        {8, "70.5"},        {9, "2"},      {18, "10.12"}, // 27 x 3 / 8 = 10.125
        {19, "2>"},         {20, "2"},     {23, "66.6"},
        {24, "SHORT STOP"}, {27, "6'2\""}, {28, "14/07/71"},
    };
    for (const Case &c : cases) {
        char text[kFmtTextSize] = "";
        EXPECT_STREQ(STATFMT_FormatStatKind(text, c.kind, &b, &p, &info), c.text) << c.kind;
    }
    // The old content must survive both calls: a kind whose record is null, and 31, which is not
    // formatted even with all the records given.
    char text[kFmtTextSize] = "keep";
    STATFMT_FormatStatKind(text, 19, &b, nullptr, &info); // pitching kind without a record
    EXPECT_STREQ(text, "keep");
    STATFMT_FormatStatKind(text, 31, &b, &p, &info);
    EXPECT_STREQ(text, "keep");
    EXPECT_STREQ(STATFMT_FormatStatKind(nullptr, 9, &b, &p), "2");
}

} // namespace
