/*
 * Checks the grid of a TAG file against the default values and, when given, a tag list, and
 * gathers findings with severity, place and text. Building the check reads row 1 and column A
 * once, which settles the tag columns and the row of each parameter; the cell checks rest on both.
 * Run then walks the cells column by column and adds findings about the columns beyond the grid,
 * the listed tags and the other worksheets, while CellFindings checks a single cell by the same
 * code. Both gather in one shared list, so neither may run inside the other.
 */
#include "TagFileCheck.h"

#include "CellNames.h"
#include "WorkbookValue.h"
#include "automation/ErrorValueCodes.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValueRules.h"
#include "platform/Cp1252.h"
#include "platform/Numbers.h"
#include "platform/Trim.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>

namespace {

QString Quoted(const QString& text) { return u'"' + text + u'"'; }

// A truth value is no number here, nor is a text that reads as one; ReadsAsNumber takes in such
// texts.
bool IsNumber(const Variant& cell) { return cell.Type() == VarType::Double || cell.Type() == VarType::Int32; }
double NumberOf(const Variant& cell) { return cell.Type() == VarType::Int32 ? cell.AsInt() : cell.AsDouble(); }

// A cell as text: a text as it is, a number in the general form, an error value its name.
QString TextOf(const Variant& cell)
{
    // An object or an array has no text form and gives an empty text, so as a tag name it counts
    // as empty.
    switch (cell.Type()) {
    case VarType::String: return cell.AsString();
    case VarType::Error: return ErrorValueText(cell.AsError());
    case VarType::Dispatch:
    case VarType::Array: return {};
    default: return VarToStr(cell);
    }
}

bool ReadsAsNumber(const Variant& cell)
{
    if (IsNumber(cell)) return true;
    return cell.Type() == VarType::String && IsNumericDefault(ToAnsi(cell.AsString()));
}

// The first character of the text that Windows-1252 has no code for, if any.
std::optional<QChar> FirstNonAnsi(const QString& text)
{
    // Plain ASCII is passed without a lookup; each remaining UTF-16 unit is looked up by itself.
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && !HasAnsiCode(c)) return c;
    return std::nullopt;
}

bool SameButCaseAndBlanks(const QString& a, const QString& b)
{
    return Trim(a).compare(Trim(b), Qt::CaseInsensitive) == 0;
}

// Per parameter of the default values, what a cell of it is held to.
struct ParameterRule {
    int row = 0;  // its row in the grid; 0 when column A lacks it
    QString name;
    // The bare default, without tag and separator even when the parameter is qualified.
    QString defaultText;
    bool defaultIsNumeric = false;
    bool qualified = false;               // the workbook form puts the tag and the separator before the default
    std::optional<double> defaultNumber;  // the number a workbook cell of the default holds
    // Points into what DefaultValueRules() gives, so those rules must stay in place as long as the
    // check exists.
    std::vector<const DefaultValueRule*> rules;
};

}  // namespace

// Holds the state and the rules behind TagGridCheck. The layout is worked out once in the
// constructor and stays fixed; only found_ changes afterwards.
class TagGridCheck::Rules {
public:
    // The grid and the default values table are dereferenced without a test, so input must supply
    // both. The three steps below depend on their order: the tag names need the last tag column
    // first.
    explicit Rules(const TagFileCheckInput& input)
        : in_(input), grid_(*input.grid), separator_(FromAnsi(input.separator))
    {
        // The layout's findings come first: the tag names of row 1, the parameter names of
        // column A and the parameters the file lacks.
        FindTagColumns();
        CheckTagNames();
        FindParameterRows();
        // Set aside so that Run can start from these findings each time and CellFindings can leave
        // them out.
        head_ = std::move(found_);
        found_.clear();
    }

