// The backup an update keeps of the file it replaces: a second name of the file where the file
// system allows, a copy where a second name would not stand for one, and a copy of its own
// after an update that left the file as it was.

#include "platform/AtomicFile.h"
#include "support/QStringPrinting.h"
#include "support/TempDir.h"
#include "tagfile/Backup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <optional>

namespace {

const QString kName = QStringLiteral("plant TAG.csv");
const QString kBackupName = QStringLiteral("plant TAG.bak.csv");

struct stat StatOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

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
TEST(KeepBackupTest, ASecondNameKeepsTheReplacedFileAsItWas)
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
    dir.Write(kBackupName, "an earlier generation");

    const QString backup = KeepBackup(path);
    EXPECT_EQ(backup, dir.Path(kBackupName));
    EXPECT_TRUE(AreOneFile(path, backup));
    ReplaceFile(path, "TAG,T1\r\n");

    EXPECT_FALSE(AreOneFile(path, backup));
    EXPECT_EQ(TempDir::Read(backup), old);
    EXPECT_EQ(QFile::permissions(backup),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QFileInfo(backup).lastModified(), written);
    EXPECT_EQ(StatOf(backup).st_nlink, 1u);
    EXPECT_EQ(StatOf(path).st_nlink, 1u);
    EXPECT_EQ(dir.Entries(), QStringList({kBackupName, kName})) << "no temporary file is left";
}

// Where a second name would not stand for a copy, the file is copied a piece at a time; every
// size around a piece's end comes out byte for byte, and nothing else is left in the folder.
TEST(KeepBackupTest, CopiesWhereASecondNameWouldNotDo)
{
    const struct {
        const char* name;
        QString otherName;     // a name the file has already, or empty
        bool backupLinksBack;  // the backup's name is a symbolic link to the file
    } cases[] = {
        {"the file has another name already", QStringLiteral("other name.csv"), false},
        {"the backup's name leads to the file itself", QString(), true},
    };
    for (const auto& c : cases) {
        for (const qsizetype size : {0, 1, 65535, 65536, 65537, 3 * 65536 + 17}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << size << " bytes");
            TempDir dir;
            const QByteArray bytes = Bytes(size);
            const QString path = dir.Write(kName, bytes);
            if (!c.otherName.isEmpty()) {
                ASSERT_EQ(
                    ::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.Path(c.otherName)).constData()),
                    0);
            }
            if (c.backupLinksBack) {
                ASSERT_TRUE(QFile::link(path, dir.Path(kBackupName)));
            }
            const QStringList entries = dir.Entries();

            const QString backup = KeepBackup(path);
            EXPECT_EQ(backup, dir.Path(kBackupName));
            EXPECT_EQ(TempDir::Read(backup), bytes);
            EXPECT_EQ(TempDir::Read(path), bytes);
            if (!c.backupLinksBack) {
                EXPECT_FALSE(AreOneFile(path, backup));
                QStringList withBackup = QStringList(entries) << kBackupName;
                withBackup.sort();
                EXPECT_EQ(dir.Entries(), withBackup);
            } else {
                EXPECT_EQ(dir.Entries(), entries);
            }
        }
    }
}

// An update that ends without replacing the file leaves a backup of its own, which a change
// written into the file later does not reach. One that replaced the file leaves the backup
// alone.
TEST(KeepBackupTest, AnUpdateThatReplacedNothingLeavesABackupOfItsOwn)
{
    TempDir dir;
    const QString path = dir.Write(kName, "first");
    const QString backup = dir.Path(kBackupName);
    {
        const KeptBackup kept(path);
        EXPECT_EQ(kept.Path(), backup);
        EXPECT_TRUE(AreOneFile(path, backup));
    }
    EXPECT_FALSE(AreOneFile(path, backup));
    QFile inPlace(path);
    ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
    ASSERT_EQ(inPlace.write("F"), 1);
    inPlace.close();
    EXPECT_EQ(TempDir::Read(backup), "first");
    EXPECT_EQ(TempDir::Read(path), "First");

    const ino_t replaced = StatOf(path).st_ino;
    {
        const KeptBackup kept(path);
        ReplaceFile(path, "second");
    }
    EXPECT_EQ(StatOf(backup).st_ino, replaced) << "the replaced file itself, not a copy";
    EXPECT_EQ(TempDir::Read(backup), "First");
    EXPECT_EQ(TempDir::Read(path), "second");
    EXPECT_EQ(dir.Entries(), QStringList({kBackupName, kName}));
}

// Where no copy can be written (here the file size limit stops it, as a read-only file or a
// full disk would), the backup's name goes rather than stay a second name of the file; the file
// is untouched and nothing else is left.
TEST(KeepBackupTest, AnUpdateThatReplacedNothingAndCannotCopyDropsTheBackupName)
{
    TempDir dir;
    const QByteArray bytes = Bytes(65536 + 17);
    const QString path = dir.Write(kName, bytes);
    const QString backup = dir.Path(kBackupName);
    std::optional<KeptBackup> kept;
    kept.emplace(path);
    ASSERT_TRUE(AreOneFile(path, backup));

    // Writes beyond 16 KB fail (with the signal ignored, as EFBIG) until the limit is lifted.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    kept.reset();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_EQ(TempDir::Read(path), bytes);
    EXPECT_EQ(StatOf(path).st_nlink, 1u);
    EXPECT_EQ(dir.Entries(), QStringList({kName}));
}

}  // namespace
