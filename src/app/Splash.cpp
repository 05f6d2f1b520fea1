/*
 * Builds and runs the About box: the constructor sets the window's size, font and colours, then
 * CreateControls places the controls at fixed pixel positions and ends by fitting the labels to
 * their captions. ShowModal runs the box; showEvent centres it and puts the focus on the button
 * each time it appears. Clicks on the two links go through ShellOpen with the URLs built by
 * MailLink and WebLink, and the button ends the modal run through accept. The global SplashForm
 * starts as null, so start-up must assign it before use.
 */
#include "Splash.h"

#include "ContactAddresses.h"
#include "Logo.h"
#include "ProgramIcon.h"
#include "ShellOpen.h"
#include "Version.h"
#include "platform/AutoSize.h"
#include "platform/Bevel.h"
#include "platform/ButtonKeys.h"
#include "platform/EventHandlers.h"
#include "platform/Fonts.h"
#include "platform/LinkLabel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>

TSplashForm* SplashForm = nullptr;

namespace {

// The right end of Label7 as placed (237 + 98).
constexpr int kLabel7Right = 335;

// Sizes the font in pixels rather than points, because the controls stand in fixed pixel
// rectangles: point sizes would grow with the screen's resolution setting and overrun them.
QFont PixelFont(const QFont& base, int pixels, bool bold = false)
{
    QFont font(base);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

TBevel* MakeBevel(QWidget* parent, const char* name, TBevel::TBevelShape shape, const QRect& place)
{
    auto* bevel = new TBevel(shape, parent);
    bevel->setObjectName(QString::fromLatin1(name));
    bevel->setGeometry(place);
    return bevel;
}

TLinkLabel* MakeLink(QWidget* parent, const char* name, const QString& text, const QString& hint, const QRect& place)
{
    auto* label = new TLinkLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setText(text);
    label->setToolTip(hint);
    label->setGeometry(place);
    return label;
}

// Changes the text colour in a copy of the widget's palette and sets it back, so the other colours
// stay as they were.
void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

}  // namespace

QStringList LegalWarningLines()
{
    return {
        // Short enough for the memo's width in every font the windows are tried in.
        QStringLiteral("This program is the property of Morvane Solutions LLC"),
        QStringLiteral("and is protected by copyright law. Copying or passing"),
        QStringLiteral("it on, in whole or in part, without the written consent"),
        QStringLiteral("of its owner is forbidden and may lead to legal action."),
    };
}

// The spaces of the subject are left as they are: QUrl, which Label31Click builds from this text,
// parses tolerantly and encodes them.
QString TSplashForm::MailLink()
{
    return QStringLiteral("mailto:") + QString::fromLatin1(ContactMailAddress) +
           QStringLiteral("?subject=TarveloOPC TAG File Generator Utility");
}

QString TSplashForm::WebLink() { return QString::fromLatin1(WebsiteAddress); }

TSplashForm::TSplashForm(QWidget* parent)
    // No system menu: a help button cannot show without it, so the title bar carries no buttons.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(ApplicationTitle));
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);
    // Must come before CreateControls, which derives the bold and larger fonts from font() and
    // whose labels inherit this one.
    setFont(PixelFont(MsSansSerif(), 11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setWindowIcon(ProgramIcon());
    CreateControls();
}

void TSplashForm::CreateControls()
{
    Label2 = MakeLabel(this, "Label2", QStringLiteral("TARVELO "), {8, 16, 94, 20});
    Label2->setFont(PixelFont(font(), 16, true));
    Label6 = MakeLabel(this, "Label6", QStringLiteral("TM"), {96, 8, 13, 12});
    Label6->setFont(PixelFont(FormFont(QStringLiteral("Times New Roman")), 9));

    Image1 = MakeLabel(this, "Image1", QString(), {199, 7, 134, 44});
    Image1->setPixmap(MakerLogo());
    Image1->setScaledContents(true);

    Label3 = MakeLabel(this, "Label3", QStringLiteral("Control Performance Monitoring"), {8, 40, 148, 13});
    Label5 = MakeLabel(this, "Label5", QStringLiteral("Version %1 (Delvara-Nord)").arg(QLatin1String(ProgramVersion)),
                       {8, 56, 144, 13});
    UserNameLabel = MakeLabel(this, "UserNameLabel", QString::fromLatin1(ApplicationTitle), {8, 75, 308, 13});
    UserNameLabel->setFont(PixelFont(font(), 11, true));
    SetTextColor(UserNameLabel, Qt::blue);

    Bevel3 = MakeBevel(this, "Bevel3", TBevel::TBevelShape::TopLine, {8, 96, 325, 6});
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Copyright"), {8, 102, 47, 13});
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Morvane Solutions LLC"), {7, 118, 171, 18});
    Label1->setFont(PixelFont(FormFont(QStringLiteral("Arial")), 15, true));
    Label7 = MakeLabel(this, "Label7", QStringLiteral("All rights reserved."), {237, 121, 98, 14});
    Label7->setFont(PixelFont(FormFont(QStringLiteral("Arial")), 11));
    Bevel4 = MakeBevel(this, "Bevel4", TBevel::TBevelShape::TopLine, {8, 139, 325, 6});

    Label31 = MakeLink(this, "Label31", QStringLiteral("Email: ") + QString::fromLatin1(ContactMailAddress),
                       QStringLiteral("Send e-mail"), {8, 144, 163, 13});
    Label31->onClick = [this] { Label31Click(); };
    // The caption shows the host name alone; a click still opens the full address.
    Label8 = MakeLink(this, "Label8", QStringLiteral("Web: ") + QUrl(WebLink()).host(), QStringLiteral("Visit Website"),
                      {8, 160, 160, 13});
    Label8->onClick = [this] { Label8Click(); };
    Bevel2 = MakeBevel(this, "Bevel2", TBevel::TBevelShape::TopLine, {8, 178, 325, 7});

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 181, 322, 58);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Without wrapping or scroll bars, a warning line wider than the field is cut off, so the text
    // is broken by hand in LegalWarningLines.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the button colour as its base, the text field blends into the box instead of standing
    // out as an input field.
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
    Memo1->setPalette(memoPalette);
    Memo1->viewport()->setCursor(Qt::ArrowCursor);
    Memo1->setPlainText(LegalWarningLines().join(u'\n'));

    Bevel1 = MakeBevel(this, "Bevel1", TBevel::TBevelShape::BottomLine, {8, 232, 325, 12});

    OKBtn = new QPushButton(QStringLiteral("&Continue"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(260, 250, 71, 25);
    OKBtn->setDefault(true);
    ConnectClick(OKBtn, [this] { OKBtnClick(); });

    setTabOrder(OKBtn, Memo1);
    new ButtonKeys(this, {OKBtn});
    OKBtn->setFocus();
    SizeLabelsToCaptions();
}

// Runs last in CreateControls because the widths depend on the final fonts and texts. Image1 is
// left out, since the logo is scaled to the place given. With Label2 at x 8 and 100 wide, Label6
// moves from 96 to 108; a Label7 110 wide starts at 335 - 110 = 225 instead of 237.
void TSplashForm::SizeLabelsToCaptions()
{
    for (QLabel* label : {Label2, Label6, Label3, Label5, UserNameLabel, Label4, Label1, Label7,
                          static_cast<QLabel*>(Label31), static_cast<QLabel*>(Label8)})
        AutoSize(label);
    // "TM" stands raised just after the product name, never on it.
    Label6->move(std::max(Label6->x(), Label2->x() + Label2->width()), Label6->y());
    // The closing words of the rights notice end where they were placed to end; a longer
    // caption grows to the left.
    Label7->move(std::min(Label7->x(), kLabel7Right - Label7->width()), Label7->y());
}

// The box is centred here and not in the constructor because frameGeometry includes the title bar
// and borders, which a window not yet shown may not know. The available geometry leaves out the
// task bar.
void TSplashForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
    OKBtn->setFocus();
}

// Returns when the box is closed, since exec runs its own event loop until then.
void TSplashForm::ShowModal() { exec(); }

void TSplashForm::OKBtnClick() { accept(); }

void TSplashForm::Label31Click() { ShellOpen(QUrl(MailLink())); }

void TSplashForm::Label8Click() { ShellOpen(QUrl(WebLink())); }
