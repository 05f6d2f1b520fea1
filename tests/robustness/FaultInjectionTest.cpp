// The create command against failing file systems, for each kind of TAG file: a missing
// output folder, a folder where files cannot be created, a folder standing at the output path,
// and the disk filling up while the file is written (a file-size limit in a child process).
// Each time the user gets a message that names the path and the system's reason, the file
// that stood at the path before is unchanged, and no temporary file is left in the folder.
// The update command against a failure at each of its steps, where whatever fails the previous
// content of the file is kept somewhere the user is told of. And a tag list that cannot be read
// gets the tag list reader's message.

#include "platform/Exception.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/ChildProcess.h"
#include "support/DefaultsWorkbook.h"
#include "support/FileNames.h"
#include "support/QStringPrinting.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "tagfile/CreateTagFileCommand.h"
#include "tagfile/UpdateTagFileCommand.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

enum class Fault { MissingFolder, UnwritableFolder, FolderAtThePath, DiskFull };

struct FaultCase {
    const char* name;
    Fault fault;
};

const FaultCase kFaults[] = {
    {"MissingFolder", Fault::MissingFolder},
    {"UnwritableFolder", Fault::UnwritableFolder},
    {"FolderAtThePath", Fault::FolderAtThePath},
    {"DiskFull", Fault::DiskFull},
};
const char* const kExtensions[] = {".csv", ".xls", ".xlsx"};

const QByteArray kEarlierFile = "the TAG file the user had before\r\n";
constexpr std::uint64_t kFileSizeLimit = 16 * 1024;

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The reason the message must give. The .xlsx library does not pass on why a write failed; the
// check of the written file finds the damage and says what it likely means. The .xls file's
// output library refuses a folder in words of its own.
QString ExpectedReason(Fault fault, const char* extension, int error)
{
    const QLatin1String kind(extension);
    if (fault == Fault::DiskFull && kind == QLatin1String(".xlsx")) return QStringLiteral("(the disk may be full)");
    if (fault == Fault::FolderAtThePath && kind == QLatin1String(".xls"))
        return QStringLiteral("Is not a regular file.");
    return SystemReason(error);
}

// The messages the user sees: the dialogs, and the default error report of an error that
// reaches the caller (its text).
QStringList Messages(const RecordingUserInterface& ui)
{
    QStringList messages;
    for (const QString& line : ui.log)
        if (line.startsWith(QLatin1String("ShowMessage: ")) || line.startsWith(QLatin1String("ErrorDialog: ")) ||
            line.startsWith(QLatin1String("MessageBox[")))
            messages << line;
    return messages;
}

QByteArray RunCreateCommand(const QString& defaults, const QString& tagList, const QString& output)
{
    RecordingUserInterface ui;
    ui.openAnswers.push_back(tagList);
    ui.saveAnswers.push_back(output);
    QStringList messages;
    try {
        CreateTagFile(ui, defaults);
        messages = Messages(ui);
    } catch (const Exception& error) {
        messages = Messages(ui);
        messages << QStringLiteral("Report: ") + error.Message();
    }
    return messages.join(QChar(0x1E)).toUtf8();
}

