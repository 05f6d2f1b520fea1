/*
 * Each message becomes one ShowBox call, differing in caption and icon.
 */
#include "UserMessages.h"

#include "Application.h"
#include "Dialogs.h"

void ShowMessageBox(const QString& text, const QString& caption)
{
    // ShowBox takes the caption first, unlike this function's own parameters.
    Dialogs::Instance().ShowBox(caption, text, MessageIcon::Information);
}

void ShowPlainMessage(const QString& text)
{
    Dialogs::Instance().ShowBox(Application::Title(), text, MessageIcon::None);
}

void ShowErrorDialog(const QString& text)
{
    Dialogs::Instance().ShowBox(QStringLiteral("Error"), text, MessageIcon::Error);
}
