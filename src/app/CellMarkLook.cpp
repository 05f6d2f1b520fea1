/*
 * Paints three small icons with QPainter and picks an icon and a background colour for a byte of
 * mark bits. Both lookups test the bits from error through warning to edited, so a cell with
 * several marks gets an icon and colour that agree.
 */
#include "CellMarkLook.h"

#include "tagedit/TagGridDocument.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
constexpr int kSize = 16;

// A new QPixmap holds undefined pixels, so the fill is needed to keep the area around each shape
// see-through.
QPixmap Canvas()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon ErrorIcon()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QRectF(1, 1, kSize - 2, kSize - 2));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
    return QIcon(pixmap);
}

QIcon WarningIcon()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(8, 1);
    triangle.lineTo(15, 14.5);
    triangle.lineTo(1, 14.5);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(240, 190, 20));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 9.5));
    p.drawPoint(QPointF(8, 12.3));
    return QIcon(pixmap);
}

QIcon EditedIcon()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 80, 180), 2.5, Qt::SolidLine, Qt::RoundCap));
    // The thick stroke ends at (4, 12), where the thinner line takes over and forms the tip.
    p.drawLine(QPointF(4, 12), QPointF(12, 4));
    p.setPen(QPen(QColor(30, 80, 180), 1.2));
    p.drawLine(QPointF(2.5, 13.5), QPointF(4, 12));
    return QIcon(pixmap);
}
}  // namespace

QIcon MarkIcon(uint8_t marks)
{
    // Drawn on the first call and then reused; a QPixmap needs the QGuiApplication to exist, so
    // the icons cannot be namespace-level constants.
    static const QIcon error = ErrorIcon();
    static const QIcon warning = WarningIcon();
    static const QIcon edited = EditedIcon();
    if (marks & kErrorMark) return error;
    if (marks & kWarningMark) return warning;
    if (marks & kEditedMark) return edited;
    return {};
}

QColor MarkBackground(uint8_t marks)
{
    if (marks & kErrorMark) return {248, 208, 208};
    if (marks & kWarningMark) return {255, 240, 190};
    if (marks & kEditedMark) return {218, 232, 252};
    return {};
}
