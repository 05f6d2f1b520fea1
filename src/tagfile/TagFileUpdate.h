#pragma once

#include "ExistingTagFile.h"
#include "KeptCells.h"
#include "TagList.h"

#include <QString>
#include <QStringList>

struct DefaultParameterTable;

// What an update keeps, adds and leaves out, for its success text.
struct UpdateSummary {
    int tagsKept = 0;
    int tagsAdded = 0;
    QStringList removedTags;  // the existing file's tags that the new list no longer holds, in its order
    int parametersAdded = 0;
    int parametersRemoved = 0;
};

// The summary after the path in the update's success text: "\n\nTags kept: K\nTags added: A\nTags
// removed: R", the removed names one a line (at most 20, then "... and N more"), and the
// parameter counts when parameters were added or removed.
QString UpdateSummaryText(const UpdateSummary& summary);

struct UpdatePlan {
    KeptCells kept;
    UpdateSummary summary;
};

// Matches an existing TAG grid against the new tag list and the default values:
// - tags by name, exactly; a name held as a number matches a listed tag whose text reads as
//   that number; the k-th occurrence of a name in the list takes the k-th matching column;
// - parameters by the name in column A, trimmed of characters of code 32 or less at both
//   ends; the first occurrence counts.
UpdatePlan PlanUpdate(const ExistingTagFile& existing, const TagList& tags, const DefaultParameterTable& table);
