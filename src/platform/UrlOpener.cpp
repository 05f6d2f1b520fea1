#include "platform/UrlOpener.h"

#include <QDesktopServices>

namespace {

UrlOpener& CurrentOpener()
{
    static UrlOpener opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

}  // namespace

void OpenUrl(const QUrl& url) { CurrentOpener()(url); }

ScopedUrlOpener::ScopedUrlOpener(UrlOpener opener) : before_(std::move(CurrentOpener()))
{
    CurrentOpener() = std::move(opener);
}

ScopedUrlOpener::~ScopedUrlOpener() { CurrentOpener() = std::move(before_); }
