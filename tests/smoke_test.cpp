// Placeholder so the suite links.
#include "app/app_state.h"
#include <gtest/gtest.h>
TEST(AppState, StartsWithProgramView) {
    ResetAppState();
    EXPECT_EQ(AppState.viewMode, 202u);
    EXPECT_EQ(AppState.rowStride, 4u);
}
