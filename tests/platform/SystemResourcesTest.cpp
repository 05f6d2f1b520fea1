// What the programs ask of the system while they read and write: the memory they hold, fresh
// pages for big blocks, the user's data folders, text on a terminal, numbers in the "C" locale.

#include "platform/CLocale.h"
#include "platform/ConsoleText.h"
#include "platform/DataFolders.h"
#include "platform/HugePages.h"
#include "platform/ResidentMemory.h"
#include "support/EnvironmentGuard.h"
#include "support/QStringPrinting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

TEST(ResidentMemoryTest, GrowsWithThePagesTheProcessTouches)
{
    const std::optional<uint64_t> before = ResidentBytes();
    ASSERT_TRUE(before.has_value());
    constexpr std::size_t kSize = std::size_t{64} << 20;
    void* block = MapPages(kSize);
    // Mapping alone need not bring pages into memory; writing to all 64 MiB does, and that is what
    // the resident count shows.
    std::memset(block, 1, kSize);
    const std::optional<uint64_t> after = ResidentBytes();
    // The second reading is taken before this call, while the block still counts. Releasing it
    // ahead of the checks means a failing one does not leave it mapped.
    UnmapPages(block, kSize);
    ASSERT_TRUE(after.has_value());
    // Only half the block is demanded, because the rest of the process may give up memory between
    // the two readings.
    EXPECT_GE(*after, *before + (kSize / 2)) << "before " << *before << ", after " << *after;
}

TEST(MapPagesTest, GivesZeroedWritablePages)
{
    // The sizes are one small block, exactly one huge page, and a length that is not a whole
    // number of huge pages. The first, middle and last bytes are probed, so a mapping that is too
    // short shows up at its end.
    for (const std::size_t size : {std::size_t{4096}, kHugePageSize, kHugePageSize * 3 + 4096}) {
        SCOPED_TRACE(size);
        auto* bytes = static_cast<unsigned char*>(MapPages(size));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[size / 2], 0);
        EXPECT_EQ(bytes[size - 1], 0);
        bytes[0] = bytes[size - 1] = 0xFF;
        EXPECT_EQ(bytes[size - 1], 0xFF);
        UnmapPages(bytes, size);
    }
}

TEST(DataFoldersTest, TheUsersDataFolderFollowsThePlatformsVariable)
{
    EnvironmentGuard environment;
#ifdef _WIN32
    environment.Set("APPDATA", "C:\\Users\\Ana\\AppData\\Roaming");
    // The folder comes back with forward slashes, Qt's own form, although the variable holds
    // backslashes.
    EXPECT_EQ(UserDataHome(), QStringLiteral("C:/Users/Ana/AppData/Roaming"));
    environment.Set("APPDATA", QByteArray());
    EXPECT_EQ(UserDataHome(), QDir::homePath() + QStringLiteral("/AppData/Roaming"));
    EXPECT_EQ(SystemDataFolders(), QStringList());
#else
    environment.Set("XDG_DATA_HOME", "/home/ana/data");
    EXPECT_EQ(UserDataHome(), QStringLiteral("/home/ana/data"));
    // A relative path does not count: the home folder falls back to its default, and in the list
    // below only the relative entry is dropped while the others keep their order.
    environment.Set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(UserDataHome(), QDir::homePath() + QStringLiteral("/.local/share"));
    environment.Set("XDG_DATA_DIRS", "/opt/share:relative:/usr/share");
    EXPECT_EQ(SystemDataFolders(), QStringList({QStringLiteral("/opt/share"), QStringLiteral("/usr/share")}));
    environment.Set("XDG_DATA_DIRS", QByteArray());
    EXPECT_EQ(SystemDataFolders(), QStringList({QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}));
#endif
}

TEST(DataFoldersTest, AnInstalledProgramsFolderIsUnderProgramFiles)
{
    EnvironmentGuard environment;
#ifdef _WIN32
    environment.Set("ProgramFiles", "C:\\Program Files");
    environment.Set("ProgramW6432", "C:\\Program Files");
    // The comparison has to ignore letter case and the direction of slashes, yet match whole
    // folder names: "Program Files Extra" begins with the same letters but is another folder, so a
    // bare prefix test would not do.
    const struct {
        const char* folder;
        bool installed;
    } cases[] = {
        {"C:\\Program Files\\TAG File Generator\\", true},
        {"c:/program files/TAG File Generator/", true},
        {"C:\\Program Files Extra\\TAG File Generator\\", false},
        {"C:\\Users\\Ana\\Downloads\\tagfilegen-7.0.0.2\\", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(IsInstalledProgramFolder(QString::fromUtf8(c.folder)), c.installed);
    }
#else
    // Linux keeps an installed program's data in the system data folders instead.
    EXPECT_FALSE(IsInstalledProgramFolder(QStringLiteral("/usr/bin/")));
#endif
}

// Text that goes to a file or a pipe is UTF-8 on every system: a tag name in any script comes
// through whole.
TEST(ConsoleTextTest, TextToAFileIsUtf8)
{
    TempDir dir;
    const QString path = dir.Path(QStringLiteral("out.txt"));
    // Binary mode keeps the Windows C library from writing the line feed as two bytes, which would
    // not match the expected text.
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(IsTerminal(file));
    WriteText(file, u"FIC-101 Süd 東\n");
    // Closing flushes the stream's buffer; the file is read back only after that.
    std::fclose(file);
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the "d" of "Süd" is one.
    EXPECT_EQ(TempDir::Read(path), QByteArray("FIC-101 S\xC3\xBC"
                                              "d \xE6\x9D\xB1\n"));
}

// The user's regional settings may write a decimal comma; numbers are read with a full stop all
// the same.
TEST(CLocaleTest, ReadsAFullStopUnderACommaLocale)
{
#ifdef _WIN32
    const char* comma = "German_Germany.1252";
#else
    const char* comma = "de_DE.UTF-8";
#endif
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_ALL, comma), nullptr) << "the test needs the locale " << comma;
    // Without this check a locale that writes a full stop would let the readings below succeed
    // while proving nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(CTextToDouble("1.5"), 1.5);
    EXPECT_EQ(CTextToDouble("-12.25e3"), -12250.0);
    EXPECT_EQ(CTextToLongDouble("0.1"), 0.1L);
    // All 17 digits count here: the text must give exactly the double that 0.1 + 0.2 produces, not
    // its neighbour 0.3.
    EXPECT_EQ(CTextToDouble("0.30000000000000004"), 0.1 + 0.2);
    {
        // The "C" locale holds until the end of this block, so the same snprintf call writes "2.5"
        // inside it and "2,5" after it.
        const CLocaleForThisThread cLocale;
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", 2.5);
        EXPECT_STREQ(text, "2.5");
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2,5") << "the thread's own locale comes back";
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
