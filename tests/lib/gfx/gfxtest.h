// Every graphics test runs over a running memory manager: started once for the whole program.
#pragma once

#include "lib/gfx/window.h"
#include "lib/sys/memory.h"

#include <gtest/gtest.h>

class GfxMemoryEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!lowmemadr) {
            ASSERT_GT(initmemmansize(4000, 64 << 20), 0);
        }
    }
    void TearDown() override { restorememman(); }
};

inline ::testing::Environment *const gfxmemoryenvironment =
    ::testing::AddGlobalTestEnvironment(new GfxMemoryEnvironment);

// A fresh row table of the default size and no current window: the start of every test that
// makes windows.
inline void freshrowtable() {
    freerowtable();
    rowtblentries = ROWTABLEDEFAULT;
    initrow();
    currentwindow = {};
}
