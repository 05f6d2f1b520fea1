#include "TagFileUpdate.h"

#include "CellNames.h"
#include "ShownName.h"
#include "automation/ErrorValueCodes.h"
#include "defaults/DefaultParameterTable.h"
#include "platform/Cp1252.h"
#include "platform/Numbers.h"
#include "platform/Trim.h"

#include <QHash>
#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {
constexpr int kShownNames = 20;

// The text a name cell shows: a text as it is, a number in the general form; nothing for an
// empty cell or an error.
std::optional<QString> NameOf(const Variant& cell)
{
    switch (cell.Type()) {
    case VarType::String: return cell.AsString().isEmpty() ? std::nullopt : std::optional<QString>(cell.AsString());
    case VarType::Bool:
    case VarType::Int32:
    case VarType::Double: return VarToStr(cell);
    case VarType::Error: return ErrorValueText(cell.AsError());
    default: return std::nullopt;
    }
}

bool IsNumber(const Variant& cell) { return cell.Type() == VarType::Double || cell.Type() == VarType::Int32; }

double NumberOf(const Variant& cell) { return cell.Type() == VarType::Int32 ? cell.AsInt() : cell.AsDouble(); }

// The existing file's tag columns by the name they hold: texts by their text, numbers by
// their value. Each name keeps its first column, and each column the next one of its name, so
// that ten thousand names cost no ten thousand lists.
class TagColumns {
public:
    explicit TagColumns(const VariantArray& grid) : nextOfName_(static_cast<size_t>(grid.Columns()) + 1, 0)
    {
        byText_.reserve(grid.Columns());
        for (int c = 2; c <= grid.Columns(); ++c) {
            const Variant& cell = grid.At(1, c);
            if (cell.Type() == VarType::String && !cell.AsString().isEmpty())
                Chain(byText_[cell.AsString()], c);
            else if (IsNumber(cell))
                Chain(byNumber_[NumberOf(cell)], c);
        }
    }

    // The k-th column (from 0) that a listed name matches, in column order; 0 when there is none.
    int Matching(const QString& name, size_t k) const
    {
        int text = byText_.value(name).first;
        int number = 0;
        if (const auto value = ParseCellNumber(name)) {
            if (const auto it = byNumber_.find(*value); it != byNumber_.end()) number = it->second.first;
        }
        // The two chains merged in column order; no column is in both.
        for (;;) {
            int& next = number == 0 || (text != 0 && text < number) ? text : number;
            if (next == 0 || k == 0) return next;
            next = nextOfName_[static_cast<size_t>(next)];
            --k;
        }
    }

private:
    // A name's first and last column (0: none yet).
    struct Ends {
        int first = 0;
        int last = 0;
    };
    // Puts column c last in the chain of the name whose ends are given.
    void Chain(Ends& ends, int c)
    {
        if (ends.first == 0)
            ends.first = c;
        else
            nextOfName_[static_cast<size_t>(ends.last)] = c;
        ends.last = c;
    }

    QHash<QString, Ends> byText_;
    std::unordered_map<double, Ends> byNumber_;
    std::vector<int> nextOfName_;  // per column, the next column of its name; 0 after the last
};

// For each tag of the list, the existing column it takes (0: a new tag); marks the columns taken.
std::vector<int> MatchTags(const VariantArray& grid, const TagList& tags, std::vector<bool>& taken)
{
    const TagColumns columns(grid);
    // How often each name came before in the list: the k-th occurrence takes the k-th column.
    std::unordered_map<std::string_view, size_t> seen;
    seen.reserve(tags.size());
    std::vector<int> tagColumns;
    tagColumns.reserve(tags.size());
    for (const AnsiString& tag : tags) {
        const size_t k = seen[tag]++;
        const int column = columns.Matching(FromAnsi(tag), k);
        tagColumns.push_back(column);
        if (column) taken[static_cast<size_t>(column)] = true;
    }
    return tagColumns;
}

// Names that differ only in letter case or in blanks at either end have the same key.
QString NearKey(const QString& name) { return Trim(name).toCaseFolded(); }

// The added tags (in list order) that a removed tag (in column order) nearly matches, each
// removed tag paired once.
std::vector<NearMatch> NearMatches(const QStringList& removedTags, const TagList& tags,
                                   const std::vector<int>& tagColumns)
{
    std::vector<NearMatch> matches;
    if (removedTags.isEmpty()) return matches;
    QHash<QString, QStringList> removedByKey;
    for (const QString& name : removedTags) removedByKey[NearKey(name)] << name;
    for (size_t t = 0; t < tags.size(); ++t) {
        if (tagColumns[t]) continue;
        const QString added = FromAnsi(tags[t]);
        const auto it = removedByKey.find(NearKey(added));
        if (it == removedByKey.end() || it->isEmpty()) continue;
        matches.push_back({it->takeFirst(), added});
    }
    return matches;
}

