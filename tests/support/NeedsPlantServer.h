#pragma once

#include "PlantServer.h"

#include <gtest/gtest.h>
#include <QtGlobal>

// For tests that talk to the OPC UA test server (node-opcua): where Node or node-opcua is
// missing the test is skipped, saying why, and fails where the suite must run whole (CI set).
// A Windows program under wine does not get the Linux server started: there the test says so
// and ends, and the Linux suite runs the same client code against the server.
#ifdef _WIN32
#define TFG_NEEDS_PLANT_SERVER()                                                                         \
    GTEST_SKIP() << "the OPC UA test server is a Linux program (Node), which this Windows program does " \
                    "not start under wine; the Linux suite runs these tests against it"
#else
#define TFG_NEEDS_PLANT_SERVER()                                                            \
    do {                                                                                    \
        if (const std::optional<QString> tfgMissing = PlantServer::Missing()) {             \
            if (qEnvironmentVariableIsSet("CI")) GTEST_FAIL() << tfgMissing->toStdString(); \
            GTEST_SKIP() << tfgMissing->toStdString();                                      \
        }                                                                                   \
    } while (false)
#endif
