// The copy with fixed checksums: the header's own computation, the image's bytes in the order
// asked, two words put in.
#include "image/fixed_copy.h"

#include <cstdio>
#include <cstring>

#include "image/byte_order.h"
#include "image/convert.h"

// Decides whether an image's two checksum words can be recomputed, words the refusal when they
// cannot, and builds the corrected copy. The computed words and the refusal travel together in
// FixedChecksums, so the copy and the message rest on the same header read. The image itself is
// only read; changes are made in the output vector.
FixedChecksums ComputeFixedChecksums(const Image& image) {
    FixedChecksums fixed;
    ReadCartridgeHeader(image, &fixed.header);
    const CartridgeHeader& h = fixed.header;
    // Length is tested first, so a short image is reported as too short even if its boot code is
    // also unknown.
    if (!h.hasBootCode || !HeaderHas(h, 0, kChecksumEnd))
        fixed.refusal = FixRefusal::TooShort;
    else if (h.bootCode == BootCode::Unknown)
        fixed.refusal = FixRefusal::UnknownBootCode;
    else if (h.crcStatus == CrcStatus::NotChecked)
        fixed.refusal = FixRefusal::NotComputed;
    else
        fixed.refusal = FixRefusal::None;
    return fixed;
}

int FormatFixRefusal(const FixedChecksums& fixed, char* text, size_t capacity) {
    const CartridgeHeader& h = fixed.header;
    int n = 0;
    switch (fixed.refusal) {
    case FixRefusal::None: n = snprintf(text, capacity, "the checksums can be computed"); break;
    case FixRefusal::TooShort:
        n = snprintf(text, capacity,
                     "the image holds %u bytes, fewer than the %u the checksums are computed over",
                     h.available, kChecksumEnd);
        break;
    case FixRefusal::UnknownBootCode:
        n = snprintf(text, capacity,
                     "the boot code is unknown (CRC32 of 00000040-00000FFF %.8X), so its checksums cannot "
                     "be computed",
                     h.bootCrc32);
        break;
    case FixRefusal::NotComputed:
        n = snprintf(text, capacity,
                     "boot code %s checks a 64DD disk, not the cartridge's words: it has no checksums to fix",
                     BootCodeName(h.bootCode, IsPalCountry(h.country)));
        break;
    }
    if (n < 0) n = 0;
    // snprintf gives the length the whole text would need, so a cut text is brought back to what
    // the buffer holds.
    if (capacity > 0 && size_t(n) >= capacity) n = int(capacity - 1);
    return n;
}

bool BuildFixedCopy(const Image& image, ByteOrder to, std::vector<uint8_t>* out, FixedChecksums* fixed) {
    // Emptied before the check, so a refusal never leaves an earlier copy behind.
    out->clear();
    *fixed = ComputeFixedChecksums(image);
    if (fixed->refusal != FixRefusal::None) return false;
    out->assign(image.bytes, image.bytes + image.size);
    PutStoredBytesInOrder(out->data(), out->size(), image.order, to);
    const uint32_t rule = static_cast<uint32_t>(to);
    const uint32_t words[2] = {fixed->header.crc1Computed, fixed->header.crc2Computed};
    // Each word goes in most significant byte first, and the XOR turns a logical offset into a
    // stored one: with N64 (rule 3), the top byte of CRC1 lands at 0x10 ^ 3 = 0x13.
    for (uint32_t w = 0; w < 2; ++w)
        for (uint32_t k = 0; k < 4; ++k)
            (*out)[(0x10 + 4 * w + k) ^ rule] = uint8_t(words[w] >> (24 - 8 * k));
    return true;
}