bool RowHoldsSomething(const VariantArray& grid, int row)
{
    for (int c = 2; c <= grid.Columns(); ++c)
        if (!grid.At(row, c).IsEmpty()) return true;
    return false;
}

bool ColumnHoldsSomething(const VariantArray& grid, int column)
{
    for (int r = 2; r <= grid.Rows(); ++r)
        if (!grid.At(r, column).IsEmpty()) return true;
    return false;
}

// Whether a kept cell of one of the first 12 parameters holds exactly what the create command
// writes there in the existing file's form: in CSV the default text, in a workbook the
// qualified default (tag, separator, default) or, for a numeric default, its number.
// csvDefault: defaultText as the CSV file's field reads it (FromAnsi), made once per parameter.
bool HoldsCreatedValue(const Variant& cell, bool commaSeparated, const AnsiString& tag, int p,
                       const AnsiString& defaultText, const QString& csvDefault, const AnsiString& separator)
{
    if (commaSeparated) {
        if (cell.IsEmpty()) return defaultText.empty();
        return cell.Type() == VarType::String && cell.AsString() == csvDefault;
    }
    const AnsiString created = WorkbookValue(tag, p, defaultText, separator);
    if (const auto number = ParseCellNumber(FromAnsi(created))) return IsNumber(cell) && NumberOf(cell) == *number;
    if (created.empty()) return cell.IsEmpty();
    return cell.Type() == VarType::String && cell.AsString() == FromAnsi(created);
}

// Up to kShownNames of the lines, one a line, then how many more there are.
void AppendLines(QString& text, const QStringList& lines)
{
    const auto count = static_cast<int>(lines.size());
    for (int i = 0; i < std::min(count, kShownNames); ++i) text += QLatin1Char('\n') + lines[i];
    if (count > kShownNames) text += QStringLiteral("\n... and %1 more").arg(count - kShownNames);
}

// Names as the summary shows them: cut to a readable length; only the first kShownNames are
// cut, the rest are only counted.
QStringList Shown(const QStringList& names)
{
    QStringList shown = names;
    for (qsizetype i = 0; i < std::min<qsizetype>(shown.size(), kShownNames); ++i) shown[i] = ShownName(shown[i]);
    return shown;
}

// A heading with its count, and the lines, when there are any.
void AppendList(QString& text, const char* heading, const QStringList& lines)
{
    if (lines.isEmpty()) return;
    text += QStringLiteral("\n%1: %2").arg(QLatin1String(heading)).arg(lines.size());
    AppendLines(text, lines);
}
}  // namespace

QString UpdateSummaryText(const UpdateSummary& summary, TagFileForm output)
{
    QString text = QStringLiteral("\n\nTags kept: %1\nTags added: %2\nTags removed: %3")
                       .arg(summary.tagsKept)
                       .arg(summary.tagsAdded)
                       .arg(summary.removedTags.size());
    AppendLines(text, Shown(summary.removedTags));
    if (!summary.nearMatches.empty()) {
        text += QStringLiteral("\nNot matched, they differ only in case or blanks:");
        QStringList pairs;
        for (const NearMatch& m : summary.nearMatches)
            pairs << QStringLiteral("\"%1\" -> \"%2\"").arg(ShownName(m.removed), ShownName(m.added));
        AppendLines(text, pairs);
    }
    if (summary.parametersAdded > 0) text += QStringLiteral("\nParameters added: %1").arg(summary.parametersAdded);
    AppendList(text, "Rows left out, no such parameter", Shown(summary.rowsLeftOut));
    AppendList(text, "Columns left out, no tag name", summary.columnsLeftOut);
    QStringList formulas = summary.formulasWithoutResult;
    if (output == TagFileForm::Workbook) formulas << summary.formulasInOtherSheets;
    AppendList(text, "Formulas without a stored result, kept empty", formulas);
    if (output == TagFileForm::CommaSeparated)
        AppendList(text, "Not carried over, a CSV file holds one worksheet", Shown(summary.otherSheets));
    return text;
}

bool KeepsEverything(const UpdateSummary& summary, TagFileForm output)
{
    return summary.tagsAdded == 0 && summary.removedTags.isEmpty() && summary.nearMatches.empty() &&
           summary.parametersAdded == 0 && summary.rowsLeftOut.isEmpty() && summary.columnsLeftOut.isEmpty() &&
           summary.formulasWithoutResult.isEmpty() &&
           (output == TagFileForm::CommaSeparated ? summary.otherSheets.isEmpty()
                                                  : summary.formulasInOtherSheets.isEmpty());
}

