// Where the commands find the default values workbook: beside the program, the user's copy in
// $XDG_DATA_HOME (%APPDATA% on Windows), the shipped one in $XDG_DATA_DIRS (on Windows beside an
// installed program, after the user's copy); and the copy made for editing.

#include "defaults/DefaultValuesWorkbookLocation.h"

#include "platform/Exception.h"
#include "support/EnvironmentGuard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace {

// The bare file name. The check for a search that finds nothing appends it straight to the program
// folder, which gives a proper path only because that folder is passed with its trailing slash, as
// in "@/bin/".
const QString kName = QStringLiteral("TAG File Default Values.xls");

// The folders of one case under a temporary root; "@" in a case's texts stands for the root.
// A place is named in the system's own form, as the commands name it.
class Folders {
public:
    // absolutePath() drops the redundant "." but leaves symbolic links as they are. The tests
    // compare paths as text, so the root must be spelled the same way wherever it is used.
    QString Root() const { return QDir(root_.Path(QStringLiteral("."))).absolutePath(); }
    // Replaces every "@" and not just a leading one, so a list such as "@/first:@/second" gets the
    // root in both entries. A text without "@" keeps its place: "/usr/share/tagfilegen/..." stays
    // a system path and "data" stays relative, which the cases on relative entries depend on.
    QString At(const char* text) const
    {
        return QDir::toNativeSeparators(QString::fromUtf8(text).replace(QLatin1Char('@'), Root()));
    }
    // A null text becomes a null byte array, which the Environment helpers pass on to mean
    // "unset". An array made from a text would mean a value, so the two must not be mixed up here.
    QByteArray EnvValue(const char* text) const { return text ? At(text).toUtf8() : QByteArray(); }

    // Puts a file (or, for a name ending in "/", a folder) at root/relative and returns its path.
    QString Put(const char* relative, const QByteArray& bytes = "workbook") const
    {
        // Joined with "/" on every system, since Qt's file functions accept it everywhere. The
        // returned path is therefore in Qt's form; where a test needs the system's form it takes
        // the path from At().
        const QString path = Root() + QLatin1Char('/') + QString::fromUtf8(relative);
        // The trailing slash is the only sign that a folder is wanted. "bin/TAG File Default
        // Values.xls/" thus makes a folder that bears the workbook's name, for the case that such
        // a folder must be passed over.
        if (path.endsWith(QLatin1Char('/'))) {
            // ADD_FAILURE records the failure and goes on. FAIL or an ASSERT would not compile
            // here, as they return without a value and this method returns a QString.
            if (!QDir().mkpath(path)) ADD_FAILURE() << "cannot make " << path.toStdString();
            return path;
        }
        // QFile does not create missing parent folders, so they are made first. The result needs
        // no check of its own: if the folder is not there, opening the file below fails and is
        // reported.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // WriteOnly truncates, so a second Put at the same path replaces the old bytes; the copy
        // test uses this to turn "shipped bytes" into "edited". The file is closed when this
        // object goes out of scope, before the caller can read the path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

private:
    // Belongs to one Folders object. The loops make a new Folders in each pass, so a workbook put
    // down for one case cannot be found by the next.
    TempDir root_;
};

// Makes a folder the current one for the length of a case.
class CurrentFolder {
public:
    // The old folder is stored in the initializer list, before the body changes it; the other way
    // round the new folder would be saved and the old one lost.
    explicit CurrentFolder(const QString& folder) : saved_(QDir::currentPath()) { QDir::setCurrent(folder); }
    // In the loop this object is declared after the Folders object and so is destroyed before it:
    // the process has left the temporary root by the time that root is given up.
    ~CurrentFolder() { QDir::setCurrent(saved_); }
    // A copy would have a destructor of its own and set the folder back a second time, perhaps in
    // the middle of another case.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString saved_;
};

// Gives the tests one way to aim the search at a case's own folders. A test makes its Folders
// first, calls Environment with it, and only then asks for locations, because the places depend on
// the variables set there.
class DefaultValuesWorkbookLocationTest : public ::testing::Test {
protected:
#ifdef _WIN32
    // Points APPDATA at the case's user folder (null: unset) and Program Files at "@/Program
    // Files"; Windows has no system data folders.
    void Environment(const Folders& folders, const char* dataHome, const char*)
    {
        const QByteArray appData = folders.EnvValue(dataHome);
        // A null value is passed on untouched, so that "unset" does not depend on surviving the
        // conversion to QString and back.
        environment.Set("APPDATA",
                        appData.isNull() ? appData : QDir::toNativeSeparators(QString::fromUtf8(appData)).toUtf8());
        // Placing Program Files under the case's root is what makes "@/Program Files/TAG File
        // Generator/" an installed program and "@/bin/" a program of the user's, without touching
        // the real folder.
        const QByteArray programFiles = QDir::toNativeSeparators(folders.At("@/Program Files")).toUtf8();
        environment.Set("ProgramFiles", programFiles);
        // Windows has both variables, and a 32-bit process sees different folders in them. With
        // the same value in both, the outcome does not hang on which one is read.
        environment.Set("ProgramW6432", programFiles);
    }
#else
    // Points HOME, XDG_DATA_HOME and XDG_DATA_DIRS into the case's folders (null: unset).
    void Environment(const Folders& folders, const char* dataHome, const char* dataDirs)
    {
        // Needed even where a case sets XDG_DATA_HOME: when that is unset or relative, the user's
        // folder falls back to ~/.local/share, which must then lie under the root and not in the
        // home of whoever runs the tests.
        environment.Set("HOME", folders.At("@/home").toUtf8());
        environment.Set("XDG_DATA_HOME", folders.EnvValue(dataHome));
        environment.Set("XDG_DATA_DIRS", folders.EnvValue(dataDirs));
    }
#endif

