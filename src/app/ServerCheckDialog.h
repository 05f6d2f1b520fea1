#pragma once

#include "tagfile/TagFileCheck.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>

class OpcJob;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct CertificateFacts;
struct ConnectionSettings;

// The grid window's "Check Against Server...": the connection to the plant's OPC UA server
// (endpoint, security, user, how items become nodes), then every OPC item of the first 12
// parameters of the grid looked up there and read (CheckItemsOnServer), off the window's thread
// with its progress and a Cancel button. The findings (items not on the server: errors; items
// that cannot be read and range or limit items that are not numbers: warnings) go to onChecked,
// for the grid window to show by cell among its own, and the dialog closes; a failure is shown
// in the error dialog and the dialog stays. `input` gives the grid and what it is checked with
// when Check is clicked; they must stay as they are until the check has ended, which the
// dialog, modal to the grid's window, sees to.
class ServerCheckDialog : public QDialog {
public:
    ServerCheckDialog(std::function<TagFileCheckInput()> input, QWidget* parent = nullptr);
    ~ServerCheckDialog() override;

    bool Busy() const { return job_ != nullptr; }
    // Closing while a check runs cancels it; the dialog closes once it has ended, and until
    // then the grid stays as the check reads it.
    void done(int result) override;

    // Asks whether to trust a server certificate (a question box; tests answer it).
    std::function<bool(const CertificateFacts&)> askTrust;
    // The findings of a check that has ended, and the URL of the server checked against.
    std::function<void(const TagFileCheckReport& report, const QString& server)> onChecked;

    QLineEdit* EndpointEdit;
    QComboBox* SecurityBox;
    QLineEdit* UserEdit;
    QLineEdit* PasswordEdit;
    QLineEdit* ItemsEdit;  // the item-to-node rule (--items)
    QLineEdit* FromEdit;   // where browse paths start
    QPushButton* CheckButton;
    QPushButton* CancelButton;
    QLabel* StatusLabel;
    QPushButton* CloseButton;

private:
    void Check(const QString& trustThumbprint = QString());

    std::function<TagFileCheckInput()> input_;
    std::unique_ptr<OpcJob> job_;
    bool closeWhenEnded_ = false;
};