    TagFileCheckReport Run()
    {
        // Starting from a copy makes a second Run give the same report instead of adding to the
        // first.
        found_ = head_;
        for (int c = 2; c <= lastTagColumn_; ++c) {
            CheckColumn(c);
            // Tells how many tag columns are done: with tags in B to D it is called with 1, 2 and
            // 3. The callback must not call CellFindings, which would clear the findings gathered
            // so far.
            if (in_.progress) in_.progress(c - 1);
        }
        CheckRightOfGrid();
        CheckListedTags();
        for (const QString& sheet : in_.otherSheets)
            Add(Severity::Warning, Shortened(sheet) + u'!', {}, {}, std::nullopt,
                QStringLiteral("another worksheet; a TAG file holds the grid alone"));
        TagFileCheckReport report;
        report.findings = std::move(found_);
        found_.clear();
        report.tags = std::max(0, lastTagColumn_ - 1);
        // Counts the parameters that have a row in the file, not those of the default values.
        report.parameters = static_cast<int>(rows_.size());
        // The totals are taken from the finished list, so they include the layout's findings too.
        for (const Finding& finding : report.findings) {
            switch (finding.severity) {
            case Severity::Error: ++report.errors; break;
            case Severity::Warning: ++report.warnings; break;
            case Severity::Info: ++report.edits; break;
            }
        }
        return report;
    }

    int HeadCount() const { return static_cast<int>(head_.size()); }
    int LastTagColumn() const { return lastTagColumn_; }

    int ParameterOfRow(int row) const
    {
        // Row 1, extra rows and repeated parameter rows are not in the map and give -1, which
        // callers must test before using it as an index.
        const auto k = parameterOfRow_.constFind(row);
        return k == parameterOfRow_.constEnd() ? -1 : *k;
    }

    std::vector<Finding> CellFindings(int row, int column)
    {
        const int k = ParameterOfRow(row);
        // A place outside the tag columns or in a row of no parameter has no cell rules, so it
        // gives an empty list, even if Run reports an extra row or column there.
        if (k < 0 || column < 2 || column > lastTagColumn_) return {};
        found_.clear();
        CheckCell(row, column, parameters_[static_cast<size_t>(k)]);
        // Hands the findings over and leaves found_ empty for the next call.
        return std::exchange(found_, {});
    }

    Variant CreatedValue(int row, int column) const
    {
        // An empty result stands both for a cell outside the checked grid and for a default that
        // writes nothing.
        const int k = ParameterOfRow(row);
        if (k < 0 || column < 2 || column > lastTagColumn_) return {};
        const QString text = CreatedText(parameters_[static_cast<size_t>(k)], tagNames_[static_cast<size_t>(column)]);
        if (text.isEmpty()) return {};
        // A workbook gets a number where the text parses as one, while CSV keeps the text: a
        // default of 5 comes back as the number 5 for a workbook and as the text "5" for CSV.
        if (!in_.commaSeparated)
            if (const std::optional<double> number = ParseCellNumber(text)) return *number;
        return text;
    }

    // Unlike CreatedValue, this does not test its argument: column must lie between 0 and
    // LastTagColumn(), and columns 0 and 1 give an empty name.
    const QString& TagName(int column) const { return tagNames_[static_cast<size_t>(column)]; }
    const QString& ParameterName(int k) const { return parameters_[static_cast<size_t>(k)].name; }

private:
    // Shortens the tag, the parameter and the value but not the message, so callers shorten
    // whatever cell or default text they put into it. A place of {0, 0} means that the finding
    // belongs to no single cell, such as a missing parameter.
    void Add(Severity severity, QString cell, const QString& tag, const QString& parameter,
             std::optional<QString> value, QString text, GridCell at = {0, 0})
    {
        if (value) value = Shortened(*value);
        found_.push_back({severity, std::move(cell), Shortened(tag), Shortened(parameter), std::move(value),
                          std::move(text), at.row, at.column});
    }

    // Derives the shown reference and the stored place from the same cell, so the two cannot
    // disagree.
    void AddAt(GridCell at, Severity severity, const QString& tag, const QString& parameter,
               std::optional<QString> value, QString text)
    {
        Add(severity, Ref(at.row, at.column), tag, parameter, std::move(value), std::move(text), at);
    }

    static QString Ref(int row, int column) { return CellName({row, column}); }

