/*
 * Checks the conversion between A1 text and zero-based cell positions in both directions. Column
 * letters are taken there and back through one table, references are parsed into rectangles or
 * refused, and rectangles are written out as absolute addresses. The functions keep no state here,
 * so the cases stand alone and their order does not matter.
 */
#include "CellAddress.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace {

TEST(CellAddress, ColumnLettersBothWays)
{
    const struct {
        const char* letters;
        uint32_t column;
    } cases[] = {{"A", 0},    {"Z", 25},   {"AA", 26},   {"AZ", 51},    {"BA", 52},
                 {"IV", 255}, {"ZZ", 701}, {"AAA", 702}, {"XFD", 16383}};
    // Letters count like digits from A = 1, less one at the end: "ZZ" is 26 * 26 + 26 - 1 = 701,
    // so "AAA" follows at 702.
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnFromLetters(QString::fromLatin1(c.letters)), c.column) << c.letters;
        EXPECT_EQ(ColumnLetters(c.column), QString::fromLatin1(c.letters)) << c.letters;
    }
    EXPECT_EQ(ColumnFromLetters(u"xfd"), 16383u);
    for (const char* bad : {"", "A1", "AAAA", "-", "Ä"})
        EXPECT_FALSE(ColumnFromLetters(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(CellAddress, ParsesA1References)
{
    const struct {
        const char* text;
        // Top row, left column, row count, column count.
        CellRect rect;
    } cases[] = {
        {"A1", {0, 0, 1, 1}},
        {"$B$7", {6, 1, 1, 1}},
        {"b7", {6, 1, 1, 1}},
        {"A1:C3", {0, 0, 3, 3}},
        {"C3:A1", {0, 0, 3, 3}},
        {"A3:C1", {0, 0, 3, 3}},
        {"XFD1048576", {1048575, 16383, 1, 1}},
        {"$A$1:$C$105", {0, 0, 105, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseA1Reference(QString::fromLatin1(c.text)), c.rect) << c.text;
}

TEST(CellAddress, RefusesWhatIsNotAReference)
{
    for (const char* bad : {"", "A", "1", "A0", "A01", "1A", "A1:", ":A1", "A1:B", "A1 ", " A1", "A-1", "AAAA1",
                            "A99999999999", "A1:B2:C3", "R1C1"})
        EXPECT_FALSE(ParseA1Reference(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(CellAddress, AbsoluteAddresses)
{
    EXPECT_EQ(A1Address({0, 0, 1, 1}), QStringLiteral("$A$1"));
    EXPECT_EQ(A1Address({0, 0, 105, 3}), QStringLiteral("$A$1:$C$105"));
    EXPECT_EQ(A1Address({0, 2, 1048576, 1}), QStringLiteral("$C$1:$C$1048576"));
}

}  // namespace
