#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// What every use of libgsf shares: owning pointers for its objects, its one-time start-up, and
// its errors turned into our text. The library's own headers stay in the .cpp files that call it.

// Drops the reference to a GLib object that an owning pointer holds.
struct GObjectUnref {
    void operator()(void* object) const;
};
template <typename T>
using GsfPtr = std::unique_ptr<T, GObjectUnref>;

// Starts the library once per process, and silences the warnings it prints to standard error
// when it meets a damaged file: we report every failure ourselves. Some of them come without a
// log domain. Called before any other use of the library.
void InitGsf();

// The text of a libgsf error (the GError* a call of the library set; GLib's type stays out of this
// header), which is freed here: without the file name that GLib puts before it (`fileName`, or
// the absolute name of a temporary file), as our messages name the path themselves; "unknown
// error" when there is none. No full stop is added.
QString TakeGsfError(void* gError, const QByteArray& fileName = {});