    // The grid's tag columns run from B to the last column whose first row holds something.
    void FindTagColumns()
    {
        lastTagColumn_ = 1;
        // Searching from the right keeps gaps inside the grid: with names in B, C and E the last
        // tag column is 5, and D is later reported as an empty tag name. Without any name it stays
        // 1 and the column loops do nothing.
        for (int c = grid_.Columns(); c >= 2; --c) {
            if (!grid_.At(1, c).IsEmpty() && TextOf(grid_.At(1, c)) != QString()) {
                lastTagColumn_ = c;
                break;
            }
        }
        // Indexed directly by column number, hence one element more than the last column; elements
        // 0 and 1 stay empty.
        tagNames_.resize(static_cast<size_t>(lastTagColumn_) + 1);
        for (int c = 2; c <= lastTagColumn_; ++c) tagNames_[static_cast<size_t>(c)] = TextOf(grid_.At(1, c));
    }

    void CheckTagNames()
    {
        QHash<QString, int> firstColumn;
        QHash<QString, QString> listedByLooseName;
        if (in_.tagList) {
            for (const AnsiString& tag : *in_.tagList) {
                const QString name = FromAnsi(tag);
                // Three views of the list: the exact names decide a match, the numbers match cells
                // that the workbook holds as numbers, and the trimmed upper-case names serve the
                // hint about near misses.
                listed_.insert(name);
                if (const std::optional<double> number = ParseCellNumber(name)) listedNumbers_.insert(*number);
                // When several listed names share a loose form, the last one replaces the others
                // and is the one the hint names.
                listedByLooseName.insert(Trim(name).toUpper(), name);
            }
        }
        for (int c = 2; c <= lastTagColumn_; ++c) {
            const Variant& cell = grid_.At(1, c);
            const QString& name = tagNames_[static_cast<size_t>(c)];
            // Neither an error value nor an empty name enters tagsOfFile_, so such a column cannot
            // satisfy a listed tag or count as the source of a copied value.
            if (cell.Type() == VarType::Error) {
                AddAt({1, c}, Severity::Error, {}, {}, name, QStringLiteral("error value as tag name"));
                continue;
            }
            if (name.isEmpty()) {
                AddAt({1, c}, Severity::Error, {}, {}, std::nullopt, QStringLiteral("empty tag name"));
                continue;
            }
            // Complete for all columns before any cell is checked, so CheckQualified also
            // recognises tags that stand further right.
            tagsOfFile_.insert(name);
            if (const std::optional<QChar> c1252 = FirstNonAnsi(name))
                AddAt({1, c}, Severity::Warning, name, {}, name, NonAnsiText(*c1252));
            // The first column is kept for later copies: a name in B, D and F gives findings at D
            // and F that both point to B.
            if (const auto first = firstColumn.constFind(name); first != firstColumn.constEnd())
                AddAt({1, c}, Severity::Warning, name, {}, std::nullopt,
                      QStringLiteral("duplicate tag name (first in column %1)").arg(ColumnName(*first)));
            else
                firstColumn.insert(name, c);
            // The comparison by number is needed because a number turned back into text can lose
            // the listed spelling, such as trailing zeros.
            if (in_.tagList && !listed_.contains(name) && !ListedAsNumber(cell)) {
                // The loose key only finds a candidate. Upper-casing can bring different names
                // together, as it turns "ß" into "SS", so the candidate is compared once more
                // before the hint is given.
                const auto near = listedByLooseName.constFind(Trim(name).toUpper());
                AddAt({1, c}, Severity::Error, name, {}, name,
                      near != listedByLooseName.constEnd() && SameButCaseAndBlanks(name, *near)
                          ? QStringLiteral("not in the tag list; differs only in case or blanks from ") + Quoted(*near)
                          : QStringLiteral("not in the tag list"));
            }
        }
    }

    // A tag name that the workbook holds as a number matches a listed text that reads as it.
    bool ListedAsNumber(const Variant& cell) const { return IsNumber(cell) && listedNumbers_.contains(NumberOf(cell)); }

