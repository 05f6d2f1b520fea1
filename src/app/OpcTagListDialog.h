#pragma once

#include "opcua/OpcUaError.h"

#include <QDialog>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class OpcClient;
class OpcJob;
class JobContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Tag List from OPC Server": the plant's OPC UA server's address space as a tree whose children
// are fetched when a node is opened, the tags found below the chosen folder listed and ticked,
// and the ticked ones saved as a tag list, or taken straight on to create a TAG file. Every
// request runs as a job off the window's thread, with its progress in the status line and a
// Cancel button: the window answers while a server is slow. An unknown server certificate is
// shown with its subject, validity and thumbprint and trusted only when the user says so.
class OpcTagListDialog : public QDialog {
public:
    explicit OpcTagListDialog(QWidget* parent = nullptr);
    ~OpcTagListDialog() override;

    // After "Create TAG File...": the tag list saved for it; empty otherwise.
    const QString& TagListForCreate() const { return tagListForCreate_; }
    bool Busy() const { return job_ != nullptr; }

    // Asks whether to trust a server certificate (a question box; tests answer it).
    std::function<bool(const CertificateFacts&)> askTrust;

    QLineEdit* EndpointEdit;
    QComboBox* SecurityBox;
    QLineEdit* UserEdit;
    QLineEdit* PasswordEdit;
    QPushButton* ConnectButton;
    QTreeWidget* AddressTree;
    QPushButton* FindTagsButton;
    QListWidget* TagsList;
    QLabel* StatusLabel;
    QPushButton* CancelButton;
    QPushButton* SaveButton;
    QPushButton* CreateButton;
    QPushButton* CloseButton;

private:
    void Connect(const QString& trustThumbprint = QString());
    void Expand(QTreeWidgetItem* item);
    void FindTags();
    void Save(bool thenCreate);
    // Runs `work` as a job; `done` follows on the window's thread when it succeeded, `failed`
    // (or the error box) when it did not.
    void Run(std::function<void(JobContext&)> work, std::function<void()> done,
             std::function<void(const std::exception_ptr&)> failed = nullptr);
    void ShowFailure(const std::exception_ptr& failure);
    void UpdateButtons();

    std::shared_ptr<OpcClient> client_;
    std::unique_ptr<OpcJob> job_;
    std::atomic<bool> cancel_{false};
    QString tagListForCreate_;
};
