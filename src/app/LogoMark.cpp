/*
 * Draws the mark at fixed coordinates; callers place and size it through the painter's transform,
 * and save and restore give them back their pen and hints.
 */
#include "LogoMark.h"

#include <QPainter>
#include <QPainterPath>

void PaintLogoMark(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // A gauge arc with its needle.
    const QRectF dial(4, 6, 40, 40);
    painter.setPen(QPen(QColor(0, 0, 160), 3, Qt::SolidLine, Qt::FlatCap));
    // Angles count in sixteenths of a degree, so this is the upper half circle.
    painter.drawArc(dial, 0, 180 * 16);
    painter.setPen(QPen(QColor(200, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
    // Starts at the dial's centre, (4 + 20, 6 + 20).
    painter.drawLine(QPointF(24, 26), QPointF(36, 12));

    // A trend line rising to the right.
    QPainterPath trend;
    trend.moveTo(48, 34);
    trend.lineTo(56, 28);
    trend.lineTo(62, 31);
    trend.lineTo(70, 18);
    trend.lineTo(76, 22);
    trend.lineTo(84, 8);
    painter.setPen(QPen(QColor(0, 128, 64), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(trend);

    painter.restore();
}
