// Reading an .xlsx workbook: the package's relationships lead from the root to the workbook
// part, and from there to the shared strings and to each worksheet; every part is streamed
// through QXmlStreamReader as it inflates, so that memory grows with the cells kept, not
// with the size of the XML. The rows and cells of a worksheet, nearly all of a big workbook,
// are first tried with a quick scanner of their own (XlsxSheetData.h). Transitional and
// Strict files differ in their namespaces only: elements and relationship types are matched
// by their local names.

#include "XlsxReader.h"

#include "CellAddress.h"
#include "XlsxCellValue.h"
#include "XlsxPackage.h"
#include "XlsxSheetData.h"
#include "XlsxText.h"
#include "platform/DigitGroups.h"

#include <QBuffer>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <map>
#include <optional>
#include <vector>

namespace {

// One part being read: every token goes through Next, which refuses damaged XML and a
// document type declaration (whose entities are thus never expanded).
class XmlPart {
public:
    // Without namespace processing (`namespaces` false: a worksheet's many elements are read
    // faster so), elements are still matched by their local names.
    XmlPart(std::unique_ptr<QIODevice> device, QString name, bool namespaces = true)
        : device_(std::move(device)), name_(std::move(name)), namespaces_(namespaces)
    {
        xml_.setDevice(device_.get());
        xml_.setNamespaceProcessing(namespaces);
    }
    // The current element's name without its prefix.
    QStringView LocalName() const
    {
        QStringView name = xml_.name();
        if (!namespaces_) {
            const qsizetype colon = name.indexOf(u':');
            if (colon >= 0) name = name.sliced(colon + 1);
        }
        return name;
    }
    const QString& Name() const { return name_; }
    QXmlStreamReader& Xml() { return xml_; }

    QXmlStreamReader::TokenType Next()
    {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::Invalid) Refuse();
        if (token == QXmlStreamReader::EndDocument) XlsxPackage::FinishRead(*device_);
        if (token == QXmlStreamReader::DTD)
            throw WorkbookFileRefusal(QStringLiteral("the part \"%1\" holds a document type declaration, which a "
                                                     "workbook never holds (it is not read)")
                                          .arg(name_));
        return token;
    }
    // Moves to the root element; true when it has the given local name.
    bool RootIs(QStringView name)
    {
        while (Next() != QXmlStreamReader::StartElement) {
            if (xml_.atEnd()) Refuse();
        }
        return LocalName() == name;
    }
    // From a start element to its end.
    void SkipElement()
    {
        for (int depth = 1; depth > 0;) {
            const auto token = Next();
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
        }
    }
    // The text of a start element that holds text only, into `text` (kept to save allocations).
    void ReadText(QString& text)
    {
        text.resize(0);  // keeps the room the last text took
        for (int depth = 1; depth > 0;) {
            const auto token = Next();
            if (token == QXmlStreamReader::Characters) {
                if (depth == 1) text += xml_.text();
            } else if (token == QXmlStreamReader::StartElement) {
                ++depth;
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
    }
    // Reads to the end of the part, so that damage anywhere in it is found.
    void Finish()
    {
        while (!xml_.atEnd()) Next();
    }

private:
    [[noreturn]] void Refuse()
    {
        XlsxPackage::CheckRead(*device_);
        throw WorkbookFileRefusal(QStringLiteral("the part \"%1\" is damaged (%2 at line %3, column %4)")
                                      .arg(name_, xml_.errorString())
                                      .arg(xml_.lineNumber())
                                      .arg(xml_.columnNumber()));
    }

    std::unique_ptr<QIODevice> device_;
    QString name_;
    bool namespaces_;
    QXmlStreamReader xml_;
};

// The folder of a part ("xl/" for "xl/workbook.xml").
QString FolderOf(const QString& part) { return part.left(part.lastIndexOf(QLatin1Char('/')) + 1); }

// The part that a relationship's target names, from the folder of the part that holds the
// relationship; nothing when it lies outside the package.
std::optional<QString> ResolveTarget(const QString& folder, const QString& target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    if (decoded.contains(QLatin1Char('\\')) || decoded.contains(QLatin1Char(':'))) return std::nullopt;
    const bool absolute = decoded.startsWith(QLatin1Char('/'));
    QStringList segments = absolute ? QStringList() : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& segment : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".")) continue;
        if (segment == QLatin1String("..")) {
            if (segments.isEmpty()) return std::nullopt;
            segments.removeLast();
        } else {
            segments << segment;
        }
    }
    if (segments.isEmpty()) return std::nullopt;
    return segments.join(QLatin1Char('/'));
}

