// The one way every writer saves: a new file that replaces its target in one step, complete, on
// the disk, with nothing left behind; and the second names the update's backup is made of.

#include "platform/AtomicFile.h"
#include "platform/LibraryFileName.h"
#include "support/FileNames.h"
#include "support/QStringPrinting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>

namespace {

const QString kName = QStringLiteral("Anlage Süd 東.xlsx");

// Writes `bytes` through an AtomicFile, in one go or in pieces, and commits unless told not to.
void Save(const QString& path, const QByteArray& bytes, bool inPieces = false, bool commit = true)
{
    AtomicFile file(path);
    if (inPieces) {
        for (qsizetype at = 0; at < bytes.size(); at += 7) file.Append(bytes.mid(at, 7));
    } else {
        file.Write(bytes);
    }
    if (commit) file.Commit();
}

TEST(AtomicFileTest, ReplacesInOneStepLeavingNothingBehind)
{
    const struct {
        const char* name;
        std::optional<QByteArray> before;  // the target's bytes before, if it exists
        bool inPieces;
        bool commit;
        QByteArray after;  // the target's bytes after
    } cases[] = {
        {"a new file", std::nullopt, false, true, "new"},
        {"a new file written in pieces", std::nullopt, true, true, "TAG,T1,T2\r\nPV Item,PV,PV\r\n"},
        {"an existing file replaced", QByteArray("old bytes, longer than the new"), false, true, "new"},
        {"an existing file replaced by pieces", QByteArray("old"), true, true, "TAG,T1,T2\r\nPV Item,PV,PV\r\n"},
        {"an existing file replaced by nothing", QByteArray("old"), false, true, ""},
        {"a file never committed leaves the old one", QByteArray("old"), false, false, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.Path(kName);
        if (c.before) dir.Write(kName, *c.before);
        Save(path, c.commit ? c.after : QByteArray("never seen"), c.inPieces, c.commit);
        if (c.before || c.commit) {
            EXPECT_EQ(TempDir::Read(path), c.after);
            EXPECT_EQ(dir.Entries(), QStringList{kName}) << "no temporary file is left";
        } else {
            EXPECT_EQ(dir.Entries(), QStringList{});
        }
    }
}

TEST(AtomicFileTest, TheTemporaryFileLiesBesideTheTargetUntilCommitted)
{
    TempDir dir;
    AtomicFile file(dir.Path(kName));
    EXPECT_EQ(file.Folder(), QFileInfo(dir.Path(kName)).absolutePath());
    const QString temp = QFileInfo(FromLibraryFileName(file.TempName())).fileName();
    EXPECT_TRUE(temp.startsWith(QLatin1Char('.') + kName + QStringLiteral(".tmp-"))) << temp.toStdString();
    EXPECT_EQ(dir.Entries(), QStringList{temp}) << "the target is not touched before the commit";
}

TEST(AtomicFileTest, AFileThatCannotBeSavedNamesThePathAndTheReason)
{
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("no such folder/") + kName);
    try {
        Save(path, "bytes");
        FAIL() << "saved into a folder that does not exist";
    } catch (const FileSaveError& error) {
        EXPECT_EQ(error.Path(), path);
        EXPECT_EQ(error.Message(), QStringLiteral("Cannot save \"%1\": %2.").arg(path, error.Reason()));
        EXPECT_EQ(error.Reason(), QStringLiteral("No such file or directory"));
    }
}

// The file a write through a symbolic link lands in is the one the link names, in its own
// folder; the link stays.
TEST(AtomicFileTest, ThroughASymbolicLinkTheLinkedFileIsReplaced)
{
    TempDir dir;
    const QString target = dir.Write(QStringLiteral("real ") + kName, "old");
    const QString link = dir.Path(kName);
    TFG_SYMBOLIC_LINK_OR_SKIP(target, link);
    Save(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymbolicLink());
    EXPECT_EQ(TempDir::Read(target), "new");
    EXPECT_EQ(dir.Entries(), QStringList({kName, QStringLiteral("real ") + kName}));
}

// The file keeps what the system keeps of a file apart from its bytes: on Linux its permission
// bits, on Windows its attributes.
TEST(AtomicFileTest, AReplacedFileKeepsItsPermissions)
{
    TempDir dir;
    const QString path = dir.Write(kName, "old");
    ASSERT_TRUE(MarkKept(path));
    Save(path, "new");
    EXPECT_EQ(TempDir::Read(path), "new");
    EXPECT_TRUE(IsMarkedKept(path));
}

// A second name shares the one file until one of the names is given a new file.
TEST(SecondNameTest, SharesTheFileUntilItIsReplaced)
{
    TempDir dir;
    const QString path = dir.Write(kName, "old");
    const QString second = dir.Write(QStringLiteral("second ") + kName, "an earlier generation");
    ASSERT_TRUE(ReplaceWithSecondName(path, second));
    EXPECT_TRUE(AreOneFile(path, second));
    EXPECT_EQ(TempDir::Read(second), "old");
    EXPECT_EQ(NameCount(path), 2);

    Save(path, "new");
    EXPECT_FALSE(AreOneFile(path, second));
    EXPECT_EQ(TempDir::Read(second), "old");
    EXPECT_EQ(TempDir::Read(path), "new");
    EXPECT_EQ(NameCount(second), 1);
    EXPECT_EQ(dir.Entries(), QStringList({kName, QStringLiteral("second ") + kName}));
}

TEST(SecondNameTest, RefusedWhereItWouldNotStandForACopy)
{
    const struct {
        const char* name;
        std::function<QString(const TempDir&, const QString& file)> target;  // the second name asked for
    } cases[] = {
        {"the file has another name already",
         [](const TempDir& dir, const QString& file) {
             EXPECT_TRUE(MakeSecondName(file, dir.Path(QStringLiteral("other"))));
             return dir.Path(QStringLiteral("second"));
         }},
        {"the target is the file itself", [](const TempDir&, const QString& file) { return file; }},
        {"the file is a folder", [](const TempDir& dir, const QString&) { return dir.Path(QStringLiteral("second")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const bool folder = std::string_view(c.name) == "the file is a folder";
        const QString file = folder ? dir.Path(QStringLiteral("folder")) : dir.Write(kName, "old");
        if (folder) {
            ASSERT_TRUE(QDir(dir.Path(QString())).mkdir(QStringLiteral("folder")));
        }
        const QString target = c.target(dir, file);
        const QStringList before = dir.Entries();
        EXPECT_FALSE(ReplaceWithSecondName(file, target));
        EXPECT_EQ(dir.Entries(), before) << "nothing changed";
    }
}

TEST(SecondNameTest, OneFileIsTheSameFileOrTwoNamesOfIt)
{
    TempDir dir;
    const QString a = dir.Write(QStringLiteral("a"), "same bytes");
    const QString b = dir.Write(QStringLiteral("b"), "same bytes");
    EXPECT_TRUE(AreOneFile(a, a));
    EXPECT_FALSE(AreOneFile(a, b)) << "equal bytes do not make one file";
    EXPECT_FALSE(AreOneFile(a, dir.Path(QStringLiteral("missing"))));
    ASSERT_TRUE(MakeSecondName(a, dir.Path(QStringLiteral("c"))));
    EXPECT_TRUE(AreOneFile(a, dir.Path(QStringLiteral("c"))));
}

}  // namespace
