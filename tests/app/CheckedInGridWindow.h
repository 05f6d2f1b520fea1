#pragma once

#include "platform/AnsweringDialogs.h"

#include "app/TagGridWindow.h"
#include "app/Unit4.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

// Clicks the main window's check button for the TAG file at path (the open dialog answered with
// it) and runs work while the grid window shows: the command lets events be handled while it
// reads, so a timer waits for the window. The window is made active first (its shortcuts need
// it) and is closed after work, its changes dropped, unless work closed it. Fails the test when
// the window does not show.
inline void CheckedInGridWindow(TTAGDefaultValuesForm& form, AnsweringDialogs& dialogs, const QString& path,
                                const std::function<void(TagGridWindow&)>& work)
{
    dialogs.openAnswers = {path};
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = form.findChild<TagGridWindow*>(QStringLiteral("TagGridWindow"));
        if (!window || !window->isVisible()) return;
        poll.stop();
        shown = true;
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        work(*window);
        if (window->isVisible()) {
            dialogs.saveChangesAnswers.push_back(SaveChangesAnswer::Discard);
            window->closeButton->click();
        }
    });
    poll.start(0);
    form.CheckTagFileButton->click();
    EXPECT_TRUE(shown) << "the grid window did not show";
}