    // GoogleTest builds a new fixture for each test, so tests do not share this object. The cases
    // inside one loop do, which is why Environment sets its full group of variables every time,
    // null ones included: a value from the case before cannot linger.
    EnvironmentGuard environment;
};

#ifdef _WIN32
// A program copied to a folder of the user's (the zip) reads the workbook beside it first, as
// on Linux; an installed one (in Program Files) has the shipped workbook beside it, which the
// user's copy, made by the edit button, overrides.
TEST_F(DefaultValuesWorkbookLocationTest, TheFirstThatExistsWinsOnWindows)
{
    const struct {
        const char* name;
        std::vector<const char*> files;  // relative to the root
        const char* programFolder;
        const char* expected;  // null: none found
        // Not compared when expected is null, since the loop moves on first; the value in such a
        // row is only a filler.
        DefaultValuesOrigin origin;
        std::vector<const char*> places;  // the order tried
    } cases[] = {
        {"a program of the user's: beside it before the user's copy",
         {"bin/TAG File Default Values.xls", "appdata/tagfilegen/TAG File Default Values.xls"},
         "@/bin/",
         "@/bin/TAG File Default Values.xls",
         DefaultValuesOrigin::ProgramFolder,
         {"@/bin/TAG File Default Values.xls", "@/appdata/tagfilegen/TAG File Default Values.xls"}},
        {"a program of the user's without a workbook beside it: the user's copy",
         {"appdata/tagfilegen/TAG File Default Values.xls"},
         "@/bin/",
         "@/appdata/tagfilegen/TAG File Default Values.xls",
         DefaultValuesOrigin::User,
         {"@/bin/TAG File Default Values.xls", "@/appdata/tagfilegen/TAG File Default Values.xls"}},
        {"an installed program: the user's copy before the shipped one beside it",
         {"Program Files/TAG File Generator/TAG File Default Values.xls",
          "appdata/tagfilegen/TAG File Default Values.xls"},
         "@/Program Files/TAG File Generator/",
         "@/appdata/tagfilegen/TAG File Default Values.xls",
         DefaultValuesOrigin::User,
         {"@/appdata/tagfilegen/TAG File Default Values.xls",
          "@/Program Files/TAG File Generator/TAG File Default Values.xls"}},
        {"an installed program without a copy of the user's: the shipped one",
         {"Program Files/TAG File Generator/TAG File Default Values.xls"},
         "@/Program Files/TAG File Generator/",
         "@/Program Files/TAG File Generator/TAG File Default Values.xls",
         DefaultValuesOrigin::Shipped,
         {"@/appdata/tagfilegen/TAG File Default Values.xls",
          "@/Program Files/TAG File Generator/TAG File Default Values.xls"}},
        {"none anywhere",
         {},
         "@/bin/",
         nullptr,
         DefaultValuesOrigin::ProgramFolder,
         {"@/bin/TAG File Default Values.xls", "@/appdata/tagfilegen/TAG File Default Values.xls"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Folders folders;
        for (const char* file : c.files) folders.Put(file);
        Environment(folders, "@/appdata", nullptr);
        const QString programFolder = folders.At(c.programFolder);
        QStringList places;
        for (const char* place : c.places) places << folders.At(place);
        // Checked before the search result, so the order is also verified for the row where
        // nothing is found: the list names places whether or not a workbook lies there.
        EXPECT_EQ(DefaultValuesPlacesLookedAt(programFolder), places);

        const std::optional<DefaultValuesWorkbookLocation> found = FindDefaultValuesWorkbook(programFolder);
        if (!c.expected) {
            // The text after << is evaluated only when the expectation fails, that is, when found
            // does hold a value; the dereference never touches an empty optional.
            EXPECT_FALSE(found.has_value()) << found->path.toStdString();
            continue;
        }
        // Must be an ASSERT, as the lines below dereference found. It leaves the whole test, so
        // the remaining cases do not run after such a failure.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->path, folders.At(c.expected));
        EXPECT_EQ(found->origin, c.origin);
    }
}

TEST_F(DefaultValuesWorkbookLocationTest, WithoutAppDataTheUsersCopyIsInTheHomeFolder)
{
    const Folders folders;
    Environment(folders, nullptr, nullptr);
    // The Windows helper sets APPDATA but no home folder, so the expected path is built from the
    // real home of the account. Nothing is written there; only the path is compared.
    EXPECT_EQ(UserDefaultValuesWorkbookPath(),
              QDir::toNativeSeparators(QDir::homePath() +
                                       QStringLiteral("/AppData/Roaming/tagfilegen/TAG File Default Values.xls")));
}
#else
TEST_F(DefaultValuesWorkbookLocationTest, TheFirstThatExistsWins)
{
    const struct {
        const char* name;
        // An entry that ends in "/" is made as a folder, not as a file.
        std::vector<const char*> files;  // relative to the root
        const char* dataHome;            // XDG_DATA_HOME; null: unset
        const char* dataDirs;            // XDG_DATA_DIRS; null: unset
        const char* expected;            // null: none found
        // Plays no part in rows whose expected path is null: the loop continues before comparing
        // it.
        DefaultValuesOrigin origin;
    } cases[] = {
        {"beside the program before all others",
         {"bin/TAG File Default Values.xls", "home/tagfilegen/TAG File Default Values.xls",
          "share/tagfilegen/TAG File Default Values.xls"},
         "@/home",
         "@/share",
         "@/bin/TAG File Default Values.xls",
         DefaultValuesOrigin::ProgramFolder},
        {"the user's copy before the shipped one",
         {"home/tagfilegen/TAG File Default Values.xls", "share/tagfilegen/TAG File Default Values.xls"},
         "@/home",
         "@/share",
         "@/home/tagfilegen/TAG File Default Values.xls",
         DefaultValuesOrigin::User},
        {"the shipped one when it is the only one",
         {"share/tagfilegen/TAG File Default Values.xls"},
         "@/home",
         "@/share",
         "@/share/tagfilegen/TAG File Default Values.xls",
         DefaultValuesOrigin::Shipped},
        {"data folders in their order, the second when the first has none",
         {"second/tagfilegen/TAG File Default Values.xls", "third/tagfilegen/TAG File Default Values.xls"},
         "@/home",
         "@/first:@/second:@/third",
         "@/second/tagfilegen/TAG File Default Values.xls",
         DefaultValuesOrigin::Shipped},
        {"empty and relative entries of the data folders are skipped",
         {"relative/tagfilegen/TAG File Default Values.xls", "share/tagfilegen/TAG File Default Values.xls"},
         "@/home",
         "::relative:@/share",
         "@/share/tagfilegen/TAG File Default Values.xls",
         DefaultValuesOrigin::Shipped},
        {"without XDG_DATA_HOME the user's copy is in ~/.local/share",
         {"home/.local/share/tagfilegen/TAG File Default Values.xls", "share/tagfilegen/TAG File Default Values.xls"},
         nullptr,
         "@/share",
         "@/home/.local/share/tagfilegen/TAG File Default Values.xls",
         DefaultValuesOrigin::User},
        {"a relative XDG_DATA_HOME counts as unset",
         {"data/tagfilegen/TAG File Default Values.xls", "home/.local/share/tagfilegen/TAG File Default Values.xls"},
         "data",
         "@/share",
         "@/home/.local/share/tagfilegen/TAG File Default Values.xls",
         DefaultValuesOrigin::User},
        {"a folder of the workbook's name is no workbook",
         {"bin/TAG File Default Values.xls/", "home/tagfilegen/TAG File Default Values.xls/",
          "share/tagfilegen/TAG File Default Values.xls"},
         "@/home",
         "@/share",
         "@/share/tagfilegen/TAG File Default Values.xls",
         DefaultValuesOrigin::Shipped},
        {"the workbook must lie in the programs' own data folder",
         {"home/TAG File Default Values.xls", "share/TAG File Default Values.xls",
          "share/other/TAG File Default Values.xls"},
         "@/home",
         "@/share",
         nullptr,
         DefaultValuesOrigin::ProgramFolder},
        {"none anywhere", {}, "@/home", "@/share", nullptr, DefaultValuesOrigin::ProgramFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Folders folders;
        for (const char* file : c.files) folders.Put(file);
        Environment(folders, c.dataHome, c.dataDirs);
        // Relative folders would be taken from the current folder: it holds files they could find.
        CurrentFolder current(folders.Root());
        const QString programFolder = folders.At("@/bin/");

        // With "::relative:@/share" the current folder does hold relative/tagfilegen with a
        // workbook. A search that took the relative entry would find that one first, so getting
        // the workbook under "@/share" proves that the entry was skipped.
        const std::optional<DefaultValuesWorkbookLocation> found = FindDefaultValuesWorkbook(programFolder);
        if (!c.expected) {
            EXPECT_FALSE(found.has_value()) << found->path.toStdString();
            // With nothing found, the path to read is still a definite one: the place beside the
            // program, here root/bin/TAG File Default Values.xls, although no file is there. The
            // test of the places below relies on this same path to recognize a search without a
            // find.
            EXPECT_EQ(DefaultValuesWorkbookToRead(programFolder), programFolder + kName);
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->path, folders.At(c.expected));
        EXPECT_EQ(found->origin, c.origin);
        EXPECT_EQ(DefaultValuesWorkbookToRead(programFolder), folders.At(c.expected));
    }
}

TEST_F(DefaultValuesWorkbookLocationTest, ThePlacesInTheOrderTheyAreTried)
{
    // No files are put down for these cases: the places are listed from the program folder and the
    // variables alone, so existence must not matter.
    const struct {
        const char* name;
        const char* dataHome;  // XDG_DATA_HOME; null: unset
        const char* dataDirs;  // XDG_DATA_DIRS; null: unset
        std::vector<const char*> expected;
    } cases[] = {
        {"beside the program, the user's folder, each data folder in turn",
         "@/home",
         "@/first:@/second",
         {"@/bin/TAG File Default Values.xls", "@/home/tagfilegen/TAG File Default Values.xls",
          "@/first/tagfilegen/TAG File Default Values.xls", "@/second/tagfilegen/TAG File Default Values.xls"}},
        {"without the variables: ~/.local/share, /usr/local/share, /usr/share",
         nullptr,
         nullptr,
         {"@/bin/TAG File Default Values.xls", "@/home/.local/share/tagfilegen/TAG File Default Values.xls",
          "/usr/local/share/tagfilegen/TAG File Default Values.xls",
          "/usr/share/tagfilegen/TAG File Default Values.xls"}},
        {"relative and empty entries are not places",
         "home",
         "::relative:@/share/",
         {"@/bin/TAG File Default Values.xls", "@/home/.local/share/tagfilegen/TAG File Default Values.xls",
          "@/share/tagfilegen/TAG File Default Values.xls"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Folders folders;
        Environment(folders, c.dataHome, c.dataDirs);
        const QString programFolder = folders.At("@/bin/");
        QStringList expected;
        // The /usr entries have no "@" and come through unchanged. They can be expected literally
        // because the list is only compared as text and nothing under /usr is read.
        for (const char* place : c.expected) expected << folders.At(place);

        QStringList tried;
        // In the last case the data folder is "@/share/" with a closing slash, yet the expected
        // text has a single slash before tagfilegen; a doubled one would fail this comparison.
        for (const DefaultValuesWorkbookLocation& place : DefaultValuesWorkbookPlaces(programFolder))
            tried << place.path;
        EXPECT_EQ(tried, expected);
        EXPECT_EQ(DefaultValuesPlacesLookedAt(programFolder), expected);
        // A command given the path that a search without a find leaves looked at them all; a
        // command given a path of the user's looked there alone.
        EXPECT_EQ(DefaultValuesPlacesLookedAt(DefaultValuesWorkbookToRead(programFolder), programFolder), expected);
        // mine.xls is never created, so it is the path itself, not a file found there, that limits
        // the list to one entry.
        EXPECT_EQ(DefaultValuesPlacesLookedAt(folders.At("@/mine.xls"), programFolder),
                  QStringList{folders.At("@/mine.xls")});
    }
}

#endif

// The help names the places as the system's users know them, whatever the environment says
// of this user's folders, in the order they are tried.
TEST_F(DefaultValuesWorkbookLocationTest, TheHelpNamesThePlacesAsTheSystemsUsersKnowThem)
{
    const struct {
        const char* name;
        const char* programFolder;
        const char* expected;
    } cases[] = {
#ifdef _WIN32
        {"a program of the user's: its folder first", "@/bin/",
         "\"TAG File Default Values.xls\" in the program's folder, else the user's copy in %APPDATA%\\tagfilegen\\"},
        {"an installed program: the user's copy first", "@/Program Files/TAG File Generator/",
         "the user's copy in %APPDATA%\\tagfilegen\\, else \"TAG File Default Values.xls\" in the program's folder"},
#else
        {"beside the program, the user's folder, the shipped one", "@/bin/",
         "\"TAG File Default Values.xls\" beside the program, else the user's copy in ~/.local/share/tagfilegen/, "
         "else the one shipped in /usr/share/tagfilegen/"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Folders folders;
        // Both values differ from the folders in the expected text, so a help text built from the
        // environment would show "elsewhere" or "first" and fail.
        Environment(folders, "@/elsewhere", "@/first:@/second");
        EXPECT_EQ(DefaultValuesPlacesText(folders.At(c.programFolder)), QString::fromUtf8(c.expected));
    }
}

// The message is made from the list passed in, so no fixture is needed. The separate suite name is
// required, as GoogleTest does not allow TEST and TEST_F in one suite.
TEST(DefaultValuesAbsentMessage, TheTextABlankLineAndOnePlaceALine)
{
    // Each place in the system's own form.
    EXPECT_EQ(
        DefaultValuesAbsentMessage({QStringLiteral("/opt/tfg/TAG File Default Values.xls"),
                                    QStringLiteral("/home/u/.local/share/tagfilegen/TAG File Default Values.xls")}),
        QStringLiteral("Default TAG File Absent!\nTAG File Default Values.xls\n\n") +
            QDir::toNativeSeparators(QStringLiteral("/opt/tfg/TAG File Default Values.xls\n"
                                                    "/home/u/.local/share/tagfilegen/TAG File Default Values.xls")));
}

TEST_F(DefaultValuesWorkbookLocationTest, TheCopyForEditingGoesToTheUsersFolder)
{
    const Folders folders;
    Environment(folders, "@/home/data", "@/share");
    const QString shipped = folders.Put("share/tagfilegen/TAG File Default Values.xls", "shipped bytes");
    // Takes away the owner's right to write. QFile::copy passes the source's permissions on to the
    // copy, so a plain copy would be read-only too and fail the WriteOwner check below.
    QFile::setPermissions(shipped, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    // The folder does not exist yet: the copy makes it.
    const QString copy = CopyToUserDefaultValuesWorkbook(shipped);
    // The path is checked twice: against the literal place, and against the function that names
    // the user's copy, so that the two cannot drift apart.
    EXPECT_EQ(copy, folders.At("@/home/data/tagfilegen/TAG File Default Values.xls"));
    EXPECT_EQ(copy, UserDefaultValuesWorkbookPath());
    EXPECT_EQ(TempDir::Read(copy), QByteArray("shipped bytes"));
    EXPECT_TRUE(QFileInfo(copy).permissions() & QFileDevice::WriteOwner)
        << "the copy is the user's to edit, though the shipped one is read-only";
    // The program folder "@/bin/" holds no workbook, which would otherwise win on Linux. The
    // shipped one is still in "@/share", so the origin User shows that the copy goes before it.
    const std::optional<DefaultValuesWorkbookLocation> found = FindDefaultValuesWorkbook(folders.At("@/bin/"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->origin, DefaultValuesOrigin::User) << "from now on the commands read the copy";

    // An existing copy holds the user's edits and is kept.
    folders.Put("home/data/tagfilegen/TAG File Default Values.xls", "edited");
    // Asking again is no error and returns the same path; the next line shows that the content is
    // still "edited" and was not overwritten with "shipped bytes".
    EXPECT_EQ(CopyToUserDefaultValuesWorkbook(shipped), copy);
    EXPECT_EQ(TempDir::Read(copy), QByteArray("edited"));
}

TEST_F(DefaultValuesWorkbookLocationTest, ACopyThatCannotBeMadeRaisesAnErrorNamingTheFolder)
{
    const Folders folders;
    const QString shipped = folders.Put("share/tagfilegen/TAG File Default Values.xls");
    // A file where the data folder should be: no folder can be made inside it.
    folders.Put("home/data", "not a folder");
    // The user's data folder is now a regular file. Making a folder inside a file fails for any
    // account, whereas a folder without write permission would not stop an administrator.
    Environment(folders, "@/home/data", "@/share");
    try {
        CopyToUserDefaultValuesWorkbook(shipped);
        // Reached only when the copy returns normally. FAIL leaves the test and does not throw, so
        // the handler below cannot mistake it for the expected error; an exception of an unrelated
        // type is reported by GoogleTest as a failure.
        FAIL() << "no error raised";
    } catch (const EFCreateError& e) {
        // The message names the folder that was to be made, tagfilegen inside the blocked path, in
        // the system's own form and without a closing slash, and not the workbook's full path.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create folder \"") +
                                   QDir::toNativeSeparators(folders.At("@/home/data/tagfilegen")) + QLatin1Char('"'));
    }
}

}  // namespace