// A folder with the default values workbook, a tag list of 200 tags and an empty output folder.
class FaultFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSpreadsheetApplication();
        defaults = dir.Path(QStringLiteral("TAG File Default Values.xls"));
        WriteDefaultsWorkbook(defaults, DefaultsTable::Standard());
        QByteArray list = "[Tarvelo OPCTags List]\r\n";
        // 200 tags: an .xls sheet holds 256 columns.
        for (int i = 0; i < 200; ++i) list += "FIC" + QByteArray::number(1000 + i) + "\r\n";
        tagList = dir.Write(QStringLiteral("OPCTagsList.INI"), list);
        ASSERT_TRUE(QDir().mkpath(dir.Path(QStringLiteral("out"))));
    }

    QStringList OutputFolderEntries() const
    {
        return QDir(dir.Path(QStringLiteral("out")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    TempDir dir;
    QString defaults;
    QString tagList;
};

class CreateCommandFault : public FaultFolder,
                           public ::testing::WithParamInterface<std::tuple<FaultCase, const char*>> {};

TEST_P(CreateCommandFault, ReportsThePathAndTheReasonAndKeepsTheEarlierFile)
{
    const auto& [c, extension] = GetParam();
    const QString name = QStringLiteral("TAG") + QLatin1String(extension);
    QString output = dir.Path(QStringLiteral("out/") + name);
    int error = 0;
    QStringList entriesAfter{name};  // the output folder when the command has failed
    switch (c.fault) {
    case Fault::MissingFolder:
        output = dir.Path(QStringLiteral("missing/") + name);
        error = ENOENT;
        entriesAfter.clear();
        break;
    case Fault::UnwritableFolder: {
#ifdef _WIN32
        GTEST_SKIP() << "the tests run under wine as root, who may write in every folder of the Windows drive";
#else
        // Root may write anywhere in its own folders; a file system that refuses new files
        // stands in (sysfs, or a read-only /sys in a container).
        output = QStringLiteral("/sys/") + name;
        const int fd = ::open("/sys/tfg-probe", O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::close(fd);
            ::unlink("/sys/tfg-probe");
            GTEST_SKIP() << "/sys accepts new files here: no folder refuses them";
        }
        error = errno;
        entriesAfter.clear();
        break;
#endif
    }
    case Fault::FolderAtThePath:
        ASSERT_TRUE(QDir().mkpath(output));
        dir.Write(QStringLiteral("out/") + name + QStringLiteral("/inside.txt"), kEarlierFile);
        error = EISDIR;
        break;
    case Fault::DiskFull:
        if (!kChildLimits)
            GTEST_SKIP() << "Windows has no limit on the size of the files a process writes, with which a test "
                            "could make a write fail part-way as on a full disk";
        dir.Write(QStringLiteral("out/") + name, kEarlierFile);
        error = EFBIG;
        break;
    }

    const ChildOutcome outcome = RunInChild([&] {
        if (c.fault == Fault::DiskFull) {
            if (!LimitFileSize(kFileSizeLimit)) return QByteArray("the file-size limit was refused");
        }
        return RunCreateCommand(defaults, tagList, output);
    });
    ASSERT_TRUE(outcome.exitedNormally) << "signal " << outcome.signal;

    const QStringList messages = QString::fromUtf8(outcome.output).split(QChar(0x1E));
    ASSERT_EQ(messages.size(), 1) << outcome.output.toStdString();
    EXPECT_TRUE(messages[0].contains(output)) << messages[0].toStdString();
    const QString reason = ExpectedReason(c.fault, extension, error);
    EXPECT_TRUE(messages[0].contains(reason)) << messages[0].toStdString() << " lacks " << reason.toStdString();
    EXPECT_EQ(OutputFolderEntries(), entriesAfter);
    if (c.fault == Fault::DiskFull) {
        EXPECT_EQ(TempDir::Read(output), kEarlierFile);
    }
    if (c.fault == Fault::FolderAtThePath) {
        EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("inside.txt")});
    }
    if (c.fault == Fault::UnwritableFolder) {
        EXPECT_FALSE(QFile::exists(output));
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, CreateCommandFault,
                         ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::ValuesIn(kExtensions)),
                         [](const ::testing::TestParamInfo<std::tuple<FaultCase, const char*>>& info) {
                             const char* extension = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" + (extension + 1);
                         });

// The update command, failing at each of its steps once the existing file is read: the backup
// cannot be begun (its name leads into a missing folder), the disk fills up while the new file
// is written, or the backup cannot take its name after the new file has replaced the old one
// (a folder stands there). Before the file is replaced, every file of the folder stays as it
// was, an earlier backup included, and nothing is left behind; after, the message says that the
// file is updated and names the one file that holds its previous content.
enum class UpdateFault { BackupBegunNowhere, DiskFull, BackupNameTaken };

struct UpdateFaultCase {
    const char* name;
    UpdateFault fault;
};

const UpdateFaultCase kUpdateFaults[] = {
    {"BackupBegunNowhere", UpdateFault::BackupBegunNowhere},
    {"DiskFull", UpdateFault::DiskFull},
    {"BackupNameTaken", UpdateFault::BackupNameTaken},
};

QByteArray RunUpdateCommand(const QString& defaults, const QString& tagList, const QString& existing)
{
    RecordingUserInterface ui;
    ui.openAnswers = {tagList, existing};
    ui.saveAnswers = {existing};
    QStringList messages;
    try {
        UpdateTagFile(ui, defaults);
        messages = Messages(ui);
    } catch (const Exception& error) {
        messages = Messages(ui);
        messages << QStringLiteral("Report: ") + error.Message();
    }
    return messages.join(QChar(0x1E)).toUtf8();
}

class UpdateCommandFault : public FaultFolder,
                           public ::testing::WithParamInterface<std::tuple<UpdateFaultCase, const char*>> {
protected:
    // A TAG file of the tag list, made by the create command.
    void MakeTagFile(const QString& path)
    {
        RecordingUserInterface ui;
        ui.openAnswers = {tagList};
        ui.saveAnswers = {path};
        ASSERT_EQ(CreateTagFile(ui, defaults), CommandOutcome::Succeeded);
    }
};

