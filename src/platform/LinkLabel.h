#pragma once

#include <QLabel>
#include <functional>

// A label that acts as a link: blue text, the hand cursor, and a handler for a click.
// The handler runs guarded (see Application::Guarded).
class TLinkLabel : public QLabel {
public:
    explicit TLinkLabel(QWidget* parent = nullptr);

    std::function<void()> onClick;

    // Runs the click handler as a mouse click does.
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
