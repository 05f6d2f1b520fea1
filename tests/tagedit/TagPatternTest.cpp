// Tag names against patterns of "*" and "?", as --tags takes them.

#include "tagedit/TagPattern.h"

#include <gtest/gtest.h>
#include <QString>

namespace {

struct PatternCase {
    const char* name;
    const char* pattern;
    bool matches;
};

TEST(TagPattern, StarAndQuestionMarkOverTheWholeName)
{
    const PatternCase cases[] = {
        {"FIC101", "FIC101", true},
        {"FIC101", "FIC10", false},  // the whole name
        {"FIC101", "IC101", false},
        {"FIC101", "fic101", false},  // letter case counts, as tag names are matched everywhere
        {"FIC101", "*", true},
        {"", "*", true},
        {"", "", true},
        {"", "?", false},
        {"FIC101", "", false},
        {"FIC101", "FIC*", true},
        {"TIC101", "FIC*", false},
        {"FIC101", "*101", true},
        {"FIC101", "*10", false},
        {"FIC101", "F*1", true},
        {"FIC101", "FIC???", true},
        {"FIC1010", "FIC???", false},
        {"FIC10", "FIC???", false},
        {"FIC101", "?IC*", true},
        {"FIC-1.PV", "*-*.*", true},
        {"FIC1.PV", "*-*.*", false},
        {"AXBXC", "*X*X*", true},  // a star that must give back what it took
        {"AXBC", "*X*X*", false},
        {"ABCABD", "*ABD", true},
        {"ABCABC", "*ABD", false},
        {"A**B", "A**B", true},
        {"AB", "A**B", true},
        {"AB", "A*?*B", false},
        {"AxB", "A*?*B", true},
        {"Süd-東", "S?d-?", true},  // one character, whatever its code
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(MatchesTagPattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches)
            << c.name << " against " << c.pattern;
}

}  // namespace
