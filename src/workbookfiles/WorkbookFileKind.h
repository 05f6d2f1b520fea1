#pragma once

#include <QByteArrayView>

// What a file holds, as its first bytes show it; the name's extension decides nothing.
enum class WorkbookFileKind {
    CompoundFile,  // an Excel 97-2003 workbook, or an encrypted .xlsx one
    ZipPackage,    // an .xlsx or .xlsm workbook
    Text,          // comma-separated text
    NotAWorkbook,  // empty, or binary data of another kind
};

// How many first bytes decide: text holds no NUL byte among them.
constexpr qsizetype kWorkbookSniffSize = 64 * 1024;

// The kind of a file whose first bytes (up to kWorkbookSniffSize of them) are `head`.
WorkbookFileKind WorkbookFileKindOf(QByteArrayView head);