    // Column A: every parameter of the default values by its name, trimmed of blanks at both
    // ends, in its first row; every other row is extra.
    void FindParameterRows()
    {
        const DefaultParameterTable& table = *in_.table;
        QHash<QString, int> parameterOfName;
        // Runs backwards because insert replaces an earlier entry: if two parameters share a name,
        // the one with the lower index keeps it.
        for (int k = kParameterCount - 1; k >= 0; --k) {
            const QString name = Trim(FromAnsi(table.ParameterNames[static_cast<size_t>(k)]));
            if (!name.isEmpty()) parameterOfName.insert(name, k);
        }
        for (int r = 2; r <= grid_.Rows(); ++r) {
            const QString name = Trim(TextOf(grid_.At(r, 1)));
            const auto k = parameterOfName.constFind(name);
            if (name.isEmpty() || k == parameterOfName.constEnd()) {
                AddAt({r, 1}, Severity::Warning, {}, {}, name.isEmpty() ? std::nullopt : std::optional(name),
                      name.isEmpty() ? QStringLiteral("extra row: no parameter name in column A")
                                     : QStringLiteral("extra row: column A names no parameter of the default values"));
                continue;
            }
            ParameterRule& parameter = parameters_[static_cast<size_t>(*k)];
            // Row 0 means not found yet, which works because the search starts at row 2. The first
            // row wins, and the cells of a later row with the same name are not checked.
            if (parameter.row) {
                AddAt({r, 1}, Severity::Warning, {}, name, std::nullopt,
                      QStringLiteral("extra row: the parameter is already in row %1").arg(parameter.row));
                continue;
            }
            parameter.row = r;
        }
        // Goes through the whole table, not just the rows found, since missing parameters are
        // reported here and need their names.
        for (int k = 0; k < kParameterCount; ++k) {
            ParameterRule& parameter = parameters_[static_cast<size_t>(k)];
            const AnsiString& defaultText = table.DefaultValues[static_cast<size_t>(k)];
            parameter.name = FromAnsi(table.ParameterNames[static_cast<size_t>(k)]);
            parameter.defaultText = FromAnsi(defaultText);
            parameter.defaultIsNumeric = IsNumericDefault(defaultText);
            // A numeric default is never qualified. With tag T1, separator "." and default PV, a
            // workbook cell is expected to hold T1.PV, and a CSV field just PV.
            parameter.qualified = !in_.commaSeparated && k < TagQualifiedParameterCount && !parameter.defaultIsNumeric;
            parameter.defaultNumber = ParseCellNumber(parameter.defaultText);
            // The rules bind to the rows of the default values block: parameter k is its row k + 2.
            for (const DefaultValueRule& rule : DefaultValueRules())
                if (rule.sheetRow == k + 2) parameter.rules.push_back(&rule);
            // A parameter without a row enters neither list, so no cell is ever checked against
            // it.
            if (parameter.row) {
                parameterOfRow_.insert(parameter.row, k);
                rows_.push_back(k);
            } else {
                Add(Severity::Error, QStringLiteral("A:A"), {}, parameter.name, std::nullopt,
                    QStringLiteral("missing parameter (row %1 of the default values)").arg(k + 2));
            }
        }
        // The list was filled in parameter order. Sorting by row makes the findings of a column
        // run from top to bottom: with parameter 0 in row 9 and parameter 1 in row 3, rows_
        // becomes 1, 0.
        std::sort(rows_.begin(), rows_.end(), [this](int a, int b) {
            return parameters_[static_cast<size_t>(a)].row < parameters_[static_cast<size_t>(b)].row;
        });
    }

    static QString NonAnsiText(QChar c)
    {
        return QStringLiteral("character \"%1\" outside Windows-1252 (the importer would read \"?\")").arg(c);
    }

    // What the create command writes into the cell, as text.
    QString CreatedText(const ParameterRule& parameter, const QString& tag) const
    {
        return parameter.qualified ? tag + separator_ + parameter.defaultText : parameter.defaultText;
    }

