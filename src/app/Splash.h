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
};

// The one About box; start-up creates it.
extern TSplashForm* SplashForm;

// The four lines of Memo1.
QStringList LegalWarningLines();
