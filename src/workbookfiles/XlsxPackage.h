#pragma once

#include "WorkbookFileRefusal.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>

// The parts of an Office Open XML package (a zip archive), read with bounds on what they
// inflate to: a small file can claim, or truly hold, gigabytes once inflated (a zip bomb);
// every part checked against the CRC-32 and size the package states for it; and the memory the
// reading takes kept within the bound for the file's size (OpeningMemoryBound.h).
// Every failure raises WorkbookFileRefusal.
class XlsxPackage {
public:
    // The most one part, and all parts read together, may inflate to.
    static constexpr qint64 kMaxPartSize = qint64{256} << 20;
    static constexpr qint64 kMaxTotalSize = qint64{512} << 20;

    explicit XlsxPackage(const QString& path);
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    // The part's bytes as they inflate, read in chunks; nothing when the package has no such
    // part. `name` is the part's name inside the package, without a leading '/'. A part that
    // claims more than the bounds is refused before anything of it is inflated; reading stops
    // at the bounds whatever the part claims. The device lives no longer than the package.
    std::unique_ptr<QIODevice> Open(const QString& name);
    // The same part again from its first byte, for a second reading of it; what the first
    // reading inflated and claimed no longer counts towards the bound for all parts.
    std::unique_ptr<QIODevice> Reopen(std::unique_ptr<QIODevice> device);

    // Refuses, before anything is inflated, parts that would together (with the parts opened so
    // far) inflate beyond the bound for all parts; a part named twice counts twice.
    void CheckClaims(const QStringList& names);

    // Raises the refusal that the device's reading met (a damaged part), if any.
    static void CheckRead(const QIODevice& device);
    // Reads what is left of the part, then raises the refusal that its reading met, if any:
    // the part's checksum is known only once all of it is read.
    static void FinishRead(QIODevice& device);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
