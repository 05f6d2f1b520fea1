#include "BiffCompoundFileWriter.h"

#include "GsfHandles.h"
#include "WorkbookWriteChecks.h"

#include <QFile>

namespace {

// libgsf's texts start with the name of its temporary file ("/d/.gsf-save-X1Y2Z3: No space left
// on device"); the user knows only the path named before the reason.
QString Reason(const GError* error)
{
    if (!error || !error->message) return QStringLiteral("the file could not be written.");
    QString reason = QString::fromUtf8(error->message);
    const qsizetype colon = reason.indexOf(QStringLiteral(": "));
    if (reason.startsWith(QLatin1Char('/')) && colon > 0) reason.remove(0, colon + 2);
    if (!reason.endsWith(QLatin1Char('.'))) reason += QLatin1Char('.');
    return reason;
}

// The first error that any of the outputs holds.
const GError* FirstError(std::initializer_list<GsfOutput*> outputs)
{
    for (GsfOutput* output : outputs)
        if (output && gsf_output_error(output)) return gsf_output_error(output);
    return nullptr;
}

}  // namespace

void WriteCompoundFileWorkbook(const QString& path, const std::string& workbookStream)
{
    InitGsf();
    GError* error = nullptr;
    // The stdio sink writes a hidden temporary file beside `path` and renames it over `path` when
    // it closes without an error; closed with an error, it removes the temporary file.
    GsfPtr<GsfOutput> sink(gsf_output_stdio_new(QFile::encodeName(path).constData(), &error));
    if (!sink) {
        const QString reason = Reason(error);
        if (error) g_error_free(error);
        ThrowCannotSave(path, reason);
    }
    GsfPtr<GsfOutfile> compound(gsf_outfile_msole_new(sink.get()));
    GsfPtr<GsfOutput> stream(compound ? gsf_outfile_new_child(compound.get(), "Workbook", FALSE) : nullptr);

    bool ok = stream && gsf_output_write(stream.get(), workbookStream.size(),
                                         reinterpret_cast<const guint8*>(workbookStream.data()));
    ok = stream && gsf_output_close(stream.get()) && ok;
    if (!ok && !gsf_output_error(sink.get())) {
        // A sink closed with an error removes its temporary file and leaves `path` alone.
        const GError* cause = FirstError({stream.get(), GSF_OUTPUT(compound.get())});
        const QByteArray reason = cause ? QByteArray(cause->message) : QByteArray("the file could not be written");
        gsf_output_set_error(sink.get(), 0, "%s", reason.constData());
    }
    // Closing the compound file closes the sink too, which renames or removes the temporary file.
    ok = compound && gsf_output_close(GSF_OUTPUT(compound.get())) && ok;
    if (!gsf_output_is_closed(sink.get())) ok = gsf_output_close(sink.get()) && ok;
    // The compound file's close does not pass on a failure of the sink's own close (its last
    // buffered write or its fclose, when the disk is full): the sink keeps it as its error, and
    // its temporary file is gone, the target untouched.
    ok = ok && !FirstError({stream.get(), GSF_OUTPUT(compound.get()), sink.get()});
    if (!ok) ThrowCannotSave(path, Reason(FirstError({stream.get(), GSF_OUTPUT(compound.get()), sink.get()})));
}
