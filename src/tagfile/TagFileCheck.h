#pragma once

#include "TagList.h"
#include "automation/Variant.h"
#include "platform/AnsiString.h"

#include <QString>
#include <QStringList>
#include <functional>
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
// test of the default table, the tag qualification of the first 12 parameters (workbook form),
// and the layout of a TAG file. Findings come in this order: the tag names of row 1, the
// parameter names of column A, the parameters the file lacks, the cells tag by tag (each
// column top to bottom), content to the right of the grid, listed tags the file lacks, other
// worksheets.
TagFileCheckReport CheckTagGrid(const TagFileCheckInput& input);

// The longest text a finding shows of a value, a tag or a name; longer ones end in "…".
constexpr int kShownTextLength = 48;
QString Shortened(const QString& text);
