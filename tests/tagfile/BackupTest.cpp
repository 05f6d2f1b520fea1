// The backup an update keeps of the file it replaces: a second name of the file where the file
// system allows, a copy where a second name would not stand for one, put in place only once the
// update has replaced the file.

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "support/FileNames.h"
#include "support/FileSizeLimit.h"
#include "support/QStringPrinting.h"
#include "support/TempDir.h"
#include "tagfile/Backup.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

const QString kName = QStringLiteral("plant TAG.csv");
const QString kBackupName = QStringLiteral("plant TAG.bak.csv");

// What the update does once the backup is kept: a new file under the file's own name.
void ReplaceFile(const QString& path, const QByteArray& bytes)
{
    AtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}

QByteArray Bytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

TEST(BackupPath, SameExtensionSoTheSpreadsheetProgramOpensIt)
{
    EXPECT_EQ(BackupPath(QStringLiteral("/plant/TAG.xlsx")), QStringLiteral("/plant/TAG.bak.xlsx"));
    EXPECT_EQ(BackupPath(QStringLiteral("/plant/a.b/TAG.CSV")), QStringLiteral("/plant/a.b/TAG.bak.CSV"));
    EXPECT_EQ(BackupPath(QStringLiteral("/plant/a.b/TAG")), QStringLiteral("/plant/a.b/TAG.bak"));
}

// Nothing is copied: the backup is the replaced file itself, with its bytes, permissions and
// time, and stays so when the update writes the new file under the file's own name.
TEST(KeptBackupTest, ASecondNameKeepsTheReplacedFileAsItWas)
{
    TempDir dir;
    const QByteArray old = Bytes(3 * 65536 + 17);
    const QString path = dir.Write(kName, old);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QDateTime written(QDate(2026, 3, 1), QTime(8, 30));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    const QString backup = dir.Write(kBackupName, "an earlier generation");
    const QString replaced = FileIdentity(path);
    {
        KeptBackup kept(path);
        EXPECT_EQ(kept.Path(), backup);
        EXPECT_EQ(NameCount(path), 2) << "a second name, under a temporary name";
        ReplaceFile(path, "TAG,T1\r\n");
        EXPECT_EQ(TempDir::Read(backup), "an earlier generation") << "until the update has replaced the file";
        kept.Commit();
    }
    EXPECT_EQ(FileIdentity(backup), replaced) << "the replaced file itself, not a copy";
    EXPECT_EQ(TempDir::Read(backup), old);
#ifndef _WIN32  // Windows keeps a file's access rights in its security, not in these bits
    EXPECT_EQ(QFile::permissions(backup),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
#endif
    EXPECT_EQ(QFileInfo(backup).lastModified(), written);
    EXPECT_EQ(NameCount(backup), 1);
    EXPECT_EQ(NameCount(path), 1);
    EXPECT_EQ(dir.Entries(), QStringList({kBackupName, kName})) << "no temporary file is left";
}

// Where a second name would not stand for a copy (the file has another name already), the file
// is copied a piece at a time; every size around a piece's end comes out byte for byte, and
// nothing else is left in the folder.
TEST(KeptBackupTest, CopiesWhereASecondNameWouldNotDo)
{
    for (const qsizetype size : {0, 1, 65535, 65536, 65537, 3 * 65536 + 17}) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        TempDir dir;
        const QByteArray bytes = Bytes(size);
        const QString path = dir.Write(kName, bytes);
        const QString other = dir.Path(QStringLiteral("other name.csv"));
        ASSERT_TRUE(MakeSecondName(path, other));
        {
            KeptBackup kept(path);
            kept.Commit();
        }
        const QString backup = dir.Path(kBackupName);
        EXPECT_EQ(TempDir::Read(backup), bytes);
        EXPECT_EQ(TempDir::Read(path), bytes);
        EXPECT_FALSE(AreOneFile(path, backup));
        EXPECT_EQ(dir.Entries(), QStringList({QStringLiteral("other name.csv"), kBackupName, kName}));
    }
}

