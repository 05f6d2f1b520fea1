#include "ProgramIcon.h"
#include "Splash.h"
#include "Unit4.h"
#include "Version.h"
#include "platform/Application.h"
#include "spreadsheet/SpreadsheetApplication.h"

#include <QApplication>
#include <clocale>
#include <memory>

int main(int argc, char** argv)
{
    QApplication qtApplication(argc, argv);
    // The desktop matches the window to its menu entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(TFG_APP_ID));
    // Every window of the program, the message boxes too, carries the icon of its menu entry.
    QApplication::setWindowIcon(ProgramIcon());
    // Qt sets the C library's locale from the environment; the .xlsx writer prints its
    // numbers with the C library and needs the full stop.
    std::setlocale(LC_NUMERIC, "C");

    std::unique_ptr<TTAGDefaultValuesForm> mainForm;
    std::unique_ptr<TSplashForm> splashForm;
    const int status = Application::Run([&] {
        Application::SetTitle(QString::fromLatin1(ApplicationTitle));
        // The window repaints and answers while a big workbook is saved.
        RegisterSpreadsheetApplication([] { Application::ProcessMessages(); });
        mainForm = std::make_unique<TTAGDefaultValuesForm>();
        splashForm = std::make_unique<TSplashForm>(mainForm.get());
        SplashForm = splashForm.get();
        mainForm->show();
        // tagfilegen-gui FILE: the TAG file in the grid window at start, once the main window shows.
        const QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() > 1)
            QMetaObject::invokeMethod(
                mainForm.get(), [&mainForm, path = arguments.at(1)] { mainForm->OpenTagFile(path); },
                Qt::QueuedConnection);
    });
    SplashForm = nullptr;
    return status;
}
