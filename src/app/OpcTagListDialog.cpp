/*
 * Connects to an OPC UA server, shows its address space as a tree fetched node by node, and saves
 * the ticked tags found below a chosen node. Connect, Expand and FindTags each hand Run a work
 * function for the job's thread and a done function for the window's thread, and a shared_ptr
 * carries the result from one to the other. One job runs at a time: job_ is non-null while it
 * lasts, and Busy, UpdateButtons and Expand go by that. Connect must succeed first, since client_
 * stays null until then and the other two need it.
 */
#include "OpcTagListDialog.h"

#include "opcua/OpcClient.h"
#include "opcua/OpcJob.h"
#include "opcua/TagListFromServer.h"
#include "opcua/TagWalk.h"
#include "platform/Dialogs.h"
#include "platform/UserMessages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Each tree item carries its node id as text under kNodeRole, and under kFetchedRole whether its
// children have been asked for.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kFetchedRole = Qt::UserRole + 1;

// Returns true only on a clear Yes. The four facts go into one arg call, which fills all the
// places in a single pass, so a "%2" inside a certificate's subject is shown as it stands and not
// replaced.
bool AskTrustInBox(QWidget* parent, const CertificateFacts& facts)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Untrusted Server Certificate"),
                    QStringLiteral("The server's certificate is not in your trust list.\n\nSubject: %1\nValid from %2 "
                                   "to %3\nSHA-1 thumbprint: %4\n\nTrust it only if its administrator confirms this "
                                   "thumbprint. Trust it from now on?")
                        .arg(facts.subject, facts.validFrom, facts.validTo, facts.thumbprint),
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Enter or a hasty key press declines the certificate.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
}  // namespace

