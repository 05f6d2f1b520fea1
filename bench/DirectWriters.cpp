/*
 * Writes a grid with a column per tag and a row per parameter, to .xlsx through libxlsxwriter or
 * to CSV through plain POSIX calls. Both writers load the tag list and the defaults table first,
 * write the header row, then go through the parameters in the outer loop and the tags in the inner
 * one. The .xlsx path converts its texts to UTF-8 and picks number or text per parameter, while
 * the CSV path keeps the ANSI bytes and builds the whole file in memory. Failed writes surface as
 * std::runtime_error.
 */
#include "DirectWriters.h"

#include "BenchInputs.h"
#include "platform/Cp1252.h"
#include "platform/Numbers.h"
#include "tagfile/TagCsvWriter.h"
#include "tagfile/WorkbookValue.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {
std::string Utf8(const AnsiString& text) { return FromAnsi(text).toStdString(); }

void Check(lxw_error rc)
{
    if (rc != LXW_NO_ERROR) throw std::runtime_error(std::string("libxlsxwriter: ") + lxw_strerror(rc));
}

// Quoted by the batch tool's own rule, so that both write the same bytes.
void AppendCsvField(std::string& line, std::string_view text) { line.append(CsvField(text)); }
}  // namespace

void WriteDirectXlsx(const std::string& tagListPath, const std::string& tablePath, const std::string& outputPath,
                     const std::string& separator)
{
    const std::vector<AnsiString> tags = ReadBenchTagList(tagListPath);
    const BenchTable table = ReadBenchTable(tablePath);
    std::vector<std::string> tagTexts;
    for (const AnsiString& tag : tags) tagTexts.push_back(Utf8(tag));
    const std::string separatorText = Utf8(separator);

    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory, so cells must be written in
    // rising row order. Looping over tags outside and parameters inside would lose cells.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(outputPath.c_str(), &options);
    if (!workbook) throw std::runtime_error("workbook_new_opt failed");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");

    Check(worksheet_write_string(sheet, 0, 0, "TAG", nullptr));
    for (size_t t = 0; t < tagTexts.size(); ++t)
        Check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(t + 1), tagTexts[t].c_str(), nullptr));
    std::string qualified;
    // Names and defaults are paired by index, so defaults must hold at least as many entries as
    // names.
    for (size_t k = 0; k < table.names.size(); ++k) {
        const auto row = static_cast<lxw_row_t>(k + 1);
        const std::string name = Utf8(table.names[k]);
        if (!name.empty()) Check(worksheet_write_string(sheet, row, 0, name.c_str(), nullptr));
        const std::string value = Utf8(table.defaults[k]);
        // An empty default leaves its row with the name alone, and no tag prefix is written
        // either.
        if (value.empty()) continue;
        // Decided once per parameter: a numeric default is a number in every column; a text
        // default of the first parameters is qualified with each tag's name.
        const std::optional<double> number = ParseCellNumber(FromAnsi(table.defaults[k]));
        // k counts from 0 and parameters from 1, so k = 0 is parameter 1 and the parameter
        // numbered TagQualifiedParameterCount is still qualified.
        const bool qualify = !number && static_cast<int>(k + 1) <= TagQualifiedParameterCount;
        for (size_t t = 0; t < tagTexts.size(); ++t) {
            const auto column = static_cast<lxw_col_t>(t + 1);
            if (number) {
                Check(worksheet_write_number(sheet, row, column, *number, nullptr));
            } else if (qualify) {
                qualified.assign(tagTexts[t]).append(separatorText).append(value);
                Check(worksheet_write_string(sheet, row, column, qualified.c_str(), nullptr));
            } else {
                Check(worksheet_write_string(sheet, row, column, value.c_str(), nullptr));
            }
        }
    }
    // The file is assembled and the workbook freed here, so disk errors may first show in this
    // result.
    Check(workbook_close(workbook));
}

void WriteDirectCsv(const std::string& tagListPath, const std::string& tablePath, const std::string& outputPath,
                    CsvSave save)
{
    const std::vector<AnsiString> tags = ReadBenchTagList(tagListPath);
    const BenchTable table = ReadBenchTable(tablePath);
    std::string text = "TAG";
    for (const AnsiString& tag : tags) {
        text.push_back(',');
        AppendCsvField(text, tag);
    }
    text.append("\r\n");
    std::string field;
    for (size_t k = 0; k < table.names.size(); ++k) {
        AppendCsvField(text, table.names[k]);
        // AppendCsvField only appends, so without this each row would repeat the defaults of
        // earlier rows.
        field.clear();
        AppendCsvField(field, table.defaults[k]);
        for (size_t t = 0; t < tags.size(); ++t) {
            text.push_back(',');
            text.append(field);
        }
        text.append("\r\n");
    }
    const bool durable = save == CsvSave::Durable;
    // The temporary file shares the output's folder, since rename cannot cross file systems.
    const std::string written = durable ? outputPath + ".tmp" : outputPath;
    const int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot create " + written);
    // A short write counts as failure and is not resumed.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (durable) ok = ok && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even when the write
    // failed.
    if (::close(fd) != 0 || !ok) throw std::runtime_error("cannot write " + written);
    if (durable && std::rename(written.c_str(), outputPath.c_str()) != 0)
        throw std::runtime_error("cannot replace " + outputPath);
}
