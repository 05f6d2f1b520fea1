#pragma once

#include <string>
#include <vector>

// --wine FOLDER: the Windows batch tool of FOLDER (a Windows build's program folder,
// build-windows/dist/tagfilegen-<version>/) under wine beside the Linux batch tool `linuxTool`,
// in one paired run: in every round each of them makes the same TAG file (.csv, then .xlsx) from
// the same tag list and default values workbook `defaults`, each starts with --version (its
// start: for the Windows tool wine and its DLLs, no work), and wine runs cmd /c exit (wine's own
// start).
// Prints medians of wall and processor time, the processor time of the wineserver meanwhile,
// and the ratios to Linux. The wine prefix is WINEPREFIX when set, else a new one in `work`.
void BenchUnderWine(const std::string& folder, const std::string& linuxTool, const std::string& defaults,
                    const std::string& work, int runs, const std::vector<int>& tagCounts);
