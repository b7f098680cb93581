// --header --json: the cartridge header's fields as one JSON object, from the values the text shows.
#include "cli/header_json.h"

#include <cstdint>

#include "image/header_text.h"
#include "platform/text_buffer.h"

namespace {

// Quotes text as a JSON string. The quote, the backslash and bytes below 0x20 are escaped; every
// other byte, those from 0x80 up included, goes out unchanged.
void AppendJsonString(TextBuffer* out, const char* text) {
    out->Append("\"", 1);
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = uint8_t(*p);
        if (c == '"' || c == '\\') {
            const char escaped[2] = {'\\', char(c)};
            out->Append(escaped, 2);
        } else if (c < 0x20) {
            // Below 0x20 the escape is \u00 and two digits.
            const char escaped[6] = {'\\', 'u', '0', '0', char('0' + (c >> 4)), "0123456789ABCDEF"[c & 15]};
            out->Append(escaped, sizeof escaped);
        } else {
            out->Append(p, 1);
        }
    }
    out->Append("\"", 1);
}

} // namespace

int FormatCartridgeHeaderJson(const CartridgeHeader& header, char* buffer, size_t capacity) {
    HeaderValue values[kFieldCount];
    BuildHeaderValues(header, values);
    FixedText text{buffer, capacity};
    TextBuffer& out = text.out;
    out.Append("{", 1);
    for (int f = 0; f < kFieldCount; ++f) {
        if (f > 0) out.Append(", ", 2);
        AppendJsonString(&out, kHeaderFieldNames[f]);
        out.Append(": ", 2);
        // Missing is tested first, so such a field prints null whatever its text holds. A
        // literal's text goes out unquoted and so has to be a JSON token itself, such as true.
        if (values[f].missing)
            out.Append("null", 4);
        else if (values[f].literal)
            out.Append(values[f].text);
        else
            AppendJsonString(&out, values[f].text);
    }
    out.Append("}\n", 2);
    return int(text.Terminated());
}
