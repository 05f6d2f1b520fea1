// The About box, unit Splash. Its controls keep the names the window designer gave them;
// what the user sees of each, top to bottom:
//   Label2         "TARVELO", the product name in large bold letters
//   Label6         the small raised "TM" just after it
//   Image1         the maker's logo, top right
//   Label3         "Control Performance Monitoring"
//   Label5         "Version ... (Delvara-Nord)", the version and the edition
//   UserNameLabel  the utility's name and version, in bold blue
//   Bevel3         a dividing line
//   Label4         "Copyright", the first words of the rights notice
//   Label1         "Morvane Solutions LLC", the maker, in bold
//   Label7         "All rights reserved.", the closing words of the rights notice
//   Bevel4         a dividing line
//   Label31        the mail link "Email: ..." (opens the mail program)
//   Label8         the web link "Web: ..." (opens the browser)
//   Bevel2         a dividing line
//   Memo1          the four lines of legal warning
//   Bevel1         a dividing line
//   OKBtn          "Continue": closes the box
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TBevel;
class TLinkLabel;

// The About box: product, version, maker, the maker's mail and web links and a legal warning.
// One instance lives from start-up to the end of the program, hidden until "&About" is clicked.
class TSplashForm : public QDialog {
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    static constexpr int ClientWidth = 338;
    static constexpr int ClientHeight = 280;

    QLabel* Label2;
    QLabel* Label6;
    QLabel* Image1;
    QLabel* Label3;
    QLabel* Label5;
    QLabel* UserNameLabel;
    TBevel* Bevel3;
    QLabel* Label4;
    QLabel* Label1;
    QLabel* Label7;
    TBevel* Bevel4;
    TLinkLabel* Label31;
    TLinkLabel* Label8;
    TBevel* Bevel2;
    QPlainTextEdit* Memo1;
    TBevel* Bevel1;
    QPushButton* OKBtn;

    // Shows the box modally, with the focus on "&Continue".
    void ShowModal();
    void OKBtnClick();
    void Label31Click();
    void Label8Click();

    // The links the two labels open.
    static QString MailLink();
    static QString WebLink();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    // Every label takes the size of its caption, keeping its place unless it would run into a
    // neighbour or out of the box.
    void SizeLabelsToCaptions();
};

// The one About box; start-up creates it.
extern TSplashForm* SplashForm;

// The four lines of Memo1.
QStringList LegalWarningLines();