// An update that ends without replacing the file leaves every file as it was, an earlier
// backup included, and nothing else: neither the second name nor a copy that was made.
TEST(KeptBackupTest, AnUpdateThatReplacedNothingLeavesEveryFileAsItWas)
{
    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "a copy" : "a second name");
        TempDir dir;
        const QString path = dir.Write(kName, "the file");
        if (copied) {
            ASSERT_TRUE(MakeSecondName(path, dir.Path(QStringLiteral("other name.csv"))));
        }
        const QString backup = dir.Write(kBackupName, "an earlier generation");
        const QStringList entries = dir.Entries();
        {
            const KeptBackup kept(path);
        }
        EXPECT_EQ(dir.Entries(), entries);
        EXPECT_EQ(TempDir::Read(backup), "an earlier generation");
        EXPECT_EQ(TempDir::Read(path), "the file");
        EXPECT_EQ(NameCount(path), copied ? 2 : 1);
    }
}

// A backup that cannot take its name once the update has replaced the file (here a folder
// stands there) loses nothing: the replaced file's content stays under the temporary name,
// which the error names, whether it is a second name or a copy; the folder stays as it was.
TEST(KeptBackupTest, ABackupThatCannotTakeItsNameIsLeftWhereTheErrorSays)
{
    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "a copy" : "a second name");
        TempDir dir;
        const QByteArray old = Bytes(65536 + 17);
        const QString path = dir.Write(kName, old);
        QStringList entries{kBackupName, kName};
        if (copied) {
            ASSERT_TRUE(MakeSecondName(path, dir.Path(QStringLiteral("other name.csv"))));
            entries.prepend(QStringLiteral("other name.csv"));
        }
        const QString backup = dir.Path(kBackupName);
        ASSERT_TRUE(QDir().mkpath(backup));
        dir.Write(kBackupName + QStringLiteral("/inside.txt"), "an earlier generation");
        QString message;
        {
            KeptBackup kept(path);
            ReplaceFile(path, "TAG,T1\r\n");
            try {
                kept.Commit();
                ADD_FAILURE() << "no error raised";
            } catch (const Exception& e) {
                message = e.Message();
            }
        }
        QStringList left = dir.Entries();
        for (const QString& entry : entries) left.removeOne(entry);
        ASSERT_EQ(left.size(), 1) << dir.Entries().join(QLatin1String(", ")).toStdString();
        const QString kept = QDir::toNativeSeparators(dir.Path(left[0]));
        EXPECT_EQ(TempDir::Read(kept), old);
        EXPECT_EQ(message, QStringLiteral("Cannot keep a backup of \"%1\" as \"%2\": Is a directory. The file is "
                                          "updated; its previous content is in \"%3\".")
                               .arg(path, backup, kept));
        EXPECT_EQ(TempDir::Read(path), "TAG,T1\r\n");
        EXPECT_EQ(QDir(backup).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("inside.txt")});
    }
}

// A backup's name that leads to the file itself (a symbolic link) cannot hold the file it
// replaces: the update is refused before anything is written.
TEST(KeptBackupTest, ABackupNameThatLeadsToTheFileItselfIsRefused)
{
    TempDir dir;
    const QString path = dir.Write(kName, "the file");
    TFG_SYMBOLIC_LINK_OR_SKIP(path, dir.Path(kBackupName));
    const QStringList entries = dir.Entries();
    try {
        const KeptBackup kept(path);
        ADD_FAILURE() << "no error raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot keep a backup of \"%1\": \"%2\" leads to the file itself.")
                                   .arg(path, dir.Path(kBackupName)));
    }
    EXPECT_EQ(dir.Entries(), entries);
    EXPECT_EQ(TempDir::Read(path), "the file");
}

// Where no copy can be written (here the file size limit stops it, as a full disk would), the
// error names the file and the earlier backup stays as it was, with nothing left behind.
TEST(KeptBackupTest, ACopyThatCannotBeWrittenLeavesTheEarlierBackup)
{
    if (!kFileSizeLimits) GTEST_SKIP() << kNoFileSizeLimit;
    TempDir dir;
    const QByteArray bytes = Bytes(65536 + 17);
    const QString path = dir.Write(kName, bytes);
    ASSERT_TRUE(MakeSecondName(path, dir.Path(QStringLiteral("other name.csv"))));
    const QString backup = dir.Write(kBackupName, "an earlier generation");
    const QStringList entries = dir.Entries();

    {
        // Writes beyond 16 KB fail (as EFBIG) until the limit is lifted.
        const FileSizeLimit limit(16 * 1024);
        EXPECT_THROW(KeptBackup{path}, FileSaveError);
    }

    EXPECT_EQ(dir.Entries(), entries);
    EXPECT_EQ(TempDir::Read(backup), "an earlier generation");
    EXPECT_EQ(TempDir::Read(path), bytes);
}

}  // namespace
