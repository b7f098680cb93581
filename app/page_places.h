// The places the page went to by following the code, for Back and Forward.
#pragma once

#include <cstdint>

// The page moves from `from` to `to` by a follow: `from` becomes the place Back returns to, and
// the places Forward would have gone to are forgotten. Past kBackPlaces, the oldest is dropped.
void RememberFollow(int32_t from, int32_t to);

// Back and Forward from the page at `here` (which is kept, so that the opposite move returns to
// it): true with *to the place to show, false when there is none that way.
bool PlaceBack(int32_t here, int32_t* to);
bool PlaceForward(int32_t here, int32_t* to);
