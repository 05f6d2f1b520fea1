// tagfilegen-bench: the batch tool's whole job against direct writers of the same grid, the
// window's run of the same job, and the reading of the default values workbook.
//
//   tagfilegen-bench [--runs N] [--tags 100,1000,...] [--work FOLDER] [--no-window] [--no-update]
//                    [--open-only] [--grid-only]
//   tagfilegen-bench --wine WINDOWS-FOLDER [--runs N] [--tags 10000,...]   (WineRun.h)
//
// Then the 10,000-tag TAG files (.xlsx and .csv) that the batch tool writes are opened and
// every cell fetched through the late-bound calls (UsedRange.Value), against openpyxl's read-only mode reading
// every cell of the same .xlsx file. The .xlsx file is also read alone, with the quick scanner
// of rows and cells and with the general reader forced (`--read FILE --general-reader`, a
// child of its own), with the count of worksheets that the scanner left to the general reader.
//
// The update rows end with the check of the existing file (the batch tool's --check, and the
// window's Check button on the 10,000-tag .xlsx unless --no-window).
//
// Every timed job runs as a child process (wall time, processor time and peak resident memory
// from wait4), so that each starts alike and its memory is its own; the direct writers are the
// program tagfilegen-bench-direct. The programs and the default values
// workbook are taken from the bench's own folder (build/bin).

#include "BenchInputs.h"
#include "ChildRun.h"
#include "WindowRun.h"
#include "WineRun.h"
#include "XlsxReader.h"
#include "automation/LateBound.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/SilentUserInterface.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <vector>

namespace {

std::string ProgramFolder()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) throw std::runtime_error("cannot find the bench's own folder");
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

std::string SelfPath() { return ProgramFolder() + "tagfilegen-bench"; }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Measure {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMb = 0;
};

// Median times and the highest peak of the runs.
Measure Summarise(const std::vector<ChildResult>& runs)
{
    std::vector<double> times, cpuTimes;
    long peak = 0;
    for (const ChildResult& r : runs) {
        times.push_back(r.seconds);
        cpuTimes.push_back(r.cpuSeconds);
        peak = std::max(peak, r.peakKb);
    }
    return {Median(times), Median(cpuTimes), static_cast<double>(peak) / 1024};
}

ChildResult RunChecked(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {})
{
    ChildResult result = RunChild(argv, environment);
    if (result.exitStatus != 0) {
        std::string command;
        for (const std::string& a : argv) command += a + ' ';
        throw std::runtime_error("failed (status " + std::to_string(result.exitStatus) + "): " + command);
    }
    return result;
}

double ReadDefaultsMedianMs(const QString& path, int runs)
{
    RegisterSpreadsheetApplication();
    SilentUserInterface ui;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!ReadDefaultValuesWorkbook(path, ui))
            throw std::runtime_error("reading the default values workbook failed: " +
                                     ui.messages.join(QLatin1Char('\n')).toStdString());
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(times);
}

// --open WORKBOOK: opens the workbook in the spreadsheet application and fetches every cell of
// its first worksheet in one "Value" call of its used range, as the update command reads an
// existing TAG file. Prints the range's size.
int OpenWorkbook(const char* path)
{
    RegisterSpreadsheetApplication();
    const Variant app = CreateApplication("Excel.Application");
    const Variant book = CallMethod(GetProperty(app, "Workbooks"), "Open", {QString::fromLocal8Bit(path)});
    const Variant sheet = GetProperty(GetProperty(book, "Worksheets"), "Item", {int32_t{1}});
    const Variant block = GetProperty(GetProperty(sheet, "UsedRange"), "Value");
    std::printf("%d x %d\n", block.VarArrayHighBound(1), block.VarArrayHighBound(2));
    CallMethod(book, "Close");
    CallMethod(app, "Quit");
    return 0;
}

// --read WORKBOOK [--general-reader]: reads an .xlsx workbook, with the quick scanner of rows
// and cells or with the general reader alone. Prints the worksheets read and how many of them
// the scanner left to the general reader.
int ReadXlsx(const char* path, bool generalReader)
{
    XlsxSheetCounts counts;
    ReadXlsxWorkbook(QString::fromLocal8Bit(path), generalReader ? XlsxSheetReading::General : XlsxSheetReading::Quick,
                     &counts);
    std::printf("%d %d\n", counts.worksheets, counts.leftToGeneralReader);
    return 0;
}