OpcTagListDialog::OpcTagListDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OpcTagListDialog"));
    setWindowTitle(QStringLiteral("Tag List from OPC Server"));
    // A replaceable function, so a caller can answer the question without a box; it has to be set
    // before a connection meets an unknown certificate.
    askTrust = [this](const CertificateFacts& facts) { return AskTrustInBox(this, facts); };

    EndpointEdit = new QLineEdit(QStringLiteral("opc.tcp://localhost:4840"), this);
    EndpointEdit->setObjectName(QStringLiteral("EndpointEdit"));
    SecurityBox = new QComboBox(this);
    SecurityBox->setObjectName(QStringLiteral("SecurityBox"));
    // The mode travels as an int in the item's data, and Connect casts it back, so the order and
    // the captions of the entries can change freely.
    for (SecurityMode mode : {SecurityMode::None, SecurityMode::Sign, SecurityMode::SignAndEncrypt})
        SecurityBox->addItem(SecurityModeName(mode), static_cast<int>(mode));
    UserEdit = new QLineEdit(this);
    UserEdit->setObjectName(QStringLiteral("UserEdit"));
    UserEdit->setPlaceholderText(QStringLiteral("anonymous"));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    ConnectButton = new QPushButton(QStringLiteral("C&onnect"), this);
    ConnectButton->setObjectName(QStringLiteral("ConnectButton"));

    AddressTree = new QTreeWidget(this);
    AddressTree->setObjectName(QStringLiteral("AddressTree"));
    AddressTree->setHeaderLabels({QStringLiteral("Address space")});
    FindTagsButton = new QPushButton(QStringLiteral("&Find Tags Below"), this);
    FindTagsButton->setObjectName(QStringLiteral("FindTagsButton"));
    TagsList = new QListWidget(this);
    TagsList->setObjectName(QStringLiteral("TagsList"));
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    SaveButton = new QPushButton(QStringLiteral("&Save Tag List..."), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    CreateButton = new QPushButton(QStringLiteral("C&reate TAG File..."), this);
    CreateButton->setObjectName(QStringLiteral("CreateButton"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // QDialog makes its push buttons auto-default, and Enter in a line edit would then click one
    // of them.
    for (QPushButton* button : {ConnectButton, FindTagsButton, CancelButton, SaveButton, CreateButton, CloseButton})
        button->setAutoDefault(false);

    auto* form = new QFormLayout;
    // A row added with a text gets a label whose buddy is the field, so Alt+E moves to the
    // endpoint. The letters used here and on the buttons (E, U, N, P, O, F, S, R) are all
    // different; a new one must not repeat them.
    form->addRow(QStringLiteral("&Endpoint:"), EndpointEdit);
    form->addRow(QStringLiteral("Sec&urity:"), SecurityBox);
    form->addRow(QStringLiteral("User &name:"), UserEdit);
    form->addRow(QStringLiteral("&Password:"), PasswordEdit);
    auto* connectRow = new QHBoxLayout;
    connectRow->addStretch();
    connectRow->addWidget(ConnectButton);
    form->addRow(connectRow);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(AddressTree);
    leftLayout->addWidget(FindTagsButton);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("Tags found (ticked ones are kept):"), right));
    rightLayout->addWidget(TagsList);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(StatusLabel, 1);
    statusRow->addWidget(CancelButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(CreateButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(splitter, 1);
    layout->addLayout(statusRow);
    layout->addLayout(buttons);
    resize(720, 520);

    // The lambda drops the bool that clicked carries and lets Connect run with its default, an
    // empty thumbprint.
    connect(ConnectButton, &QPushButton::clicked, this, [this] { Connect(); });
    connect(AddressTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Expand(item); });
    connect(FindTagsButton, &QPushButton::clicked, this, [this] { FindTags(); });
    // Two flags are set: cancel_, whose address the client was given when it was made, and the
    // job's own.
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        cancel_ = true;
        if (job_) job_->Cancel();
    });
    connect(SaveButton, &QPushButton::clicked, this, [this] { Save(false); });
    connect(CreateButton, &QPushButton::clicked, this, [this] { Save(true); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Ticking or unticking a tag can change whether there is anything to save.
    connect(TagsList, &QListWidget::itemChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

OpcTagListDialog::~OpcTagListDialog()
{
    // The order matters: the flag makes the job stop early, the reset waits for its end, and only
    // then does the dialog let go of the client. cancel_ is a member, so nothing that reads it may
    // still run when the members are destroyed.
    cancel_ = true;
    job_.reset();  // waits for the job, which stops at its next request
    client_.reset();
}

void OpcTagListDialog::UpdateButtons()
{
    const bool busy = Busy();
    bool anyTicked = false;
    // One ticked tag is enough: with 3 tags and only the second ticked, anyTicked ends true and
    // both save buttons are enabled when no job runs.
    for (int i = 0; i < TagsList->count(); ++i) anyTicked |= TagsList->item(i)->checkState() == Qt::Checked;
    ConnectButton->setEnabled(!busy);
    FindTagsButton->setEnabled(!busy && client_ != nullptr);
    CancelButton->setEnabled(busy);
    SaveButton->setEnabled(!busy && anyTicked);
    CreateButton->setEnabled(!busy && anyTicked);
}

// Starts the one job. A null exception_ptr at the end means success and leads to `done`; otherwise
// `failed` is called, or ShowFailure when none was given. Callers make sure that no job is
// running, by a disabled button or by asking Busy.
void OpcTagListDialog::Run(std::function<void(JobContext&)> work, std::function<void()> done,
                           std::function<void(const std::exception_ptr&)> failed)
{
    // The client keeps being used from job to job with the address of this flag, so a Cancel from
    // an earlier job must be wiped out before the next one starts.
    cancel_ = false;
    QPointer<OpcTagListDialog> self(this);
    job_ = std::make_unique<OpcJob>(
        std::move(work),
        [self](const JobProgress& progress) {
            // Widgets may be touched only on the window's thread, so the text is copied into a
            // call queued there.
            QMetaObject::invokeMethod(
                self,
                [self, progress] {
                    if (self) self->StatusLabel->setText(progress.text);
                },
                Qt::QueuedConnection);
        },
        [self, done = std::move(done), failed = std::move(failed)](const std::exception_ptr& failure) {
            // Being queued, the call runs only when control is back in the event loop, so even a
            // job that ends at once finds job_ already assigned. The call holds its own copies of
            // done and failed, which outlive the job that is reset inside it.
            QMetaObject::invokeMethod(
                self,
                [self, done, failed, failure] {
                    if (!self) return;
                    // The job has ended: its thread is joined at once.
                    self->job_.reset();
                    // This and the reset come before the callbacks because those may start the
                    // next job: Connect's done expands the root, and its failure handler may
                    // connect again. Resetting afterwards would destroy that new job.
                    self->UpdateButtons();
                    if (!failure)
                        done();
                    else if (failed)
                        failed(failure);
                    else
                        self->ShowFailure(failure);
                },
                Qt::QueuedConnection);
        });
    // job_ is set now, so this leaves Cancel as the only one of the five buttons enabled.
    UpdateButtons();
}

void OpcTagListDialog::ShowFailure(const std::exception_ptr& failure)
{
    try {
        // Rethrowing is how the type of a stored exception is found. A cancel is the user's own
        // wish and gets a status text, not an error box.
        std::rethrow_exception(failure);
    } catch (const OpcUaCancelled&) {
        StatusLabel->setText(QStringLiteral("Cancelled."));
    } catch (const Exception& e) {
        StatusLabel->setText(QString());
        ShowErrorDialog(e.Message());
    } catch (const std::exception& e) {
        ShowErrorDialog(QString::fromLocal8Bit(e.what()));
    }
}

void OpcTagListDialog::Connect(const QString& trustThumbprint)
{
    ConnectionSettings settings;
    settings.url = EndpointEdit->text().trimmed();
    settings.mode = static_cast<SecurityMode>(SecurityBox->currentData().toInt());
    settings.user = UserEdit->text().trimmed();
    settings.password = PasswordEdit->text();
    settings.trustThumbprint = trustThumbprint;
    // The old client and everything read through it go first. If the new connection fails, client_
    // stays null and Find Tags Below stays disabled.
    client_.reset();
    AddressTree->clear();
    TagsList->clear();
    StatusLabel->setText(QStringLiteral("Connecting to %1...").arg(settings.url));
    // The outer pointer is a box shared by both functions: the job puts the new client in it, and
    // client_ itself is changed only on the window's thread.
    auto made = std::make_shared<std::shared_ptr<OpcClient>>();
    Run([this, settings, made](JobContext&) { *made = std::make_shared<OpcClient>(settings, &cancel_); },
        [this, made, url = settings.url] {
            client_ = *made;
            auto* objects = new QTreeWidgetItem(AddressTree, {QStringLiteral("Objects")});
            // i=85 is the standard node id of the Objects folder, the same on every OPC UA server.
            objects->setData(0, kNodeRole, QStringLiteral("i=85"));
            // The item has no children yet; without a forced indicator the user could not open it,
            // and opening is what fetches them.
            objects->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            AddressTree->setCurrentItem(objects);
            StatusLabel->setText(QStringLiteral("Connected to %1.").arg(url));
            // Run updated the buttons before client_ was set, so Find Tags Below needs this second
            // update.
            UpdateButtons();
            // Expanding emits itemExpanded, which calls Expand and starts the next job at once. It
            // therefore comes last, with client_ set and job_ already null.
            objects->setExpanded(true);
        },
        [this](const std::exception_ptr& failure) {
            // An unknown certificate is the one failure handled here: a yes connects again with
            // its thumbprint, a no leaves the dialog unconnected. The rest goes on to ShowFailure.
            try {
                std::rethrow_exception(failure);
            } catch (const UntrustedServerError& e) {
                StatusLabel->setText(QString());
                if (askTrust(e.Facts())) Connect(e.Facts().thumbprint);
            } catch (...) {
                ShowFailure(std::current_exception());
            }
        });
    PasswordEdit->clear();
}

void OpcTagListDialog::Expand(QTreeWidgetItem* item)
{
    // The signal comes each time a node is opened, but its children are fetched once.
    if (item->data(0, kFetchedRole).toBool() || !client_ || Busy()) return;
    item->setData(0, kFetchedRole, true);
    const NodeIdText node = item->data(0, kNodeRole).toString();
    auto children = std::make_shared<std::vector<NodeReference>>();
    std::shared_ptr<OpcClient> client = client_;
    QPointer<QTreeWidget> tree(AddressTree);
    // Browse takes a list of nodes; one is asked for, so its children are the first entry. The job
    // holds its own shared_ptr to the client. The raw item pointer stays good because only Connect
    // clears the tree, and its button is disabled during a job.
    Run([client, node, children](JobContext&) { *children = client->Browse({node})[0]; },
        [this, item, children] {
            for (const NodeReference& ref : *children) {
                auto* child = new QTreeWidgetItem(item, {ref.browseName});
                child->setData(0, kNodeRole, ref.target);
                child->setToolTip(0, ref.target);
                // Only objects can be opened further; other kinds stay leaves.
                if (ref.kind == NodeKind::Object) child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            }
            // Takes back the indicator that was shown before it was known that the node is empty.
            if (children->empty()) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
            // The count is filled in before the name, so a node called "%1" cannot disturb the
            // text.
            StatusLabel->setText(QStringLiteral("%1 nodes below \"%2\".").arg(children->size()).arg(item->text(0)));
        });
}

void OpcTagListDialog::FindTags()
{
    QTreeWidgetItem* chosen = AddressTree->currentItem();
    if (!client_ || chosen == nullptr) return;
    // Id and name are copied now, since the user can select another node while the walk runs.
    const NodeIdText node = chosen->data(0, kNodeRole).toString();
    const QString folder = chosen->text(0);
    auto walk = std::make_shared<TagWalkResult>();
    std::shared_ptr<OpcClient> client = client_;
    TagsList->clear();
    Run([client, node,
         walk](JobContext& job) { *walk = WalkForTags(*client, node, QStringLiteral("PV"), TagListRefusal, &job); },
        [this, walk, folder] {
            // Every tag starts ticked, so the user only removes what is not wanted.
            for (const FoundTag& tag : walk->tags) {
                auto* item = new QListWidgetItem(tag.name, TagsList);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Checked);
            }
            QString text = QStringLiteral("%1 tags found below \"%2\".").arg(walk->tags.size()).arg(folder);
            if (!walk->leftOut.isEmpty())
                text += QStringLiteral(" Left out: ") + walk->leftOut.join(QStringLiteral("; ")) + u'.';
            if (!walk->duplicates.isEmpty())
                text += QStringLiteral(" Found more than once: ") + walk->duplicates.join(QStringLiteral(", ")) + u'.';
            StatusLabel->setText(text);
            UpdateButtons();
        });
}

void OpcTagListDialog::Save(bool thenCreate)
{
    std::vector<QString> tags;
    for (int i = 0; i < TagsList->count(); ++i) {
        // Only ticked rows count, in the order of the list: of 15 tags with 3 unticked, 12 are
        // saved.
        if (TagsList->item(i)->checkState() == Qt::Checked) tags.push_back(TagsList->item(i)->text());
    }
    if (tags.empty()) return;
    FileDialogSettings settings;
    settings.title = QStringLiteral("Save the Tag List");
    settings.filters = {{QStringLiteral("OPCTagsList.INI"), QStringLiteral("*.INI")}};
    settings.defaultExt = QStringLiteral("INI");
    settings.fileName = QStringLiteral("OPCTagsList.INI");
    settings.initialDir = QStringLiteral(".");
    settings.overwritePrompt = true;
    const std::optional<QString> path = Dialogs::Instance().ExecuteSave(settings);
    if (!path) return;
    try {
        SaveTagList(*path, tags);
    } catch (const Exception& e) {
        // After a failed save the dialog stays open with its ticks, ready for another try.
        ShowErrorDialog(e.Message());
        return;
    }
    StatusLabel->setText(QStringLiteral("%1 tags saved in \"%2\".").arg(tags.size()).arg(*path));
    if (thenCreate) {
        // Set before accept, so the caller finds the path as soon as the dialog has closed. A
        // plain save leaves it empty and the dialog open.
        tagListForCreate_ = *path;
        accept();
    }
}
