#pragma once

#include <string>

// The window's run of the create command, measured inside the window program's own process:
// the real main window (offscreen), its Create button clicked, the file dialogs answered with
// the tag list and the output. While the command runs, a 10 ms timer counts the turns of the
// event loop and an event filter stamps the gauge's paints. Prints one line "key=value ...".
// Returns the process exit status (0 when the command reported success).
int RunWindowMode(int argc, char** argv, const std::string& tagListPath, const std::string& outputPath);

// The same measure of the check command through the Check button, its open dialog answered
// with the TAG file; the run succeeds when the file checks clean (the grid window shows no
// error and no warning; it is closed at once).
int RunWindowCheckMode(int argc, char** argv, const std::string& tagFilePath);

// The TAG file opened in the grid window as the user opens it (the Check button, offscreen),
// then one parameter set across every tag (its row selected, Set Value...) and that change
// undone. Prints "open_s=... set_all_s=... undo_s=... tags=... ok=1".
int RunGridMode(int argc, char** argv, const std::string& tagFilePath);
