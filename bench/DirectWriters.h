#pragma once

#include <string>

// The baselines: the TAG grid of a tag list and a table of defaults written straight into the
// file, with no spreadsheet engine and no late-bound calls, as fast as this machine can.

// libxlsxwriter in its constant-memory mode, row by row; numbers where the engine would store
// a number, texts elsewhere, empty texts left out.
void WriteDirectXlsx(const std::string& tagListPath, const std::string& tablePath, const std::string& outputPath,
                     const std::string& separator);
// How the CSV baseline puts its text on disk.
enum class CsvSave {
    OneWrite,  // one write over the file, left to the system to store
    // as the batch tool saves: a temporary file beside the output, written, flushed to the disk
    // (fsync) and renamed over the output, so that a power cut leaves the old file or the new
    Durable,
};
// The whole CSV text built in memory and written with one write.
void WriteDirectCsv(const std::string& tagListPath, const std::string& tablePath, const std::string& outputPath,
                    CsvSave save);
