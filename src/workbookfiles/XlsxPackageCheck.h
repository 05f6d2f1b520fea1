#pragma once

#include "WhileBusy.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reads back an .xlsx file just written and looks for damage that the writing library does
// not report: the zip's directory must be readable, the workbook part present, and each of
// the `sheetCount` worksheet parts must inflate completely and end with "</worksheet>" (a
// failed write of the library's temporary files leaves a sheet cut off mid-way).
// Returns what is wrong, or nothing when the file is sound. whileBusy is called after every
// 64 KB read.
std::optional<QString> FindXlsxDamage(const QByteArray& fileName, size_t sheetCount, const WhileBusy& whileBusy = {});
