#pragma once

#include <QUrl>
#include <functional>

// Hands a document or a link to the desktop, which opens it in the program it associates with
// it. Answers false when the desktop has no program for it or could not start one. Never a
// shell command line.
bool OpenUrl(const QUrl& url);

// What OpenUrl calls. Tests put a recorder in place so that no program is started.
using UrlOpener = std::function<bool(const QUrl&)>;

// Puts the given opener in force for the life of the object, and the one before it back after.
class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(UrlOpener opener);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
    UrlOpener before_;
};