// The quick scanner's gain: the .xlsx file read alone both ways, and how often the scanner left
// a worksheet to the general reader.
void BenchReadingXlsx(const std::string& file, int runs)
{
    std::vector<ChildResult> quick, general;
    for (int r = 0; r < runs; ++r) {
        quick.push_back(RunChecked({SelfPath(), "--read", file}));
        general.push_back(RunChecked({SelfPath(), "--read", file, "--general-reader"}));
    }
    // The same in every run: the file's worksheets, and those the scanner did not take.
    int worksheets = 0, leftToGeneral = 0;
    if (std::sscanf(quick.front().output.c_str(), "%d %d", &worksheets, &leftToGeneral) != 2)
        throw std::runtime_error("the reading child printed no counts");
    const Measure q = Summarise(quick), g = Summarise(general);
    std::printf("%-16s %7.3f %7.3f %7.1f\n", "read, scanner", q.seconds, q.cpuSeconds, q.peakMb);
    std::printf("%-16s %7.3f %7.3f %7.1f\n", "read, general", g.seconds, g.cpuSeconds, g.peakMb);
    std::printf(
        "general / scanner: %.2f times the processor time, %.2f times the wall time; the scanner left %d of "
        "the file's %d worksheets to the general reader\n",
        g.cpuSeconds / std::max(q.cpuSeconds, 1e-9), g.seconds / std::max(q.seconds, 1e-9), leftToGeneral, worksheets);
    std::fflush(stdout);
}

// openpyxl's read-only mode reading every cell of the first worksheet.
const char* const kOpenpyxlReader = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
cells = 0
for row in book.worksheets[0].iter_rows(values_only=True):
    for value in row:
        cells += value is not None
print(cells)
)";

void BenchOpening(const std::string& work, const std::string& tool, const std::string& defaults, int runs)
{
    const int tags = 10000;
    const std::string tagList = work + "tags" + std::to_string(tags) + ".ini";
    WriteBenchTagList(tagList, tags);
    std::printf(
        "\nOpening the %d-tag TAG file and fetching every cell (the used range, one \"Value\" call), "
        "median of %d runs; openpyxl: read-only mode, every cell:\n",
        tags, runs);
    std::printf("%-16s %7s %7s %7s\n", "", "wall s", "cpu s", "peak MB");
    const auto print = [](const char* what, const Measure& m) {
        std::printf("%-16s %7.3f %7.3f %7.1f\n", what, m.seconds, m.cpuSeconds, m.peakMb);
        std::fflush(stdout);
    };
    Measure oursXlsx, openpyxl;
    for (const std::string kind : {"xlsx", "csv"}) {
        const std::string file = work + "open" + std::to_string(tags) + "." + kind;
        const Measure create = Summarise({RunChecked({tool, "--defaults", defaults, tagList, file})});
        print(("create ." + kind).c_str(), create);
        std::vector<ChildResult> ours, theirs;
        for (int r = 0; r < runs; ++r) {
            ours.push_back(RunChecked({SelfPath(), "--open", file}));
            if (kind == "xlsx") theirs.push_back(RunChecked({"/usr/bin/python3", "-c", kOpenpyxlReader, file}));
        }
        const Measure o = Summarise(ours);
        print(("ours ." + kind).c_str(), o);
        if (kind == "xlsx") {
            oursXlsx = o;
            openpyxl = Summarise(theirs);
            print("openpyxl .xlsx", openpyxl);
            BenchReadingXlsx(file, runs);
        }
        std::remove(file.c_str());
    }
    if (oursXlsx.cpuSeconds > 0)
        std::printf("openpyxl / ours, .xlsx: %.1f times the processor time, %.1f times the wall time\n",
                    openpyxl.cpuSeconds / oursXlsx.cpuSeconds, openpyxl.seconds / oursXlsx.seconds);
    std::remove(tagList.c_str());
}

