/*
 * Checks an about box and the links in it, then the button that opens it and the icon both windows
 * carry. Most tests run on a fixture that builds a fresh box and replaces the desktop with a
 * recording function: a click on a link reaches that function, which notes the address and the
 * cursor and gives the answer the test has chosen. The modal test works through a global form
 * pointer and a timer queued beforehand. The icon test compares pixels with pictures the build has
 * drawn, so it needs the build directory in its environment.
 */
#include "platform/AnsweringDialogs.h"

#include "app/ContactAddresses.h"
#include "app/Splash.h"
#include "app/Unit4.h"
#include "platform/Application.h"
#include "platform/Bevel.h"
#include "platform/LinkLabel.h"
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// The order of the members matters. The opener's lambda works on the three members above it, so
// they are built before it and outlive it, and the box comes last so that it is destroyed first,
// while the opener is still there.
class AboutBox : public ::testing::Test {
protected:
    // Override cursors form a stack for the whole application, and each restore pops one entry.
    // Emptying it here keeps a wait cursor left by one test from showing up in the next test's
    // cursor checks.
    ~AboutBox() override
    {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
    AnsweringDialogs dialogs;
    std::vector<QString> opened;
    std::vector<bool> busyWhileOpening;
    bool desktopOpens = true;  // the desktop's answer: a mail program and a browser are set up
    ScopedUrlOpener opener{[this](const QUrl& url) {
        opened.push_back(url.toString());
        // The cursor has to be read during the call, because the tests expect it to be gone again
        // once the click returns. Without an override cursor the pointer is null and the entry is
        // false.
        busyWhileOpening.push_back(QGuiApplication::overrideCursor() &&
                                   QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
        return desktopOpens;
    }};
    TSplashForm box;
};

struct AboutControl {
    const char* name;
    // The designed rectangle, not the expected one: its height is not compared, and its width
    // matters only for Label7, whose right end is worked out from it.
    QRect place;
    QString text;
    QString family;  // empty: the form's
    int pixelSize;
    bool bold;
};

class AboutBoxControls : public AboutBox, public ::testing::WithParamInterface<AboutControl> {};

TEST_P(AboutBoxControls, PlaceTextAndFont)
{
    const AboutControl& c = GetParam();
    // Looks the label up by object name, so the name in a table row must equal it exactly. A miss
    // ends the test before the pointer is used.
    auto* label = box.findChild<QLabel*>(QString::fromLatin1(c.name));
    ASSERT_NE(label, nullptr);
    // Sized to its caption; its top stays, and its left but for the two labels that make room.
    EXPECT_EQ(label->size(), label->sizeHint());
    EXPECT_EQ(label->y(), c.place.y());
    const std::string_view name = c.name;
    // QRect::right() is the last pixel inside, hence the + 1. If Label2 starts at 8 and grows to
    // 100 wide, its right is 107 and Label6 moves from 96 to 108; a narrower Label2 leaves it at
    // 96. Label7 is designed to end before 237 + 98 = 335: at 110 wide it starts at 225, while at
    // 90 wide the smaller value, 237, wins.
    if (name == "Label6")
        EXPECT_EQ(label->x(), std::max(c.place.x(), box.Label2->geometry().right() + 1))
            << "just after the product name";
    else if (name == "Label7")
        EXPECT_EQ(label->x(), std::min(c.place.x(), c.place.right() + 1 - label->width())) << "its right end stays";
    else
        EXPECT_EQ(label->x(), c.place.x());
    EXPECT_EQ(label->text(), c.text);
    EXPECT_EQ(label->font().family(), c.family.isEmpty() ? box.font().family() : c.family);
    EXPECT_EQ(label->font().pixelSize(), c.pixelSize);
    EXPECT_EQ(label->font().bold(), c.bold);
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
}

const QString Mail = QString::fromLatin1(ContactMailAddress);
const QString Web = QString::fromLatin1(WebsiteAddress);

// Each row becomes a test of its own with a new box, named after the label, so the names must be
// unique and hold only letters, digits and underscores. Label8 shows just the host of the web
// address, although a click on it opens the whole address.
INSTANTIATE_TEST_SUITE_P(
    Controls, AboutBoxControls,
    ::testing::Values(
        AboutControl{"Label2", {8, 16, 94, 20}, QStringLiteral("TARVELO "), {}, 16, true},
        AboutControl{"Label6", {96, 8, 13, 12}, QStringLiteral("TM"), QStringLiteral("Times New Roman"), 9, false},
        AboutControl{"Label3", {8, 40, 148, 13}, QStringLiteral("Control Performance Monitoring"), {}, 11, false},
        AboutControl{"Label5", {8, 56, 144, 13}, QStringLiteral("Version 7.0.0.2 (Delvara-Nord)"), {}, 11, false},
        AboutControl{"UserNameLabel",
                     {8, 75, 308, 13},
                     QStringLiteral("TARVELO TAG File Generator Utility (version 7.0.0.2)"),
                     {},
                     11,
                     true},
        AboutControl{"Label4", {8, 102, 47, 13}, QStringLiteral("Copyright"), {}, 11, false},
        AboutControl{
            "Label1", {7, 118, 171, 18}, QStringLiteral("Morvane Solutions LLC"), QStringLiteral("Arial"), 15, true},
        AboutControl{
            "Label7", {237, 121, 98, 14}, QStringLiteral("All rights reserved."), QStringLiteral("Arial"), 11, false},
        AboutControl{"Label31", {8, 144, 163, 13}, QStringLiteral("Email: ") + Mail, {}, 11, false},
        AboutControl{"Label8", {8, 160, 160, 13}, QStringLiteral("Web: ") + QUrl(Web).host(), {}, 11, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutBox, FormCaptionSizeAndFrame)
{
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About TARVELO TAG File Generator Utility (version 7.0.0.2)"));
    EXPECT_EQ(box.size(), QSize(338, 280));
    // Equal minimum and maximum sizes are what make the box impossible to resize.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_TRUE(box.isModal());
    const Qt::WindowFlags flags = box.windowFlags();
    // Without a system menu the title bar carries no buttons, not even the help button.
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(box.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(box.font().pixelSize(), 11);
}

TEST_F(AboutBox, LogoLinesMemoAndButton)
{
    ASSERT_NE(box.Image1->pixmap().isNull(), true);
    EXPECT_EQ(box.Image1->pixmap().size(), QSize(134, 44));
    EXPECT_EQ(box.Image1->geometry(), QRect(199, 7, 134, 44));
    // The pixmap is exactly as large as the label, so scaling the contents does not distort it.
    EXPECT_TRUE(box.Image1->hasScaledContents());

    EXPECT_EQ(box.Bevel3->geometry(), QRect(8, 96, 325, 6));
    EXPECT_EQ(box.Bevel4->geometry(), QRect(8, 139, 325, 6));
    EXPECT_EQ(box.Bevel2->geometry(), QRect(8, 178, 325, 7));
    EXPECT_EQ(box.Bevel1->geometry(), QRect(8, 232, 325, 12));
    // Both frames overlap Memo1, which covers rows 181 to 238: Bevel2 covers 178 to 184 and Bevel1
    // covers 232 to 243. The shapes expected here name the edges that lie outside the memo, at 178
    // and 243.
    EXPECT_EQ(box.Bevel1->Shape(), TBevel::TBevelShape::BottomLine);
    EXPECT_EQ(box.Bevel2->Shape(), TBevel::TBevelShape::TopLine);

    EXPECT_EQ(box.Memo1->geometry(), QRect(8, 181, 322, 58));
    EXPECT_TRUE(box.Memo1->isReadOnly());
    EXPECT_EQ(box.Memo1->frameShape(), QFrame::NoFrame);
    // Blocks are paragraphs, so lines that come from wrapping do not count.
    EXPECT_EQ(box.Memo1->document()->blockCount(), 4);
    // The viewport is the widget under the mouse in a text edit, so the cursor is checked there
    // and not on the memo itself.
    EXPECT_EQ(box.Memo1->viewport()->cursor().shape(), Qt::ArrowCursor);

    EXPECT_EQ(box.OKBtn->geometry(), QRect(260, 250, 71, 25));
    EXPECT_EQ(box.OKBtn->text(), QStringLiteral("&Continue"));
    EXPECT_TRUE(box.OKBtn->isDefault());
    QStringList order;
    QWidget* widget = box.OKBtn;
    // The focus chain is a ring through all the widgets of the window. Testing the end condition
    // last lets the walk start at OKBtn, include it, and stop on coming round to it again.
    do {
        if (widget->focusPolicy() & Qt::TabFocus) order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != box.OKBtn);
    EXPECT_EQ(order, QStringList({"OKBtn", "Memo1"})) << "the labels, lines and the picture take no focus";
}

TEST_F(AboutBox, LinksAreBlueWithTheHandCursorAndTheirHints)
{
    for (TLinkLabel* link : {box.Label31, box.Label8}) {
        SCOPED_TRACE(link->objectName().toStdString());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(box.Label31->toolTip(), QStringLiteral("Send e-mail"));
    EXPECT_EQ(box.Label8->toolTip(), QStringLiteral("Visit Website"));
    EXPECT_EQ(box.UserNameLabel->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

TEST_F(AboutBox, OpensWithTheFocusOnContinueAndContinueHidesIt)
{
    box.show();
    EXPECT_TRUE(box.isVisible());
    // Asks the box for its own focus child, which is known even when the window system has not
    // made the window active.
    EXPECT_EQ(box.focusWidget(), box.OKBtn);
    box.OKBtn->click();
    EXPECT_FALSE(box.isVisible());
    box.show();
    EXPECT_EQ(box.focusWidget(), box.OKBtn);
}

TEST_F(AboutBox, EachLinkClickHandsItsLinkToTheDesktopAgain)
{
    box.show();
    QTest::mouseClick(box.Label31, Qt::LeftButton);
    QTest::mouseClick(box.Label8, Qt::LeftButton);
    // The repeated click shows that a link still works after it has been used.
    QTest::mouseClick(box.Label31, Qt::LeftButton);
    // QUrl::toString() gives spaces back as spaces, so the expected subject is written without
    // percent codes.
    const QString mail =
        QStringLiteral("mailto:") + Mail + QStringLiteral("?subject=TarveloOPC TAG File Generator Utility");
    EXPECT_EQ(opened, std::vector<QString>({mail, Web, mail}));
    EXPECT_EQ(busyWhileOpening, std::vector<bool>({true, true, true}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(box.isVisible()) << "the box stays open";
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(AboutBox, ALinkWithoutAProgramSetUpForItSaysSoAndTheBoxStays)
{
    box.show();
    // The lambda reads this member at each call, so changing it after the box is built still
    // affects the clicks below.
    desktopOpens = false;
    QTest::mouseClick(box.Label31, Qt::LeftButton);
    QTest::mouseClick(box.Label8, Qt::LeftButton);
    const QString mail =
        QStringLiteral("mailto:") + Mail + QStringLiteral("?subject=TarveloOPC TAG File Generator Utility");
    // Must stop the test on a wrong count, since the entries are indexed next.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("No program is set up to open\n") + mail);
    EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("No program is set up to open\n") + Web);
    for (const auto& message : dialogs.boxes) {
        EXPECT_EQ(message.caption, Application::Title());
        EXPECT_STREQ(IconName(message.icon), "None");
    }
    // The opener was asked both times under the wait cursor, and a refusal must not leave that
    // cursor behind.
    EXPECT_EQ(busyWhileOpening, std::vector<bool>({true, true}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(box.isVisible());
}

TEST(AboutButton, ShowsTheAboutBoxModally)
{
    TTAGDefaultValuesForm form;
    TSplashForm box(&form);
    // The global is pointed at the local box before the click and cleared before the box goes out
    // of scope, so it never dangles. The box is declared after its parent form and so destroyed
    // first, which keeps the form from deleting an object on the stack.
    SplashForm = &box;
    bool shownModal = false;
    // Queued before the click, because a modal box holds the click until it is closed. The timer
    // fires inside the box's event loop, notes the state and presses Continue, which lets the
    // click return. If it never fires in there, shownModal stays false and the test fails.
    QTimer::singleShot(0, [&] {
        shownModal = box.isVisible() && QApplication::activeModalWidget() == &box;
        box.OKBtn->click();
    });
    form.Button3->click();
    SplashForm = nullptr;
    EXPECT_TRUE(shownModal);
    EXPECT_FALSE(box.isVisible());
}

#ifdef _WIN32
// The picture the programs carry for Explorer and the Start menu, drawn by the build: the image
// of that size in the .ico file.
QImage ShippedIcon(int size)
{
    QImageReader reader(qEnvironmentVariable("TFG_BINARY_DIR") + QStringLiteral("/packaging/windows/tagfilegen.ico"));
    // An .ico file holds several pictures, so each is read until the width fits. A missing file or
    // size gives a null image, which the caller checks for.
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
        if (QImage image = reader.read(); image.width() == size) return image;
    return {};
}
#else
// The picture the package installs for the menu entry, drawn by the build.
QImage ShippedIcon(int size)
{
    // Both %1 marks take the same number, so 48 gives the folder 48x48. TFG_APP_ID must be a
    // string literal, as it is joined to ".png" at compile time.
    return QImage(qEnvironmentVariable("TFG_BINARY_DIR") + QStringLiteral("/packaging/icons/%1x%1/").arg(size) +
                  QStringLiteral(TFG_APP_ID ".png"));
}
#endif

// Largest difference of a colour channel between two pictures of one size, both premultiplied
// (the PNG stores the straight colours, so a round trip may move a channel by one).
int LargestDifference(const QImage& a, const QImage& b)
{
    // Premultiplying turns the colour of fully transparent pixels into zero, so colours nobody can
    // see do not count as a difference.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    // The bounds come from the first picture alone, so the caller must have compared the sizes.
    // Two null images would give 0, a perfect match, which is why the caller also rules out a null
    // one.
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

TEST(WindowIcon, BothWindowsCarryTheIconThePackageShips)
{
    TTAGDefaultValuesForm form;
    TSplashForm box(&form);
    for (const QWidget* window : {static_cast<const QWidget*>(&form), static_cast<const QWidget*>(&box)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        for (const int size : {48, 128}) {
            const QImage shipped = ShippedIcon(size);
            ASSERT_FALSE(shipped.isNull()) << "the build draws the package's icons before the tests run";
            const QImage shown = window->windowIcon().pixmap(size).toImage();
            ASSERT_EQ(shown.size(), shipped.size());
            // Allows the one step of rounding per channel; a picture scaled from another size
            // would normally differ by more.
            EXPECT_LE(LargestDifference(shown, shipped), 1) << size << " pixels";
        }
        // Title bars and task bars ask for small sizes: drawn for them, not scaled down.
        EXPECT_TRUE(window->windowIcon().availableSizes().contains(QSize(16, 16)));
    }
}

}  // namespace
