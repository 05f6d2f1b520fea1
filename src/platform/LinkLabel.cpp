/*
 * Styles a label as a link and sends a left-button release and a direct Click() through the same
 * guarded handler.
 */
#include "LinkLabel.h"

#include "Application.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::Click()
{
    if (onClick) Application::Guarded(onClick);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label, after the press was dragged away, does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}
