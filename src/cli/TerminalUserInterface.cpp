/*
 * Prints messages on two streams and draws a one-line progress bar on the error stream. Messages
 * go through Print, which clears a drawn bar first, so text and bar never share a line. The gauge
 * setters store their value and leave it to DrawBar to decide whether the screen must change.
 */
#include "TerminalUserInterface.h"

#include "platform/ConsoleText.h"
#include "platform/ShownPath.h"

#include <algorithm>
#include <string>

namespace {
constexpr int kBarWidth = 40;
}

TerminalUserInterface::TerminalUserInterface(QString tagListPath, QString outputPath, AnsiString separatorText,
                                             FILE* out, FILE* err, bool errIsTerminal)
    : tagListPath_(std::move(tagListPath)),
      outputPath_(std::move(outputPath)),
      separatorText_(std::move(separatorText)),
      out_(out),
      err_(err),
      errIsTerminal_(errIsTerminal)
{}

void TerminalUserInterface::Print(FILE* stream, const QString& text)
{
    FinishBar();
    WriteText(stream, text);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void TerminalUserInterface::MessageBox(const QString& text, const QString& caption)
{
    // Only this exact caption counts as success; with another one the failure flag is set, and
    // nothing here clears it again.
    if (caption == QLatin1String("Success")) {
        Print(out_, text);
    } else {
        reportedFailure_ = true;
        Print(err_, text);
    }
}

void TerminalUserInterface::ShowMessage(const QString& text)
{
    reportedFailure_ = true;
    Print(err_, text);
}

void TerminalUserInterface::ErrorDialog(const QString& text)
{
    reportedFailure_ = true;
    Print(err_, text);
}

QString TerminalUserInterface::ProgramFolder() const { return ProgramFolderShownPath(); }

void TerminalUserInterface::SetMaxValue(int value)
{
    maxValue_ = value;
    DrawBar();
}

void TerminalUserInterface::SetProgress(int value)
{
    progress_ = value;
    DrawBar();
}

void TerminalUserInterface::SetShowText(bool show)
{
    showText_ = show;
    if (!show) FinishBar();
    DrawBar();
}

void TerminalUserInterface::DrawBar()
{
    // The bar shows while the gauge shows its text: that is while a workbook is written.
    if (!errIsTerminal_ || !showText_ || maxValue_ <= 0) return;
    // Widened to 64 bits so the product cannot overflow; 30 of 105 gives 28 percent and 11 filled
    // cells. The clamp keeps both string lengths below from going negative.
    const int percent = static_cast<int>(std::clamp<qint64>(qint64{progress_} * 100 / maxValue_, 0, 100));
    if (percent == drawnPercent_) return;
    drawnPercent_ = percent;
    const int filled = percent * kBarWidth / 100;
    std::fprintf(err_, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kBarWidth - filled), ' ').c_str(), percent);
    std::fflush(err_);
}

void TerminalUserInterface::FinishBar()
{
    if (drawnPercent_ < 0) return;
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
    // Forgetting the percentage makes the next DrawBar paint again, even at an unchanged value.
    drawnPercent_ = -1;
}
