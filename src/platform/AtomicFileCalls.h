#pragma once

#include <QString>
#include <optional>

// The system calls that AtomicFile and second names make, one set per system
// (AtomicFilePosix.cpp, AtomicFileWindows.cpp); the steps they are made in are written once, in
// AtomicFile.cpp. Paths are absolute, in Qt's form. A call that fails gives the system's reason,
// as a message words it, through `reason`; none raises.
namespace atomicfile {

// The file a write through `path` lands in: through a chain of symbolic links, the file the last
// one names (which need not exist yet). Nothing, with the reason, for a chain that does not end.
std::optional<QString> FollowLinks(const QString& path, QString& reason);

enum class Creation { Created, Taken, Failed };
// Makes the new, empty file `temp`, which must not exist (Taken when a file stands there), with
// the permissions of any new file of the user's, or on Linux those of the regular file
// `replaced` that it is to replace.
Creation CreateNew(const QString& temp, const QString& replaced, QString& reason);
// Opens `temp` for writing from its start, emptied: the C runtime's descriptor, or -1.
int OpenEmptied(const QString& temp, QString& reason);
// Writes some of the `size` bytes at `data` (at least one): how many, or 0 on failure.
qsizetype WriteSome(int fd, const char* data, qsizetype size, QString& reason);
bool Close(int fd, QString& reason);
// Puts the file's data on the disk.
bool Flush(const QString& temp, QString& reason);
// Puts the complete `temp` under the name `replaced` in one step, keeping what the system keeps
// of a replaced file beyond its permissions (on Windows its attributes and access rights).
bool PutInPlace(const QString& temp, const QString& replaced, QString& reason);
void Remove(const QString& path);
// Where a library that writes the file in `folder` keeps its scratch files meanwhile.
QString ScratchFolder(const QString& folder);

// What tells one file from another, and how many names it has.
struct Identity {
    unsigned long long volume;
    unsigned long long index;
    unsigned long long names;
    bool regular;
    bool SameFile(const Identity& other) const { return volume == other.volume && index == other.index; }
};
// The identity of the file at `path`, symbolic links followed; nothing when none can be had.
std::optional<Identity> IdentityOf(const QString& path);
bool IsFolder(const QString& path);

enum class SecondName { Made, Taken, Failed };
// Gives the file at `file` the new name `name`.
SecondName MakeSecondName(const QString& file, const QString& name);
// Moves `temp` over `replaced` in one step, without more.
bool Rename(const QString& temp, const QString& replaced);

}  // namespace atomicfile
