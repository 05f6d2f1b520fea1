/*
 * Gives a test a folder of its own with whole-file reads and writes in it; a step that fails
 * throws std::runtime_error, so a test stops there instead of going on with a missing or cut-off
 * file.
 */
#include "TempDir.h"

#include "platform/ShownPath.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

TempDir::TempDir()
{
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::Path(const QString& name) const { return ShownPath(dir_.filePath(name)); }

QString TempDir::Write(const QString& name, const QByteArray& bytes) const
{
    const QString path = Path(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

QByteArray TempDir::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

QStringList TempDir::Entries() const
{
    // Hidden and system entries are listed too, so a leftover of that kind is seen.
    return QDir(dir_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
