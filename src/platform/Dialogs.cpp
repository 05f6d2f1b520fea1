/*
 * Shows the program's modal boxes and file dialogs through one replaceable object. Callers reach
 * it by Dialogs::Instance, which gives the replacement if one is set and the Qt dialogs otherwise.
 * A file dialog is built for each call, filled from the settings by the Apply functions, then run
 * by Execute, which turns a cancelled dialog into an empty optional.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>

namespace {

// The pointer is not owned: whoever sets a replacement keeps it alive until another takes its
// place. Null stands for the Qt dialogs.
Dialogs*& Replacement()
{
    static Dialogs* replacement = nullptr;
    return replacement;
}

QMessageBox::Icon QtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The settings both kinds of file dialog share.
void ApplyCommonSettings(QFileDialog& dialog, const FileDialogSettings& settings)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The type list shows each filter's name as it is given, without the patterns that Qt
    // would append in parentheses; the patterns still choose the files listed.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setWindowTitle(settings.title);
    QStringList filters;
    for (const FileFilter& filter : settings.filters) filters << QtNameFilter(filter);
    dialog.setNameFilters(filters);
    // The index counts from 1: with two filters, 2 selects filters[1], while 0 or 3 selects
    // nothing here.
    if (settings.filterIndex >= 1 && settings.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[settings.filterIndex - 1]);
    dialog.setDefaultSuffix(settings.defaultExt);
    // An empty initialDir means the process's current folder.
    dialog.setDirectory(QDir(settings.initialDir.isEmpty() ? QStringLiteral(".") : settings.initialDir).absolutePath());
    // This follows setDirectory because a file name with a full path moves the dialog to its own
    // folder, which setDirectory would undo.
    if (!settings.fileName.isEmpty()) dialog.selectFile(settings.fileName);
}

std::optional<QString> Execute(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

}  // namespace

Dialogs& Dialogs::Instance()
{
    static QtDialogs qtDialogs;
    Dialogs* replacement = Replacement();
    return replacement ? *replacement : qtDialogs;
}

Dialogs* Dialogs::Replace(Dialogs* dialogs)
{
    // The earlier pointer is handed back so that a caller can restore it, which lets replacements
    // nest.
    Dialogs* before = Replacement();
    Replacement() = dialogs;
    return before;
}

void QtDialogs::ShowBox(const QString& caption, const QString& text, MessageIcon icon)
{
    QMessageBox box(QtIcon(icon), caption, QString(), QMessageBox::Ok, QApplication::activeWindow());
    // The box is made without text, so that a long message is shortened here before it is shown.
    SetMessageText(box, text);
    box.exec();
}

SaveChangesAnswer QtDialogs::AskSaveChanges(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Save);
    // Escape or closing the box counts as Cancel, so work is discarded only when that button is
    // chosen.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return SaveChangesAnswer::Save;
    case QMessageBox::Discard: return SaveChangesAnswer::Discard;
    default: return SaveChangesAnswer::Cancel;
    }
}

std::optional<QString> QtDialogs::AskText(const QString& caption, const QString& label, const QString& initial)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), caption, label, QLineEdit::Normal, initial, &ok);
    // An empty text that was accepted is returned as an empty string, apart from a cancelled box.
    if (!ok) return std::nullopt;
    return text;
}

void SetMessageText(QMessageBox& box, const QString& text)
{
    const QStringList lines = text.split(u'\n');
    if (lines.size() <= kMessageBoxLines) {
        box.setText(text);
        return;
    }
    // The "..." takes the last line allowed: 31 lines become the first 29 and "...", 30 in all. A
    // final line break counts as one more, empty line.
    box.setText(lines.mid(0, kMessageBoxLines - 1).join(u'\n') + QStringLiteral("\n..."));
    box.setDetailedText(text);
}

std::optional<QString> QtDialogs::ExecuteOpen(const FileDialogSettings& settings)
{
    QFileDialog dialog(QApplication::activeWindow());
    ApplyOpenSettings(dialog, settings);
    return Execute(dialog);
}

std::optional<QString> QtDialogs::ExecuteSave(const FileDialogSettings& settings)
{
    QFileDialog dialog(QApplication::activeWindow());
    ApplySaveSettings(dialog, settings);
    return Execute(dialog);
}

void ApplyOpenSettings(QFileDialog& dialog, const FileDialogSettings& settings)
{
    ApplyCommonSettings(dialog, settings);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(settings.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
}

void ApplySaveSettings(QFileDialog& dialog, const FileDialogSettings& settings)
{
    ApplyCommonSettings(dialog, settings);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of ours, so it is inverted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.overwritePrompt);
}

QString QtNameFilter(const FileFilter& filter)
{
    // Empty patterns are skipped: "*.xls;;*.xlsx;" gives "(*.xls *.xlsx)".
    const QStringList patterns = filter.pattern.split(u';', Qt::SkipEmptyParts);
    return filter.name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}
