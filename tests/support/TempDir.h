#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A folder of the test's own, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir();
    QString Path(const QString& name) const;                            // a path inside the folder
    QString Write(const QString& name, const QByteArray& bytes) const;  // returns the path
    static QByteArray Read(const QString& path);
    // The names of the entries of the folder, sorted (to see that nothing was left behind).
    QStringList Entries() const;

private:
    QTemporaryDir dir_;
};
