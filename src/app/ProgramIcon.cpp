/*
 * Draws the icon once in canvas units and scales that drawing to each pixel size, so all sizes
 * show the same picture.
 */
#include "ProgramIcon.h"

#include "LogoMark.h"

#include <QPainter>
#include <QPixmap>

void PaintProgramIcon(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A light tile, so that the picture shows on dark panels as on light ones.
    const QRectF tile(16, 16, kProgramIconCanvas - 32, kProgramIconCanvas - 32);
    painter.setPen(QPen(QColor(170, 170, 170), 4));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRoundedRect(tile, 32, 32);

    const double markWidth = kLogoMarkRight - kLogoMarkLeft;
    const double markHeight = kLogoMarkBottom - kLogoMarkTop;
    // Leaves 20 units free on each side; the mark is 84 wide and 32 high, so its width sets the
    // limit.
    const double scale = (tile.width() - 40) / markWidth;
    painter.translate(kProgramIconCanvas / 2.0, kProgramIconCanvas / 2.0);
    painter.scale(scale, scale);
    // The last transform applies first: the mark's centre (44, 20) moves to the origin, is scaled
    // there, then goes to the canvas's middle.
    painter.translate(-kLogoMarkLeft - markWidth / 2, -kLogoMarkTop - markHeight / 2);
    PaintLogoMark(painter);
    painter.restore();
}

QImage ProgramIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(double(size) / kProgramIconCanvas, double(size) / kProgramIconCanvas);
    PaintProgramIcon(painter);
    return image;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    return icon;
}