std::vector<int> ParseList(const char* text)
{
    std::vector<int> values;
    for (const char* p = text; *p;) {
        values.push_back(std::atoi(p));
        p = std::strchr(p, ',');
        if (!p) break;
        ++p;
    }
    return values;
}

// A new tag list for an update: the tags of the list at path less its last `added`, and as many
// new ones, so that the list keeps its length.
void WriteChangedTagList(const std::string& path, const std::string& changed, int added)
{
    std::vector<AnsiString> tags = ReadBenchTagList(path);
    tags.resize(tags.size() > static_cast<size_t>(added) ? tags.size() - static_cast<size_t>(added) : 0);
    std::string text = "[Tarvelo OPCTags List]\r\n";
    for (const AnsiString& tag : tags) text += tag + "\r\n";
    for (int i = 1; i <= added; ++i) text += "NEW_TAG" + std::to_string(i) + "\r\n";
    WriteWholeFile(changed, text);
}

// The update of an existing TAG file against the create command on the same new list, in the
// same run: .xls with 255 tags, .xlsx and .csv with 10,000 tags of which 5 % are new. Then the
// check of the existing file (clean, so every cell is held to every rule) against that update,
// and the window's check of the 10,000-tag .xlsx.
void BenchUpdate(const std::string& tool, const std::string& defaults, const std::string& work, int runs, bool window)
{
    std::printf(
        "\nUpdate of an existing TAG file against the create command on the same new list (5 %% new "
        "tags), and the check of the existing file: median wall and processor time, highest peak memory\n");
    std::printf("%-5s %6s | %8s %8s %6s | %8s %6s | %8s %8s %8s | %8s %8s %8s\n", "kind", "T", "create s", "update s",
                "ratio", "check s", "ck/up", "cr. cpu", "up. cpu", "ck. cpu", "cr. MB", "up. MB", "ck. MB");
    const struct {
        const char* kind;
        int tags;
    } cases[] = {{"xls", 255}, {"xlsx", 10000}, {"csv", 10000}};
    for (const auto& c : cases) {
        const std::string kind = c.kind;
        const std::string tagList = work + "old" + std::to_string(c.tags) + ".ini";
        const std::string changed = work + "new" + std::to_string(c.tags) + ".ini";
        WriteBenchTagList(tagList, c.tags);
        WriteChangedTagList(tagList, changed, c.tags / 20);
        const std::string existing = work + "existing." + kind;
        const std::string created = work + "created." + kind;
        const std::string updated = work + "updated." + kind;
        RunChecked({tool, "--defaults", defaults, tagList, existing});
        std::vector<ChildResult> createRuns, updateRuns, checkRuns;
        for (int r = 0; r < runs; ++r) {
            createRuns.push_back(RunChecked({tool, "--defaults", defaults, changed, created}));
            updateRuns.push_back(RunChecked({tool, "--defaults", defaults, "--update", existing, changed, updated}));
            checkRuns.push_back(RunChecked({tool, "--defaults", defaults, "--check", existing, tagList}));
        }
        const Measure cr = Summarise(createRuns);
        const Measure up = Summarise(updateRuns);
        const Measure ck = Summarise(checkRuns);
        std::printf("%-5s %6d | %8.3f %8.3f %6.2f | %8.3f %6.2f | %8.3f %8.3f %8.3f | %8.1f %8.1f %8.1f\n", c.kind,
                    c.tags, cr.seconds, up.seconds, up.seconds / cr.seconds, ck.seconds, ck.seconds / up.seconds,
                    cr.cpuSeconds, up.cpuSeconds, ck.cpuSeconds, cr.peakMb, up.peakMb, ck.peakMb);
        std::fflush(stdout);
        if (window && kind == "xlsx") {
            const ChildResult w = RunChecked({SelfPath(), "--window-check", existing}, {"QT_QPA_PLATFORM=offscreen"});
            std::printf("  window check of the .xlsx: %.3f s whole process, %.1f MB; %s", w.seconds,
                        static_cast<double>(w.peakKb) / 1024, w.output.c_str());
        }
        for (const std::string& file : {tagList, changed, existing, created, updated}) std::remove(file.c_str());
    }
}

