#pragma once

#include "WhileBusy.h"
#include "WorkbookModel.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// A workbook that a workbook file cannot hold, and the reason the save gives after
// `Cannot save "<path>": `. It is refused before anything is written.
struct SaveRefusal {
    const char* name;
    std::function<void(WorkbookModel&)> fill;
    QString reason;
};

// A file size limit under which the save fails part way, as on a full disk, and the reason the
// save gives, or an empty reason where any reason will do.
struct SaveCutOff {
    const char* name;
    std::uint64_t limit;
    QString reason;
};

// The behaviour that both workbook writers share when a save cannot be done: the text names
// the path and the reason, an earlier file stays as it was and nothing is left behind.
// Each writer's tests define its WriterUnderTest, with the refusals and cut-offs of its own
// format, which the shared tests run beside their own, for each writer in turn.
struct WriterUnderTest {
    const char* extension;  // "xls"
    void (*write)(const WorkbookModel&, const QString&, const WhileBusy&);
    std::vector<SaveRefusal> refusals;
    std::vector<SaveCutOff> cutOffs;
};
extern const WriterUnderTest kXlsWriterUnderTest;
extern const WriterUnderTest kXlsxWriterUnderTest;
