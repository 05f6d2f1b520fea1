#pragma once

#include <cstdint>

// What opening a workbook file may take: 100 MB and 30 times the file's size, 1.5 GB at most.
// A small file can hold a great deal once inflated (or once its cells are kept), so the reader
// asks while it works how much memory the process holds, and refuses the file as soon as the
// bound could be passed before the next look (what was taken may double meanwhile), long
// before the machine runs short. The process's own memory from before the
// opening counts too, so that a fresh process never peaks above the bound; one that already
// holds more than half of it may still grow by half of it.
class OpeningMemoryBound {
public:
    explicit OpeningMemoryBound(uint64_t fileSize);

    // The bound for a file of `fileSize` bytes.
    static uint64_t LimitFor(uint64_t fileSize);

    // Raises WorkbookFileRefusal, naming the bound, when the process holds more than it allows.
    // Asked every few megabytes of input: it reads what the system says.
    void Check() const;

private:
    uint64_t limit_;
    uint64_t start_ = 0;  // the resident bytes when the opening started
    uint64_t allowed_;    // the resident bytes the process may reach
};
