/*
 * Times the same work done by a Windows program under wine and by a Linux one, round by round, and
 * prints one row of medians for each tag count and file kind. Wine does part of a program's work
 * in its wineserver, which the program's own processor time leaves out, so that server's clock is
 * read from /proc around each wine run. Bare starts are timed in the same rounds, which lets the
 * last column compare the work without the start. The prefix and its wineserver must be up before
 * the first timed run, and are cleared away at the end if they were made here.
 */
#include "WineRun.h"

#include "BenchInputs.h"
#include "ChildRun.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

const std::string kWine = "/usr/bin/wine";

// A Linux path as a Windows program under wine names it (wine's drive Z: is the root).
std::string WindowsPath(std::string path)
{
    // The path must be absolute: /tmp/a.csv becomes Z:\tmp\a.csv.
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

// The processor time, in seconds, that the wineserver of `prefix` has taken so far: it answers
// the wine processes' calls to the system in a process of its own, outside their rusage. Its
// working folder names the prefix's device and inode (server-<dev>-<ino>, in hexadecimal).
double WineserverSeconds(const std::string& prefix)
{
    struct stat info {};
    if (::stat(prefix.c_str(), &info) != 0) return 0;
    char key[64];
    // Device 0x803 and inode 0x1a2b give "/server-803-1a2b".
    std::snprintf(key, sizeof key, "/server-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    double seconds = 0;
    DIR* proc = ::opendir("/proc");
    if (!proc) return 0;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string pid = entry->d_name;
        // Only the entries of /proc with a purely numeric name are processes.
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        char cwd[4096];
        // readlink adds no end mark, so the length it returns bounds the text. A process that has
        // ended or may not be looked into gives no length and is passed over.
        const ssize_t n = ::readlink(("/proc/" + pid + "/cwd").c_str(), cwd, sizeof cwd - 1);
        if (n <= 0) continue;
        const std::string folder(cwd, static_cast<size_t>(n));
        // The length is compared first, because the subtraction below would wrap round for a
        // folder shorter than the key.
        if (folder.size() < std::strlen(key) ||
            folder.compare(folder.size() - std::strlen(key), std::string::npos, key))
            continue;
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        std::getline(stat, line);
        // The bracket is left open, so a name that goes on, such as wineserver64, matches too. A
        // process that ended meanwhile leaves the line empty and is skipped here.
        if (line.find("(wineserver") == std::string::npos) continue;
        // The fields after the command's name: state is the 3rd of the line, utime the 14th.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        // i is the field's number in the whole line, so it starts at 3, the first field left after
        // the cut.
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stoull(field);
            if (i == 15) stime = std::stoull(field);
        }
        seconds += static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    ::closedir(proc);
    return seconds;
}

// An even count gives the mean of the two middle values: 1, 2, 4 and 8 give 3.
double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The three vectors grow together, one entry per successful run. Linux runs pass 0 for the server,
// as they have none.
struct Timed {
    std::vector<double> wall, cpu, server;
    void Add(const ChildResult& run, double serverSeconds)
    {
        wall.push_back(run.seconds);
        cpu.push_back(run.cpuSeconds);
        server.push_back(serverSeconds);
    }
};

}  // namespace

