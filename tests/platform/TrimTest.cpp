// Trimming, as the tag list, the separator field and the names of a workbook are trimmed: every
// character of code 32 or less at either end goes, inner ones stay, for byte texts and Unicode
// texts alike.

#include "platform/Trim.h"

#include <gtest/gtest.h>

namespace {

TEST(Trim, EndsOfCode32OrLessGoInnerCharactersStay)
{
    const struct {
        const char* name;
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"nothing to trim", "FIC101", "FIC101"},
        {"spaces at both ends", "  A B  ", "A B"},
        {"tabs, line ends and other control characters", "\t\r\n\x01T1\x7f\x1f", "T1\x7f"},
        {"blanks only", " \t ", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(std::string_view(c.text)), std::string_view(c.trimmed)) << c.name;
        EXPECT_EQ(Trim(QString::fromLatin1(c.text)), QString::fromLatin1(c.trimmed)) << c.name;
    }
    // A character beyond Latin-1 is no blank, at either end.
    EXPECT_EQ(Trim(QStringLiteral(" \u00a0T\u2003 ")), QStringLiteral("\u00a0T\u2003"));
}

}  // namespace
