/*
 * Checks the platform helpers from outside, through the Qt objects they act on: a QLineEdit that
 * gets key events, the application's override cursor, and the paths QCoreApplication reports. The
 * typing cases run through one parameterized test, which feeds its text to Type and compares the
 * text and the cursor afterwards. The override cursor and the URL opener are shared by the whole
 * process, so their tests undo each change, in TearDown or at the end of a scope.
 */
#include "platform/Application.h"
#include "platform/Cursor.h"
#include "platform/UpperCaseValidator.h"
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <stdexcept>
#include <vector>

namespace {

// QTest::keyClicks takes ASCII only; other characters arrive as a key event with their text,
// as a keyboard layout would deliver them.
void Type(QWidget* widget, const QString& text)
{
    // The loop goes by UTF-16 unit, so a character outside the Basic Multilingual Plane would
    // arrive as two key events.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

struct TypingCase {
    const char* name;
    QString before;
    int cursor;
    QString typed;
    QString expected;
    int expectedCursor;
};

class UpperCaseTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(UpperCaseTyping, LettersBecomeUpperCaseAndTheCursorStays)
{
    const TypingCase& c = GetParam();
    QLineEdit edit;
    // setValidator does not take ownership; the edit owns the validator as its parent and deletes
    // it.
    edit.setValidator(new UpperCaseValidator(&edit));
    edit.setText(c.before);
    // setText leaves the cursor at the end, so the start position has to be set after it. For "AB"
    // with the cursor at 1, typing x gives "AXB" and cursor 2.
    edit.setCursorPosition(c.cursor);
    Type(&edit, c.typed);
    EXPECT_EQ(edit.text(), c.expected);
    EXPECT_EQ(edit.cursorPosition(), c.expectedCursor);
}

// The last case guards the length: turning ß into SS would give "SSA" and push the cursor to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpperCaseTyping,
    ::testing::Values(
        TypingCase{"Letters", QString(), 0, QStringLiteral("ab"), QStringLiteral("AB"), 2},
        TypingCase{"SignsAndDigitsStay", QString(), 0, QStringLiteral("a-1_."), QStringLiteral("A-1_."), 5},
        TypingCase{"IntoTheMiddle", QStringLiteral("AB"), 1, QStringLiteral("x"), QStringLiteral("AXB"), 2},
        TypingCase{"AccentedLetter", QString(), 0, QStringLiteral("é"), QStringLiteral("É"), 1},
        TypingCase{"SharpSKeepsItsLength", QString(), 0, QStringLiteral("ßa"), QStringLiteral("ßA"), 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpperCaseValidator, TextSetByProgramIsConvertedToo)
{
    QLineEdit edit;
    edit.setValidator(new UpperCaseValidator(&edit));
    edit.setText(QStringLiteral("ab.c"));
    EXPECT_EQ(edit.text(), QStringLiteral("AB.C"));
}

class ScreenCursorTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so no hourglass reaches the next test.
    void TearDown() override { SetScreenCursor(ScreenCursor::Default); }
    static bool Busy()
    {
        // overrideCursor() is null while no override is set, hence the test before the shape is
        // read.
        return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
};

// Qt stacks override cursors and restores one per call, so after two hourglasses Default has to
// empty the stack.
TEST_F(ScreenCursorTest, DefaultTakesAwayEveryHourGlass)
{
    SetScreenCursor(ScreenCursor::HourGlass);
    SetScreenCursor(ScreenCursor::HourGlass);
    EXPECT_TRUE(Busy());
    SetScreenCursor(ScreenCursor::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ScreenCursorTest, HourGlassObjectRestoresAlsoWhenAnErrorPasses)
{
    try {
        HourGlassCursor busy;
        EXPECT_TRUE(Busy());
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    // Unwinding has destroyed the object before the handler ran.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(UrlOpenerTest, ScopedOpenerRecordsAndTheOneBeforeComesBack)
{
    std::vector<QUrl> outer;
    std::vector<QUrl> inner;
    ScopedUrlOpener outerOpener([&](const QUrl& url) {
        outer.push_back(url);
        return false;
    });
    {
        ScopedUrlOpener innerOpener([&](const QUrl& url) {
            inner.push_back(url);
            return true;
        });
        EXPECT_TRUE(OpenUrl(QUrl(QStringLiteral("https://www.example.com"))));
    }
    EXPECT_FALSE(OpenUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/a b.xls")))) << "the opener's answer";
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].toString(), QStringLiteral("https://www.example.com"));
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].toLocalFile(), QStringLiteral("/tmp/a b.xls"));
}

TEST(ApplicationPaths, ProgramFolderIsTheRunningProgramsFolderWithItsSeparator)
{
    const QString folder = Application::ProgramFolder();
    EXPECT_TRUE(folder.endsWith(QDir::separator()));
    // applicationDirPath() uses forward slashes and has no slash at its end.
    EXPECT_EQ(QDir::fromNativeSeparators(folder), QCoreApplication::applicationDirPath() + u'/');
    EXPECT_EQ(QDir::fromNativeSeparators(Application::ExeName()), QCoreApplication::applicationFilePath());
    EXPECT_TRUE(Application::ExeName().startsWith(folder));
}

TEST(ApplicationTitle, IsKeptAsSet)
{
    Application::SetTitle(QStringLiteral("TARVELO TAG File Generator Utility (version 7.0.0.2)"));
    EXPECT_EQ(Application::Title(), QStringLiteral("TARVELO TAG File Generator Utility (version 7.0.0.2)"));
}

}  // namespace