    // Whether the cell holds what the create command writes: a workbook stores a default that
    // reads as a number as that number.
    bool IsCreatedValue(const Variant& cell, const ParameterRule& parameter, const QString& tag) const
    {
        // A default that does not parse leaves defaultNumber empty, which equals no number. A
        // qualified parameter is written as text, so a number there is always an edit.
        if (IsNumber(cell)) return !parameter.qualified && parameter.defaultNumber == NumberOf(cell);
        // An empty cell counts as created only when the create command would write nothing there.
        if (cell.Type() == VarType::Empty) return CreatedText(parameter, tag).isEmpty();
        if (cell.Type() != VarType::String) return false;
        const QString& text = cell.AsString();
        if (!parameter.qualified) return text == parameter.defaultText;
        // Compares the three parts in place instead of joining them for every cell. The length
        // test comes first and makes the parts cover the text exactly: T1, "." and PV need 2 + 1 +
        // 2 = 5 characters.
        return text.size() == tag.size() + separator_.size() + parameter.defaultText.size() && text.startsWith(tag) &&
               QStringView(text).sliced(tag.size()).startsWith(separator_) && text.endsWith(parameter.defaultText);
    }

    void CheckColumn(int c)
    {
        for (const int k : rows_) {
            const ParameterRule& parameter = parameters_[static_cast<size_t>(k)];
            CheckCell(parameter.row, c, parameter);
        }
    }

    // The rules of the cell's parameter, then, when edits are asked for, whether it holds what
    // the create command writes.
    void CheckCell(int row, int c, const ParameterRule& parameter)
    {
        const QString& tag = tagNames_[static_cast<size_t>(c)];
        // The type is tested as well because an error value in row 1 has a text of its own, which
        // must not pass for a tag.
        const bool named = !tag.isEmpty() && grid_.At(1, c).Type() != VarType::Error;
        const Variant& cell = grid_.At(row, c);
        // Cells under an unusable tag name are still held to the rules, but with an empty tag,
        // which switches off the check of the prefix.
        CheckRules(cell, parameter, c, named ? tag : QString(), tag + separator_);
        // Independent of the rules: an edited cell that also breaks a rule gets both findings.
        if (in_.showEdits && named && !IsCreatedValue(cell, parameter, tag))
            Add(Severity::Info, Ref(row, c), tag, parameter.name, TextOf(cell),
                QStringLiteral("edited; a new file would hold ") + Quoted(Shortened(CreatedText(parameter, tag))),
                {row, c});
    }

