#pragma once

#include <QMenu>
#include <functional>

// The grid's right-click menu, with the keys of its work beside each entry: Cut, Copy, Copy
// with Headers, Paste, Delete, Set Value..., Back to Default and Go to Cell.... Each entry calls
// the window's work.
class TagGridMenu : public QMenu {
public:
    struct Work {
        std::function<void()> cut;
        std::function<void()> copy;
        std::function<void()> copyWithHeaders;
        std::function<void()> paste;
        std::function<void()> deleteCells;
        std::function<void()> setValue;
        std::function<void()> backToDefault;
        std::function<void()> goToCell;
    };

    TagGridMenu(QWidget* parent, Work work);

private:
    QAction* Add(const char* name, const QString& text, const QKeySequence& keys, std::function<void()> work);
};
