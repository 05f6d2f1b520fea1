#include "BatchTool.h"
#include "platform/ConsoleText.h"
#include "platform/Numbers.h"
#include "spreadsheet/SpreadsheetApplication.h"

#include <QCoreApplication>
#include <clocale>

namespace {
// A successful run prints nothing but its success text: Qt's own chatter is not for the user.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        WriteText(stderr, message + u'\n');
    }
}
}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(QuietMessages);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tagfilegen"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TFG_VERSION));
    // Numbers become texts and texts numbers with "." as decimal separator, as in the window;
    // the workbook writer's library formats numbers with the C library's locale.
    std::setlocale(LC_NUMERIC, "C");
    SetDecimalSeparator('.');
    RegisterSpreadsheetApplication();
    return RunBatchTool(QCoreApplication::arguments(), stdout, stderr, IsTerminal(stderr));
}
