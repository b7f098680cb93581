// libFuzzer target: the symbol-file reader on any bytes, and the table it gives against the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "views/names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NameTable table;
    char error[kNameErrorCapacity];
    if (!ParseNameTable("fuzz.sym", reinterpret_cast<const char*>(data), size, &table, error, sizeof error)) {
        // A refused file leaves the table as it was, and says why.
        if (!table.entries.empty() || error[0] == '\0') abort();
        return 0;
    }
    uint32_t before = 0;
    for (size_t k = 0; k < table.entries.size(); ++k) {
        const NameEntry& e = table.entries[k];
        // Sorted without repeats, each name inside the text, at most the longest a line takes.
        if ((k > 0 && e.address <= before) || e.length == 0 || e.length > kMaxNameLength ||
            size_t(e.first) + e.length > table.text.size())
            abort();
        size_t length = 0;
        const char* name = FindName(table, e.address, &length);
        if (name != table.text.data() + e.first || length != e.length) abort();
        for (size_t i = 0; i < length; ++i)
            if (name[i] <= ' ' || name[i] >= 0x7F) abort();
        before = e.address;
    }
    return 0;
}