    void CheckRules(const Variant& cell, const ParameterRule& parameter, int column, const QString& tag,
                    const QString& ownPrefix)
    {
        // The cell's text is built only when there is something to report.
        const auto add = [&](Severity severity, QString text) {
            Add(severity, Ref(parameter.row, column), tag, parameter.name, TextOf(cell), std::move(text),
                {parameter.row, column});
        };
        // What the create command wrote obeys every rule: most cells of most files are that.
        if (!parameter.qualified &&
            (cell.Type() == VarType::String ? cell.AsString() == parameter.defaultText
                                            : IsNumber(cell) && parameter.defaultNumber == NumberOf(cell)))
            return;
        switch (cell.Type()) {
        case VarType::Error: add(Severity::Error, QStringLiteral("error value")); return;
        // Being empty is never an error, and it ends the check, so an empty cell is not also
        // called "not a number".
        case VarType::Empty:
            if (!parameter.defaultText.isEmpty())
                add(Severity::Warning,
                    QStringLiteral("empty; the default is ") + Quoted(Shortened(parameter.defaultText)));
            return;
        case VarType::String:
            // An empty text is treated just like an empty cell.
            if (cell.AsString().isEmpty()) {
                if (!parameter.defaultText.isEmpty())
                    add(Severity::Warning,
                        QStringLiteral("empty; the default is ") + Quoted(Shortened(parameter.defaultText)));
                return;
            }
            // Does not end the check: a text with such a character can get a second finding from
            // the rules below.
            if (const std::optional<QChar> c = FirstNonAnsi(cell.AsString())) add(Severity::Warning, NonAnsiText(*c));
            break;
        default: break;
        }

        if (!parameter.rules.empty()) {
            // A cell equal to an unqualified default has already returned above, so the exception
            // below matters for qualified values, where the default follows the tag and the
            // separator.
            if (!ReadsAsNumber(cell)) {
                // A default that is no number itself is the default values workbook's to mend.
                if (!IsCreatedValue(cell, parameter, tag)) add(Severity::Error, NotANumberText(TextOf(cell)));
                return;
            }
            const AnsiString text = ToAnsi(TextOf(cell));
            for (const DefaultValueRule* rule : parameter.rules) {
                // A rule that holds means the value lies outside the range; a value within it
                // passes all of them without a finding.
                if (!DefaultValueRuleHolds(*rule, text)) continue;
                add(Severity::Warning,
                    QStringLiteral("outside the range: %1: a default would become %2")
                        .arg(FromAnsi(DefaultValueTestText(*rule)), FromAnsi(DefaultValueReplacementText(*rule))));
                // One finding per cell is enough: the first rule that holds, in the order
                // DefaultValueRules() gives, supplies the message.
                break;
            }
            return;
        }

        // Reached only by parameters without range rules, since those return above.
        if (parameter.qualified) {
            CheckQualified(cell, parameter, tag, ownPrefix, add);
            return;
        }
        if (parameter.defaultIsNumeric && !ReadsAsNumber(cell))
            add(Severity::Warning,
                QStringLiteral("text where the default is a number (") + Shortened(parameter.defaultText) + u')');
    }

    template <class AddFinding>
    void CheckQualified(const Variant& cell, const ParameterRule&, const QString& tag, const QString& ownPrefix,
                        const AddFinding& add)
    {
        // Without a tag or a separator there is no prefix to expect, so nothing can be said about
        // the value.
        if (tag.isEmpty() || separator_.isEmpty()) return;
        const QString text = TextOf(cell);
        // Only the prefix counts here: for tag T1, both T1.PV and T1.SP pass, and the changed
        // ending shows up as an edit if edits are asked for.
        if (text.startsWith(ownPrefix)) return;
        // The longest other tag of the file that the value starts with, followed by the separator.
        QString other;
        // Tries the text before each separator in turn, because tag names may contain the
        // separator themselves. With tags A and A.B, the value A.B.PV first gives A and then A.B;
        // the later and longer match wins. A separator at position 0 has no tag before it and ends
        // the search.
        for (qsizetype at = text.indexOf(separator_); at > 0; at = text.indexOf(separator_, at + 1)) {
            const QString prefix = text.left(at);
            if (prefix != tag && tagsOfFile_.contains(prefix)) other = prefix;
        }
        // Naming another tag of the file is an error, whereas a value without any known tag is
        // only a warning.
        if (!other.isEmpty()) {
            add(Severity::Error, QStringLiteral("names tag %1, not %2 (copied from another column?)")
                                     .arg(Shortened(other), Shortened(tag)));
            return;
        }
        add(Severity::Warning, QStringLiteral("not qualified: does not start with ") + Quoted(Shortened(ownPrefix)));
    }

    static QString NotANumberText(const QString& text)
    {
        QString withPoint = text;
        withPoint.replace(u',', u'.');
        // The hint appears only if swapping commas for points yields a number: "2,5" suggests
        // "2.5", but "1,2,3" becomes "1.2.3" and gets the plain message.
        if (withPoint != text && IsNumericDefault(ToAnsi(withPoint)))
            return QStringLiteral("not a number (a decimal comma? write ") + Quoted(withPoint) + u')';
        return QStringLiteral("not a number");
    }

