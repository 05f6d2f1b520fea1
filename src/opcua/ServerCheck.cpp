/*
 * Checks the OPC items named in a tag grid against a server and adds what it finds to the report.
 * The filled cells are gathered into one list first; the later steps fill in each item's node and
 * value by its index in that list. Direct NodeIds are tried before browse paths, because one Read
 * then both finds the node and gives its value, while browse paths need a walk of the server. An
 * item still without a node at the end is the error case.
 */
#include "ServerCheck.h"

#include "OpcJob.h"
#include "TagWalk.h"
#include "defaults/DefaultParameterTable.h"
#include "platform/Cp1252.h"
#include "tagfile/CellNames.h"

#include <QHash>

namespace {
// The first 12 parameters name OPC items; of them, these (from 0) hold a range or a limit.
constexpr int kItemParameters = 12;
bool IsRangeOrLimit(int parameter) { return parameter >= 4 && parameter <= 7; }

// One filled cell on its way through the check. An empty node means not found so far, and value is
// set only on an item that has a node.
struct Item {
    GridCell cell;
    int parameter;
    QString tag;
    QString id;  // the item ID as the server is asked for it
    std::optional<NodeIdText> node;
    std::optional<NodeValue> value;  // read when the look-up read the node itself
};

// Empty and error cells give an empty text, as does a cell of blanks only, so the caller skips all
// of them alike.
QString CellText(const Variant& value)
{
    return value.Type() == VarType::Empty || value.Type() == VarType::Error ? QString() : VarToStr(value).trimmed();
}
}  // namespace

// The words "auto" and "path" must match exactly, case included, while "{item}" may stand anywhere
// in the text. The reason is written only on a refusal; on success *why keeps what it held.
bool IsItemTemplate(const QString& itemTemplate, QString* why)
{
    if (itemTemplate == QLatin1String("auto") || itemTemplate == QLatin1String("path")) return true;
    if (itemTemplate.contains(QLatin1String("{item}"))) return true;
    if (why != nullptr) *why = QStringLiteral("it is neither \"auto\", \"path\" nor a NodeId holding \"{item}\"");
    return false;
}

