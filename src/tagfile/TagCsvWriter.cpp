#include "TagCsvWriter.h"

#include "KeptCells.h"
#include "OutputCellChecks.h"
#include "defaults/DefaultParameterTable.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/SystemError.h"
#include "platform/UserInterface.h"

#include <QFileInfo>
#include <cerrno>

namespace {

void AppendField(AnsiString& line, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        line.append(text);
        return;
    }
    line.push_back('"');
    for (char c : text) {
        if (c == '"') line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

constexpr std::string_view kLineEnd = "\r\n";

[[noreturn]] void ThrowCreateError(const QString& path, const QString& reason)
{
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

}  // namespace

AnsiString CsvField(std::string_view text)
{
    AnsiString field;
    AppendField(field, text);
    return field;
}

AnsiString TagCsvText(const TagList& tags, const DefaultParameterTable& table, const KeptCells* kept)
{
    AnsiString text;
    text.append("TAG");
    for (const AnsiString& tag : tags) {
        text.push_back(',');
        AppendField(text, tag);
    }
    text.append(kLineEnd);
    for (int k = 0; k < kParameterCount; ++k) {
        AppendField(text, table.ParameterNames[k]);
        const AnsiString value = CsvField(table.DefaultValues[k]);
        for (size_t t = 0; t < tags.size(); ++t) {
            text.push_back(',');
            if (const Variant* cell = kept ? kept->Find(t, k + 1, TagFileForm::CommaSeparated) : nullptr)
                AppendField(text, KeptCells::CsvText(*cell));
            else
                text.append(value);
        }
        text.append(kLineEnd);
    }
    return text;
}

ReportedCells WriteTagCsv(const QString& path, const TagList& tags, const DefaultParameterTable& table,
                          UserInterface& ui, const KeptCells* kept)
{
    ui.SetStatusText(QStringLiteral("Creating TAG File: \"") + QFileInfo(path).fileName() +
                     QStringLiteral("\" - Please Wait..."));
    ReportedCells questionMarks = CheckCsvCells(path, tags, table, kept);
    const AnsiString text = TagCsvText(tags, table, kept);  // written in one piece

    // A folder standing at the path is named as such before anything is written.
    if (QFileInfo(path).isDir()) ThrowCreateError(path, SystemErrorText(EISDIR));
    try {
        AtomicFile file(path);
        file.Write(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
        file.Commit();
    } catch (const FileSaveError& error) {
        ThrowCreateError(path, error.Reason());
    }
    return questionMarks;
}
