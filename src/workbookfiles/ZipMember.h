#pragma once

#include "WhileBusy.h"
#include "ZipDirectory.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <functional>
#include <optional>

// Reads one member of a zip archive, as its directory entry places it, and hands its bytes on
// inflated, piece by piece, to `take`. The member must be stored or deflated, its data must lie
// within the archive, and it must inflate completely to the size that its entry states.
// Returns what is wrong, or nothing. whileBusy is called after every 64 KB read.
std::optional<QString> ReadZipMember(QFile& archive, const ZipDirectory::Entry& entry,
                                     const std::function<void(QByteArrayView)>& take, const WhileBusy& whileBusy = {});