TEST_P(UpdateCommandFault, LosesNothingAtAnyStep)
{
    const auto& [c, extension] = GetParam();
    const QString name = QStringLiteral("TAG") + QLatin1String(extension);
    const QString backupName = QStringLiteral("TAG.bak") + QLatin1String(extension);
    const QString output = dir.Path(QStringLiteral("out/") + name);
    const QString backup = dir.Path(QStringLiteral("out/") + backupName);
    ASSERT_NO_FATAL_FAILURE(MakeTagFile(output));
    // The tag list gains a tag, so that the update writes a file of its own.
    dir.Write(QStringLiteral("OPCTagsList.INI"), TempDir::Read(tagList) + "TIC2000\r\n");
    const QByteArray earlier = TempDir::Read(output);
    const QByteArray earlierBackup = "an earlier generation\r\n";
    QString expected;
    switch (c.fault) {
    case UpdateFault::BackupBegunNowhere:
        TFG_SYMBOLIC_LINK_OR_SKIP(dir.Path(QStringLiteral("missing/") + backupName), backup);
        expected = QStringLiteral("Report: Cannot save \"%1\": %2.").arg(backup, SystemReason(ENOENT));
        break;
    case UpdateFault::DiskFull:
        if (!kChildLimits)
            GTEST_SKIP() << "Windows has no limit on the size of the files a process writes, with which a test "
                            "could make a write fail part-way as on a full disk";
        dir.Write(QStringLiteral("out/") + backupName, earlierBackup);
        break;
    case UpdateFault::BackupNameTaken:
        ASSERT_TRUE(QDir().mkpath(backup));
        dir.Write(QStringLiteral("out/") + backupName + QStringLiteral("/inside.txt"), earlierBackup);
        break;
    }
    const QStringList entriesBefore = OutputFolderEntries();

    const ChildOutcome outcome = RunInChild([&] {
        if (c.fault == UpdateFault::DiskFull) {
            if (!LimitFileSize(TempDir::Read(output).size() / 2)) return QByteArray("the file-size limit was refused");
        }
        return RunUpdateCommand(defaults, tagList, output);
    });
    ASSERT_TRUE(outcome.exitedNormally) << "signal " << outcome.signal;

    const QStringList messages = QString::fromUtf8(outcome.output).split(QChar(0x1E));
    ASSERT_EQ(messages.size(), 1) << outcome.output.toStdString();
    const QStringList entries = OutputFolderEntries();
    switch (c.fault) {
    case UpdateFault::BackupBegunNowhere: EXPECT_EQ(messages[0], expected); break;
    case UpdateFault::DiskFull: {
        EXPECT_TRUE(messages[0].contains(output)) << messages[0].toStdString();
        const QString reason = ExpectedReason(Fault::DiskFull, extension, EFBIG);
        EXPECT_TRUE(messages[0].contains(reason)) << messages[0].toStdString() << " lacks " << reason.toStdString();
        EXPECT_EQ(TempDir::Read(backup), earlierBackup);
        break;
    }
    case UpdateFault::BackupNameTaken: {
        EXPECT_NE(TempDir::Read(output), earlier) << "the file is updated";
        EXPECT_EQ(QDir(backup).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("inside.txt")});
        // One more file, which holds the previous content and which the message names.
        QStringList added = entries;
        for (const QString& entry : entriesBefore) added.removeOne(entry);
        ASSERT_EQ(added.size(), 1) << entries.join(QLatin1String(", ")).toStdString();
        const QString kept = QDir::toNativeSeparators(dir.Path(QStringLiteral("out/") + added[0]));
        EXPECT_EQ(TempDir::Read(kept), earlier);
        EXPECT_EQ(messages[0],
                  QStringLiteral("Report: Cannot keep a backup of \"%1\" as \"%2\": %3. The file is updated; its "
                                 "previous content is in \"%4\".")
                      .arg(output, backup, SystemReason(EISDIR), kept));
        return;
    }
    }
    EXPECT_EQ(TempDir::Read(output), earlier);
    EXPECT_EQ(entries, entriesBefore) << "nothing is left behind";
}

INSTANTIATE_TEST_SUITE_P(Outputs, UpdateCommandFault,
                         ::testing::Combine(::testing::ValuesIn(kUpdateFaults), ::testing::ValuesIn(kExtensions)),
                         [](const ::testing::TestParamInfo<std::tuple<UpdateFaultCase, const char*>>& info) {
                             const char* extension = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" + (extension + 1);
                         });

// The tag list: a folder of that name, or no file at all.
struct TagListCase {
    const char* name;
    bool folder;
};

class UnreadableTagList : public ::testing::TestWithParam<TagListCase> {};

TEST_P(UnreadableTagList, GetsTheReadErrorAndNoFileIsWritten)
{
    RegisterSpreadsheetApplication();
    TempDir dir;
    const QString defaults = dir.Path(QStringLiteral("TAG File Default Values.xls"));
    WriteDefaultsWorkbook(defaults, DefaultsTable::Standard());
    const QString tagList = dir.Path(QStringLiteral("OPCTagsList.INI"));
    if (GetParam().folder) {
        ASSERT_TRUE(QDir().mkpath(tagList));
    }
    const QString output = dir.Path(QStringLiteral("TAG.csv"));

    const QByteArray messages = RunCreateCommand(defaults, tagList, output);

    EXPECT_EQ(QString::fromUtf8(messages), QStringLiteral("ErrorDialog: Error reading file\n") + tagList);
    EXPECT_FALSE(QFile::exists(output));
}

INSTANTIATE_TEST_SUITE_P(TagLists, UnreadableTagList,
                         ::testing::Values(TagListCase{"Folder", true}, TagListCase{"Missing", false}),
                         [](const ::testing::TestParamInfo<TagListCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