// The 16,383-tag .xlsx (the most tags a worksheet holds) opened in the grid window against the
// batch tool's check of it; three parameters set across every tag, the edited values shown,
// the file saved (with the peak memory once saved) and the last change undone past the save.
void BenchGrid(const std::string& tool, const std::string& defaults, const std::string& work, int runs)
{
    std::printf(
        "\nThe grid window on the 16,383-tag .xlsx against the batch tool's check of it: median wall time, "
        "highest peak memory\n");
    std::printf("%8s %8s %8s | %10s %8s %8s %8s | %8s %8s %8s\n", "check s", "open s", "open/ck", "set all s",
                "edits s", "save s", "undo s", "ck. MB", "grid MB", "save MB");
    const std::string tagList = work + "grid.ini";
    const std::string file = work + "grid.xlsx";
    WriteBenchTagList(tagList, 16383);
    std::vector<ChildResult> checkRuns, gridRuns;
    std::vector<double> opens, sets, edits, saves, undos, savePeaks;
    for (int r = 0; r < runs; ++r) {
        // Made again each run: the grid run saves three parameters set across every tag into it.
        RunChecked({tool, "--defaults", defaults, tagList, file});
        checkRuns.push_back(RunChecked({tool, "--defaults", defaults, "--check", file}));
        const ChildResult grid = RunChecked({SelfPath(), "--grid", file}, {"QT_QPA_PLATFORM=offscreen"});
        gridRuns.push_back(grid);
        double open = 0, set = 0, shown = 0, save = 0, undo = 0, before = 0, after = 0;
        std::sscanf(grid.output.c_str(),
                    "open_s=%lf set_all_s=%lf show_edits_s=%lf save_s=%lf undo_s=%lf peak_before_save_mb=%lf "
                    "peak_after_save_mb=%lf",
                    &open, &set, &shown, &save, &undo, &before, &after);
        opens.push_back(open);
        sets.push_back(set);
        edits.push_back(shown);
        saves.push_back(save);
        undos.push_back(undo);
        savePeaks.push_back(after);
    }
    const Measure ck = Summarise(checkRuns);
    const Measure grid = Summarise(gridRuns);
    std::printf("%8.3f %8.3f %8.2f | %10.3f %8.3f %8.3f %8.3f | %8.1f %8.1f %8.1f\n", ck.seconds, Median(opens),
                Median(opens) / ck.seconds, Median(sets), Median(edits), Median(saves), Median(undos), ck.peakMb,
                grid.peakMb, *std::max_element(savePeaks.begin(), savePeaks.end()));
    std::printf("  last grid run: %s", gridRuns.back().output.c_str());
    std::fflush(stdout);
    for (const std::string& path : {tagList, file, work + "grid.bak.xlsx"}) std::remove(path.c_str());
}

