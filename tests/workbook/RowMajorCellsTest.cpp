#include "RowMajorCells.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// A cell to put: row, column, and its text ("" gives a text cell with an empty text, which
// files leave out; "#" a number).
struct Put {
    uint32_t row;
    uint32_t column;
    const char* text;
};

struct WalkCase {
    const char* name;
    std::vector<Put> puts;
    std::vector<std::pair<uint32_t, uint32_t>> expected;  // (row, column) in walking order
};

class RowMajorCellsTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(RowMajorCellsTest, WalksStoredCellsRowByRowThenLeftToRight)
{
    SharedStrings strings;
    Worksheet sheet(QStringLiteral("Sheet1"), kXlsxLimits, strings);
    for (const Put& put : GetParam().puts) {
        if (std::string(put.text) == "#")
            sheet.Set(put.row, put.column, Cell::Number(put.row * 100.0 + put.column));
        else
            sheet.SetText(put.row, put.column, QString::fromLatin1(put.text));
    }
    std::vector<std::pair<uint32_t, uint32_t>> walked;
    RowMajorCells cells(sheet);
    while (cells.NextRow()) {
        ASSERT_FALSE(cells.Cells().empty()) << "a row is only visited when it holds a stored cell";
        for (const RowMajorCells::Item& item : cells.Cells()) {
            walked.emplace_back(cells.Row(), item.column);
            // The walk gives each cell as the sheet holds it.
            const Cell stored = sheet.At(cells.Row(), item.column);
            EXPECT_EQ(item.cell.kind, stored.kind);
            if (stored.kind == CellKind::Number) {
                EXPECT_EQ(item.cell.number, stored.number);
            }
            if (stored.kind == CellKind::Text) {
                EXPECT_EQ(item.cell.text, stored.text);
            }
        }
    }
    EXPECT_EQ(walked, GetParam().expected);
    EXPECT_FALSE(cells.NextRow()) << "the walk stays at its end";
}

const WalkCase kWalks[] = {
    {"EmptySheet", {}, {}},
    {"OneCellFarOut", {{70000, 16383, "x"}}, {{70000, 16383}}},
    {"ColumnByColumnGridComesOutRowByRow",
     {{0, 0, "a"}, {1, 0, "#"}, {0, 1, "b"}, {1, 1, "#"}, {0, 2, "c"}, {1, 2, "#"}},
     {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
    {"RaggedColumnsAndEmptyRowsBetween",
     {{5, 0, "a"}, {0, 3, "b"}, {9, 3, "#"}, {5, 2, "c"}, {9, 1, "d"}},
     {{0, 3}, {5, 0}, {5, 2}, {9, 1}, {9, 3}}},
    {"EmptyTextsAreLeftOutAndTheirRowsSkipped",
     {{0, 0, ""}, {1, 0, "a"}, {2, 0, ""}, {2, 1, "b"}, {3, 1, ""}, {4, 0, "#"}},
     {{1, 0}, {2, 1}, {4, 0}}},
    {"CellsPutOutOfRowOrder", {{3, 0, "a"}, {1, 0, "b"}, {2, 0, "c"}, {1, 1, "d"}}, {{1, 0}, {1, 1}, {2, 0}, {3, 0}}},
    // Dense, so every column is asked in every row: a row with only empty texts, a row with a
    // gap, and columns of different lengths.
    {"DenseColumnsWithGaps",
     {{0, 0, "a"},
      {1, 0, "#"},
      {2, 0, "b"},
      {3, 0, "#"},
      {4, 0, ""},
      {5, 0, "c"},
      {6, 0, "#"},
      {7, 0, "d"},
      {8, 0, "#"},
      {0, 1, "#"},
      {1, 1, "e"},
      {2, 1, "#"},
      {3, 1, "f"},
      {4, 1, ""},
      {5, 1, "#"},
      {7, 1, "g"},
      {8, 1, "h"},
      {9, 1, "#"},
      {10, 0, "#"}},
     {{0, 0},
      {0, 1},
      {1, 0},
      {1, 1},
      {2, 0},
      {2, 1},
      {3, 0},
      {3, 1},
      {5, 0},
      {5, 1},
      {6, 0},
      {7, 0},
      {7, 1},
      {8, 0},
      {8, 1},
      {9, 1},
      {10, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Sheets, RowMajorCellsTest, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

}  // namespace