UpdatePlan PlanUpdate(const ExistingTagFile& existing, const TagList& tags, const DefaultParameterTable& table,
                      const AnsiString& separator)
{
    const VariantArray& grid = *existing.grid;
    UpdateSummary summary;

    std::vector<bool> taken(static_cast<size_t>(grid.Columns()) + 1, false);
    std::vector<int> tagColumns = MatchTags(grid, tags, taken);
    summary.tagsKept = static_cast<int>(std::count_if(tagColumns.begin(), tagColumns.end(), [](int c) { return c; }));
    summary.tagsAdded = static_cast<int>(tags.size()) - summary.tagsKept;
    for (int c = 2; c <= grid.Columns(); ++c) {
        const std::optional<QString> name = NameOf(grid.At(1, c));
        if (name && !taken[static_cast<size_t>(c)])
            summary.removedTags << *name;
        else if (!name && ColumnHoldsSomething(grid, c))
            summary.columnsLeftOut << QStringLiteral("column ") + ColumnName(c);
    }
    summary.nearMatches = NearMatches(summary.removedTags, tags, tagColumns);

    // The first row that holds each parameter name.
    QHash<QString, int> rowOfName;
    for (int r = 2; r <= grid.Rows(); ++r) {
        const std::optional<QString> cell = NameOf(grid.At(r, 1));
        if (!cell) continue;
        const QString name = Trim(*cell);
        if (!name.isEmpty() && !rowOfName.contains(name)) rowOfName.insert(name, r);
    }
    std::array<int, kParameterCount> parameterRows{};
    std::vector<int> parameterOfRow(static_cast<size_t>(grid.Rows()) + 1, 0);  // from 1; 0: none
    for (int k = 0; k < kParameterCount; ++k) {
        const QString name = Trim(FromAnsi(table.ParameterNames[k]));
        parameterRows[k] = name.isEmpty() ? 0 : rowOfName.value(name, 0);
        if (parameterRows[k])
            parameterOfRow[static_cast<size_t>(parameterRows[k])] = k + 1;
        else
            ++summary.parametersAdded;
    }
    for (int r = 2; r <= grid.Rows(); ++r) {
        if (parameterOfRow[static_cast<size_t>(r)]) continue;
        const std::optional<QString> name = NameOf(grid.At(r, 1));
        if (name && !Trim(*name).isEmpty())
            summary.rowsLeftOut << *name;
        else if (RowHoldsSomething(grid, r))
            summary.rowsLeftOut << QStringLiteral("row %1").arg(r);
    }

    // Which kept values of the first 12 parameters are the create command's own.
    std::vector<uint16_t> createdValues(tags.size(), 0);
    std::array<QString, TagQualifiedParameterCount> csvDefaults;
    for (size_t k = 0; k < csvDefaults.size(); ++k) csvDefaults[k] = FromAnsi(table.DefaultValues[k]);
    // In CSV the answer is the cell's alone; in a workbook it depends on the tag too.
    std::array<LastKeptValue<bool>, TagQualifiedParameterCount> csvAnswers;
    for (size_t t = 0; t < tags.size(); ++t) {
        if (!tagColumns[t]) continue;
        for (int p = 1; p <= TagQualifiedParameterCount; ++p) {
            const auto k = static_cast<size_t>(p - 1);
            const int row = parameterRows[k];
            if (!row) continue;
            const auto holds = [&](const Variant& cell) {
                return HoldsCreatedValue(cell, existing.commaSeparated, tags[t], p, table.DefaultValues[k],
                                         csvDefaults[k], separator);
            };
            const Variant& cell = grid.At(row, tagColumns[t]);
            if (existing.commaSeparated ? csvAnswers[k].Of(cell, holds) : holds(cell))
                createdValues[t] |= static_cast<uint16_t>(1u << (p - 1));
        }
    }

    for (const GridCell cell : existing.formulasWithoutResult) {
        const int p = cell.row <= grid.Rows() ? parameterOfRow[static_cast<size_t>(cell.row)] : 0;
        if (!p || cell.column > grid.Columns() || !taken[static_cast<size_t>(cell.column)]) continue;
        summary.formulasWithoutResult << QStringLiteral("%1 (%2, %3)")
                                             .arg(
                                                 CellName(cell),
                                                 ShownName(NameOf(grid.At(1, cell.column)).value_or(QString())),
                                                 ShownName(FromAnsi(table.ParameterNames[static_cast<size_t>(p - 1)])));
    }
    for (const WorksheetValues& sheet : existing.otherSheets) {
        summary.otherSheets << sheet.name;
        for (const GridCell cell : sheet.formulasWithoutResult)
            summary.formulasInOtherSheets << ShownName(sheet.name) + QLatin1Char('!') + CellName(cell);
    }

    return {KeptCells(existing.grid, existing.commaSeparated, std::move(tagColumns), parameterRows,
                      std::move(createdValues)),
            summary};
}
