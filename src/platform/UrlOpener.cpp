/*
 * Sends URLs through one replaceable opener shared by the whole process. Nested ScopedUrlOpener
 * objects must end in reverse order of creation, or the wrong opener is put back.
 */
#include "UrlOpener.h"

#include <QDesktopServices>

namespace {

UrlOpener& CurrentOpener()
{
    static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

}  // namespace

bool OpenUrl(const QUrl& url) { return CurrentOpener()(url); }

ScopedUrlOpener::ScopedUrlOpener(UrlOpener opener) : before_(std::move(CurrentOpener()))
{
    CurrentOpener() = std::move(opener);
}

ScopedUrlOpener::~ScopedUrlOpener() { CurrentOpener() = std::move(before_); }
