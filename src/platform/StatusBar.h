#pragma once

#include <QString>
#include <QWidget>
#include <vector>

// A rectangle as the class library reports it: right and bottom lie just outside.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// One panel of a status bar.
struct TStatusPanel {
    int Width = 50;
    QString Text;
    Qt::Alignment Alignment = Qt::AlignLeft;
};

// A status bar of panels laid side by side from the left, each as wide as its Width, each with
// a sunken frame and its text; no size grip.
class TStatusBar : public QWidget {
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    // The band above the panels that belongs to the bar's own frame.
    static constexpr int TopBorder = 2;

    int PanelCount() const { return static_cast<int>(panels_.size()); }
    void AddPanel(const TStatusPanel& panel);
    const TStatusPanel& Panel(int index) const;
    void SetPanelWidth(int index, int width);
    void SetPanelText(int index, const QString& text);
    void SetPanelAlignment(int index, Qt::Alignment alignment);

    // The rectangle of a panel in the bar's own coordinates.
    TRect PanelRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TStatusPanel& At(int index);
    std::vector<TStatusPanel> panels_;
};
