/*
 * Moves a byte array into and out of a named stream of a compound file through libgsf. Writing
 * stacks a child stream on a container on a plain output file, and reading unwraps the same three
 * layers in the other direction. Both functions release their libgsf objects before the final
 * check throws, so an I/O failure leaves no reference behind.
 */
#include "support/CompoundFile.h"

#include <QFile>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>

#include <stdexcept>
#include <string>

void WriteCompoundFile(const QString& path, const QByteArray& stream, const char* streamName)
{
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    if (!sink) {
        // The text is copied before the GError that owns it is freed.
        const std::string text = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error(text);
    }
    GsfOutfile* compound = gsf_outfile_msole_new(sink);
    GsfOutput* child = gsf_outfile_new_child(compound, streamName, FALSE);
    const bool written = gsf_output_write(child, static_cast<size_t>(stream.size()),
                                          reinterpret_cast<const guint8*>(stream.constData()));
    const bool childClosed = gsf_output_close(child);
    // The child is closed before its container, because the container lays out its directory and
    // allocation tables on its own close. A failure may show up only here, so both results count.
    const bool closed = gsf_output_close(GSF_OUTPUT(compound));
    g_object_unref(child);
    g_object_unref(compound);
    g_object_unref(sink);
    if (!written || !childClosed || !closed) throw std::runtime_error("cannot write the compound file");
}

QByteArray ReadCompoundStream(const QString& path, const char* streamName)
{
    GError* error = nullptr;
    GsfInput* file = gsf_input_stdio_new(QFile::encodeName(path).constData(), &error);
    if (!file) {
        const std::string text = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error(text);
    }
    GsfInfile* compound = gsf_infile_msole_new(file, nullptr);
    // A file that is no compound file gives a null container and an unknown name a null child;
    // both leave read false and end in the same exception.
    GsfInput* stream = compound ? gsf_infile_child_by_name(compound, streamName) : nullptr;
    QByteArray bytes;
    bool read = false;
    if (stream) {
        bytes.resize(static_cast<qsizetype>(gsf_input_size(stream)));
        // An empty stream counts as read without a call, since a null return could not be told
        // from a failure.
        read = bytes.isEmpty() || gsf_input_read(stream, static_cast<size_t>(bytes.size()),
                                                 reinterpret_cast<guint8*>(bytes.data())) != nullptr;
        g_object_unref(stream);
    }
    if (compound) g_object_unref(compound);
    g_object_unref(file);
    if (!read) throw std::runtime_error("cannot read the stream");
    return bytes;
}
