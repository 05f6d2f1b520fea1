/*
 * Turns calls to the user interface into lines of one log and feeds the dialogs from queues that a
 * test fills beforehand. A dialog first logs its request, then takes the front answer; both open
 * dialogs draw on the same queue, so answers must be queued in the order in which the dialogs come
 * up. The status and gauge setters also keep the current value besides logging it, so a test can
 * check the state as well as the sequence.
 */
#include "RecordingUserInterface.h"

#include <stdexcept>

QStringList RecordingUserInterface::Lines(const QString& prefix) const
{
    QStringList lines;
    for (const QString& line : log)
        if (line.startsWith(prefix)) lines << line;
    return lines;
}

void RecordingUserInterface::MessageBox(const QString& text, const QString& caption)
{
    log << QStringLiteral("MessageBox[%1]: %2").arg(caption, text);
}

void RecordingUserInterface::ShowMessage(const QString& text) { log << "ShowMessage: " + text; }

void RecordingUserInterface::ErrorDialog(const QString& text) { log << "ErrorDialog: " + text; }

std::optional<QString> RecordingUserInterface::ExecuteOpenDialog()
{
    log << QStringLiteral("OpenDialog");
    return NextOpenAnswer();
}

std::optional<QString> RecordingUserInterface::ExecuteOpenTagFileDialog()
{
    log << QStringLiteral("OpenTagFileDialog");
    return NextOpenAnswer();
}

std::optional<QString> RecordingUserInterface::NextOpenAnswer()
{
    // An unplanned dialog throws instead of passing for Cancel, which is a queued answer without a
    // value.
    if (openAnswers.empty()) throw std::logic_error("the test gave no answer for the open dialog");
    auto answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

std::optional<QString> RecordingUserInterface::ExecuteSaveDialog(const SaveDialogSettings& settings)
{
    log << QStringLiteral("SaveDialog: DefaultExt=%1 FilterIndex=%2 FileName=%3")
               .arg(settings.defaultExt)
               .arg(settings.filterIndex)
               .arg(settings.fileName);
    if (saveAnswers.empty()) throw std::logic_error("the test gave no answer for the save dialog");
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

void RecordingUserInterface::SetStatusText(const QString& text)
{
    statusText = text;
    log << "Status: " + text;
    // Comes last, so that the callback already finds the new text in statusText and in the log.
    if (onStatus) onStatus(text);
}

void RecordingUserInterface::SetCursor(ScreenCursor cursor)
{
    log << (cursor == ScreenCursor::Default ? QStringLiteral("Cursor: Default") : QStringLiteral("Cursor: HourGlass"));
}

void RecordingUserInterface::SetMaxValue(int value)
{
    maxValue_ = value;
    log << QStringLiteral("Gauge.MaxValue: %1").arg(value);
}

void RecordingUserInterface::SetProgress(int value)
{
    // Single steps are too many to log on a long run; resets and jumps always are.
    const bool step = value == progress_ + 1;
    // Replaced only after the comparison above, which needs the old value: 4 to 5 is a step and
    // normally stays out of the log, 5 to 5 or 5 to 0 goes in.
    progress_ = value;
    if (!step || recordGaugeSteps) log << QStringLiteral("Gauge.Progress: %1").arg(value);
}

void RecordingUserInterface::SetShowText(bool show)
{
    showText_ = show;
    log << QStringLiteral("Gauge.ShowText: %1").arg(show ? "true" : "false");
}

// Holds no single steps, so it matches a recorder whose recordGaugeSteps is off.
QStringList DefaultsReadingLog()
{
    return {
        QStringLiteral("Status: Opening Default TAG File. Please Wait..."),
        QStringLiteral("Status: Reading DCS File: \"TAG File Default Values.xls\" - Please Wait..."),
        QStringLiteral("Gauge.MaxValue: 105"),
        QStringLiteral("Status: Tags:2  Data Points:105"),
        QStringLiteral("Gauge.Progress: 0"),
        QStringLiteral("Gauge.ShowText: true"),
        QStringLiteral("Gauge.Progress: 0"),
        QStringLiteral("Gauge.ShowText: false"),
        QStringLiteral("Status: "),
    };
}
