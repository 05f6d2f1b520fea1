#include "ButtonKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>

namespace {
bool IsEnter(const QKeyEvent& key)
{
    // The keypad's Enter comes with the keypad modifier; any other modifier makes another key.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
}  // namespace

ButtonKeys::ButtonKeys(QObject* parent, const std::vector<QAbstractButton*>& buttonsInWindowOrder) : QObject(parent)
{
    for (QAbstractButton* button : buttonsInWindowOrder) {
        buttons_.emplace_back(button);
        button->installEventFilter(this);
    }
}

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button) return false;
    if (event->type() == QEvent::KeyPress && IsEnter(*static_cast<QKeyEvent*>(event))) {
        button->click();
        return true;
    }
    if (event->type() == QEvent::Shortcut) {
        // Qt sends the mnemonic to one of the buttons that carry it and, when several do, only
        // moves the focus: the first of them in the window's order is clicked instead.
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        for (const QPointer<QAbstractButton>& owner : buttons_) {
            if (!owner || !owner->isEnabled() || !owner->isVisible()) continue;
            if (QKeySequence::mnemonic(owner->text()) != key) continue;
            owner->click();
            return true;
        }
    }
    return false;
}
