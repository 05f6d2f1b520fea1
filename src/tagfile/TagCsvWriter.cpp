/*
 * Produces the comma-separated TAG file, as a string or on disk. WriteTagCsvText builds the
 * content and hands it on in pieces; TagCsvText joins the pieces, and WriteTagCsv appends them to
 * an AtomicFile. WriteTagCsv runs CheckCsvCells before it opens the file, and turns a
 * FileSaveError into the EFCreateError that its callers expect.
 */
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
#include <functional>

namespace {

void AppendField(AnsiString& line, std::string_view text)
{
    // A quoted field is needed only for these four characters; other text, leading and trailing
    // blanks included, goes out byte for byte.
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

void WriteTagCsvText(const TagList& tags, const DefaultParameterTable& table, const KeptCells* kept,
                     const std::function<void(std::string_view)>& write)
{
    // The text goes out in pieces of about this size: a file of ten million tags is never
    // whole in memory.
    constexpr size_t kPiece = size_t{1} << 16;
    AnsiString text;
    text.reserve(kPiece + 256);
    // Called between fields, so a piece never ends inside one. The size is a threshold rather than
    // a limit: a long field can take a piece past 65536 bytes.
    const auto writeIfFull = [&] {
        if (text.size() < kPiece) return;
        write(text);
        text.clear();
    };
    text.append("TAG");
    for (const AnsiString& tag : tags) {
        text.push_back(',');
        AppendField(text, tag);
        writeIfFull();
    }
    text.append(kLineEnd);
    for (int k = 0; k < kParameterCount; ++k) {
        AppendField(text, table.ParameterNames[k]);
        // The default is the same for each tag of the line, so it is quoted once here and not once
        // per tag.
        const AnsiString value = CsvField(table.DefaultValues[k]);
        LastKeptValue<AnsiString> keptField;
        // Parameters are passed counted from 1 here, while k counts from 0; the tags below are
        // looked up by their index from 0.
        const KeptCells::ParameterCells keptCells = KeptParameterCells(kept, k + 1, TagFileForm::CommaSeparated);
        for (size_t t = 0; t < tags.size(); ++t) {
            text.push_back(',');
            // A kept cell takes the place of the default for this tag alone; a tag without one
            // falls back to the default text.
            if (const Variant* cell = keptCells.Find(t))
                text.append(
                    keptField.Of(*cell, [](const Variant& value) { return CsvField(KeptCells::CsvText(value)); }));
            else
                text.append(value);
            writeIfFull();
        }
        text.append(kLineEnd);
    }
    // The rest is never empty, because the last line end is added after the last flush.
    write(text);
}

AnsiString TagCsvText(const TagList& tags, const DefaultParameterTable& table, const KeptCells* kept)
{
    AnsiString text;
    WriteTagCsvText(tags, table, kept, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

ReportedCells WriteTagCsv(const QString& path, const TagList& tags, const DefaultParameterTable& table,
                          UserInterface& ui, const KeptCells* kept)
{
    ui.SetStatusText(QStringLiteral("Creating TAG File: \"") + QFileInfo(path).fileName() +
                     QStringLiteral("\" - Please Wait..."));
    // Must come before AtomicFile is opened: the check throws for a text with a NUL character, and
    // nothing may have been written by then.
    ReportedCells questionMarks = CheckCsvCells(path, tags, table, kept);

    // A folder standing at the path is named as such before anything is written.
    if (QFileInfo(path).isDir()) ThrowCreateError(path, SystemErrorText(EISDIR));
    try {
        // Streamed to the temporary file, which replaces the target only once complete.
        AtomicFile file(path);
        WriteTagCsvText(tags, table, kept, [&file](std::string_view piece) {
            file.Append(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
        });
        // Without this call the target is not replaced, so an exception from the writing above
        // leaves an earlier file in place.
        file.Commit();
    } catch (const FileSaveError& error) {
        ThrowCreateError(path, error.Reason());
    }
    return questionMarks;
}
