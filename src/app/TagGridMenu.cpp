/*
 * Builds the grid's context menu from a set of functions, one for each entry. The constructor
 * moves each function out of `work` into Add, which ties it to the action's triggered signal, so
 * the menu knows nothing of the grid itself.
 */
#include "TagGridMenu.h"

#include <QAction>

TagGridMenu::TagGridMenu(QWidget* parent, Work work) : QMenu(parent)
{
    setObjectName(QStringLiteral("gridMenu"));
    Add("cutAction", QStringLiteral("Cu&t"), QKeySequence::Cut, std::move(work.cut));
    Add("copyAction", QStringLiteral("&Copy"), QKeySequence::Copy, std::move(work.copy));
    Add("copyWithHeadersAction", QStringLiteral("Copy with &Headers"),
        QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_C), std::move(work.copyWithHeaders));
    Add("pasteAction", QStringLiteral("&Paste"), QKeySequence::Paste, std::move(work.paste));
    Add("deleteAction", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete), std::move(work.deleteCells));
    addSeparator();
    Add("setValueAction", QStringLiteral("Set &Value..."), {}, std::move(work.setValue));
    Add("defaultAction", QStringLiteral("&Back to Default"), {}, std::move(work.backToDefault));
    addSeparator();
    Add("goToCellAction", QStringLiteral("&Go to Cell..."), QKeySequence(Qt::ControlModifier | Qt::Key_G),
        std::move(work.goToCell));
}

QAction* TagGridMenu::Add(const char* name, const QString& text, const QKeySequence& keys, std::function<void()> work)
{
    QAction* action = addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    // The keys are the grid's and the window's: the menu only names them.
    action->setShortcut(keys);
    // With this context a key counts only while the menu has the focus, so it does not compete
    // with the same key in the grid.
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, [work = std::move(work)] {
        // An entry given no function does nothing; calling an empty std::function would throw.
        if (work) work();
    });
    return action;
}
