// The cartridge header as text: every field's value as --header and the Cartridge Header box show
// it, and the "name: value" lines of the two.
#pragma once

#include <cstddef>

#include "image/cartridge_header.h"

// The fields in the order both texts list them.
enum HeaderField {
    kPiConfig,
    kClockRate,
    kClockRateDefault,
    kEntryPoint,
    kRelease,
    kLibultra,
    kCrc1,
    kCrc2,
    kName,
    kCategory,
    kCategoryName,
    kCartridgeId,
    kCountry,
    kRegion,
    kTvSystem,
    kVersion,
    kBootCodeField,
    kBootCrc32,
    kCrc1Computed,
    kCrc2Computed,
    kCrcStatus,
    kBootEntryPoint,
    kFieldCount,
};

// clang-format off
inline constexpr const char* kHeaderFieldNames[kFieldCount] = {
    "pi_config", "clock_rate", "clock_rate_default", "entry_point", "release", "libultra", "crc1",
    "crc2", "name", "category", "category_name", "cartridge_id", "country", "region", "tv_system",
    "version", "boot_code", "boot_crc32", "crc1_computed", "crc2_computed", "crc_status",
    "boot_entry_point",
};
// clang-format on

// One field's value: its text, and for JSON whether it is a literal (true, false) or missing (null).
struct HeaderValue {
    char text[128];
    bool literal = false;
    bool missing = false;
};

// Every field's value, into values[kFieldCount].
void BuildHeaderValues(const CartridgeHeader& header, HeaderValue* values);

// Room for either text of any header.
constexpr size_t kHeaderTextCapacity = 2048;

// The header as "name: value" lines, one a field, each ended by a line feed, in this order:
// pi_config clock_rate clock_rate_default entry_point release libultra crc1 crc2 name category
// category_name cartridge_id country region tv_system version boot_code boot_crc32 crc1_computed
// crc2_computed crc_status boot_entry_point. Words are 8 upper-case hexadecimal digits, bytes 2. The
// texts taken from the image (name, category, cartridge_id, country) show each byte that is not
// printable ASCII, and the backslash, as \xNN. A field whose bytes the image lacks reads "missing";
// computed CRCs read "not computable" or "not checked" as crc_status does. Gives the text's length; a
// text longer than capacity - 1 is cut there.
int FormatCartridgeHeaderText(const CartridgeHeader& header, char* buffer, size_t capacity);
