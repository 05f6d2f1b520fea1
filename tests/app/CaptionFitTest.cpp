// Every caption of both windows fits its control, every line of their memos shows whole, and no
// two visible controls of one parent overlap, under the fonts that stand in for the forms' fonts and under DejaVu Sans,
// the only font of a fresh system. The font files are loaded by path and every font of the forms is made that family,
// so the system's font choices play no part.

#include "platform/AnsweringDialogs.h"

#include "app/Splash.h"
#include "app/Unit4.h"
#include "platform/Bevel.h"
#include "platform/Fonts.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>

namespace {

struct FontCase {
    const char* family;
    const char* package;
    QStringList files;  // regular and bold
};
void PrintTo(const FontCase& font, std::ostream* out) { *out << font.family; }

const FontCase kFonts[] = {
    {"FreeSans",
     "fonts-freefont-ttf",
     {QStringLiteral("/usr/share/fonts/truetype/freefont/FreeSans.ttf"),
      QStringLiteral("/usr/share/fonts/truetype/freefont/FreeSansBold.ttf")}},
    {"Liberation Sans",
     "fonts-liberation2",
     {QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"),
      QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf")}},
    {"DejaVu Sans",
     "fonts-dejavu-core",
     {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
      QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")}},
};

// What a control shows of its rectangle: a bevel only its line.
QRect Drawn(const QWidget* widget)
{
    if (const auto* bevel = dynamic_cast<const TBevel*>(widget)) return bevel->LineGeometry();
    return widget->geometry();
}

// The controls of the window's designer, not the parts Qt puts inside its own widgets.
bool IsControl(const QWidget* widget)
{
    return !widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_"));
}

void ExpectCaptionsFit(const QWidget& window)
{
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!IsControl(label) || label->text().isEmpty()) continue;
        SCOPED_TRACE(label->objectName().toStdString());
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_LE(metrics.height(), label->contentsRect().height());
    }
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QString shown = QString(button->text()).remove(u'&');  // the mnemonic marks its letter
        const QFontMetrics metrics(button->font());
        EXPECT_LE(metrics.horizontalAdvance(shown), contents.width()) << shown.toStdString();
        EXPECT_LE(metrics.height(), contents.height());
    }
}

// The memos show every line whole, with no need of scroll bars: none wider than the memo, none
// below it.
void ExpectTextLinesFit(const QWidget& window)
{
    for (const QPlainTextEdit* memo : window.findChildren<QPlainTextEdit*>()) {
        SCOPED_TRACE(memo->objectName().toStdString());
        const QFontMetrics metrics(memo->font());
        const auto margin = static_cast<int>(memo->document()->documentMargin());
        for (QTextBlock line = memo->document()->begin(); line.isValid(); line = line.next())
            EXPECT_LE(metrics.horizontalAdvance(line.text()), memo->contentsRect().width() - 2 * margin)
                << line.text().toStdString();
        EXPECT_LE(margin + memo->document()->blockCount() * metrics.lineSpacing(), memo->contentsRect().height());
    }
}

void ExpectNoOverlaps(const QWidget& window)
{
    QList<const QWidget*> parents{&window};
    for (const QWidget* widget : window.findChildren<QWidget*>()) parents << widget;
    for (const QWidget* parent : parents) {
        QList<const QWidget*> shown;
        for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (IsControl(child) && !child->isWindow() && child->isVisibleTo(&window)) shown << child;
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype k = i + 1; k < shown.size(); ++k)
                EXPECT_FALSE(Drawn(shown[i]).intersects(Drawn(shown[k])))
                    << shown[i]->objectName().toStdString() << " and " << shown[k]->objectName().toStdString()
                    << " overlap in " << parent->objectName().toStdString();
    }
}

class CaptionFit : public ::testing::TestWithParam<FontCase> {
protected:
    void SetUp() override
    {
        for (const QString& file : GetParam().files) {
            if (!QFile::exists(file))
                GTEST_SKIP() << file.toStdString() << " is missing (Debian package " << GetParam().package << ")";
            const int id = QFontDatabase::addApplicationFont(file);
            ASSERT_GE(id, 0) << file.toStdString();
            ASSERT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(GetParam().family)));
        }
    }
    AnsweringDialogs dialogs;
};

TEST_P(CaptionFit, MainWindow)
{
    const ScopedFormFontFamily font(QString::fromLatin1(GetParam().family));
    TTAGDefaultValuesForm form;
    form.show();
    ASSERT_EQ(QFontInfo(form.font()).family(), QString::fromLatin1(GetParam().family));
    ExpectCaptionsFit(form);
    ExpectTextLinesFit(form);
    ExpectNoOverlaps(form);
    EXPECT_EQ(form.size(), QSize(676, 485));
    // Only the separator field may give way to its caption, and only sideways.
    EXPECT_EQ(form.TagNameSeparatorEdit->geometry(),
              QRect(std::max(128, form.Label18->geometry().right() + 1 + 4), 16, 50, 21));
}

TEST_P(CaptionFit, AboutBox)
{
    const ScopedFormFontFamily font(QString::fromLatin1(GetParam().family));
    TSplashForm box;
    box.show();
    ASSERT_EQ(QFontInfo(box.font()).family(), QString::fromLatin1(GetParam().family));
    ExpectCaptionsFit(box);
    ExpectTextLinesFit(box);
    ExpectNoOverlaps(box);
    EXPECT_EQ(box.size(), QSize(338, 280));
    for (const QWidget* control : box.findChildren<QWidget*>()) {
        if (!IsControl(control)) continue;
        EXPECT_TRUE(box.rect().contains(Drawn(control))) << control->objectName().toStdString() << " leaves the box";
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, CaptionFit, ::testing::ValuesIn(kFonts), [](const auto& info) {
    std::string name = info.param.family;
    std::erase(name, ' ');
    return name;
});

}  // namespace
