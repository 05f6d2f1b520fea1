/*
 * Composes the logo on a transparent pixmap: PaintLogoMark draws the picture in its own
 * coordinates, and the letters start at x 86, where it ends.
 */
#include "Logo.h"

#include "LogoMark.h"

#include <QFont>
#include <QPainter>

QPixmap MakerLogo()
{
    QPixmap logo(134, 44);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);

    PaintLogoMark(painter);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 160));
    painter.drawText(QRect(86, 4, 46, 36), Qt::AlignCenter, QStringLiteral("MS"));
    return logo;
}
