#pragma once

#include <QString>

// Whether something that is not a folder exists at path: the test the commands make before they
// read a file they were given, and before an update keeps a backup of the file it replaces.
bool IsExistingFile(const QString& path);
