#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// What the system says of a file, or of the folder of a file, that is not there when it is opened
// to read, as Qt passes it on.
#ifdef _WIN32
inline constexpr const char* kMissingFileText = "File not found.";
inline constexpr const char* kMissingFolderText = "Path not found.";
#else
inline constexpr const char* kMissingFileText = "No such file or directory";
inline constexpr const char* kMissingFolderText = "No such file or directory";
#endif

// A folder of the test's own, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir();
    // A path inside the folder, in the system's own form, as a user gives it and the programs show it.
    QString Path(const QString& name) const;
    QString Write(const QString& name, const QByteArray& bytes) const;  // returns the path
    static QByteArray Read(const QString& path);
    // The names of the entries of the folder, sorted (to see that nothing was left behind).
    QStringList Entries() const;

private:
    QTemporaryDir dir_;
};
