// The places Back and Forward go to: the order they come back in, how a follow after Back drops
// Forward's, the oldest dropped past the limit, and Load forgetting them all.
#include <gtest/gtest.h>

#include <vector>

#include "app/app_state.h"
#include "app/page_places.h"

namespace {

class PagePlacesTest : public testing::Test {
  protected:
    void SetUp() override { ResetAppState(); }

    // Back until there is none; gives the places in the order they came.
    std::vector<int32_t> AllBack(int32_t here) {
        std::vector<int32_t> seen;
        int32_t to = 0;
        while (PlaceBack(here, &to)) {
            seen.push_back(to);
            here = to;
        }
        return seen;
    }
};

TEST_F(PagePlacesTest, BackAndForwardWalkTheFollowedPagesBothWays) {
    int32_t to = -1;
    EXPECT_FALSE(PlaceBack(0, &to)) << "nothing was followed";
    EXPECT_FALSE(PlaceForward(0, &to));
    RememberFollow(0x100, 0x400);
    RememberFollow(0x400, 0x800);
    ASSERT_TRUE(PlaceBack(0x800, &to));
    EXPECT_EQ(to, 0x400);
    ASSERT_TRUE(PlaceBack(0x400, &to));
    EXPECT_EQ(to, 0x100);
    EXPECT_FALSE(PlaceBack(0x100, &to));
    EXPECT_EQ(to, 0x100) << "a refused move gives nothing";
    ASSERT_TRUE(PlaceForward(0x100, &to));
    EXPECT_EQ(to, 0x400);
    ASSERT_TRUE(PlaceForward(0x400, &to));
    EXPECT_EQ(to, 0x800);
    EXPECT_FALSE(PlaceForward(0x800, &to));
}

// Where the page was left, not where it was put: keys may have moved it in between.
TEST_F(PagePlacesTest, BackAndForwardReturnToWhereThePageWasLeft) {
    int32_t to = 0;
    RememberFollow(0x100, 0x400);
    ASSERT_TRUE(PlaceBack(0x460, &to)); // the page moved down a page from 0x400 meanwhile
    EXPECT_EQ(to, 0x100);
    ASSERT_TRUE(PlaceForward(0x160, &to));
    EXPECT_EQ(to, 0x460);
    ASSERT_TRUE(PlaceBack(0x460, &to));
    EXPECT_EQ(to, 0x160);
    // A follow from a page reached by keys after Back starts from that page.
    RememberFollow(0x1C0, 0x900);
    ASSERT_TRUE(PlaceBack(0x900, &to));
    EXPECT_EQ(to, 0x1C0);
}

TEST_F(PagePlacesTest, AFollowAfterBackForgetsTheWayForward) {
    int32_t to = 0;
    RememberFollow(0x100, 0x400);
    RememberFollow(0x400, 0x800);
    ASSERT_TRUE(PlaceBack(0x800, &to));
    RememberFollow(0x400, 0xC00);
    EXPECT_FALSE(PlaceForward(0xC00, &to)) << "0x800 was ahead only before the new follow";
    EXPECT_EQ(AllBack(0xC00), (std::vector<int32_t>{0x400, 0x100}));
}

TEST_F(PagePlacesTest, KeepsTheLatestPlacesAndDropsTheOldest) {
    for (const int follows : {kBackPlaces - 1, kBackPlaces, kBackPlaces + 1, 3 * kBackPlaces + 5}) {
        SCOPED_TRACE(follows);
        ResetAppState();
        for (int i = 0; i < follows; ++i)
            RememberFollow(i * 4, (i + 1) * 4);
        const std::vector<int32_t> back = AllBack(follows * 4);
        const int kept = follows < kBackPlaces ? follows : kBackPlaces;
        ASSERT_EQ(static_cast<int>(back.size()), kept);
        for (int k = 0; k < kept; ++k)
            EXPECT_EQ(back[static_cast<size_t>(k)], (follows - 1 - k) * 4);
        // All the way forward again, to the last page followed.
        int32_t to = 0, here = back.back(), steps = 0;
        while (PlaceForward(here, &to)) {
            here = to;
            ++steps;
        }
        EXPECT_EQ(steps, kept);
        EXPECT_EQ(here, follows * 4);
    }
}

TEST_F(PagePlacesTest, ForgettingThemLeavesNeitherWay) {
    int32_t to = 0;
    RememberFollow(0x100, 0x400);
    RememberFollow(0x400, 0x800);
    ASSERT_TRUE(PlaceBack(0x800, &to));
    AppState.wheelRemainder = 30;
    ForgetPagePlaces();
    EXPECT_FALSE(PlaceBack(0x400, &to));
    EXPECT_FALSE(PlaceForward(0x400, &to));
    EXPECT_EQ(AppState.wheelRemainder, 0);
    // And the first follow after it starts a new list.
    RememberFollow(0x20, 0x40);
    ASSERT_TRUE(PlaceBack(0x40, &to));
    EXPECT_EQ(to, 0x20);
    EXPECT_FALSE(PlaceBack(0x20, &to));
}

} // namespace
