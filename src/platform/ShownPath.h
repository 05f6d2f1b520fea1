#pragma once

#include <QString>

// Paths in the form of the system the programs run on, as its users type them and as every
// message shows them: on Windows with its drive and backslashes ("C:\Plant\Tags.xlsx"), on
// Linux as they are. The paths that come in from the user (a dialog's answer, the batch tool's
// arguments) and those the programs make themselves (the program's folder, the data folders)
// are put in this form where they come in; whatever is made from them keeps it.

// `path` in the system's own form.
QString ShownPath(const QString& path);

// `path` made absolute (from the current folder), in the system's own form.
QString AbsoluteShownPath(const QString& path);

// The folder of the running program, in the system's own form, with its trailing separator.
QString ProgramFolderShownPath();
