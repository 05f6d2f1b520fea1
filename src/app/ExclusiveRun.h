#pragma once

#include <QString>

// The one command or save that runs at a time in the whole program, whichever window starts
// it: the engine's handles, the default values and the separator are the process's, and a
// run lets events be handled as it works, so that a button of another window can be pressed
// meanwhile. A run takes the turn for as long as this object lives.
class ExclusiveRun {
public:
    // Takes the turn for `what`, named as a sentence begins with it ("\"Check TAG File\"",
    // "The save of \"plant.xlsx\""); Started() is false, and nothing is taken, while another
    // run has it.
    explicit ExclusiveRun(const QString& what);
    ~ExclusiveRun();
    ExclusiveRun(const ExclusiveRun&) = delete;
    ExclusiveRun& operator=(const ExclusiveRun&) = delete;

    bool Started() const { return started_; }

    // What runs now; empty when nothing does.
    static const QString& Running();
    // What a button pressed while another run goes on says, the press doing nothing else:
    // "\"Check TAG File\" is still running. Wait until it has ended, then try again."
    static QString BusyText();

private:
    bool started_;
};
