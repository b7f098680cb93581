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

// The box's labels for people, in the same order: what each field is, in words.
inline constexpr const char* kHeaderFieldLabels[kFieldCount] = {
    "PI bus configuration",     // pi_config
    "Clock rate",               // clock_rate
    "Default clock rate",       // clock_rate_default
    "Entry point",              // entry_point
    "libultra release",         // release
    "libultra version",         // libultra
    "CRC1 (stored)",            // crc1
    "CRC2 (stored)",            // crc2
    "Cartridge name",           // name
    "Category code",            // category
    "Category",                 // category_name
    "Cartridge ID",             // cartridge_id
    "Country code",             // country
    "Region",                   // region
    "TV system",                // tv_system
    "Version",                  // version
    "Boot code",                // boot_code
    "Boot code CRC32",          // boot_crc32
    "CRC1 (computed)",          // crc1_computed
    "CRC2 (computed)",          // crc2_computed
    "CRC check",                // crc_status
    "Entry point (as booted)",  // boot_entry_point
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
// printable ASCII, and the backslash, as \xNN; but a name that holds a byte of 0x80 or above and
// reads whole as Shift_JIS shows as that text in UTF-8, only its control codes as \xNN. A field
// whose bytes the image lacks reads "missing";
// computed CRCs read "not computable" or "not checked" as crc_status does. Gives the text's length; a
// text longer than capacity - 1 is cut there.
int FormatCartridgeHeaderText(const CartridgeHeader& header, char* buffer, size_t capacity);

// The header as the Cartridge Header box shows it to people: the same values in the same order, each
// line "label: value" with the label of kHeaderFieldLabels, the values lined up in the column after
// the longest label and its colon, each line ended by a line feed. Gives the text's length; a text
// longer than capacity - 1 is cut there.
int FormatCartridgeHeaderLabelled(const CartridgeHeader& header, char* buffer, size_t capacity);
