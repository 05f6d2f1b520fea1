/*
 * Takes a stream for a console when the system can give a console mode for its handle. Text for a
 * console then bypasses the C runtime and goes out as UTF-16; other text goes through the stream
 * as UTF-8.
 */
#include "ConsoleText.h"

#include <io.h>
#include <windows.h>
#include <QByteArray>
#include <QString>
#include <algorithm>

namespace {
// The console behind `stream`, or nothing where it is a file, a pipe or the NUL device.
HANDLE ConsoleOf(std::FILE* stream, DWORD& mode)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}
}  // namespace

void WriteText(std::FILE* stream, QStringView text)
{
    DWORD mode = 0;
    if (const HANDLE console = ConsoleOf(stream, mode)) {
        std::fflush(stream);  // what went through the runtime's buffer comes first
        const auto* next = reinterpret_cast<const wchar_t*>(text.utf16());
        qsizetype left = text.size();
        while (left > 0) {
            DWORD written = 0;
            // A long text goes out in pieces, and the loop moves on by the count reported, not the
            // count offered: 40000 units go as 16384, 16384 and 7232 when each piece is taken
            // whole.
            const auto piece = static_cast<DWORD>(std::min<qsizetype>(left, 16384));
            if (!WriteConsoleW(console, next, piece, &written, nullptr) || written == 0) return;
            next += written;
            left -= written;
        }
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

bool IsTerminal(std::FILE* stream)
{
    DWORD mode = 0;
    const HANDLE console = ConsoleOf(stream, mode);
    if (!console) return false;
    SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    return true;
}
