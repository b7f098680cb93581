// Placeholder so the suite links.
#include <gtest/gtest.h>
#include "app/app_state.h"
TEST(AppState, StartsWithProgramView) { ResetAppState(); EXPECT_EQ(AppState.viewMode, 202u); EXPECT_EQ(AppState.rowStride, 4u); }
