#pragma once

#include <QString>
#include <string>

// What tests do to files beyond their bytes, as each system does it: symbolic links, second
// (hard) names, and a mark that saving a file must keep.

// Makes `link` a symbolic link to `target`, one that programs see as a link. Windows makes them
// only for administrators and in developer mode, and wine shows them to Windows programs as the
// files they lead to: false there.
bool MakeSymbolicLink(const QString& target, const QString& link);
// Why MakeSymbolicLink may fail on this system, for a test's message.
std::string SymbolicLinkLimit();

// Makes the symbolic link for a test, or ends the test: as a failure where every link can be made
// (Linux), else as a skip that says why.
#define TFG_SYMBOLIC_LINK_OR_SKIP(target, link)                                         \
    do {                                                                                \
        if (!MakeSymbolicLink(target, link)) {                                          \
            if (SymbolicLinkLimit().empty()) FAIL() << "cannot make a symbolic link";   \
            GTEST_SKIP() << "no symbolic link can be made here" << SymbolicLinkLimit(); \
        }                                                                               \
    } while (false)

// Gives the file at `existing` the second name `name`.
bool MakeSecondName(const QString& existing, const QString& name);
// How many names the file at `path` has; 0 where it cannot be told.
int NameCount(const QString& path);
// What tells the file at `path` from every other (its device and number); empty where it cannot
// be told.
QString FileIdentity(const QString& path);

// Marks the file with what the system keeps of a replaced file apart from its bytes (on Linux
// permission bits other than a new file's, on Windows the hidden attribute), and tells whether
// a file has the mark.
bool MarkKept(const QString& path);
bool IsMarkedKept(const QString& path);
