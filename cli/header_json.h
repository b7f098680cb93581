// --header --json: the cartridge header's fields as one JSON object.
#pragma once

#include <cstddef>

#include "image/cartridge_header.h"

// The fields and values of FormatCartridgeHeaderText as one JSON object on one line, ended by a line
// feed: strings as in the text, clock_rate_default a boolean, a missing field and a CRC not computed
// null.
int FormatCartridgeHeaderJson(const CartridgeHeader& header, char* buffer, size_t capacity);
