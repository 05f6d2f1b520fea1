#include "BiffCompoundFileWriter.h"

#include "GsfHandles.h"
#include "SpreadsheetError.h"
#include "WorkbookWriteChecks.h"
#include "platform/AtomicFile.h"

// GLib names a struct member "signals", which Qt defines as a keyword macro.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf.h>
#pragma pop_macro("signals")
#include <QFileInfo>

namespace {

// The first error that any of the outputs holds.
GError* FirstError(std::initializer_list<GsfOutput*> outputs)
{
    for (GsfOutput* output : outputs)
        if (output && gsf_output_error(output)) return g_error_copy(gsf_output_error(output));
    return nullptr;
}

// The whole compound file, made in memory; `path` names the file in a message.
QByteArray CompoundFile(const QString& path, const std::string& workbookStream)
{
    InitGsf();
    GsfPtr<GsfOutput> sink(gsf_output_memory_new());
    GsfPtr<GsfOutfile> compound(sink ? gsf_outfile_msole_new(sink.get()) : nullptr);
    GsfPtr<GsfOutput> stream(compound ? gsf_outfile_new_child(compound.get(), "Workbook", FALSE) : nullptr);
    bool ok = stream && gsf_output_write(stream.get(), workbookStream.size(),
                                         reinterpret_cast<const guint8*>(workbookStream.data()));
    ok = stream && gsf_output_close(stream.get()) && ok;
    // Closing the compound file writes its directory and closes the sink too.
    ok = compound && gsf_output_close(GSF_OUTPUT(compound.get())) && ok;
    if (!ok) {
        GError* error = FirstError({stream.get(), GSF_OUTPUT(compound.get()), sink.get()});
        const QString reason = error ? TakeGsfError(error) : QStringLiteral("the file could not be written");
        ThrowCannotSave(path, reason.endsWith(QLatin1Char('.')) ? reason : reason + QLatin1Char('.'));
    }
    const auto* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(gsf_output_size(sink.get())));
}

}  // namespace

void WriteCompoundFileWorkbook(const QString& path, const std::string& workbookStream)
{
    const QByteArray file = CompoundFile(path, workbookStream);
    // A folder or a device at the path stays as it is, with the words this writer always used.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) ThrowCannotSave(path, QStringLiteral("Is not a regular file."));
    try {
        AtomicFile out(path);
        out.Write(file);
        out.Commit();
    } catch (const FileSaveError& error) {
        throw SpreadsheetError(error.Message());
    }
}
