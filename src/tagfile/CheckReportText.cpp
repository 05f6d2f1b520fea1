/*
 * Turns the check's findings and counts into text, keeping no state between calls: single lines
 * for reading and comma-separated rows for a spreadsheet. SeverityText serves both forms, so a
 * severity reads the same in each. FindingsCsv builds the whole text in memory, and
 * SaveFindingsCsv writes it out behind the byte order mark.
 */
#include "CheckReportText.h"

#include "TagCsvWriter.h"
#include "platform/AtomicFile.h"

#include <QStringList>

namespace {
QString Quoted(const QString& text) { return u'"' + text + u'"'; }

// "1 error", "2 errors".
QString Counted(int count, const char* one, const char* many)
{
    // Zero takes the plural: "0 errors".
    return QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
}

void AppendCsvField(QByteArray& csv, const QString& text)
{
    // The quoting looks only at commas, quotes and line ends, which UTF-8 keeps as single bytes.
    const QByteArray bytes = text.toUtf8();
    // The view points into bytes, which must therefore stay a named local that outlives the call.
    const AnsiString field = CsvField(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    csv.append(field.data(), static_cast<qsizetype>(field.size()));
}
}  // namespace

QString SeverityText(Severity severity)
{
    switch (severity) {
    case Severity::Error: return QStringLiteral("error");
    case Severity::Warning: return QStringLiteral("warning");
    case Severity::Info: return QStringLiteral("info");
    }
    return {};
}

QString FindingLine(const Finding& finding)
{
    QStringList fields{finding.cell};
    if (!finding.tag.isEmpty()) fields << finding.tag;
    if (!finding.parameter.isEmpty()) fields << Quoted(finding.parameter);
    // The value is optional: one that is present but empty still shows as a pair of quotes, while
    // an empty tag or parameter is left out.
    if (finding.value) fields << Quoted(*finding.value);
    fields << SeverityText(finding.severity) + QStringLiteral(": ") + finding.text;
    return fields.join(QStringLiteral("  "));
}

QString CountedFindings(int errors, int warnings)
{
    return Counted(errors, "error", "errors") + QStringLiteral(", ") + Counted(warnings, "warning", "warnings");
}

QString CheckSummaryLine(const TagFileCheckReport& report, bool withEdits)
{
    QString line = QStringLiteral("Checked %1, %2: %3")
                       .arg(Counted(report.tags, "tag", "tags"), Counted(report.parameters, "parameter", "parameters"),
                            CountedFindings(report.errors, report.warnings));
    if (withEdits) line += QStringLiteral(", ") + Counted(report.edits, "edited value", "edited values");
    return line;
}

QByteArray FindingsCsv(const TagFileCheckReport& report, bool withEdits)
{
    QByteArray csv("Severity,Cell,Tag,Parameter,Value,Finding\r\n");
    for (const Finding& finding : report.findings) {
        if (finding.severity == Severity::Info && !withEdits) continue;
        // The order must stay that of the header row. A missing value gives an empty field, so
        // every row keeps six columns.
        const QString fields[] = {SeverityText(finding.severity),    finding.cell, finding.tag, finding.parameter,
                                  finding.value.value_or(QString()), finding.text};
        for (const QString& field : fields) {
            // Comparing addresses tells the first field from the rest: it alone gets no comma in
            // front.
            if (&field != fields) csv.append(',');
            AppendCsvField(csv, field);
        }
        csv.append("\r\n");
    }
    return csv;
}

void SaveFindingsCsv(const QString& path, const TagFileCheckReport& report, bool withEdits)
{
    AtomicFile file(path);
    file.Write(QByteArray("\xEF\xBB\xBF") + FindingsCsv(report, withEdits));
    file.Commit();
}

QString CheckSuccessText(const QString& path, int tags)
{
    // arg applies to the last literal alone, so a "%1" in the path stays as it is.
    return QStringLiteral("TAG File checked: no problems found.\n\n") + path + QStringLiteral("\n\nTags: %1").arg(tags);
}
