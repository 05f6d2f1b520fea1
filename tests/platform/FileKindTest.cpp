// What stands at a path, told without opening it: a reader must never open a pipe or a device,
// which would block it or never end.

#include "platform/FileKind.h"
#include "support/QStringPrinting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#include <QFile>
#endif

namespace {

TEST(FileKindTest, KnowsEachKindByItsPath)
{
    TempDir dir;
    const QString file = dir.Write(QStringLiteral("Anlage Süd 東.xlsx"), "bytes");
    ASSERT_TRUE(QDir(dir.Path(QString())).mkdir(QStringLiteral("folder")));
    const struct {
        QString path;
        FileKind kind;
    } cases[] = {
        {file, FileKind::Regular},
        {dir.Path(QStringLiteral("folder")), FileKind::Folder},
        {dir.Path(QStringLiteral("missing.xlsx")), FileKind::Nothing},
#ifdef _WIN32
        // Windows keeps its device names in every folder and with any extension.
        {QStringLiteral("NUL"), FileKind::Device},
        {dir.Path(QStringLiteral("nul.xlsx")), FileKind::Device},
        {dir.Path(QStringLiteral("COM1.csv")), FileKind::Device},
        {dir.Path(QStringLiteral("lpt9")), FileKind::Device},
        {dir.Path(QStringLiteral("CON .txt")), FileKind::Device},
        {QStringLiteral("\\\\.\\PhysicalDrive0"), FileKind::Device},
        {QStringLiteral("\\\\.\\pipe\\TAG file"), FileKind::Pipe},
        {QStringLiteral("//./pipe/TAG file"), FileKind::Pipe},
        {dir.Path(QStringLiteral("COM10.csv")), FileKind::Nothing},
        {dir.Path(QStringLiteral("console.csv")), FileKind::Nothing},
#else
        {QStringLiteral("/dev/null"), FileKind::Device},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(KindOfFile(c.path), c.kind);
    }
}

#ifndef _WIN32
TEST(FileKindTest, KnowsANamedPipe)
{
    TempDir dir;
    const QString pipe = dir.Path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(KindOfFile(pipe), FileKind::Pipe);
}
#endif

}  // namespace