// `work` is put straight before file names, so it must end with a slash, and `folder` must not be
// empty. A missing tool or a failed timed run ends the whole bench with a runtime_error.
void BenchUnderWine(const std::string& folder, const std::string& linuxTool, const std::string& defaults,
                    const std::string& work, int runs, const std::vector<int>& tagCounts)
{
    const std::string windowsTool = folder + (folder.back() == '/' ? "" : "/") + "tagfilegen.exe";
    if (::access(windowsTool.c_str(), R_OK) != 0) throw std::runtime_error("no Windows batch tool: " + windowsTool);
    if (::access(kWine.c_str(), X_OK) != 0) throw std::runtime_error("wine is not installed");
    const char* given = std::getenv("WINEPREFIX");
    // An empty WINEPREFIX counts as not set.
    const std::string prefix = given && *given ? given : work + "wine-prefix";
    // The first setting after the prefix silences wine's debug output; the last one turns off
    // mscoree and mshtml, so that making a new prefix does not stop to offer the install of Mono
    // and Gecko.
    const std::vector<std::string> environment = {"WINEPREFIX=" + prefix, "WINEDEBUG=-all",
                                                  "WINEDLLOVERRIDES=mscoree,mshtml="};
    // One wineserver for the whole run, as a user's session has, made with the prefix if new.
    RunChild({kWine, "cmd", "/c", "exit"}, environment);
    // Keeps the server alive for 60 s after its last client, which bridges the Linux runs between
    // two wine runs. Were it to end there, the next run would also pay for its start.
    RunChild({"/usr/bin/wineserver", "-p60"}, environment);
    // Under wine a process now and then never gets past its start (no processor time, one thread
    // waiting): a run that takes two minutes is made once more.
    const auto UnderWine = [&](std::vector<std::string> argv, Timed& timed) {
        // With these two in front, wine is argv[2] and the program it runs is argv[3], the name
        // given in the error below.
        argv.insert(argv.begin(), {"/usr/bin/timeout", "120"});
        for (int attempt = 0;; ++attempt) {
            // Read anew for each attempt, so the server time of a hung first try is not charged to
            // the second.
            const double before = WineserverSeconds(prefix);
            const ChildResult run = RunChild(argv, environment);
            // timeout ends with 124 when the time is up. A second 124 falls through to the error.
            if (run.exitStatus == 124 && attempt == 0) continue;
            if (run.exitStatus != 0) throw std::runtime_error("failed under wine: " + argv[3]);
            timed.Add(run, WineserverSeconds(prefix) - before);
            return;
        }
    };

    std::printf(
        "The batch tool under wine (%s) and on Linux (%s), paired, median of %d rounds: wall and processor "
        "time (s; cpu = user + system of the process), server = the wineserver's processor time meanwhile\n",
        windowsTool.c_str(), linuxTool.c_str(), runs);
    std::printf("%-5s %6s | %7s %7s %7s | %7s %7s | %7s %7s %7s | %7s %7s | %9s %9s\n", "kind", "tags", "win s", "cpu",
                "server", "lin s", "cpu", "start", "cpu", "lin cpu", "wine", "cpu", "cpu ratio", "less start");
    for (int tags : tagCounts) {
        const std::string tagList = work + "wine-tags" + std::to_string(tags) + ".ini";
        WriteBenchTagList(tagList, tags);
        for (const std::string kind : {"csv", "xlsx"}) {
            const std::string windowsOut = work + "wine." + kind;
            const std::string linuxOut = work + "linux." + kind;
            Timed windows, linux, start, linuxStart, wine;
            for (int r = 0; r < runs; ++r) {
                // All five runs are made within each round, so that a change in the machine's
                // speed over time touches both sides alike.
                UnderWine({kWine, windowsTool, "--defaults", WindowsPath(defaults), WindowsPath(tagList),
                           WindowsPath(windowsOut)},
                          windows);
                const ChildResult own = RunChild({linuxTool, "--defaults", defaults, tagList, linuxOut});
                if (own.exitStatus != 0) throw std::runtime_error("the Linux batch tool failed");
                linux.Add(own, 0);
                UnderWine({kWine, windowsTool, "--version"}, start);
                linuxStart.Add(RunChild({linuxTool, "--version"}), 0);
                UnderWine({kWine, "cmd", "/c", "exit"}, wine);
            }
            // Compares what the last round left behind. Only a difference between the .csv files
            // is reported.
            if (ReadWholeFile(windowsOut) != ReadWholeFile(linuxOut) && kind == std::string("csv"))
                std::printf("  (the two .csv files differ)\n");
            const double winCpu = Median(windows.cpu), linCpu = Median(linux.cpu), startCpu = Median(start.cpu),
                         linStartCpu = Median(linuxStart.cpu);
            const double linWork = linCpu - linStartCpu;
            // With processor times of 1.2 s for Windows and 0.4 s for Linux, and starts of 0.8 s
            // and 0.1 s, the ratio is 3.00 and less start it is 0.4 / 0.3 = 1.33. A divisor that
            // is not above 0 prints 0.00.
            std::printf("%-5s %6d | %7.3f %7.3f %7.3f | %7.3f %7.3f | %7.3f %7.3f %7.3f | %7.3f %7.3f | %9.2f %9.2f\n",
                        kind.c_str(), tags, Median(windows.wall), winCpu, Median(windows.server), Median(linux.wall),
                        linCpu, Median(start.wall), startCpu, linStartCpu, Median(wine.wall), Median(wine.cpu),
                        linCpu > 0 ? winCpu / linCpu : 0.0, linWork > 0 ? (winCpu - startCpu) / linWork : 0.0);
            std::fflush(stdout);
            std::remove(windowsOut.c_str());
            std::remove(linuxOut.c_str());
        }
        std::remove(tagList.c_str());
    }
    std::printf(
        "start = the Windows tool with --version (wine, its DLLs, no work), lin cpu = the Linux tool's; "
        "wine = cmd /c exit; less start = (win cpu - start cpu) / (lin cpu - its start's)\n");
    // Only a prefix made here is deleted; one named by WINEPREFIX belongs to the user and stays.
    // The server is stopped first, as it still works on the prefix's files.
    if (!given || !*given) {
        RunChild({"/usr/bin/wineserver", "-k"}, environment);
        std::filesystem::remove_all(prefix);
    }
}