struct Relationship {
    QString type;  // the last segment of the type's URI: "worksheet", "sharedStrings"...
    QString target;
    bool external = false;
};
using Relationships = std::map<QString, Relationship>;  // by Id

QString RelationshipsPartOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

Relationships ReadRelationships(XlsxPackage& package, const QString& name)
{
    Relationships relationships;
    auto device = package.Open(name);
    if (!device) return relationships;
    XmlPart part(std::move(device), name);
    while (!part.Xml().atEnd()) {
        if (part.Next() != QXmlStreamReader::StartElement || part.LocalName() != u"Relationship") continue;
        const QXmlStreamAttributes attributes = part.Xml().attributes();
        const QString type = attributes.value(QLatin1String("Type")).toString();
        relationships[attributes.value(QLatin1String("Id")).toString()] = {
            type.mid(type.lastIndexOf(QLatin1Char('/')) + 1), attributes.value(QLatin1String("Target")).toString(),
            attributes.value(QLatin1String("TargetMode")).compare(u"External", Qt::CaseInsensitive) == 0};
    }
    return relationships;
}

// The part a relationship of the part `from` leads to (`from` empty: of the package's root);
// refused when it lies outside the package.
QString TargetPart(const Relationship& relationship, const QString& id, const QString& from)
{
    const auto part = relationship.external ? std::nullopt : ResolveTarget(FolderOf(from), relationship.target);
    if (!part)
        throw WorkbookFileRefusal(
            QStringLiteral("the relationship \"%1\" of %2 points outside the package (to \"%3\")")
                .arg(id, from.isEmpty() ? QStringLiteral("the package") : QStringLiteral("the part \"%1\"").arg(from),
                     relationship.target));
    return *part;
}

std::unique_ptr<QIODevice> OpenPart(XlsxPackage& package, const QString& name, const QString& what)
{
    auto device = package.Open(name);
    if (!device) throw WorkbookFileRefusal(QStringLiteral("the package has no part \"%1\" (%2)").arg(name, what));
    return device;
}

// An <si> or <is> element, from its start to its end: the text of its <t> elements, the runs of
// rich text joined, phonetic runs left out.
void ReadStringItem(XmlPart& part, QString& text)
{
    text.resize(0);  // keeps the room the last text took
    bool inText = false;
    for (int depth = 1; depth > 0;) {
        const auto token = part.Next();
        if (token == QXmlStreamReader::StartElement) {
            if (part.LocalName() == u"rPh") {
                part.SkipElement();
                continue;
            }
            ++depth;
            inText = part.LocalName() == u"t";
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            inText = false;
        } else if (token == QXmlStreamReader::Characters && inText) {
            text += part.Xml().text();
        }
    }
    DecodeXlsxEscapes(text);
}

std::vector<uint32_t> ReadSharedStrings(XmlPart& part, SharedStrings& strings)
{
    std::vector<uint32_t> indexes;
    QString text;
    while (!part.Xml().atEnd()) {
        if (part.Next() != QXmlStreamReader::StartElement || part.LocalName() != u"si") continue;
        ReadStringItem(part, text);
        indexes.push_back(strings.Intern(text));
    }
    return indexes;
}

class SheetReader {
public:
    SheetReader(XmlPart& part, Worksheet& sheet, const std::vector<uint32_t>& sharedStrings)
        : part_(part), xml_(part.Xml()), sheet_(sheet), shared_(sharedStrings)
    {}

