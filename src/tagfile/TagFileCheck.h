#pragma once

#include "GridCell.h"
#include "TagList.h"
#include "automation/Variant.h"
#include "platform/AnsiString.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct DefaultParameterTable;

enum class Severity { Error, Warning, Info };

// One thing the check found in a TAG file.
struct Finding {
    Severity severity;
    // Where: a cell ("C2"), column A ("A:A") for a parameter the file lacks, row 1 ("1:1") for
    // a listed tag the file lacks, "Name!" for another worksheet.
    QString cell;
    QString tag;        // the tag of the cell's column; empty when none
    QString parameter;  // the parameter of the cell's row; empty when none
    // The cell's content as text, cut to a readable length; nothing when the finding is about
    // no cell's content.
    std::optional<QString> value;
    QString text;  // what is wrong, without the severity
    // The cell of the grid the finding is about, rows and columns from 1: a tag name (row 1),
    // a parameter name (column A), a value; 0 when it is about no one cell ("A:A", "1:1",
    // another worksheet).
    int row = 0;
    int column = 0;
};

// What the check reads: a TAG grid in memory and what the create command would make of it.
struct TagFileCheckInput {
    const VariantArray* grid = nullptr;  // the TAG sheet's values from A1, rows by columns
    bool commaSeparated = false;         // the CSV form: defaults unqualified, fields untyped
    AnsiString separator = ".";
    const DefaultParameterTable* table = nullptr;
    const TagList* tagList = nullptr;  // when given, every tag must be listed and every listed tag present
    QStringList otherSheets;           // the names of the file's other worksheets
    bool showEdits = false;            // add an info finding for every value the create command would not write
    // Called after each tag column with the number of columns done, for a gauge and a pump.
    std::function<void(int)> progress;
};

struct TagFileCheckReport {
    std::vector<Finding> findings;
    int tags = 0;        // tag columns checked
    int parameters = 0;  // parameters of the default values found in column A
    int errors = 0;
    int warnings = 0;
    int edits = 0;
};

// Holds every tag's values to the rules the default values obey: the row rules and the numeric
// test of the default table, the OPC items of the first 12 parameters (none naming another tag
// of the file; in the workbook form each qualified with its own tag),
// and the layout of a TAG file. Findings come in this order: the tag names of row 1, the
// parameter names of column A, the parameters the file lacks, the cells tag by tag (each
// column top to bottom), content to the right of the grid, listed tags the file lacks, other
// worksheets.
TagFileCheckReport CheckTagGrid(const TagFileCheckInput& input);

// The check held ready for one grid, so that a cell can be checked again after its value
// changes. The layout is taken once, when it is made: the tag names of row 1 and the
// parameters' rows, which an edit of the values leaves as they are. The input and its grid
// must outlive it; the cells are read as they are when asked.
class TagGridCheck {
public:
    explicit TagGridCheck(const TagFileCheckInput& input);
    ~TagGridCheck();
    TagGridCheck(const TagGridCheck&) = delete;
    TagGridCheck& operator=(const TagGridCheck&) = delete;

    // Checks the whole grid, as CheckTagGrid does.
    TagFileCheckReport Run();
    // How many findings of Run's come before the first tag column's: those of the tag names,
    // the parameter names and the missing parameters.
    int HeadCount() const;

    // The last column with a tag name (1 when there is none).
    int LastTagColumn() const;
    // The parameter (from 0, its place in the default values) whose row the grid's row is;
    // -1 for row 1, an extra row or a row beyond the grid.
    int ParameterOfRow(int row) const;
    // The text of the tag name in row 1 of a column from 2 to LastTagColumn().
    const QString& TagName(int column) const;
    // The name of a parameter (from 0) as the default values give it, its default value, and
    // what its values are held to, in words ("a number from 1 to 24"; empty: any value).
    const QString& ParameterName(int parameter) const;
    const QString& ParameterDefault(int parameter) const;
    QString ParameterRuleText(int parameter) const;

    // The findings of a value cell (a tag column and a parameter's row) as it holds now, in
    // Run's order, with the info finding when edits are asked for; none for any other cell.
    std::vector<Finding> CellFindings(int row, int column);
    // What a new TAG file of the grid's form holds in a value cell: the default, qualified
    // with the tag and the separator where the workbook form does; in a workbook a text that
    // reads as a number is that number. Empty for any other cell.
    Variant CreatedValue(int row, int column) const;

private:
    class Rules;
    std::unique_ptr<Rules> rules_;
};

// The longest text a finding shows of a value, a tag or a name; longer ones end in "…".
constexpr int kShownTextLength = 48;
QString Shortened(const QString& text);
