// The places of the page, kept in AppState: the slot of the page shown, Back's before it and
// Forward's after it.
#include "app/page_places.h"

#include <cstring>

#include "app/app_state.h"

void RememberFollow(int32_t from, int32_t to) {
    int32_t* places = AppState.placeOffsets;
    if (AppState.placeCount == 0) AppState.placeCurrent = 0;
    // The page may have moved by keys since it was reached: Back returns to where it was left.
    places[AppState.placeCurrent] = from;
    AppState.placeCount = AppState.placeCurrent + 1;
    if (AppState.placeCount == kPlaceSlots) {
        std::memmove(places, places + 1, sizeof(int32_t) * (kPlaceSlots - 1));
        --AppState.placeCount;
    }
    places[AppState.placeCount] = to;
    AppState.placeCurrent = AppState.placeCount;
    ++AppState.placeCount;
}

bool PlaceBack(int32_t here, int32_t* to) {
    if (AppState.placeCount == 0 || AppState.placeCurrent == 0) return false;
    AppState.placeOffsets[AppState.placeCurrent] = here;
    *to = AppState.placeOffsets[--AppState.placeCurrent];
    return true;
}

bool PlaceForward(int32_t here, int32_t* to) {
    if (AppState.placeCurrent + 1 >= AppState.placeCount) return false;
    AppState.placeOffsets[AppState.placeCurrent] = here;
    *to = AppState.placeOffsets[++AppState.placeCurrent];
    return true;
}
