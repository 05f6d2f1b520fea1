/*
 * Reads the line one UTF-16 unit at a time with the console's echo bit off, then restores the mode
 * it found.
 */
#include "HiddenInput.h"

#include "ConsoleText.h"

#include <windows.h>
#include <string>

std::optional<QString> ReadHiddenLine(const QString& prompt, std::FILE* err)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // The call fails for a file or a pipe, which is how redirected input is told from a console.
    if (!GetConsoleMode(input, &mode)) return std::nullopt;
    WriteText(err, prompt);
    std::fflush(err);
    SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    std::wstring typed;
    wchar_t c = 0;
    DWORD got = 0;
    while (ReadConsoleW(input, &c, 1, &got, nullptr) && got == 1 && c != L'\r' && c != L'\n') typed += c;
    SetConsoleMode(input, mode);
    std::fputc('\n', err);
    return QString::fromStdWString(typed);
}
