// A block of cells as spreadsheet programs put it on the clipboard: its rows read from the
// text, and the text made from rows.

#include "support/QStringPrinting.h"
#include "tagedit/TabSeparatedText.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<QStringList>;

// Rows on one line for failure messages: {{a, b}, {c}} gives "[a|b][c]". A row of one empty cell
// gives "[]" and no rows give an empty text, so the two stay apart.
std::string Shown(const Rows& rows)
{
    std::string text;
    for (const QStringList& row : rows) {
        text += '[';
        for (qsizetype c = 0; c < row.size(); ++c) text += (c ? "|" : "") + row[c].toStdString();
        text += ']';
    }
    return text;
}

struct ParseCase {
    const char* name;
    QString text;
    Rows rows;
};

// A line break ends a row: an empty text holds no row, but "\r\n" alone holds one row of one empty
// cell. Three tabs make four cells, empty ones included. Quotes count as quoting only when they
// open the cell and the closing one is followed by a tab, a line break or the end; otherwise they
// stay in the cell as characters.
const ParseCase kParseCases[] = {
    {"nothing", QString(), {}},
    {"one cell", QStringLiteral("a"), {{QStringLiteral("a")}}},
    {"cells and rows, CR LF",
     QStringLiteral("a\tb\r\nc\td"),
     {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}}},
    {"LF", QStringLiteral("a\nb"), {{QStringLiteral("a")}, {QStringLiteral("b")}}},
    {"CR alone", QStringLiteral("a\rb"), {{QStringLiteral("a")}, {QStringLiteral("b")}}},
    {"the last line break is no row", QStringLiteral("a\tb\r\n"), {{QStringLiteral("a"), QStringLiteral("b")}}},
    {"a blank line between rows is a row of one empty cell",
     QStringLiteral("a\n\nb"),
     {{QStringLiteral("a")}, {QString()}, {QStringLiteral("b")}}},
    {"one empty cell, as a spreadsheet copies it", QStringLiteral("\r\n"), {{QString()}}},
    {"empty cells", QStringLiteral("\ta\t\t"), {{QString(), QStringLiteral("a"), QString(), QString()}}},
    {"quoted", QStringLiteral("\"a b\"\tc"), {{QStringLiteral("a b"), QStringLiteral("c")}}},
    {"doubled quotes", QStringLiteral("\"say \"\"hi\"\"\""), {{QStringLiteral("say \"hi\"")}}},
    {"tab inside quotes", QStringLiteral("\"a\tb\"\tc"), {{QStringLiteral("a\tb"), QStringLiteral("c")}}},
    {"CR LF inside quotes becomes LF",
     QStringLiteral("\"a\r\nb\"\r\nc"),
     {{QStringLiteral("a\nb")}, {QStringLiteral("c")}}},
    {"LF inside quotes", QStringLiteral("\"a\nb\"\tc\n"), {{QStringLiteral("a\nb"), QStringLiteral("c")}}},
    {"quoted empty cell", QStringLiteral("\"\"\ta"), {{QString(), QStringLiteral("a")}}},
    {"a quote mid-cell is a character",
     QStringLiteral("5\" pipe\tb"),
     {{QStringLiteral("5\" pipe"), QStringLiteral("b")}}},
    {"a quote that closes before more text opens no cell",
     QStringLiteral("\"a\"b\tc"),
     {{QStringLiteral("\"a\"b"), QStringLiteral("c")}}},
    {"a quote never closed is a character, and the tab still parts cells",
     QStringLiteral("\"a\tb\nc"),
     {{QStringLiteral("\"a"), QStringLiteral("b")}, {QStringLiteral("c")}}},
};

TEST(TabSeparatedText, ParsesTheBlocksThatSpreadsheetsCopy)
{
    for (const ParseCase& c : kParseCases) {
        EXPECT_EQ(Shown(ParseTabSeparated(c.text)), Shown(c.rows)) << c.name;
        // Shown writes the single cell "a|b" and the two cells a and b alike, so the rows
        // themselves are compared as well.
        EXPECT_EQ(ParseTabSeparated(c.text), c.rows) << c.name;
    }
}

TEST(TabSeparatedText, QuotesOnlyTheCellsThatNeedItAndEndsEveryRow)
{
    const Rows rows{{QStringLiteral("plain"), QStringLiteral("a\tb"), QStringLiteral("line\nbreak")},
                    {QStringLiteral("\"opens with a quote"), QStringLiteral("5\" mid"), QString()}};
    // A tab, a line feed or a quote at the start brings quotes, and a quote inside them is
    // doubled; the one in 5" mid stays bare because it does not open the cell.
    EXPECT_EQ(TabSeparatedText(rows), QStringLiteral("plain\t\"a\tb\"\t\"line\nbreak\"\r\n"
                                                     "\"\"\"opens with a quote\"\t5\" mid\t\r\n"));
    // No rows must give no text, since a lone line break would be read back as a row of one empty
    // cell.
    EXPECT_EQ(TabSeparatedText({}), QString());
}

TEST(TabSeparatedText, RowsComeBackFromTheirText)
{
    // CR LF inside a cell is not among these, since parsing turns it into LF; a lone CR comes back
    // as it was. The rows of unequal length become "\t\r\nx\r\n\r\n", where the last line break
    // still counts as a row of its own.
    const Rows cases[] = {
        {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}},
        {{QStringLiteral("tab\tinside"), QStringLiteral("LF\ninside"), QStringLiteral("CR\rinside")}},
        {{QStringLiteral("\"quoted\""), QStringLiteral("\""), QStringLiteral("a \"b\" c")}},
        {{QString(), QString()}, {QStringLiteral("x")}, {QString()}},
        {{QStringLiteral(" blanks "), QStringLiteral("'apostrophe"), QStringLiteral("1.50")}},
    };
    for (const Rows& rows : cases) EXPECT_EQ(ParseTabSeparated(TabSeparatedText(rows)), rows) << Shown(rows);
}

}  // namespace
