#pragma once

#include <QList>
#include <QString>
#include <optional>

class QFileDialog;
class QMessageBox;

enum class MessageIcon { None, Information, Error };

// The answer to "Save the changes?" before unsaved work is closed.
enum class SaveChangesAnswer { Save, Discard, Cancel };

// One line of a file dialog's type list: the name the user sees and the patterns it lists,
// separated by ";" ("*.xls;*.xlsx").
struct FileFilter {
    QString name;
    QString pattern;
};

// The settings of an open or save dialog, kept by the window that owns the dialog.
struct FileDialogSettings {
    QString title;
    QList<FileFilter> filters;
    QString defaultExt;   // without the dot; added to a name typed without extension
    int filterIndex = 1;  // from 1
    QString fileName;
    QString initialDir;
    bool fileMustExist = false;
    bool overwritePrompt = false;
    bool hideReadOnly = true;
};

// Every modal box and file dialog of the window program goes through the one process-wide
// instance of this interface, so that tests can answer them instead of a user.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A box with the given caption, text and icon and one OK button.
    virtual void ShowBox(const QString& caption, const QString& text, MessageIcon icon) = 0;
    // The full path chosen, or nothing when cancelled.
    virtual std::optional<QString> ExecuteOpen(const FileDialogSettings& settings) = 0;
    virtual std::optional<QString> ExecuteSave(const FileDialogSettings& settings) = 0;
    // The question before unsaved changes are closed: the given caption and text, the buttons
    // Save, Don't Save and Cancel.
    virtual SaveChangesAnswer AskSaveChanges(const QString& caption, const QString& text) = 0;
    // A line of text asked for: the caption, the label above the field, the text it starts
    // with; the text entered, or nothing when cancelled.
    virtual std::optional<QString> AskText(const QString& caption, const QString& label, const QString& initial) = 0;

    // The instance in force: Qt's dialogs unless replaced.
    static Dialogs& Instance();
    // Puts the given instance in force (nothing: Qt's dialogs again); returns the one before.
    static Dialogs* Replace(Dialogs* dialogs);
};

// Dialogs shown with Qt's widgets, owned by the active window. The file dialogs are Qt's
// own (not the desktop's), so that every setting holds on every platform.
class QtDialogs : public Dialogs {
public:
    void ShowBox(const QString& caption, const QString& text, MessageIcon icon) override;
    std::optional<QString> ExecuteOpen(const FileDialogSettings& settings) override;
    std::optional<QString> ExecuteSave(const FileDialogSettings& settings) override;
    SaveChangesAnswer AskSaveChanges(const QString& caption, const QString& text) override;
    std::optional<QString> AskText(const QString& caption, const QString& label, const QString& initial) override;
};

// Sets Qt's file dialog up as an open or a save dialog with the given settings; its type list
// shows the filters' names only. Qt's file dialogs have no read-only check box, so
// hideReadOnly needs nothing.
void ApplyOpenSettings(QFileDialog& dialog, const FileDialogSettings& settings);
void ApplySaveSettings(QFileDialog& dialog, const FileDialogSettings& settings);

// A file filter as Qt's file dialog reads it: the name, then the patterns in parentheses,
// separated by blanks ("Tarvelo Excel TAG File (*.xls;*.xlsx) (*.xls *.xlsx)"). The dialog
// shows the name alone.
QString QtNameFilter(const FileFilter& filter);

// The most lines a message box shows in its text, so that it fits a screen of 1024 x 768.
constexpr int kMessageBoxLines = 30;
// A longer text shows its first lines and "...", and the whole text in the box's detail area,
// which scrolls.
void SetMessageText(QMessageBox& box, const QString& text);
