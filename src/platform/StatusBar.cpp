/*
 * Keeps a list of panels and paints them side by side from the left. Positions are not stored:
 * PanelRect adds up the widths of the panels before the one asked for. The setters reach their
 * panel through At, which checks the index, and then schedule a repaint that paintEvent carries
 * out later.
 */
#include "StatusBar.h"

#include "Exception.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The space between a panel's frame and its text.
constexpr int TextMargin = 3;

}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {}

void TStatusBar::AddPanel(const TStatusPanel& panel)
{
    panels_.push_back(panel);
    update();
}

// The reference holds only until the next AddPanel, which may move the vector's elements.
TStatusPanel& TStatusBar::At(int index)
{
    if (index < 0 || index >= PanelCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return panels_[static_cast<std::size_t>(index)];
}

// The cast only lets const callers share the range check of At; nothing is modified.
const TStatusPanel& TStatusBar::Panel(int index) const { return const_cast<TStatusBar*>(this)->At(index); }

void TStatusBar::SetPanelWidth(int index, int width)
{
    TStatusPanel& panel = At(index);
    if (panel.Width == width) return;
    panel.Width = width;
    // The panels to the right shift as well, so the whole bar is repainted.
    update();
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    TStatusPanel& panel = At(index);
    if (panel.Text == text) return;
    panel.Text = text;
    // A new text moves no other panel, so this panel's strip is enough.
    update(QRect(PanelRect(index).Left, 0, panel.Width, height()));
}

void TStatusBar::SetPanelAlignment(int index, Qt::Alignment alignment)
{
    At(index).Alignment = alignment;
    update();
}

TRect TStatusBar::PanelRect(int index) const
{
    const TStatusPanel& panel = Panel(index);
    int left = 0;
    // With widths 50, 80 and 60, panel 2 runs from 130 to 190.
    for (int i = 0; i < index; ++i) left += panels_[static_cast<std::size_t>(i)].Width;
    return {left, TopBorder, left + panel.Width, height()};
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < PanelCount(); ++i) {
        const TRect r = PanelRect(i);
        const QRect frame(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        QStyleOptionFrame option;
        option.initFrom(this);
        option.rect = frame;
        option.lineWidth = 1;
        option.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &option, &painter, this);
        const TStatusPanel& panel = panels_[static_cast<std::size_t>(i)];
        const QRect textRect = frame.adjusted(TextMargin, 1, -TextMargin, -1);
        const QString text = fontMetrics().elidedText(panel.Text, Qt::ElideRight, textRect.width());
        painter.drawText(textRect, static_cast<int>(panel.Alignment | Qt::AlignVCenter), text);
    }
}