int RunBench(int argc, char** argv)
{
    int runs = 5;
    std::vector<int> tagCounts{100, 255, 1000, 10000, 16383};
    std::string work;
    bool window = true;
    bool update = true;
    bool openOnly = false;
    bool gridOnly = false;
    std::string wineFolder;
    bool tagsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--tags" && i + 1 < argc) {
            tagCounts = ParseList(argv[++i]);
            tagsGiven = true;
        } else if (arg == "--work" && i + 1 < argc)
            work = argv[++i];
        else if (arg == "--no-window")
            window = false;
        else if (arg == "--no-update")
            update = false;
        else if (arg == "--open-only")
            openOnly = true;
        else if (arg == "--grid-only")
            gridOnly = true;
        else if (arg == "--wine" && i + 1 < argc)
            wineFolder = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: tagfilegen-bench [--runs N] [--tags 100,1000,...] [--work FOLDER] [--no-window] "
                         "[--no-update] [--open-only] [--grid-only] [--wine WINDOWS-FOLDER]\n");
            return 2;
        }
    }
    const std::string bin = ProgramFolder();
    const std::string tool = bin + "tagfilegen";
    const std::string directTool = bin + "tagfilegen-bench-direct";
    const std::string defaults = bin + "TAG File Default Values.xls";
    if (work.empty()) {
        std::string pattern = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                              "/tagfilegen-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a work folder");
        work = pattern;
    } else {
        ::mkdir(work.c_str(), 0777);
    }
    work += '/';
    if (!wineFolder.empty()) {
        BenchUnderWine(wineFolder, tool, defaults, work, runs, tagsGiven ? tagCounts : std::vector<int>{10000});
        ::rmdir(work.c_str());
        return 0;
    }
    if (gridOnly) {
        BenchGrid(tool, defaults, work, runs);
        ::rmdir(work.c_str());
        return 0;
    }
    if (openOnly) {
        BenchOpening(work, tool, defaults, runs);
        ::rmdir(work.c_str());
        return 0;
    }
    const std::string table = work + "defaults.tsv";
    RunChecked({SelfPath(), "--table", defaults, table});

    std::printf(
        "TAG file jobs: median of %d runs of wall time (s) and processor time (cpu, user + system); "
        "ratio = ours / direct writer, for .xls ours / our .xlsx of the same grid; MB = highest peak "
        "resident memory (ru_maxrss) of the runs\n",
        runs);
    std::printf("%-5s %6s %8s | %7s %7s %6s | %7s %7s %6s | %7s %7s\n", "kind", "T", "cells", "ours s", "direct",
                "ratio", "ours cpu", "direct", "ratio", "ours MB", "direct");
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::map<int, Measure> xlsxMeasures;
    // The CSV create against the direct writer that saves as durably as ours: ours, then the
    // direct writer's two ways, in every round.
    std::map<int, std::pair<Measure, Measure>> durableCsv;
    for (const std::string kind : {"csv", "xlsx", "xls"}) {
        for (int tags : tagCounts) {
            if (kind == "xls" && tags > 255) continue;
            const std::string tagList = work + "tags" + std::to_string(tags) + ".ini";
            WriteBenchTagList(tagList, tags);
            const std::string ours = work + "ours" + std::to_string(tags) + "." + kind;
            const std::string direct = work + "direct" + std::to_string(tags) + "." + kind;
            const std::string directDurable = work + "durable" + std::to_string(tags) + "." + kind;
            std::vector<ChildResult> oursRuns, directRuns, durableRuns;
            for (int r = 0; r < runs; ++r) {
                oursRuns.push_back(RunChecked({tool, "--defaults", defaults, tagList, ours}));
                if (kind != "xls") directRuns.push_back(RunChecked({directTool, kind, tagList, table, direct}));
                if (kind == "csv")
                    durableRuns.push_back(RunChecked({directTool, "csv-durable", tagList, table, directDurable}));
            }
            const Measure o = Summarise(oursRuns);
            if (kind == "csv") durableCsv[tags] = {o, Summarise(durableRuns)};
            const long cells = 105L * (tags + 1);
            if (kind == "xlsx") xlsxMeasures[tags] = o;
            Measure d;
            if (kind == "xls") {
                const auto x = xlsxMeasures.find(tags);
                if (x != xlsxMeasures.end()) d = x->second;
            } else {
                d = Summarise(directRuns);
            }
            std::printf("%-5s %6d %8ld | %7.3f %7.3f %6.2f | %7.3f %7.3f %6.2f | %7.1f %7.1f\n", kind.c_str(), tags,
                        cells, o.seconds, d.seconds, ratio(o.seconds, d.seconds), o.cpuSeconds, d.cpuSeconds,
                        ratio(o.cpuSeconds, d.cpuSeconds), o.peakMb, d.peakMb);
            std::fflush(stdout);
            std::remove(ours.c_str());
            std::remove(direct.c_str());
            std::remove(directDurable.c_str());
        }
    }
    std::printf(
        "CSV create against the direct writer saving as the batch tool does (a temporary file, written, "
        "flushed to the disk with fsync, renamed over the old file), in the same rounds:\n");
    std::printf("%-5s %6s | %7s %7s %6s | %8s %7s %6s\n", "kind", "T", "ours s", "durable", "ratio", "ours cpu",
                "durable", "ratio");
    for (const auto& [tags, measures] : durableCsv) {
        const auto& [o, d] = measures;
        std::printf("%-5s %6d | %7.3f %7.3f %6.2f | %8.3f %7.3f %6.2f\n", "csv", tags, o.seconds, d.seconds,
                    ratio(o.seconds, d.seconds), o.cpuSeconds, d.cpuSeconds, ratio(o.cpuSeconds, d.cpuSeconds));
    }

    if (window) {
        const int tags = 10000;
        const std::string tagList = work + "tags" + std::to_string(tags) + ".ini";
        WriteBenchTagList(tagList, tags);
        const std::string output = work + "window" + std::to_string(tags) + ".xlsx";
        // The batch tool's runs alternate with the window's, so that both meet the same load.
        std::vector<ChildResult> batchRuns, windowRuns;
        std::printf(
            "\nThe window, %d tags to .xlsx (offscreen; a 10 ms timer counts event-loop turns while the "
            "command runs; the longest gaps while the grid is written, and over the whole run, the save "
            "included):\n",
            tags);
        for (int r = 0; r < runs; ++r) {
            batchRuns.push_back(RunChecked({tool, "--defaults", defaults, tagList, output}));
            windowRuns.push_back(RunChecked({SelfPath(), "--window", tagList, output}, {"QT_QPA_PLATFORM=offscreen"}));
            std::printf("  run %d: %.3f s whole process (batch tool %.3f s), %.1f MB; %s", r + 1,
                        windowRuns.back().seconds, batchRuns.back().seconds,
                        static_cast<double>(windowRuns.back().peakKb) / 1024, windowRuns.back().output.c_str());
        }
        const double batch10000 = Summarise(batchRuns).seconds;
        const Measure w = Summarise(windowRuns);
        std::printf("  median %.3f s, batch tool %.3f s, ratio %.2f\n", w.seconds, batch10000, w.seconds / batch10000);
        std::remove(output.c_str());
    }

    if (update) BenchUpdate(tool, defaults, work, runs, window);
    if (window) BenchGrid(tool, defaults, work, runs);
    BenchOpening(work, tool, defaults, runs);

    QCoreApplication::setApplicationName(QStringLiteral("tagfilegen-bench"));
    const int readRuns = 50;
    std::printf("\nReading the default values workbook in-process: median %.2f ms of %d runs\n",
                ReadDefaultsMedianMs(QString::fromStdString(defaults), readRuns), readRuns);
    std::remove(table.c_str());
    for (int tags : tagCounts) std::remove((work + "tags" + std::to_string(tags) + ".ini").c_str());
    std::remove((work + "tags10000.ini").c_str());
    ::rmdir(work.c_str());
    return 0;
}

