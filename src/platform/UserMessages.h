#pragma once

#include <QString>

// The three kinds of user message, each a box of Dialogs' instance in force. They stand above
// both Dialogs and Application: the plain message takes the application's title, and the
// application's default error report shows its box through Dialogs.

// The message box: the given caption, the information icon, one OK button.
void ShowMessageBox(const QString& text, const QString& caption);
// The plain message: no icon, captioned with the application title, one OK button.
void ShowPlainMessage(const QString& text);
// The error dialog: caption "Error", the error icon, one OK button.
void ShowErrorDialog(const QString& text);
