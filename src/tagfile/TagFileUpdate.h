#pragma once

#include "ExistingTagFile.h"
#include "KeptCells.h"
#include "TagList.h"
#include "platform/AnsiString.h"

#include <QString>
#include <QStringList>
#include <vector>

struct DefaultParameterTable;

// A removed tag and an added one whose names differ only in letter case or in blanks at
// either end: matching stays exact (OPC item names may be case-sensitive), the summary says it.
struct NearMatch {
    QString removed;
    QString added;
    bool operator==(const NearMatch&) const = default;
};

// What an update keeps, adds and leaves out, for its success text.
struct UpdateSummary {
    int tagsKept = 0;
    int tagsAdded = 0;
    QStringList removedTags;  // the existing file's tags that the new list no longer holds, in its order
    std::vector<NearMatch> nearMatches;
    int parametersAdded = 0;
    // The existing rows that are not parameters of the default values: their column A text, or
    // "row N" when that is empty. A second row of one parameter's name is among them.
    QStringList rowsLeftOut;
    // The existing columns without a tag name that hold something: "column F".
    QStringList columnsLeftOut;
    // The kept cells that hold a formula without a result, kept empty: "C7 (T1, PARAM6)" (the
    // existing file's cell, the tag, the parameter); those of the other worksheets: "Notes!B3".
    QStringList formulasWithoutResult;
    QStringList formulasInOtherSheets;
    QStringList otherSheets;  // the names of the existing file's other worksheets, in tab order
};

// The summary after the path in the update's success text: "\n\nTags kept: K\nTags added: A\nTags
// removed: R" and the removed names, then a line or a list for each other thing to say, only
// when there is something: near matches, parameters added, rows and columns left out, formulas
// kept empty, and, for a CSV output, the worksheets not carried over. A list shows at most 20
// names, then "... and N more"; every name is cut to a readable length (ShownName).
QString UpdateSummaryText(const UpdateSummary& summary, TagFileForm output);

// Whether the summary has nothing to say beyond the tags kept: no tag removed or added, no
// parameter added, nothing left out or kept empty, no worksheet left behind.
bool KeepsEverything(const UpdateSummary& summary, TagFileForm output);

struct UpdatePlan {
    KeptCells kept;
    UpdateSummary summary;
};

// Matches an existing TAG file against the new tag list and the default values:
// - tags by name, exactly; a name held as a number matches a listed tag whose text reads as
//   that number; the k-th occurrence of a name in the list takes the k-th matching column;
// - parameters by the name in column A, trimmed of characters of code 32 or less at both
//   ends; the first occurrence counts.
// separator is the one the create command would qualify the first 12 parameters with.
UpdatePlan PlanUpdate(const ExistingTagFile& existing, const TagList& tags, const DefaultParameterTable& table,
                      const AnsiString& separator);
