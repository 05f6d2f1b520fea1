#pragma once

#include "platform/AnsiString.h"

#include <string>
#include <vector>

struct DefaultParameterTable;

// The inputs the benchmark makes for itself.

// A tag list file of count tags ("AREA01_FIC0001" ...), CR LF lines, as plants keep them.
void WriteBenchTagList(const std::string& path, int count);
// The tags of such a file: the lines after the header, trimmed, blank lines left out.
std::vector<AnsiString> ReadBenchTagList(const std::string& path);

// The parameter names and defaults as lines "name<TAB>default" (Windows-1252 bytes), for the
// direct writers, which read no workbook.
void WriteBenchTable(const std::string& path, const DefaultParameterTable& table);
struct BenchTable {
    std::vector<AnsiString> names;
    std::vector<AnsiString> defaults;
};
BenchTable ReadBenchTable(const std::string& path);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
