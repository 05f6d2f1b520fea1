// Draws the programs' icon for Windows: one .ico file holding the icon at the sizes that
// Explorer, the Start menu and the title bars ask for, each size a PNG image (as .ico files
// have held them since Windows Vista).
//
//   make_windows_icon FILE SIZE...

#include "app/ProgramIcon.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
void AppendLittleEndian(QByteArray& bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_windows_icon FILE SIZE...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    std::vector<QByteArray> images;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 256) {
            std::fprintf(stderr, "make_windows_icon: not a size from 1 to 256: %s\n", argv[i]);
            return 2;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!ProgramIconImage(size).save(&buffer, "PNG")) {
            std::fprintf(stderr, "make_windows_icon: cannot draw the icon at %d pixels\n", size);
            return 1;
        }
        images.push_back(png);
        sizes.push_back(size);
    }

    // The header, one directory entry of 16 bytes per image, then the images.
    QByteArray ico;
    AppendLittleEndian(ico, 0, 2);  // reserved
    AppendLittleEndian(ico, 1, 2);  // an icon, not a cursor
    AppendLittleEndian(ico, static_cast<quint32>(images.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        ico.append(static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]));  // width; 0 stands for 256
        ico.append(static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]));  // height
        ico.append('\0');                                               // no palette
        ico.append('\0');                                               // reserved
        AppendLittleEndian(ico, 1, 2);                                  // colour planes
        AppendLittleEndian(ico, 32, 2);                                 // bits per pixel
        AppendLittleEndian(ico, static_cast<quint32>(images[i].size()), 4);
        AppendLittleEndian(ico, offset, 4);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& image : images) ico.append(image);

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        std::fprintf(stderr, "make_windows_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
