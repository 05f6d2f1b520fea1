/*
 * Draws a groove two pixels high, a dark row over a light one; paintEvent and LineGeometry work
 * out the same row separately and must change together.
 */
#include "Bevel.h"

#include <QPainter>

TBevel::TBevel(TBevelShape shape, QWidget* parent) : QWidget(parent), shape_(shape)
{
    // Clicks go through to whatever lies under the rectangle, most of which shows nothing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect TBevel::LineGeometry() const
{
    // A BottomLine bevel 50 pixels high has its line in rows 48 and 49.
    const int y = shape_ == TBevelShape::TopLine ? 0 : height() - 2;
    return QRect(x(), this->y() + y, width(), 2);
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int y = shape_ == TBevelShape::TopLine ? 0 : height() - 2;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, y, width() - 1, y);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, y + 1, width() - 1, y + 1);
}
