#pragma once

#include "BiffRecordWriter.h"

#include <QString>
#include <cstdint>
#include <vector>

// Writes the shared string table (SST, with CONTINUE records where it passes 8,224 bytes) and
// its index (EXTSST). `out` must hold the Workbook stream from its first byte: EXTSST
// stores absolute stream offsets.
// A string whose characters are split carries on in the next CONTINUE record after one
// option byte (0 = one byte per character, 1 = UTF-16); a string's 3-byte header, a UTF-16
// unit and a surrogate pair are never split.
// `references` is the number of LABELSST cells that point into the table.
void WriteSharedStringTable(BiffRecordWriter& out, const std::vector<QString>& strings, uint32_t references);