// --table WORKBOOK TSV: the defaults as the direct writers read them.
int WriteTable(const std::string& workbook, const std::string& tsv)
{
    RegisterSpreadsheetApplication();
    SilentUserInterface ui;
    if (!ReadDefaultValuesWorkbook(QString::fromStdString(workbook), ui)) {
        std::fprintf(stderr, "%s\n", ui.messages.join(QLatin1Char('\n')).toLocal8Bit().constData());
        return 1;
    }
    WriteBenchTable(tsv, TheDefaultParameterTable());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "--window" && argc == 4) return RunWindowMode(argc, argv, argv[2], argv[3]);
        if (mode == "--window-check" && argc == 3) return RunWindowCheckMode(argc, argv, argv[2]);
        if (mode == "--grid" && argc == 3) return RunGridMode(argc, argv, argv[2]);
        if (mode == "--open" && argc == 3) {
            QCoreApplication app(argc, argv);
            return OpenWorkbook(argv[2]);
        }
        if (mode == "--read" && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "--general-reader") == 0))) {
            QCoreApplication app(argc, argv);
            return ReadXlsx(argv[2], argc == 4);
        }
        if (mode == "--table" && argc == 4) {
            QCoreApplication app(argc, argv);
            return WriteTable(argv[2], argv[3]);
        }
        QCoreApplication app(argc, argv);
        return RunBench(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tagfilegen-bench: %s\n", e.what());
        return 1;
    }
}
