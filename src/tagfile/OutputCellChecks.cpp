/*
 * Finds the cells of a TAG file that need a refusal or a report. Before a CSV is written, a NUL
 * stops the run with an exception, while characters the code page lacks are only collected; for a
 * workbook, kept error values are collected, and cells given by position get names. The checks
 * share one layout: tag names in row 1 and parameter names in column 1, both from the second cell
 * on, so index 0 lies at row or column 2. Where a cell is kept, its own value is judged instead of
 * the default.
 */
#include "OutputCellChecks.h"

#include "CellNames.h"
#include "KeptCells.h"
#include "ShownName.h"
#include "defaults/DefaultParameterTable.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {
constexpr char kNul = '\0';

QString TagAndParameter(const AnsiString& tag, const AnsiString& parameter)
{
    return FromAnsi(tag) + QStringLiteral(", ") + FromAnsi(parameter);
}

// What a kept cell holds that CSV cannot take. Only a text can hold either: numbers, truth
// values and errors are written in ASCII.
struct Findings {
    // Refuses the file.
    bool nul = false;
    // Is reported, and the file can still be written.
    bool lost = false;
};

Findings FindingsOf(const Variant& cell)
{
    if (cell.Type() != VarType::String) return {};
    const QString& text = cell.AsString();
    // The two are independent, and one text can have both.
    return {text.contains(QLatin1Char(kNul)), !AnsiHoldsAll(text)};
}

[[noreturn]] void RefuseNul(const QString& path, int row, int column, const QString& what)
{
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". The cell %2 (%3) holds a NUL character, which a "
                                       "comma-separated file cannot hold.")
                            .arg(path, CellName(row, column), what));
}
}  // namespace

ReportedCells CheckCsvCells(const QString& path, const TagList& tags, const DefaultParameterTable& table,
                            const KeptCells* kept)
{
    // Tag names come from an 8-bit file cut at its first NUL: they hold neither.
    ReportedCells lost;
    const auto tagCount = static_cast<int>(tags.size());
    // Such a kept text is rare: when none of the existing file's values holds one, only the rows
    // whose default does are walked.
    const bool keptMayHold = kept && !kept->NoneSatisfies([](const Variant& value) {
        const Findings findings = FindingsOf(value);
        return findings.nul || findings.lost;
    });
    for (int k = 0; k < kParameterCount; ++k) {
        const int row = k + 2;
        const AnsiString& name = table.ParameterNames[k];
        // The name is tested before the row's values, so a NUL in it is reported at column 1.
        if (name.find(kNul) != AnsiString::npos) RefuseNul(path, row, 1, QStringLiteral("parameter name"));
        if (table.NameLostCharacters[k]) lost.Add(row, 1, QStringLiteral("parameter name"));

        const AnsiString& value = table.DefaultValues[k];
        const bool defaultNul = value.find(kNul) != AnsiString::npos;
        const bool defaultLost = table.ValueLostCharacters[k];
        // With nothing to find in the default or in any kept value, the walk over all tags is
        // spared.
        if (!keptMayHold && !defaultNul && !defaultLost) continue;
        // Made anew for each row; it remembers the last cell by address, so a run of tags sharing
        // one element is examined once.
        LastKeptValue<Findings> keptText;
        const KeptCells::ParameterCells keptCells = KeptParameterCells(kept, k + 1, TagFileForm::CommaSeparated);
        for (int t = 0; t < tagCount; ++t) {
            const int column = t + 2;
            const Variant* cell = keptCells.Find(static_cast<size_t>(t));
            bool nul = defaultNul;
            bool lostHere = defaultLost;
            // A kept cell replaces the default in the file, so its findings replace the default's
            // too: a bad default does no harm where a good value is kept.
            if (cell) {
                const Findings findings = keptText.Of(*cell, FindingsOf);
                nul = findings.nul;
                lostHere = findings.lost;
            }
            // Tested before the lost characters, since a NUL ends the check whatever was collected
            // so far.
            if (nul) RefuseNul(path, row, column, TagAndParameter(tags[t], name));
            if (!lostHere) continue;
            // Holds only without kept cells, where every later column repeats this default. With
            // them, each column must still be looked at.
            if (!kept && lost.Shown().size() == ReportedCells::kShown) {
                // The same default in every column: the rest are counted at once.
                lost.AddUnnamed(tagCount - t);
                break;
            }
            lost.Add(row, column, TagAndParameter(tags[t], name));
        }
    }
    return lost;
}

ReportedCells KeptErrorValues(const TagList& tags, const DefaultParameterTable& table, const KeptCells& kept)
{
    ReportedCells errors;
    // Asks the existing file's values first. A hit there does not settle it, since the error may
    // lie in a cell that is not kept, so the walk below decides.
    if (kept.NoneSatisfies([](const Variant& value) { return value.Type() == VarType::Error; })) return errors;
    for (int k = 0; k < kParameterCount; ++k) {
        // Asking for the workbook form leaves out the cells that give way to the create command's
        // value when the file changes form.
        const KeptCells::ParameterCells keptCells = kept.Parameter(k + 1, TagFileForm::Workbook);
        for (size_t t = 0; t < tags.size(); ++t) {
            const Variant* cell = keptCells.Find(t);
            if (cell && cell->Type() == VarType::Error)
                errors.Add(k + 2, static_cast<int>(t) + 2, TagAndParameter(tags[t], table.ParameterNames[k]));
        }
    }
    return errors;
}

// Gives each listed cell the best name its place allows: tag and parameter, kind of heading, or
// the bare cell name.
ReportedCells NamedWorkbookCells(const std::vector<WorkbookCell>& cells, int count, const TagList& tags,
                                 const DefaultParameterTable& table, const QStringList& otherSheets)
{
    ReportedCells named;
    const auto tagCount = static_cast<int>(tags.size());
    for (const WorkbookCell& c : cells) {
        const auto [row, column] = c.cell;
        // Sheet 1 is the TAG sheet, and the others follow in the order of otherSheets, so sheet 2
        // is element 0. A number outside the list gives an empty name rather than a read past its
        // end.
        if (c.sheet != 1) {
            const int other = c.sheet - 2;
            const QString sheet = other >= 0 && other < otherSheets.size() ? otherSheets[other] : QString();
            named.Add(ShownName(sheet) + QLatin1Char('!') + CellName(c.cell));
        } else if (row == 1 && column >= 2 && column <= tagCount + 1) {
            named.Add(row, column, QStringLiteral("tag name"));
        } else if (column == 1 && row >= 2 && row <= kParameterCount + 1) {
            named.Add(row, column, QStringLiteral("parameter name"));
        } else if (row >= 2 && row <= kParameterCount + 1 && column >= 2 && column <= tagCount + 1) {
            named.Add(row, column,
                      TagAndParameter(tags[static_cast<size_t>(column - 2)],
                                      table.ParameterNames[static_cast<size_t>(row - 2)]));
        } else {
            // Takes what is left, such as A1 or a cell beyond the last tag or parameter.
            named.Add(CellName(c.cell));
        }
    }
    // The list may hold fewer cells than count; the rest are added as a number without names, so
    // that the total comes to count.
    named.AddUnnamed(count - named.Count());
    return named;
}
