// Draws the programs' icon from the logo's picture: the scalable SVG and the PNGs of the sizes
// the desktop asks for, each into <folder>/<size>/<name>.<ext> as the icon theme lays them out.
//
//   make_icons FOLDER NAME SIZE...

#include "app/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>
#include <cstdlib>

namespace {
bool MakeFolder(const QString& path)
{
    if (QDir().mkpath(path)) return true;
    std::fprintf(stderr, "make_icons: cannot make %s\n", qPrintable(path));
    return false;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons FOLDER NAME SIZE...\n");
        return 2;
    }
    // The SVG writer asks for the painter's font, which needs a GUI application; the build has
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    if (!MakeFolder(folder + QStringLiteral("/scalable"))) return 1;
    QSvgGenerator svg;
    svg.setFileName(folder + QStringLiteral("/scalable/") + name + QStringLiteral(".svg"));
    svg.setSize(QSize(kProgramIconCanvas, kProgramIconCanvas));
    svg.setViewBox(QRect(0, 0, kProgramIconCanvas, kProgramIconCanvas));
    svg.setTitle(name);
    {
        QPainter painter;
        if (!painter.begin(&svg)) {
            std::fprintf(stderr, "make_icons: cannot write the SVG icon\n");
            return 1;
        }
        PaintProgramIcon(painter);
    }

    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "make_icons: not a size: %s\n", argv[i]);
            return 2;
        }
        const QString sizeFolder = folder + QStringLiteral("/%1x%1").arg(size);
        if (!MakeFolder(sizeFolder)) return 1;
        const QImage image = ProgramIconImage(size);
        const QString path = sizeFolder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