void CheckItemsOnServer(OpcClient& client, const ItemRule& rule, const TagFileCheckInput& input,
                        TagFileCheckReport& report, JobContext* job)
{
    TagGridCheck layout(input);
    const VariantArray& grid = *input.grid;
    const QString separator = FromAnsi(input.separator);
    std::vector<Item> items;
    for (int column = 2; column <= layout.LastTagColumn(); ++column) {
        const QString tag = layout.TagName(column).trimmed();
        if (tag.isEmpty()) continue;
        for (int row = 2; row <= grid.Rows(); ++row) {
            const int parameter = layout.ParameterOfRow(row);
            // Rows that stand for no parameter, or for one past the first 12, hold no OPC item.
            if (parameter < 0 || parameter >= kItemParameters) continue;
            const QString text = CellText(grid.At(row, column));
            if (text.isEmpty()) continue;
            // With tag FIC101, separator "." and cell text PV, a comma-separated file gives the ID
            // FIC101.PV; in the other format the cell's text is the ID as it stands.
            items.push_back(
                {{row, column}, parameter, tag, input.commaSeparated ? tag + separator + text : text, {}, {}});
        }
    }
    if (items.empty()) return;
    // The total is twice the item count, one half for looking up and one for reading. With 100
    // items it is 200: 50 is told after each NodeId form tried, 100 before the reading and 200 at
    // the end. The tag walk reports its own node counts to the same job in between.
    const auto progress = [&](long long done, const QString& what) {
        if (job != nullptr) job->Report({done, static_cast<long long>(items.size()) * 2, what});
    };

    // The NodeIds that carry the item IDs.
    const QString& itemTemplate = rule.itemTemplate;
    if (itemTemplate != QLatin1String("path")) {
        std::vector<QString> candidates;
        if (itemTemplate == QLatin1String("auto")) {
            // One candidate for each namespace, still holding "{item}", so that the loop below
            // treats it like a template the user wrote.
            for (int ns : client.Namespaces()) candidates.push_back(StringNodeId(ns, QStringLiteral("{item}")));
        } else {
            candidates.push_back(itemTemplate);
        }
        for (const QString& candidate : candidates) {
            std::vector<NodeIdText> nodes;
            std::vector<size_t> asked;
            for (size_t i = 0; i < items.size(); ++i) {
                // Only items without a node go into the next request, so the first namespace that
                // knows an item wins. Since nodes then has fewer entries than items, asked keeps
                // the item index for each position.
                if (items[i].node) continue;
                nodes.push_back(QString(candidate).replace(QLatin1String("{item}"), items[i].id));
                asked.push_back(i);
            }
            if (nodes.empty()) break;
            const std::vector<NodeValue> values = client.Read(nodes);
            for (size_t k = 0; k < asked.size(); ++k) {
                // A node the server does not know is no answer; any other status is the item's.
                // The look-up read the node's value: it is not asked for again.
                if (values[k].statusName != QLatin1String("BadNodeIdUnknown") &&
                    values[k].statusName != QLatin1String("BadNodeIdInvalid")) {
                    items[asked[k]].node = nodes[k];
                    items[asked[k]].value = values[k];
                }
            }
            progress(static_cast<long long>(items.size()) / 2, QStringLiteral("Looking up the items"));
        }
    }
    // The browse paths below the tag objects.
    if (itemTemplate == QLatin1String("auto") || itemTemplate == QLatin1String("path")) {
        // The walk can take many requests, so it is made only when some item still lacks a node.
        bool anyLeft = false;
        for (const Item& item : items) anyLeft |= !item.node;
        if (anyLeft) {
            const NodeIdText from = client.Resolve(rule.from.isEmpty() ? QStringLiteral("i=85") : rule.from);
            // A tag object is one that holds its PV item's first part; the walk finds them all.
            const QString pvItem = FromAnsi(input.table->DefaultValues[0]);
            // The text before the first separator: a default of PV.CV with separator "." gives PV.
            // A default that starts with the separator gives nothing there, and the whole default
            // is used instead.
            const QString pvName = pvItem.section(separator, 0, 0);
            const TagWalkResult walk = WalkForTags(client, from, pvName.isEmpty() ? pvItem : pvName, nullptr, job);
            QHash<QString, NodeIdText> tagNodes;
            // The walk keeps one node for a tag name, the first it met, so no insert replaces an
            // earlier one.
            for (const FoundTag& tag : walk.tags) tagNodes.insert(tag.name, tag.node);
            std::vector<BrowsePath> paths;
            std::vector<size_t> asked;
            for (size_t i = 0; i < items.size(); ++i) {
                if (items[i].node) continue;
                QStringList parts = items[i].id.split(separator);
                const auto tagNode = tagNodes.constFind(parts.front());
                // An item whose first part is no tag found, or which has nothing after that part,
                // has no path to ask for. It stays without a node and is reported as not on the
                // server.
                if (tagNode == tagNodes.constEnd() || parts.size() < 2) continue;
                parts.removeFirst();
                paths.push_back({*tagNode, parts});
                asked.push_back(i);
            }
            const std::vector<std::optional<NodeIdText>> found = client.Translate(paths);
            for (size_t k = 0; k < asked.size(); ++k) items[asked[k]].node = found[k];
        }
    }
    progress(static_cast<long long>(items.size()), QStringLiteral("Reading the items"));

    // The values of the items found by browse path.
    std::vector<NodeIdText> nodes;
    std::vector<size_t> found;
    for (size_t i = 0; i < items.size(); ++i) {
        // After this reading every item with a node also has a value, which the findings below
        // rely on when they use value without a test.
        if (!items[i].node || items[i].value) continue;
        nodes.push_back(*items[i].node);
        found.push_back(i);
    }
    std::vector<NodeValue> values = client.Read(nodes);
    for (size_t k = 0; k < found.size(); ++k) items[found[k]].value = std::move(values[k]);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // Starts as an error, the case of a missing node; the two other cases lower it to a
        // warning. Findings come in the order of gathering, column by column and down the rows.
        Finding finding{Severity::Error,
                        CellName(item.cell),
                        Shortened(item.tag),
                        FromAnsi(input.table->ParameterNames[static_cast<size_t>(item.parameter)]),
                        Shortened(CellText(grid.At(item.cell.row, item.cell.column))),
                        QString(),
                        item.cell.row,
                        item.cell.column};
        const std::optional<NodeValue>& value = item.value;
        // The missing node has to be tested first, since such an item has no value to look at.
        if (!item.node) {
            finding.text = QStringLiteral("the OPC item \"%1\" is not on the server").arg(Shortened(item.id));
        } else if (value->status != 0) {
            finding.severity = Severity::Warning;
            finding.text = QStringLiteral("the OPC item \"%1\" cannot be read from the server: %2")
                               .arg(Shortened(item.id), value->statusName);
        } else if (IsRangeOrLimit(item.parameter) && !value->isNumber) {
            finding.severity = Severity::Warning;
            finding.text = QStringLiteral(
                               "the OPC item \"%1\" holds a range or a limit, but its value on the server "
                               "is not a number (\"%2\")")
                               .arg(Shortened(item.id), Shortened(value->text));
        } else {
            // A good value that is a number, or any good value of a parameter outside 4 to 7,
            // gives no finding.
            continue;
        }
        (finding.severity == Severity::Error ? report.errors : report.warnings) += 1;
        report.findings.push_back(std::move(finding));
    }
    progress(static_cast<long long>(items.size()) * 2, QStringLiteral("Checked %1 items").arg(items.size()));
}
