/*
 * Checks the Windows-1252 conversion in both directions. One table holds texts that must pass
 * through FromAnsi and ToAnsi without loss, a loop does the same for all 256 byte values, and a
 * second table holds texts with characters outside the code page, which ToAnsi must turn into
 * question marks and AnsiHoldsAll must refuse.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct CodePageCase {
    const char* name;
    std::string_view ansi;
    // Ends at its first zero unit, because the tests hand it to fromUtf16 without a length; a text
    // holding U+0000 would be cut short here.
    const char16_t* unicode;
};

// Texts that map both ways without loss.
const CodePageCase kRoundTrips[] = {
    {"ascii", "T1.X, \"q\"", u"T1.X, \"q\""},
    {"euro_sign", "\x80", u"\u20AC"},
    {"quotes_and_dashes",
     "\x93"
     "a"
     "\x94\x96\x97",
     u"\u201Ca\u201D\u2013\u2014"},
    {"trade_mark_and_y_diaeresis", "\x99\x9F", u"\u2122\u0178"},
    {"latin1_range", "\xA0\xE9\xFF", u"\u00A0\u00E9\u00FF"},
    {"undefined_bytes_keep_their_c1_code", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
    {"control_characters", std::string_view("\t\r\n\x01", 4), u"\t\r\n\u0001"},
    {"empty", "", u""},
};

class Cp1252RoundTripTest : public testing::TestWithParam<CodePageCase> {};

TEST_P(Cp1252RoundTripTest, MapsBothWays)
{
    const QString unicode = QString::fromUtf16(GetParam().unicode);
    EXPECT_EQ(FromAnsi(GetParam().ansi), unicode);
    EXPECT_EQ(ToAnsi(unicode), GetParam().ansi);
    EXPECT_TRUE(AnsiHoldsAll(unicode));
}

INSTANTIATE_TEST_SUITE_P(CodePage, Cp1252RoundTripTest, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cp1252Test, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // Includes the zero byte, which the tables above and below do not hold.
    for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    const QString unicode = FromAnsi(all);
    ASSERT_EQ(unicode.size(), 256);
    EXPECT_EQ(ToAnsi(unicode), all);
}

struct UnmappableCase {
    const char* name;
    const char16_t* unicode;
    // One question mark for each character, not for each UTF-16 unit: U+1F600 takes two units but
    // gives "a?b", and half a pair on its own also gives one.
    std::string_view ansi;
};

const UnmappableCase kUnmappable[] = {
    {"cjk_character", u"\u65E5", "?"},
    {"cjk_inside_text", u"T\u65E5.X", "T?.X"},
    {"surrogate_pair_is_one_character", u"a\U0001F600b", "a?b"},
    {"lone_high_surrogate",
     u"a\xD800"
     "b",
     "a?b"},
    {"lone_low_surrogate", u"\xDC00", "?"},
    {"c1_control_without_code", u"\u0080\u0082", "??"},
    {"greek", u"\u03A9", "?"},
};

class Cp1252UnmappableTest : public testing::TestWithParam<UnmappableCase> {};

TEST_P(Cp1252UnmappableTest, BecomesQuestionMark)
{
    EXPECT_EQ(ToAnsi(QString::fromUtf16(GetParam().unicode)), GetParam().ansi);
    // A question mark in the result could also have been in the text, so the loss has to show
    // here.
    EXPECT_FALSE(AnsiHoldsAll(QString::fromUtf16(GetParam().unicode)));
}

INSTANTIATE_TEST_SUITE_P(CodePage, Cp1252UnmappableTest, testing::ValuesIn(kUnmappable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
