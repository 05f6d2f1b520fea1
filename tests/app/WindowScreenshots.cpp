// Saves pictures of the main window and the About box as an X display shows them, for the
// README. scripts/screenshots.sh runs it under Xvfb.
//
// Usage: tagfilegen-screenshots FOLDER [FONT FAMILY]
// With a family, every font of the forms is that family (to see a font that the system does
// not choose, such as "DejaVu Sans").

#include "app/Splash.h"
#include "app/Unit4.h"
#include "app/Version.h"
#include "platform/Application.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <cstdio>
#include <optional>

namespace {

// Lets the display draw the windows.
void Settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 700) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool Save(const QWidget& window, const QString& path)
{
    const QRect frame = window.frameGeometry();
    const QPixmap picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tagfilegen-screenshots FOLDER [FONT FAMILY]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    std::optional<ScopedFormFontFamily> font;
    QString suffix;
    if (argc > 2) {
        font.emplace(QString::fromLocal8Bit(argv[2]));
        suffix = QLatin1Char('-') + QString::fromLocal8Bit(argv[2]).toLower().replace(u' ', u'-');
    }
    Application::SetTitle(QString::fromLatin1(ApplicationTitle));

    TTAGDefaultValuesForm mainForm;
    mainForm.show();
    Settle();
    bool saved = Save(mainForm, folder.filePath(QStringLiteral("main-window%1.png").arg(suffix)));

    TSplashForm box(&mainForm);
    box.show();
    Settle();
    saved = Save(box, folder.filePath(QStringLiteral("about-box%1.png").arg(suffix))) && saved;
    return saved ? 0 : 1;
}
