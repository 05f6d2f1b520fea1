#pragma once

#include <gtest/gtest.h>
#include <QString>
#include <QtGlobal>
#include <optional>

// For tests that need a program the suite does not build (Python with its modules, LibreOffice):
// `missing` names what is not installed, or is empty. Without it the test is skipped, saying
// why; where the suite must run whole (CI set) it fails instead, since CTest counts a skipped
// test as passed and a machine without the program would pass with holes.
#ifdef _WIN32
// Those programs are Linux programs, which a Windows program does not start (under wine
// neither): on Windows these tests say so and end. The Linux suite reads the same writers'
// files with them.
#define TFG_NEEDS_INSTALLED(missing)                                                                        \
    GTEST_SKIP() << "Python and LibreOffice, the independent readers, are Linux programs, which a Windows " \
                    "program cannot start; the Linux suite reads the same writers' files with them"
#else
#define TFG_NEEDS_INSTALLED(missing)                                                        \
    do {                                                                                    \
        if (const std::optional<QString> tfgMissing = (missing)) {                          \
            if (qEnvironmentVariableIsSet("CI")) GTEST_FAIL() << tfgMissing->toStdString(); \
            GTEST_SKIP() << tfgMissing->toStdString();                                      \
        }                                                                                   \
    } while (false)
#endif
