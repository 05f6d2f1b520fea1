/*
 * Turns a progress value into a whole percent, the percent into a filled width, and paints both.
 * The setters keep the minimum, progress and maximum in order, then compare the resulting look
 * with the one last painted or asked for, and request a repaint only if a visible part differs.
 * Changes of colour, border or text setting skip that comparison, as the look does not record
 * them.
 */
#include "CGauge.h"

#include "Exception.h"

#include <QPainter>
#include <algorithm>
#include <climits>

TCGauge::TCGauge(QWidget* parent) : QWidget(parent) { shown_ = CurrentLook(); }

void TCGauge::SetMinValue(int value)
{
    if (value == minValue_) return;
    if (value > maxValue_)
        throw Exception(QStringLiteral("Value must be between %1 and %2").arg(INT_MIN).arg(maxValue_ - 1));
    minValue_ = value;
    // Progress is pulled up to the new minimum, which keeps it in range for PercentDone.
    progress_ = std::max(progress_, value);
    RepaintIfChanged();
}

void TCGauge::SetMaxValue(int value)
{
    if (value == maxValue_) return;
    if (value < minValue_)
        throw Exception(QStringLiteral("Value must be between %1 and %2").arg(minValue_ + 1).arg(INT_MAX));
    maxValue_ = value;
    progress_ = std::min(progress_, value);
    RepaintIfChanged();
}

void TCGauge::SetProgress(int value)
{
    // std::clamp needs its bounds in order, which both range setters ensure by throwing before
    // they store anything.
    progress_ = std::clamp(value, minValue_, maxValue_);
    RepaintIfChanged();
}

void TCGauge::SetShowText(bool show)
{
    if (show == showText_) return;
    showText_ = show;
    Repaint();
}

void TCGauge::SetForeColor(const QColor& color)
{
    if (color == foreColor_) return;
    foreColor_ = color;
    Repaint();
}

void TCGauge::SetBackColor(const QColor& color)
{
    if (color == backColor_) return;
    backColor_ = color;
    Repaint();
}

void TCGauge::SetBorderStyle(TBorderStyle style)
{
    if (style == borderStyle_) return;
    borderStyle_ = style;
    Repaint();
}

int TCGauge::PercentDone() const
{
    // Widened before subtracting: a range from INT_MIN to INT_MAX, or a progress times 100, does
    // not fit an int.
    const long long range = static_cast<long long>(maxValue_) - minValue_;
    // Equal ends are allowed, and would otherwise divide by zero.
    if (range == 0) return 0;
    return static_cast<int>((static_cast<long long>(progress_) - minValue_) * 100 / range);
}

QRect TCGauge::BarRect() const { return borderStyle_ == TBorderStyle::Single ? rect().adjusted(1, 1, -1, -1) : rect(); }

// Worked out from the whole percent, so the bar moves in steps of one percent: a bar 60 pixels
// wide at 33 percent fills 19.
int TCGauge::FilledWidth() const { return std::max(0, BarRect().width()) * PercentDone() / 100; }

TCGauge::Look TCGauge::CurrentLook() const { return {FilledWidth(), PercentDone()}; }

void TCGauge::Repaint()
{
    // Recorded at the request, not at the painting, so that further steps with the same look ask
    // for nothing more.
    shown_ = CurrentLook();
    ++repaintRequests_;
    update();
}

void TCGauge::RepaintIfChanged()
{
    const Look look = CurrentLook();
    // The percentage text only shows when ShowText is on; the filled part always shows.
    if (look.filledWidth == shown_.filledWidth && (!showText_ || look.percent == shown_.percent)) return;
    Repaint();
}

void TCGauge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    shown_ = CurrentLook();  // Qt repaints a resized widget by itself
}

void TCGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    shown_ = CurrentLook();
    if (borderStyle_ == TBorderStyle::Single) {
        painter.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom edges just outside the given rectangle, hence
        // one less each way.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const QRect bar = BarRect();
    const QRect filled(bar.left(), bar.top(), shown_.filledWidth, bar.height());
    const QRect empty(bar.left() + shown_.filledWidth, bar.top(), bar.width() - shown_.filledWidth, bar.height());
    painter.fillRect(filled, foreColor_);
    painter.fillRect(empty, backColor_);
    if (!showText_) return;
    // The text takes the other part's colour, so it reads on both.
    const QString text = QStringLiteral("%1%").arg(shown_.percent);
    // The same text is drawn twice in the same place, each time clipped to one part, so a digit
    // across the boundary changes colour there.
    painter.setClipRect(empty);
    painter.setPen(foreColor_);
    painter.drawText(bar, Qt::AlignCenter, text);
    painter.setClipRect(filled);
    painter.setPen(backColor_);
    painter.drawText(bar, Qt::AlignCenter, text);
}
