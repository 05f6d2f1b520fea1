#pragma once

#include <QString>
#include <exception>
#include <functional>

// The application object of the window program: its title, the running program's path, the
// message pump and the default error report. Every exception that escapes an event handler of
// ours ends here (see Guarded): Qt does not let exceptions pass through its event loop.
class Application {
public:
    Application() = delete;

    // The caption of plain messages and of the default error report.
    static QString Title();
    static void SetTitle(const QString& title);

    // The full path of the running program's file.
    static QString ExeName();
    // The folder of the running program's file, with its trailing path separator.
    static QString ProgramFolder();

    // Lets pending window messages be handled. Every command pumps through here, so this is
    // the one place to change how often that really happens: the first call runs Qt's event
    // loop, later ones only when 20 ms have passed since it last ran (PumpRateLimit).
    static void ProcessMessages();

    // The default error report: the error's own text in a box captioned with the application
    // title, with the error icon and one OK button.
    static void ShowException(const std::exception& error);
    // The text the default error report shows for an error.
    static QString ErrorText(const std::exception& error);

    // Runs an event handler; an exception that escapes it is shown by the default error report
    // and the program goes on.
    static void Guarded(const std::function<void()>& handler);

    // Runs the start-up (which creates the forms), then the message loop; returns the exit
    // status. An error that escapes the start-up or the loop is shown by the default error
    // report, after which the program ends with status 1.
    static int Run(const std::function<void()>& startUp);

private:
    // Shows the exception being handled; only to be called inside a catch block.
    static void ShowCurrentException();
};
