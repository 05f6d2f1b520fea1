/*
 * Releases gsf objects for their owning pointers, starts the library behind one flag that all
 * threads share, and turns a GError into plain text while freeing it.
 */
#include "GsfHandles.h"

// GLib names a struct member "signals", which Qt defines as a keyword macro.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf.h>
#pragma pop_macro("signals")
#include <mutex>

void GObjectUnref::operator()(void* object) const
{
    if (object) g_object_unref(object);
}

void InitGsf()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // The cast gives the braced list one element type: a bare nullptr beside the strings would
        // not compile.
        for (const char* domain : {"libgsf", "libgsf:msole", static_cast<const char*>(nullptr)})
            g_log_set_handler(
                domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

QString TakeGsfError(void* gError, const QByteArray& fileName)
{
    auto* error = static_cast<GError*>(gError);
    if (!error || !error->message) {
        if (error) g_error_free(error);
        return QStringLiteral("unknown error");
    }
    // Copied first, as the error's own text goes with g_error_free.
    const QByteArray message(error->message);
    g_error_free(error);
    qsizetype name = 0;  // the length of "<file name>: " at the start
    // With the file name "a.xls", the message "a.xls: No such file" gives 5 + 2 = 7, which leaves
    // "No such file".
    if (!fileName.isEmpty() && message.startsWith(fileName + ": "))
        name = fileName.size() + 2;
    else if (message.startsWith('/') && message.contains(": "))
        name = message.indexOf(": ") + 2;
    return QString::fromUtf8(message.mid(name));
}
