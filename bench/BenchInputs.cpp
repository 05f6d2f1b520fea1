/*
 * Makes the benchmark's input files and reads them back, whole files at a time and in binary mode,
 * so bytes and line ends stay as written. Each writer builds its text in memory and passes it to
 * one saving function, and each reader splits what the loading function returns. A file that can't
 * be opened ends in an exception that names its path.
 */
#include "BenchInputs.h"

#include "defaults/DefaultParameterTable.h"
#include "tagfile/TagList.h"

#include <cstdio>
#include <stdexcept>

std::string ReadWholeFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot read " + path);
    std::string bytes;
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    // fclose runs even after a short fwrite, and its result counts too, because buffered bytes may
    // reach the disk only then.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

void WriteBenchTagList(const std::string& path, int count)
{
    std::string text = std::string(kTagListHeader) + "\r\n";
    char name[32];
    for (int i = 0; i < count; ++i) {
        // The area grows every 1000 tags, which keeps names distinct: i = 0 gives AREA01_FIC0100
        // and i = 1234 gives AREA02_FIC0334.
        std::snprintf(name, sizeof name, "AREA%02d_FIC%04d\r\n", i / 1000 + 1, i % 1000 + 100);
        text += name;
    }
    WriteWholeFile(path, text);
}

namespace {
// The cast keeps Windows-1252 bytes above 0x7F from comparing as negative and being trimmed.
std::string_view Trimmed(std::string_view line)
{
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ') line.remove_prefix(1);
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.remove_suffix(1);
    return line;
}
}  // namespace

std::vector<AnsiString> ReadBenchTagList(const std::string& path)
{
    const std::string bytes = ReadWholeFile(path);
    std::vector<AnsiString> tags;
    // start stays on the line feed before the next line, so the header is skipped and a file
    // without a line feed gives no tags.
    size_t start = bytes.find('\n');
    while (start != std::string::npos && start < bytes.size()) {
        const size_t end = bytes.find('\n', start + 1);
        const std::string_view line = Trimmed(
            std::string_view(bytes).substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
        if (!line.empty()) tags.emplace_back(line);
        start = end;
    }
    return tags;
}

void WriteBenchTable(const std::string& path, const DefaultParameterTable& table)
{
    std::string text;
    for (int k = 0; k < kParameterCount; ++k) text += table.ParameterNames[k] + '\t' + table.DefaultValues[k] + '\n';
    WriteWholeFile(path, text);
}

BenchTable ReadBenchTable(const std::string& path)
{
    const std::string bytes = ReadWholeFile(path);
    BenchTable table;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        const std::string_view line(bytes.data() + start, (end == std::string::npos ? bytes.size() : end) - start);
        const size_t tab = line.find('\t');
        table.names.emplace_back(line.substr(0, tab));
        // A line without a tab is all name with an empty default, which keeps both lists the same
        // length.
        table.defaults.emplace_back(tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return table;
}
