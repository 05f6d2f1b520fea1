#pragma once

#include "UserInterface.h"

#include <QColor>
#include <QWidget>

// A horizontal bar gauge: a bar in ForeColor on BackColor, filled in proportion to where
// Progress stands between MinValue and MaxValue, with the percentage in the middle when
// ShowText is on. It repaints only when what it shows changes: a command may step Progress
// tens of thousands of times while the bar moves a few pixels.
class TCGauge : public QWidget, public Gauge {
public:
    enum class TBorderStyle { None, Single };

    explicit TCGauge(QWidget* parent = nullptr);

    int MinValue() const { return minValue_; }
    void SetMinValue(int value);
    int MaxValue() const override { return maxValue_; }
    // Throws Exception when the value lies below MinValue.
    void SetMaxValue(int value) override;
    int Progress() const override { return progress_; }
    // Values outside MinValue..MaxValue are taken as the nearer end.
    void SetProgress(int value) override;
    bool ShowText() const override { return showText_; }
    void SetShowText(bool show) override;
    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& color);
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& color);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);

    // The whole percent done, rounded down.
    int PercentDone() const;
    // How many pixels of the bar are filled.
    int FilledWidth() const;
    // How many repaints the gauge has asked for since it was made.
    int RepaintRequests() const { return repaintRequests_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Look {
        int filledWidth;
        int percent;
        bool operator==(const Look&) const = default;
    };
    QRect BarRect() const;
    Look CurrentLook() const;
    void Repaint();
    // Repaints when the look differs from what was last painted or asked for.
    void RepaintIfChanged();

    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    bool showText_ = true;
    QColor foreColor_ = Qt::black;
    QColor backColor_ = Qt::white;
    TBorderStyle borderStyle_ = TBorderStyle::Single;
    Look shown_{0, 0};
    int repaintRequests_ = 0;
};
