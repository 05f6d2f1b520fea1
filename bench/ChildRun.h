#pragma once

#include <string>
#include <vector>

// One run of a program as a child process: its wall time, its peak resident memory and how
// it ended.
struct ChildResult {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time of the child
    long peakKb = 0;        // the child's ru_maxrss
    int exitStatus = -1;
    std::string output;  // what it wrote on standard output
};

// Runs argv[0] with the arguments, standard error to /dev/null, extra environment entries
// ("NAME=value") added. The fork happens while this process is small, so that the child's
// peak is its own.
ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
