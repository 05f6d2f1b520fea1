#pragma once

#include <gtest/gtest.h>
#include <QString>
#include <QtGlobal>
#include <optional>

// For tests that need a program the suite does not build (Python with its modules, LibreOffice):
// `missing` names what is not installed, or is empty. Without it the test is skipped, saying
// why; where the suite must run whole (CI set) it fails instead, since CTest counts a skipped
// test as passed and a machine without the program would pass with holes.
#define TFG_NEEDS_INSTALLED(missing)                                                        \
    do {                                                                                    \
        if (const std::optional<QString> tfgMissing = (missing)) {                          \
            if (qEnvironmentVariableIsSet("CI")) GTEST_FAIL() << tfgMissing->toStdString(); \
            GTEST_SKIP() << tfgMissing->toStdString();                                      \
        }                                                                                   \
    } while (false)
