#pragma once

#include <string>

// The baselines: the TAG grid of a tag list and a table of defaults written straight into the
// file, with no spreadsheet engine and no late-bound calls, as fast as this machine can.

// libxlsxwriter in its constant-memory mode, row by row; numbers where the engine would store
// a number, texts elsewhere, empty texts left out.
void WriteDirectXlsx(const std::string& tagListPath, const std::string& tablePath, const std::string& outputPath,
                     const std::string& separator);
// The whole CSV text built in memory and written with one write.
void WriteDirectCsv(const std::string& tagListPath, const std::string& tablePath, const std::string& outputPath);
