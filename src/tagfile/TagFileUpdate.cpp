#include "TagFileUpdate.h"

#include "defaults/DefaultParameterTable.h"
#include "platform/Cp1252.h"
#include "platform/Numbers.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace {
constexpr int kShownRemovedTags = 20;

QString TrimmedName(QString name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && name[begin].unicode() <= 32) ++begin;
    while (end > begin && name[end - 1].unicode() <= 32) --end;
    return name.mid(begin, end - begin);
}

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
// their value, each in column order.
class TagColumns {
public:
    explicit TagColumns(const VariantArray& grid)
    {
        for (int c = 2; c <= grid.Columns(); ++c) {
            const Variant& cell = grid.At(1, c);
            if (cell.Type() == VarType::String && !cell.AsString().isEmpty())
                byText_[cell.AsString()].push_back(c);
            else if (IsNumber(cell))
                byNumber_[NumberOf(cell)].push_back(c);
        }
    }

    // The columns that a listed name matches, in column order.
    std::vector<int> Matching(const QString& name) const
    {
        std::vector<int> columns;
        if (const auto it = byText_.constFind(name); it != byText_.constEnd()) columns = *it;
        if (const auto number = ParseCellNumber(name)) {
            if (const auto it = byNumber_.find(*number); it != byNumber_.end()) {
                std::vector<int> merged;
                std::merge(columns.begin(), columns.end(), it->second.begin(), it->second.end(),
                           std::back_inserter(merged));
                columns = std::move(merged);
            }
        }
        return columns;
    }

private:
    QHash<QString, std::vector<int>> byText_;
    std::unordered_map<double, std::vector<int>> byNumber_;
};

// For each tag of the list, the existing column it takes (0: a new tag); marks the columns taken.
std::vector<int> MatchTags(const VariantArray& grid, const TagList& tags, std::vector<bool>& taken)
{
    const TagColumns columns(grid);
    struct Occurrences {
        std::vector<int> columns;
        size_t next = 0;
    };
    std::unordered_map<AnsiString, Occurrences> byName;
    std::vector<int> tagColumns;
    tagColumns.reserve(tags.size());
    for (const AnsiString& tag : tags) {
        auto [it, fresh] = byName.try_emplace(tag);
        if (fresh) it->second.columns = columns.Matching(FromAnsi(tag));
        Occurrences& occurrences = it->second;
        const int column = occurrences.next < occurrences.columns.size() ? occurrences.columns[occurrences.next] : 0;
        ++occurrences.next;
        tagColumns.push_back(column);
        if (column) taken[static_cast<size_t>(column)] = true;
    }
    return tagColumns;
}
}  // namespace

QString UpdateSummaryText(const UpdateSummary& summary)
{
    const auto removed = static_cast<int>(summary.removedTags.size());
    QString text = QStringLiteral("\n\nTags kept: %1\nTags added: %2\nTags removed: %3")
                       .arg(summary.tagsKept)
                       .arg(summary.tagsAdded)
                       .arg(removed);
    for (int i = 0; i < std::min(removed, kShownRemovedTags); ++i) text += QLatin1Char('\n') + summary.removedTags[i];
    if (removed > kShownRemovedTags) text += QStringLiteral("\n... and %1 more").arg(removed - kShownRemovedTags);
    if (summary.parametersAdded > 0 || summary.parametersRemoved > 0)
        text += QStringLiteral("\nParameters added: %1\nParameters removed: %2")
                    .arg(summary.parametersAdded)
                    .arg(summary.parametersRemoved);
    return text;
}

UpdatePlan PlanUpdate(const ExistingTagFile& existing, const TagList& tags, const DefaultParameterTable& table)
{
    const VariantArray& grid = *existing.grid;
    UpdateSummary summary;

    std::vector<bool> taken(static_cast<size_t>(grid.Columns()) + 1, false);
    std::vector<int> tagColumns = MatchTags(grid, tags, taken);
    summary.tagsKept = static_cast<int>(std::count_if(tagColumns.begin(), tagColumns.end(), [](int c) { return c; }));
    summary.tagsAdded = static_cast<int>(tags.size()) - summary.tagsKept;
    for (int c = 2; c <= grid.Columns(); ++c) {
        const std::optional<QString> name = NameOf(grid.At(1, c));
        if (name && !taken[static_cast<size_t>(c)]) summary.removedTags << *name;
    }

    // The first row that holds each parameter name.
    QHash<QString, int> rowOfName;
    for (int r = 2; r <= grid.Rows(); ++r) {
        const std::optional<QString> cell = NameOf(grid.At(r, 1));
        if (!cell) continue;
        const QString name = TrimmedName(*cell);
        if (!name.isEmpty() && !rowOfName.contains(name)) rowOfName.insert(name, r);
    }
    std::array<int, kParameterCount> parameterRows{};
    QHash<QString, bool> namesUsed;
    for (int k = 0; k < kParameterCount; ++k) {
        const QString name = TrimmedName(FromAnsi(table.ParameterNames[k]));
        parameterRows[k] = name.isEmpty() ? 0 : rowOfName.value(name, 0);
        if (parameterRows[k])
            namesUsed.insert(name, true);
        else
            ++summary.parametersAdded;
    }
    summary.parametersRemoved = static_cast<int>(rowOfName.size() - namesUsed.size());

    return {KeptCells(existing.grid, existing.commaSeparated, std::move(tagColumns), parameterRows), summary};
}
