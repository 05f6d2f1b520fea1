/*
 * Checks that errors thrown in handlers, clicks and start-up code end up as one message box each.
 * The fixture sets the application title and holds the dialogs object whose boxes list records
 * what was shown. Each test runs code through Application::Guarded, a connected click or
 * Application::Run and then reads that list. The parameterised suite varies the type of the thrown
 * value, while the plain tests vary the place it is thrown from.
 */
#include "AnsweringDialogs.h"

#include "platform/Application.h"
#include "platform/EventHandlers.h"
#include "platform/Exception.h"
#include "platform/LinkLabel.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

namespace {

const QString Title = QStringLiteral("TARVELO TAG File Generator Utility (version 7.0.0.2)");

class ErrorReport : public ::testing::Test {
protected:
    void SetUp() override { Application::SetTitle(Title); }
    // The size check is an ASSERT because boxes[0] does not exist in an empty list. It leaves only
    // this helper, so the calling test still runs its remaining checks.
    void ExpectOneReport(const QString& text)
    {
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].caption, Title);
        EXPECT_EQ(dialogs.boxes[0].text, text);
        EXPECT_STREQ(IconName(dialogs.boxes[0].icon), "Error");
    }
    AnsweringDialogs dialogs;
};

struct ThrownError {
    const char* name;
    std::function<void()> raise;
    QString expectedText;
};

class ErrorReportOfHandler : public ErrorReport, public ::testing::WithParamInterface<ThrownError> {};

TEST_P(ErrorReportOfHandler, ShowsTheErrorsOwnTextAndGoesOn)
{
    // This turns true only if Guarded returns normally: an exception passing through it would
    // leave the test body before the assignment.
    bool after = false;
    Application::Guarded(GetParam().raise);
    after = true;
    ExpectOneReport(GetParam().expectedText);
    EXPECT_TRUE(after);
}

// The int 42 carries no message and does not derive from std::exception, so its row expects the
// fixed text instead of one taken from the error.
INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorReportOfHandler,
    ::testing::Values(
        ThrownError{"OurException",
                    [] { throw Exception(QStringLiteral("Cannot open file \"C:\\a b\\OPCTagsList.INI\"")); },
                    QStringLiteral("Cannot open file \"C:\\a b\\OPCTagsList.INI\"")},
        ThrownError{"DerivedException", [] { throw EFCreateError(QStringLiteral("Fichier «introuvable»")); },
                    QStringLiteral("Fichier «introuvable»")},
        ThrownError{"Overflow", [] { throw EOverflow(); }, QStringLiteral("Floating point overflow")},
        ThrownError{"StandardException", [] { throw std::runtime_error("plain failure"); },
                    QStringLiteral("plain failure")},
        ThrownError{"NotAnException", [] { throw 42; }, QStringLiteral("Unknown error")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorReport, HandlerWithoutErrorShowsNothing)
{
    int runs = 0;
    Application::Guarded([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ErrorReport, ButtonClickThatThrowsIsReportedAndTheButtonKeepsWorking)
{
    QPushButton button(QStringLiteral("&Create New TAG File"));
    int clicks = 0;
    ConnectClick(&button, [&] {
        ++clicks;
        throw EFCreateError(QStringLiteral("Cannot create file \"out.csv\""));
    });
    button.click();
    ExpectOneReport(QStringLiteral("Cannot create file \"out.csv\""));
    // By now there are two boxes, so ExpectOneReport, which demands exactly one, no longer fits
    // and the size is compared directly.
    button.click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

TEST_F(ErrorReport, LinkLabelClickThatThrowsIsReported)
{
    TLinkLabel label;
    label.setText(QStringLiteral("Web: www.example.com"));
    label.resize(160, 13);
    label.onClick = [] { throw std::runtime_error("no browser"); };
    QTest::mouseClick(&label, Qt::LeftButton);
    ExpectOneReport(QStringLiteral("no browser"));
}

TEST_F(ErrorReport, ErrorEscapingStartUpIsShownAndEndsTheProgram)
{
    const int status = Application::Run([] { throw Exception(QStringLiteral("start-up failed")); });
    EXPECT_EQ(status, 1);
    ExpectOneReport(QStringLiteral("start-up failed"));
}

TEST_F(ErrorReport, StartUpWithoutErrorRunsTheMessageLoop)
{
    bool looped = false;
    const int status = Application::Run([&] {
        // The zero timer fires only once the event loop is running, so looped proves that Run
        // entered it; quit then ends the loop with status 0.
        QTimer::singleShot(0, [&] {
            looped = true;
            QCoreApplication::quit();
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(looped);
    EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
