// The sample image the build writes, and copies of it in the other two byte orders made with the
// dump's own --convert, in a scratch folder of the test's.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/dump_process.h"

struct SampleOrders {
    ScratchDir dir;
    std::string v64 = Q64_SAMPLE_PATH;
    std::string z64 = dir.File("sample.z64");
    std::string n64 = dir.File("sample.n64");

    SampleOrders() {
        for (const std::string* copy : {&z64, &n64}) {
            const std::string order = copy->substr(copy->size() - 3);
            const DumpRun run = RunDump({"--convert=" + order, "--output=" + *copy, v64});
            EXPECT_EQ(run.exitCode, 0) << run.err;
        }
    }

    const std::string& Of(const std::string& order) const {
        return order == "z64" ? z64 : order == "n64" ? n64 : v64;
    }
};
