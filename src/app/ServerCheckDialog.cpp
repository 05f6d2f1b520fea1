/*
 * Checks a grid's OPC items against a server in one background job and hands the report to
 * onChecked. Check reads the fields and the grid on the window's thread, the job connects and
 * fills a shared report, and a queued call brings the outcome back. job_ is non-null from the
 * start of a check until that call, and done refuses to close the dialog in between, noting the
 * wish in closeWhenEnded_ instead.
 */
#include "ServerCheckDialog.h"

#include "opcua/OpcClient.h"
#include "opcua/OpcJob.h"
#include "opcua/OpcUaError.h"
#include "opcua/ServerCheck.h"
#include "platform/UserMessages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// `input` is only stored here and is called at each check, so a check sees the grid as it is at
// that moment.
ServerCheckDialog::ServerCheckDialog(std::function<TagFileCheckInput()> input, QWidget* parent)
    : QDialog(parent), input_(std::move(input))
{
    setObjectName(QStringLiteral("ServerCheckDialog"));
    setWindowTitle(QStringLiteral("Check Against Server"));
    askTrust = [this](const CertificateFacts& facts) {
        // No is the default button, so Enter declines.
        return QMessageBox::question(this, QStringLiteral("Untrusted Server Certificate"),
                                     QStringLiteral("The server's certificate is not in your trust list.\n\nSubject: "
                                                    "%1\nValid from %2 to %3\nSHA-1 thumbprint: %4\n\nTrust it from "
                                                    "now on?")
                                         .arg(facts.subject, facts.validFrom, facts.validTo, facts.thumbprint),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    EndpointEdit = new QLineEdit(QStringLiteral("opc.tcp://localhost:4840"), this);
    SecurityBox = new QComboBox(this);
    for (SecurityMode mode : {SecurityMode::None, SecurityMode::Sign, SecurityMode::SignAndEncrypt})
        SecurityBox->addItem(SecurityModeName(mode), static_cast<int>(mode));
    UserEdit = new QLineEdit(this);
    UserEdit->setPlaceholderText(QStringLiteral("anonymous"));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    ItemsEdit = new QLineEdit(QStringLiteral("auto"), this);
    ItemsEdit->setToolTip(
        QStringLiteral("auto: the string NodeId carrying the item in each namespace, then the "
                       "browse path; path: FIC101/PV/EUHI below the tag found under the "
                       "start; or a NodeId holding {item}"));
    FromEdit = new QLineEdit(this);
    FromEdit->setPlaceholderText(QStringLiteral("Objects"));
    CheckButton = new QPushButton(QStringLiteral("C&heck"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    StatusLabel = new QLabel(this);
    StatusLabel->setWordWrap(true);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    // Keeps Enter in a line edit from clicking one of these buttons.
    for (QPushButton* button : {CheckButton, CancelButton, CloseButton}) button->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Endpoint:"), EndpointEdit);
    form->addRow(QStringLiteral("Sec&urity:"), SecurityBox);
    form->addRow(QStringLiteral("User &name:"), UserEdit);
    form->addRow(QStringLiteral("&Password:"), PasswordEdit);
    form->addRow(QStringLiteral("&Items as nodes:"), ItemsEdit);
    form->addRow(QStringLiteral("&Browse paths from:"), FromEdit);
    auto* row = new QHBoxLayout;
    row->addWidget(StatusLabel, 1);
    row->addWidget(CheckButton);
    row->addWidget(CancelButton);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(row);
    layout->addStretch(1);
    layout->addLayout(bottom);
    resize(560, 280);
    CancelButton->setEnabled(false);
    connect(CheckButton, &QPushButton::clicked, this, [this] { Check(); });
    // The client is given the job's own cancel flag, so this one call reaches both the job and its
    // connection.
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        if (job_) job_->Cancel();
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Ends the job while the dialog is still whole, since the job's callbacks post to it.
ServerCheckDialog::~ServerCheckDialog() { job_.reset(); }

// QDialog's accept, reject and window close all arrive here, so this one place holds the dialog
// open during a check. The first attempt cancels the job and returns; the job's end then closes
// the dialog, as Rejected whatever `result` was.
void ServerCheckDialog::done(int result)
{
    if (job_) {
        job_->Cancel();
        closeWhenEnded_ = true;
        StatusLabel->setText(QStringLiteral("Cancelling..."));
        return;
    }
    QDialog::done(result);
}

void ServerCheckDialog::Check(const QString& trustThumbprint)
{
    QString why;
    // A rule that cannot be used is reported before any connection is made and before the buttons
    // change. The same trimmed text goes into the rule below.
    if (!IsItemTemplate(ItemsEdit->text().trimmed(), &why)) {
        ShowErrorDialog(QStringLiteral("\"%1\" is no rule for items: %2").arg(ItemsEdit->text(), why));
        return;
    }
    ConnectionSettings settings;
    settings.url = EndpointEdit->text().trimmed();
    settings.mode = static_cast<SecurityMode>(SecurityBox->currentData().toInt());
    settings.user = UserEdit->text().trimmed();
    settings.password = PasswordEdit->text();
    settings.trustThumbprint = trustThumbprint;
    ItemRule rule;
    rule.itemTemplate = ItemsEdit->text().trimmed();
    rule.from = FromEdit->text().trimmed();
    // Shared by the job, which fills it, and the end call, which reads it only after the job has
    // ended.
    auto report = std::make_shared<TagFileCheckReport>();
    // Called here on the window's thread; the job works with the copy it captures.
    const TagFileCheckInput input = input_();
    QPointer<ServerCheckDialog> self(this);
    // A second click would replace job_ while it runs.
    CheckButton->setEnabled(false);
    CancelButton->setEnabled(true);
    StatusLabel->setText(QStringLiteral("Connecting to %1...").arg(settings.url));
    job_ = std::make_unique<OpcJob>(
        [settings, rule, input, report](JobContext& job) {
            // The client lives inside the job, so each check makes its own connection and drops it
            // at the end.
            OpcClient client(settings, &job.CancelFlag());
            CheckItemsOnServer(client, rule, input, *report, &job);
        },
        [self](const JobProgress& progress) {
            // Progress is queued to the window's thread, the only one that may touch the label.
            QMetaObject::invokeMethod(
                self,
                [self, progress] {
                    if (self) self->StatusLabel->setText(progress.text);
                },
                Qt::QueuedConnection);
        },
        [self, report, url = settings.url](const std::exception_ptr& failure) {
            // Queued, so it cannot run before job_ has been assigned, even if the check fails at
            // once.
            QMetaObject::invokeMethod(
                self,
                [self, report, url, failure] {
                    if (!self) return;
                    // Must come before accept and before another Check: accept leads to done,
                    // which would take a job_ still set for a running check and cancel instead of
                    // closing.
                    self->job_.reset();
                    self->CheckButton->setEnabled(true);
                    self->CancelButton->setEnabled(false);
                    // Looked at before the outcome: once the user has asked to close, a finished
                    // report is dropped and a failure is not shown.
                    if (self->closeWhenEnded_) {
                        self->closeWhenEnded_ = false;
                        self->QDialog::done(QDialog::Rejected);
                        return;
                    }
                    if (!failure) {
                        self->StatusLabel->setText(QString());
                        // The findings are handed over before the dialog closes, while the report
                        // and the URL are at hand.
                        if (self->onChecked) self->onChecked(*report, url);
                        self->accept();
                        return;
                    }
                    try {
                        std::rethrow_exception(failure);
                    } catch (const UntrustedServerError& e) {
                        self->StatusLabel->setText(QString());
                        // A yes starts a second check whose settings carry the thumbprint; a no
                        // leaves the dialog open for another try.
                        if (self->askTrust(e.Facts())) self->Check(e.Facts().thumbprint);
                    } catch (const OpcUaCancelled&) {
                        self->StatusLabel->setText(QStringLiteral("Cancelled."));
                    } catch (const Exception& e) {
                        self->StatusLabel->setText(QString());
                        ShowErrorDialog(e.Message());
                    }
                },
                Qt::QueuedConnection);
        });
    PasswordEdit->clear();
}
