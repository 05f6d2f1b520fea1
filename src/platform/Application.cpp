/*
 * Keeps the window program's title and paths, and turns escaped exceptions into an error box.
 * Guarded and Run catch everything and pass it to ShowCurrentException, which sorts it by type,
 * while ErrorText picks the words. After Guarded the program goes on; Run returns 1.
 */
#include "Application.h"

#include "Dialogs.h"
#include "Exception.h"
#include "PumpRateLimit.h"

#include <QApplication>
#include <QDir>

namespace {

QString& TitleStorage()
{
    static QString title;
    return title;
}

}  // namespace

QString Application::Title() { return TitleStorage(); }

void Application::SetTitle(const QString& title) { TitleStorage() = title; }

QString Application::ExeName() { return QDir::toNativeSeparators(QCoreApplication::applicationFilePath()); }

QString Application::ProgramFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
}

void Application::ProcessMessages()
{
    // At most one turn of the event loop every 20 ms: enough for a smooth gauge and a window
    // that answers, and the calls in between cost next to nothing.
    static PumpRateLimit rate;
    // Handlers of pending events run inside this call, so a caller's state may have changed when
    // it returns.
    if (rate.Due()) QCoreApplication::processEvents();
}

QString Application::ErrorText(const std::exception& error)
{
    // Our own exceptions carry their message as a QString; the what() of others is decoded from
    // the local 8-bit encoding.
    if (const auto* ours = dynamic_cast<const Exception*>(&error)) return ours->Message();
    return QString::fromLocal8Bit(error.what());
}

void Application::ShowException(const std::exception& error)
{
    Dialogs::Instance().ShowBox(Title(), ErrorText(error), MessageIcon::Error);
}

void Application::ShowCurrentException()
{
    try {
        // Rethrows the exception being handled so that the clauses below can tell its type; with
        // none in flight, a bare throw terminates the program.
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        Dialogs::Instance().ShowBox(Title(), QStringLiteral("Unknown error"), MessageIcon::Error);
    }
}

void Application::Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}

int Application::Run(const std::function<void()>& startUp)
{
    try {
        startUp();
        return QApplication::exec();
    } catch (...) {
        ShowCurrentException();
        return 1;
    }
}
