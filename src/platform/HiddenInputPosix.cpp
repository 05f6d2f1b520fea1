/*
 * Reads the line through C stdio with the terminal's echo flag cleared for the duration, then puts
 * the saved settings back before returning.
 */
#include "HiddenInput.h"

#include "ConsoleText.h"

#include <termios.h>
#include <unistd.h>
#include <string>

std::optional<QString> ReadHiddenLine(const QString& prompt, std::FILE* err)
{
    if (!isatty(STDIN_FILENO)) return std::nullopt;
    WriteText(err, prompt);
    std::fflush(err);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards input typed but not yet read, so the line starts after the prompt.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string typed;
    for (int c = std::fgetc(stdin); c != EOF && c != '\n'; c = std::fgetc(stdin)) typed += static_cast<char>(c);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputc('\n', err);
    return QString::fromStdString(typed);
}
