#pragma once

#include "PlantServer.h"

#include <gtest/gtest.h>
#include <QtGlobal>

// For tests that talk to the OPC UA test server (node-opcua, a Linux program: under wine the
// Windows tests start it natively): where Node or node-opcua is missing the test is skipped,
// saying why, and fails where the suite must run whole (CI set).
#define TFG_NEEDS_PLANT_SERVER()                                                            \
    do {                                                                                    \
        if (const std::optional<QString> tfgMissing = PlantServer::Missing()) {             \
            if (qEnvironmentVariableIsSet("CI")) GTEST_FAIL() << tfgMissing->toStdString(); \
            GTEST_SKIP() << tfgMissing->toStdString();                                      \
        }                                                                                   \
    } while (false)
