#pragma once

#include "WhileBusy.h"
#include "WorkbookModel.h"

#include <QString>

// The behaviour that both workbook writers share when a save cannot be done: the text names
// the path and the reason, an earlier file stays as it was and nothing is left behind.
// Each writer's test program links these tests and defines kWriterUnderTest.
struct WriterUnderTest {
    const char* extension;  // "xls"
    void (*write)(const WorkbookModel&, const QString&, const WhileBusy&);
};
extern const WriterUnderTest kWriterUnderTest;
