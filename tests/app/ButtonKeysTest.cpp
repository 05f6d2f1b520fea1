// The keys a desktop user brings to the windows' buttons, pressed on the offscreen windows:
// Enter and Space click the focused button, Alt with a caption's marked letter clicks the first
// button in the window's order that carries it; while a command runs, an Enter finds no button.

#include "platform/AnsweringDialogs.h"

#include "app/Splash.h"
#include "app/Unit4.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <ostream>

namespace {

// Makes the window the active one, as the user's click on it would: Qt gives shortcuts only to
// the active window.
void Activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

struct KeyCase {
    const char* name;
    const char* focused;  // the control that has the focus
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* clicked;  // the button clicked; empty: none
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MainWindowKeys : public ::testing::TestWithParam<KeyCase> {
protected:
    AnsweringDialogs dialogs;  // the edit-defaults command's message, should it run
};

TEST_P(MainWindowKeys, ClickTheButtonADesktopUserExpects)
{
    const KeyCase& c = GetParam();
    TTAGDefaultValuesForm form;
    form.onCreate = [] {};
    form.onUpdate = [] {};
    form.onCheck = [] {};
    form.onTagListFromServer = [] {};
    QStringList clicked;
    for (QPushButton* button : form.findChildren<QPushButton*>())
        QObject::connect(button, &QPushButton::clicked, [&clicked, button] { clicked << button->objectName(); });
    Activate(&form);
    auto* focused = form.findChild<QWidget*>(QString::fromLatin1(c.focused));
    ASSERT_NE(focused, nullptr);
    focused->setFocus();

    QTest::keyClick(focused, c.key, c.modifiers);

    const QStringList expected = *c.clicked ? QStringList{QString::fromLatin1(c.clicked)} : QStringList{};
    EXPECT_EQ(clicked, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MainWindowKeys,
    ::testing::Values(KeyCase{"EnterOnEdit", "Button1", Qt::Key_Return, Qt::NoModifier, "Button1"},
                      KeyCase{"EnterOnCreate", "Button2", Qt::Key_Return, Qt::NoModifier, "Button2"},
                      KeyCase{"EnterOnUpdate", "UpdateTagFileButton", Qt::Key_Return, Qt::NoModifier,
                              "UpdateTagFileButton"},
                      KeyCase{"EnterOnAbout", "Button3", Qt::Key_Return, Qt::NoModifier, "Button3"},
                      KeyCase{"EnterOnClose", "Button4", Qt::Key_Return, Qt::NoModifier, "Button4"},
                      KeyCase{"KeypadEnterOnCreate", "Button2", Qt::Key_Enter, Qt::KeypadModifier, "Button2"},
                      KeyCase{"ShiftEnterIsAnotherKey", "Button2", Qt::Key_Return, Qt::ShiftModifier, ""},
                      KeyCase{"EnterInTheSeparatorField", "TagNameSeparatorEdit", Qt::Key_Return, Qt::NoModifier, ""},
                      KeyCase{"SpaceOnCreate", "Button2", Qt::Key_Space, Qt::NoModifier, "Button2"},
                      KeyCase{"SpaceOnClose", "Button4", Qt::Key_Space, Qt::NoModifier, "Button4"},
                      KeyCase{"AltE", "TagNameSeparatorEdit", Qt::Key_E, Qt::AltModifier, "Button1"},
                      // "&Create New TAG File" and "&Close" both carry C: the first in the window's order wins.
                      KeyCase{"AltCIsCreateNotClose", "TagNameSeparatorEdit", Qt::Key_C, Qt::AltModifier, "Button2"},
                      KeyCase{"AltCFromClose", "Button4", Qt::Key_C, Qt::AltModifier, "Button2"},
                      KeyCase{"AltU", "Button1", Qt::Key_U, Qt::AltModifier, "UpdateTagFileButton"},
                      KeyCase{"AltA", "Button1", Qt::Key_A, Qt::AltModifier, "Button3"},
                      KeyCase{"AltK", "Button1", Qt::Key_K, Qt::AltModifier, "CheckTagFileButton"},
                      KeyCase{"AltO", "Button1", Qt::Key_O, Qt::AltModifier, "OpenTagFileButton"},
                      KeyCase{"AltT", "Button1", Qt::Key_T, Qt::AltModifier, "TagListFromServerButton"},
                      KeyCase{"AltOfNoCaption", "Button1", Qt::Key_X, Qt::AltModifier, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AboutBoxKeys, EnterSpaceAndAltCCloseTheBoxWithContinueItsDefaultButton)
{
    const struct {
        const char* name;
        bool onMemo;  // the focus on the warning text instead of "&Continue"
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"Enter", false, Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", false, Qt::Key_Enter, Qt::KeypadModifier},
        {"Space", false, Qt::Key_Space, Qt::NoModifier},
        {"Alt+C", false, Qt::Key_C, Qt::AltModifier},
        {"Enter on the warning text", true, Qt::Key_Return, Qt::NoModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTAGDefaultValuesForm form;
        TSplashForm box(&form);
        EXPECT_TRUE(box.OKBtn->isDefault());
        box.open();
        Activate(&box);
        EXPECT_EQ(QApplication::focusWidget(), box.OKBtn) << "the box opens with the focus on \"&Continue\"";
        if (c.onMemo) box.Memo1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result(), QDialog::Accepted);
    }
}

TEST(MainWindowRun, AnEnterDuringARunClicksNothingAndTheFocusComesBackAfterIt)
{
    const struct {
        const char* name;
        const char* button;  // the command's button, focused and pressed with Enter
        bool throws;         // the command ends with an error for the default report
        bool clickClose;     // Close is clicked during the run
    } cases[] = {
        {"create ends", "Button2", false, false},
        {"create ends with an error", "Button2", true, false},
        {"update ends", "UpdateTagFileButton", false, false},
        {"Close clicked during the run", "Button2", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringDialogs dialogs;
        TTAGDefaultValuesForm form;
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(c.button));
        int runs = 0;
        QWidget* focusDuring = nullptr;
        const auto command = [&] {
            ++runs;
            focusDuring = QApplication::focusWidget();
            // An impatient Enter: the focus is on no button, so it clicks none.
            QTest::keyClick(focusDuring ? focusDuring : &form, Qt::Key_Return);
            if (c.clickClose) form.Button4->click();
            if (c.throws) throw EFCreateError(QStringLiteral("Cannot create file \"/x/out.csv\""));
        };
        form.onCreate = command;
        form.onUpdate = command;
        Activate(&form);
        button->setFocus();

        QTest::keyClick(button, Qt::Key_Return);

        EXPECT_EQ(runs, 1);
        EXPECT_NE(focusDuring, form.Button4) << "Close never takes the focus from a disabled button";
        EXPECT_EQ(QApplication::focusWidget(), button);
        EXPECT_EQ(dialogs.boxes.size(), c.throws ? 1u : 0u);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.isVisible(), !c.clickClose) << "Close works during a run: the window closes after it";
    }
}

}  // namespace
