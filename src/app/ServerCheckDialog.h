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
class QTableWidget;
struct CertificateFacts;
struct ConnectionSettings;

// The grid window's "Check Against Server...": every OPC item of the first 12 parameters of the
// grid looked up on the plant's OPC UA server and read (CheckItemsOnServer), off the window's
// thread with a Cancel button, and the findings listed by cell: items not on the server
// (errors), items that cannot be read and range or limit items that are not numbers (warnings).
// The grid and what it is checked with must outlive the dialog.
class ServerCheckDialog : public QDialog {
public:
    ServerCheckDialog(TagFileCheckInput input, QWidget* parent = nullptr);
    ~ServerCheckDialog() override;

    bool Busy() const { return job_ != nullptr; }
    const TagFileCheckReport& Report() const { return report_; }

    // Asks whether to trust a server certificate (a question box; tests answer it).
    std::function<bool(const CertificateFacts&)> askTrust;

    QLineEdit* EndpointEdit;
    QComboBox* SecurityBox;
    QLineEdit* UserEdit;
    QLineEdit* PasswordEdit;
    QLineEdit* ItemsEdit;  // the item-to-node rule (--items)
    QLineEdit* FromEdit;   // where browse paths start
    QPushButton* CheckButton;
    QPushButton* CancelButton;
    QLabel* StatusLabel;
    QTableWidget* FindingsTable;
    QPushButton* CloseButton;

private:
    void Check(const QString& trustThumbprint = QString());
    void Show();

    TagFileCheckInput input_;
    TagFileCheckReport report_;
    std::unique_ptr<OpcJob> job_;
};

class TagGridDocument;

// The grid window's button "Check Against Server...", which opens the dialog over the
// document's grid, default values and separator.
QPushButton* AddServerCheckButton(QWidget* window, const TagGridDocument& document);