    // Content in the columns after the last tag: the TAG file holds the grid alone.
    void CheckRightOfGrid()
    {
        for (int c = lastTagColumn_ + 1; c <= grid_.Columns(); ++c) {
            // Starts at row 2 because row 1 is empty beyond the last tag column by the way that
            // column was found.
            for (int r = 2; r <= grid_.Rows(); ++r) {
                const Variant& cell = grid_.At(r, c);
                if (cell.IsEmpty() || (cell.Type() == VarType::String && cell.AsString().isEmpty())) continue;
                AddAt({r, c}, Severity::Warning, {}, {}, TextOf(cell),
                      QStringLiteral("extra column: content to the right of the grid"));
                // One finding per column, at its topmost filled cell, keeps a stray block from
                // flooding the report.
                break;
            }
        }
    }

    void CheckListedTags()
    {
        if (!in_.tagList) return;
        QSet<QString> reported;
        QSet<double> numbersOfFile;
        // Collects the tag cells held as numbers, the counterpart of ListedAsNumber, so that a tag
        // accepted there is not reported as missing here.
        for (int c = 2; c <= lastTagColumn_; ++c)
            if (IsNumber(grid_.At(1, c))) numbersOfFile.insert(NumberOf(grid_.At(1, c)));
        for (const AnsiString& tag : *in_.tagList) {
            const QString name = FromAnsi(tag);
            // A name listed twice is reported once.
            if (tagsOfFile_.contains(name) || reported.contains(name)) continue;
            const std::optional<double> number = ParseCellNumber(name);
            if (number && numbersOfFile.contains(*number)) continue;
            reported.insert(name);
            // The place is the whole first row, as a missing tag has no column.
            Add(Severity::Warning, QStringLiteral("1:1"), name, {}, std::nullopt,
                QStringLiteral("listed tag missing from the file"));
        }
    }

    // A reference, not a copy: the input and the grid it points to must outlive the check.
    const TagFileCheckInput& in_;
    const VariantArray& grid_;
    const QString separator_;
    std::vector<Finding> head_;   // the layout's findings
    std::vector<Finding> found_;  // what the check on its way has found
    int lastTagColumn_ = 1;
    std::vector<QString> tagNames_;
    QSet<QString> tagsOfFile_;
    QSet<QString> listed_;
    QSet<double> listedNumbers_;  // the listed names that read as numbers
    std::array<ParameterRule, kParameterCount> parameters_;
    std::vector<int> rows_;  // the parameters found, in the order of their rows
    // From a grid row to the index of its parameter, filled only for rows that a parameter
    // claimed.
    QHash<int, int> parameterOfRow_;
};

TagGridCheck::TagGridCheck(const TagFileCheckInput& input) : rules_(std::make_unique<Rules>(input)) {}
// Defined here, where Rules is a complete type, because the unique_ptr has to destroy it.
TagGridCheck::~TagGridCheck() = default;
TagFileCheckReport TagGridCheck::Run() { return rules_->Run(); }
int TagGridCheck::HeadCount() const { return rules_->HeadCount(); }
int TagGridCheck::LastTagColumn() const { return rules_->LastTagColumn(); }
int TagGridCheck::ParameterOfRow(int row) const { return rules_->ParameterOfRow(row); }
const QString& TagGridCheck::TagName(int column) const { return rules_->TagName(column); }
const QString& TagGridCheck::ParameterName(int parameter) const { return rules_->ParameterName(parameter); }
std::vector<Finding> TagGridCheck::CellFindings(int row, int column) { return rules_->CellFindings(row, column); }
Variant TagGridCheck::CreatedValue(int row, int column) const { return rules_->CreatedValue(row, column); }

QString Shortened(const QString& text)
{
    // The cut leaves room for the ellipsis, so a shortened text is exactly kShownTextLength long.
    QString shown = text.size() > kShownTextLength ? text.left(kShownTextLength - 1) + QChar(0x2026) : text;
    // One finding a line: a line break in a cell shows as a symbol.
    for (QChar& c : shown)
        if (c == u'\n' || c == u'\r' || c == u'\t') c = QChar(0xB6);
    return shown;
}

// The temporary check lives until Run has returned its report, so the reference to input need not
// last longer than this call.
TagFileCheckReport CheckTagGrid(const TagFileCheckInput& input) { return TagGridCheck(input).Run(); }