    void Read()
    {
        if (!part_.RootIs(u"worksheet"))
            throw WorkbookFileRefusal(QStringLiteral("the part \"%1\" is not a worksheet").arg(part_.Name()));
        bool inData = false;
        while (!xml_.atEnd()) {
            const auto token = part_.Next();
            if (token == QXmlStreamReader::StartElement) {
                const QStringView name = part_.LocalName();
                if (name == u"sheetData")
                    inData = true;
                else if (inData && name == u"row")
                    StartRow();
                else if (inData && name == u"c")
                    ReadCell();
            } else if (token == QXmlStreamReader::EndElement && part_.LocalName() == u"sheetData") {
                inData = false;
            }
        }
    }

private:
    void StartRow()
    {
        const QStringView r = xml_.attributes().value(QLatin1String("r"));
        if (r.isEmpty()) {
            row_ = nextRow_;
        } else {
            const auto row = XlsxRowOf(r);
            if (!row) Refuse(QStringLiteral("has a row numbered \"%1\"").arg(r));
            row_ = *row;
        }
        CheckRow(row_);
        nextRow_ = row_ + 1;
        nextColumn_ = 0;
    }

    void ReadCell()
    {
        const QXmlStreamAttributes attributes = xml_.attributes();
        const QStringView reference = attributes.value(QLatin1String("r"));
        uint64_t row = row_, column = nextColumn_;
        if (!reference.isEmpty()) {
            const auto place = ParseCellReference(reference, kXlsxCellReferences);
            if (!place) Refuse(QStringLiteral("has a cell with the reference \"%1\"").arg(reference));
            row = place->row;
            column = place->column;
        }
        CheckRow(row);
        if (column >= sheet_.Limits().columns)
            Refuse(QStringLiteral("addresses column %1, beyond the %2 columns of a sheet")
                       .arg(column + 1)
                       .arg(WithDigitGroups(sheet_.Limits().columns)));
        nextColumn_ = column + 1;
        cell_.type = XlsxCellTypeOf(attributes.value(QLatin1String("t")));
        cell_.hasValue = false;
        cell_.hasFormula = false;
        for (int depth = 1; depth > 0;) {
            const auto token = part_.Next();
            if (token == QXmlStreamReader::StartElement) {
                const QStringView name = part_.LocalName();
                if (name == u"v") {
                    part_.ReadText(cell_.value);
                    cell_.hasValue = true;
                } else if (name == u"is") {
                    ReadStringItem(part_, cell_.value);
                    cell_.hasValue = true;
                } else {
                    cell_.hasFormula = cell_.hasFormula || name == u"f";
                    part_.SkipElement();
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (const auto refusal =
                StoreXlsxCell(sheet_, static_cast<uint32_t>(row), static_cast<uint32_t>(column), cell_, shared_))
            Refuse(*refusal);
    }

    void CheckRow(uint64_t row) const
    {
        if (row >= sheet_.Limits().rows)
            Refuse(QStringLiteral("addresses row %1, beyond the %2 rows of a sheet")
                       .arg(row + 1)
                       .arg(WithDigitGroups(sheet_.Limits().rows)));
    }

    [[noreturn]] void Refuse(const QString& what) const
    {
        throw WorkbookFileRefusal(
            QStringLiteral("the worksheet \"%1\" (part \"%2\") %3").arg(sheet_.Name(), part_.Name(), what));
    }

    XmlPart& part_;
    QXmlStreamReader& xml_;
    Worksheet& sheet_;
    const std::vector<uint32_t>& shared_;
    uint64_t row_ = 0;
    uint64_t nextRow_ = 0;
    uint64_t nextColumn_ = 0;
    XlsxCellContent cell_;  // the cell being read, reused from cell to cell
};

// A worksheet part: the rows and cells of its <sheetData> through the quick scanner, the rest of
// it through the general reader; the whole part through the latter when the scanner does not
// know its form.
void ReadWorksheet(XlsxPackage& package, std::unique_ptr<QIODevice> device, const QString& name, Worksheet& sheet,
                   const std::vector<uint32_t>& sharedStrings, XlsxSheetReading reading, XlsxSheetCounts& counts)
{
    ++counts.worksheets;
    if (reading == XlsxSheetReading::Quick) {
        if (const auto rest = ScanSheetData(*device, sheet, sharedStrings)) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(*rest);
            buffer->open(QIODevice::ReadOnly);
            XmlPart part(std::move(buffer), name, false);
            try {
                SheetReader(part, sheet, sharedStrings).Read();
                return;
            } catch (const WorkbookFileRefusal&) {
                // Read again whole, so that the reason names the place in the part itself.
            }
        }
        ++counts.leftToGeneralReader;
        sheet.ClearCells();
        device = package.Reopen(std::move(device));
    }
    XmlPart part(std::move(device), name, false);
    SheetReader(part, sheet, sharedStrings).Read();
}

struct SheetEntry {
    QString name;
    QString relationshipId;
};

// The <sheet> entries of the workbook part, in tab order.
std::vector<SheetEntry> ReadSheetList(XmlPart& part)
{
    if (!part.RootIs(u"workbook"))
        throw WorkbookFileRefusal(
            QStringLiteral("not an .xlsx workbook (its main part \"%1\" is not a workbook)").arg(part.Name()));
    std::vector<SheetEntry> sheets;
    while (!part.Xml().atEnd()) {
        if (part.Next() != QXmlStreamReader::StartElement || part.LocalName() != u"sheet") continue;
        SheetEntry entry;
        for (const QXmlStreamAttribute& attribute : part.Xml().attributes()) {
            if (attribute.name() == u"name" && attribute.namespaceUri().isEmpty())
                entry.name = attribute.value().toString();
            // r:id, in the relationships namespace (Transitional or Strict)
            else if (attribute.name() == u"id" && attribute.namespaceUri().endsWith(u"relationships"))
                entry.relationshipId = attribute.value().toString();
        }
        sheets.push_back(std::move(entry));
    }
    return sheets;
}

std::unique_ptr<WorkbookModel> ReadPackage(XlsxPackage& package, XlsxSheetReading reading, XlsxSheetCounts* counts)
{
    XlsxSheetCounts uncounted;
    // The root's relationships name the workbook part.
    const QString rootRelationships = QStringLiteral("_rels/.rels");
    QString workbookPart;
    for (const auto& [id, relationship] : ReadRelationships(package, rootRelationships)) {
        if (relationship.type == u"officeDocument") {
            workbookPart = TargetPart(relationship, id, QString());
            break;
        }
    }
    if (workbookPart.isEmpty())
        throw WorkbookFileRefusal(QStringLiteral("not an .xlsx workbook (the package has no workbook part)"));
    XmlPart workbook(OpenPart(package, workbookPart, QStringLiteral("the workbook part")), workbookPart);
    const std::vector<SheetEntry> sheets = ReadSheetList(workbook);
    const Relationships relationships = ReadRelationships(package, RelationshipsPartOf(workbookPart));

    auto model = std::make_unique<WorkbookModel>();
    std::vector<uint32_t> sharedStrings;
    for (const auto& [id, relationship] : relationships) {
        if (relationship.type != u"sharedStrings") continue;
        const QString name = TargetPart(relationship, id, workbookPart);
        XmlPart part(OpenPart(package, name, QStringLiteral("the workbook's shared strings")), name);
        sharedStrings = ReadSharedStrings(part, model->Strings());
        break;
    }
    std::vector<std::pair<const SheetEntry*, QString>> worksheets;
    for (const SheetEntry& entry : sheets) {
        const auto found = relationships.find(entry.relationshipId);
        if (found == relationships.end())
            throw WorkbookFileRefusal(QStringLiteral("the sheet \"%1\" has no relationship \"%2\" in the workbook")
                                          .arg(entry.name, entry.relationshipId));
        if (found->second.type != u"worksheet") continue;  // chart, dialog and macro sheets
        worksheets.emplace_back(&entry, TargetPart(found->second, found->first, workbookPart));
    }
    // Parts too large together are refused before the work starts.
    QStringList names;
    for (const auto& [entry, name] : worksheets) names << name;
    package.CheckClaims(names);
    for (const auto& [entry, name] : worksheets)
        ReadWorksheet(package, OpenPart(package, name, QStringLiteral("the worksheet \"%1\"").arg(entry->name)), name,
                      model->AddWorksheet(entry->name, kXlsxLimits), sharedStrings, reading,
                      counts ? *counts : uncounted);
    return model;
}

}  // namespace

std::unique_ptr<WorkbookModel> ReadXlsxWorkbook(const QString& path, XlsxSheetReading reading, XlsxSheetCounts* counts)
{
    XlsxPackage package(path);
    return ReadPackage(package, reading, counts);
}
