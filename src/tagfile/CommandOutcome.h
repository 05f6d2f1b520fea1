#pragma once

// How a run of a command ended. The window shows everything through the user interface and
// ignores it; the batch tool makes its exit status of it.
enum class CommandOutcome {
    Succeeded,  // the success box was shown
    Failed,     // a failure was reported, or an error reached the caller
    Cancelled,  // the user cancelled a dialog, or chose a file the command does not take
};
