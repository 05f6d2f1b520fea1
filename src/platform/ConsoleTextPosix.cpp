/*
 * Converts the whole text to the local 8-bit encoding before it goes through the stream's own
 * buffer.
 */
#include "ConsoleText.h"

#include <unistd.h>
#include <QByteArray>
#include <QString>

void WriteText(std::FILE* stream, QStringView text)
{
    const QByteArray bytes = text.toString().toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }
