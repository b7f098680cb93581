// The compressed blocks: one decoder per format that either only counts (the check and the scan)
// or also writes the unpacked bytes (the unpack), and the scan for the magics.
#include "image/blocks.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/byte_order.h"
#include "image/image_guard.h"

namespace {

// Where a decoder reads and, when it writes, where it writes. Offsets are 64-bit so that O + C and a
// stream running to the end of a 4 GiB image cannot wrap.
struct Decode {
    const uint8_t* base;
    uint32_t rule;
    uint64_t size; // the logical size
    uint32_t origin;
    uint32_t unpacked;
    uint8_t* out; // U bytes and 8 of room after them; null when only counting
    uint64_t maxSteps;
    BlockCheck* check;
};

inline uint32_t ByteAt(const Decode& d, uint64_t at) {
    return d.base[uint32_t(at) ^ d.rule];
}

bool Fail(const Decode& d, BlockFault fault, uint64_t at, uint32_t produced, uint64_t steps) {
    d.check->steps = steps;
    d.check->fault = fault;
    d.check->faultAt = uint32_t(at);
    d.check->produced = produced;
    return false;
}

// The back-reference's bytes from distance back, written at out + n. From 8 bytes back on, each
// 8-byte piece copies bytes already written, so the copy moves 8 at a time and may write up to 7
// bytes past the end into the room the buffer has there, which later codes overwrite.
inline void CopyBack(uint8_t* out, uint32_t n, uint32_t distance, uint32_t length) {
    uint8_t* to = out + n;
    const uint8_t* from = to - distance;
    if (distance >= 8) {
        for (uint32_t k = 0; k < length; k += 8)
            std::memcpy(to + k, from + k, 8);
    } else if (distance == 1) {
        std::memset(to, *from, length);
    } else {
        for (uint32_t k = 0; k < length; ++k)
            to[k] = from[k];
    }
}

// A back-reference of length bytes from distance back, at *n of the bytes produced: refused when
// it reaches before the first of them, cut at the unpacked size, written when writing.
template <bool kWrite>
inline bool TakeBackReference(const Decode& d, uint64_t code, uint32_t distance, uint32_t length, uint32_t* n,
                              uint64_t steps) {
    if (distance > *n) {
        d.check->distance = distance;
        return Fail(d, BlockFault::BeforeStart, code, *n, steps);
    }
    if (length > d.unpacked - *n) length = d.unpacked - *n;
    if constexpr (kWrite) CopyBack(d.out, *n, distance, length);
    *n += length;
    return true;
}

// Yaz0: from O + 16 one stream of group bytes, each followed by the eight codes its bits announce.
template <bool kWrite> bool RunYaz0(const Decode& d) {
    const uint64_t size = d.size;
    const uint32_t total = d.unpacked;
    uint64_t p = uint64_t(d.origin) + kBlockHeaderSize;
    uint32_t n = 0;
    uint64_t steps = 0;
    uint32_t group = 0;
    int bits = 0;
    while (n < total) {
        if (bits == 0) {
            if (p >= size) return Fail(d, BlockFault::CutByEnd, p, n, steps);
            group = ByteAt(d, p++);
            bits = 8;
        }
        if constexpr (!kWrite) {
            // Counting only, a whole group at once when its eight codes' bytes (three at most
            // each) are all in the image and the steps allow them: a run of literals is counted
            // from the group's bits without a read, and a back-reference's two forms are told
            // apart by mask, not by branch.
            if (bits == 8 && p + 24 <= size && d.maxSteps - steps >= 8) {
                // The group's bits left, highest first, zeros after them.
                uint32_t left = group << 24;
                int codes = 8;
                while (codes > 0 && n < total) {
                    // A run of literals costs no read: only where the stream goes on.
                    uint32_t run = uint32_t(std::countl_one(left));
                    if (run > total - n) run = total - n;
                    p += run;
                    n += run;
                    steps += run;
                    codes -= int(run);
                    left <<= run;
                    if (codes == 0 || n >= total) break;
                    ++steps;
                    const uint32_t b1 = ByteAt(d, p);
                    const uint32_t b2 = ByteAt(d, p + 1);
                    const uint32_t b3 = ByteAt(d, p + 2);
                    const uint32_t distance = ((b1 & 0xF) << 8 | b2) + 1;
                    if (distance > n) {
                        d.check->distance = distance;
                        return Fail(d, BlockFault::BeforeStart, p, n, steps);
                    }
                    const uint32_t field = b1 >> 4;
                    const uint32_t shortForm = 0u - uint32_t(field != 0);
                    // The last code may produce past U, where the loop ends.
                    n += ((field + 2) & shortForm) | ((b3 + 0x12) & ~shortForm);
                    p += 3 - (shortForm & 1);
                    left <<= 1;
                    --codes;
                }
                bits = 0;
                continue;
            }
        }
        if (steps == d.maxSteps) return Fail(d, BlockFault::WorkBound, p, n, steps);
        ++steps;
        if ((group & 0x80) != 0) {
            if (p >= size) return Fail(d, BlockFault::CutByEnd, p, n, steps);
            if constexpr (kWrite) d.out[n] = uint8_t(ByteAt(d, p));
            ++p;
            ++n;
        } else {
            const uint64_t code = p;
            if (p + 2 > size) return Fail(d, BlockFault::CutByEnd, code, n, steps);
            const uint32_t b1 = ByteAt(d, p);
            const uint32_t b2 = ByteAt(d, p + 1);
            p += 2;
            const uint32_t distance = ((b1 & 0xF) << 8 | b2) + 1;
            uint32_t length = (b1 >> 4) + 2;
            if ((b1 >> 4) == 0) {
                if (p >= size) return Fail(d, BlockFault::CutByEnd, code, n, steps);
                length = ByteAt(d, p++) + 0x12;
            }
            if (!TakeBackReference<kWrite>(d, code, distance, length, &n, steps)) return false;
        }
        group <<= 1;
        --bits;
    }
    d.check->steps = steps;
    d.check->packed = uint32_t(p - d.origin);
    return true;
}

// MIO0 and Yay0: layout words from O + 16, back-references from O + C, bytes from O + R.
template <bool kWrite, bool kYay0> bool RunLayout(const Decode& d, uint32_t backOffset, uint32_t byteOffset) {
    const uint64_t size = d.size;
    const uint32_t total = d.unpacked;
    const uint64_t layoutEnd = uint64_t(d.origin) + backOffset;
    const uint64_t backStart = layoutEnd;
    const uint64_t byteStart = uint64_t(d.origin) + byteOffset;
    uint64_t q = uint64_t(d.origin) + kBlockHeaderSize;
    uint64_t b = backStart;
    uint64_t r = byteStart;
    uint32_t n = 0;
    uint64_t steps = 0;
    uint32_t word = 0;
    int bits = 0;
    while (n < total) {
        if (bits == 0) {
            if (q + 4 > layoutEnd) return Fail(d, BlockFault::LayoutPastBack, q, n, steps);
            if (q + 4 > size) return Fail(d, BlockFault::CutByEnd, q, n, steps);
            word = ByteAt(d, q) << 24 | ByteAt(d, q + 1) << 16 | ByteAt(d, q + 2) << 8 | ByteAt(d, q + 3);
            q += 4;
            bits = 32;
        }
        if constexpr (!kWrite) {
            // As for Yaz0, a whole layout word's 32 codes at once while every byte they can read is
            // in the image, runs of literals counted from its bits.
            if (bits == 32 && b + 64 <= size && r + (kYay0 ? 64 : 32) <= size && d.maxSteps - steps >= 32) {
                uint32_t left = word;
                int codes = 32;
                while (codes > 0 && n < total) {
                    uint32_t run = uint32_t(std::countl_one(left));
                    if (run > total - n) run = total - n;
                    r += run;
                    n += run;
                    steps += run;
                    codes -= int(run);
                    // A shift by 32 is no shift: a whole word of literals ends here.
                    left = run < 32 ? left << run : 0;
                    if (codes == 0 || n >= total) break;
                    ++steps;
                    const uint32_t v = ByteAt(d, b) << 8 | ByteAt(d, b + 1);
                    const uint32_t distance = (v & 0xFFF) + 1;
                    if (distance > n) {
                        d.check->distance = distance;
                        return Fail(d, BlockFault::BeforeStart, b, n, steps);
                    }
                    b += 2;
                    if constexpr (kYay0) {
                        const uint32_t shortForm = 0u - uint32_t((v >> 12) != 0);
                        n += (((v >> 12) + 2) & shortForm) | ((ByteAt(d, r) + 0x12) & ~shortForm);
                        r += ~shortForm & 1;
                    } else {
                        n += (v >> 12) + 3;
                    }
                    left <<= 1;
                    --codes;
                }
                bits = 0;
                continue;
            }
        }
        if (steps == d.maxSteps) return Fail(d, BlockFault::WorkBound, q, n, steps);
        ++steps;
        if ((word & 0x80000000u) != 0) {
            if (r >= size) return Fail(d, BlockFault::CutByEnd, r, n, steps);
            if constexpr (kWrite) d.out[n] = uint8_t(ByteAt(d, r));
            ++r;
            ++n;
        } else {
            const uint64_t code = b;
            if (b + 2 > size) return Fail(d, BlockFault::CutByEnd, code, n, steps);
            const uint32_t v = ByteAt(d, b) << 8 | ByteAt(d, b + 1);
            b += 2;
            const uint32_t distance = (v & 0xFFF) + 1;
            uint32_t length = (v >> 12) + 3;
            if constexpr (kYay0) {
                length = (v >> 12) + 2;
                if ((v >> 12) == 0) {
                    if (r >= size) return Fail(d, BlockFault::CutByEnd, r, n, steps);
                    length = ByteAt(d, r++) + 0x12;
                }
            }
            if (!TakeBackReference<kWrite>(d, code, distance, length, &n, steps)) return false;
        }
        word <<= 1;
        --bits;
    }
    // A stream that read nothing reached no byte; the layout stream read at least its first word.
    uint64_t furthest = q;
    if (b > backStart && b > furthest) furthest = b;
    if (r > byteStart && r > furthest) furthest = r;
    d.check->steps = steps;
    d.check->packed = uint32_t(furthest - d.origin);
    return true;
}

uint32_t WordAt(const Image& image, uint32_t at) {
    return uint32_t(LogicalByte(image, at)) << 24 | uint32_t(LogicalByte(image, at + 1)) << 16 |
           uint32_t(LogicalByte(image, at + 2)) << 8 | LogicalByte(image, at + 3);
}

constexpr uint32_t kMagicMio0 = 0x4D494F30; // "MIO0"
constexpr uint32_t kMagicYay0 = 0x59617930; // "Yay0"
constexpr uint32_t kMagicYaz0 = 0x59617A30; // "Yaz0"

bool KindOfMagic(uint32_t magic, BlockKind* kind) {
    switch (magic) {
    case kMagicMio0: *kind = BlockKind::Mio0; return true;
    case kMagicYay0: *kind = BlockKind::Yay0; return true;
    case kMagicYaz0: *kind = BlockKind::Yaz0; return true;
    default: return false;
    }
}

// The header's rules, then the streams' through the decoder.
template <bool kWrite>
BlockCheck Check(const Image& image, uint32_t offset, uint64_t maxSteps, uint8_t* out) {
    BlockCheck check;
    check.offset = offset;
    const uint64_t size = LogicalSize(image);
    if (uint64_t(offset) + 4 > size || !KindOfMagic(WordAt(image, offset), &check.kind)) {
        check.fault = BlockFault::NoMagic;
        check.faultAt = offset;
        return check;
    }
    if (uint64_t(offset) + kBlockHeaderSize > size) {
        check.fault = BlockFault::HeaderCut;
        check.faultAt = uint32_t(size);
        return check;
    }
    check.unpacked = WordAt(image, offset + 4);
    if (check.unpacked == 0 || check.unpacked > kMaxUnpackedSize) {
        check.fault = check.unpacked == 0 ? BlockFault::UnpackedSizeZero : BlockFault::UnpackedSizeOver;
        check.faultAt = offset + 4;
        return check;
    }
    const uint32_t back = WordAt(image, offset + 8);
    const uint32_t bytes = WordAt(image, offset + 12);
    if (check.kind != BlockKind::Yaz0 && (back < kBlockHeaderSize || bytes < kBlockHeaderSize)) {
        check.fault = back < kBlockHeaderSize ? BlockFault::BackStreamLow : BlockFault::ByteStreamLow;
        check.faultAt = offset + (back < kBlockHeaderSize ? 8 : 12);
        check.distance = back < kBlockHeaderSize ? back : bytes; // the offset refused
        return check;
    }
    check.fault = BlockFault::None;
    const Decode d{image.bytes, ReadRule(image), size, offset, check.unpacked, out, maxSteps, &check};
    switch (check.kind) {
    case BlockKind::Mio0: RunLayout<kWrite, false>(d, back, bytes); break;
    case BlockKind::Yay0: RunLayout<kWrite, true>(d, back, bytes); break;
    case BlockKind::Yaz0: RunYaz0<kWrite>(d); break;
    }
    return check;
}

bool MagicAt(const Image& image, uint32_t offset) {
    BlockKind kind;
    return KindOfMagic(WordAt(image, offset), &kind);
}

// The logical positions of a 16-byte piece from the stored ones: the read rule exchanges bytes
// within pairs (bit 0) and pairs within words (bit 1), so the mask's bits exchange the same way.
inline uint32_t LogicalMask(uint32_t stored, uint32_t rule) {
    if ((rule & 1) != 0) stored = ((stored & 0x5555u) << 1) | ((stored >> 1) & 0x5555u);
    if ((rule & 2) != 0) stored = ((stored & 0x3333u) << 2) | ((stored >> 2) & 0x3333u);
    return stored;
}

// The lowest offset from from below last (last + 3 <= LogicalSize) where a magic stands. Every magic
// ends in '0', so the stored bytes are searched for that byte 16 at a time, in place.
bool FindMagic(const Image& image, uint32_t from, uint32_t last, uint32_t* at) {
    const uint32_t rule = ReadRule(image);
    uint64_t q = uint64_t(from) + 3; // where the '0' of a magic at from would stand
    const uint64_t qEnd = uint64_t(last) + 3;
    while (q < qEnd) {
#if defined(__SSE2__)
        // Most of an image holds no '0' for 64 bytes and more: those are passed four pieces at once.
        if ((q & 15) == 0 && q + 64 <= image.size && q + 64 <= qEnd) {
            const __m128i zero = _mm_set1_epi8('0');
            const __m128i* p = reinterpret_cast<const __m128i*>(image.bytes + q);
            const __m128i any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(p), zero),
                                                          _mm_cmpeq_epi8(_mm_loadu_si128(p + 1), zero)),
                                             _mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(p + 2), zero),
                                                          _mm_cmpeq_epi8(_mm_loadu_si128(p + 3), zero)));
            if (_mm_movemask_epi8(any) == 0) {
                q += 64;
                continue;
            }
        }
        if ((q & 15) == 0 && q + 16 <= image.size) {
            const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image.bytes + q));
            uint32_t mask = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(piece, _mm_set1_epi8('0'))));
            mask = LogicalMask(mask, rule);
            while (mask != 0) {
                const uint64_t o = q + uint32_t(std::countr_zero(mask)) - 3;
                if (o >= last) return false;
                if (MagicAt(image, uint32_t(o))) {
                    *at = uint32_t(o);
                    return true;
                }
                mask &= mask - 1;
            }
            q += 16;
            continue;
        }
#endif
        if (LogicalByte(image, uint32_t(q)) == '0' && MagicAt(image, uint32_t(q - 3))) {
            *at = uint32_t(q - 3);
            return true;
        }
        ++q;
    }
    return false;
}

} // namespace

const char* BlockKindName(BlockKind kind) {
    switch (kind) {
    case BlockKind::Mio0: return "MIO0";
    case BlockKind::Yay0: return "Yay0";
    case BlockKind::Yaz0: return "Yaz0";
    }
    return "Yaz0";
}

BlockCheck CheckBlock(const Image& image, uint32_t offset, uint64_t maxSteps) {
    return Check<false>(image, offset, maxSteps, nullptr);
}

BlockCheck UnpackBlock(const Image& image, uint32_t offset, std::vector<uint8_t>* out) {
    out->clear();
    // The header first, so that a refused size allocates nothing.
    BlockCheck check = Check<false>(image, offset, 0, nullptr);
    if (check.fault != BlockFault::WorkBound) return check;
    out->resize(size_t(check.unpacked) + 8);
    check = Check<true>(image, offset, UINT64_MAX, out->data());
    if (IsValidBlock(check))
        out->resize(check.unpacked);
    else
        out->clear();
    return check;
}

int FormatBlockFault(const BlockCheck& c, char* text, size_t capacity) {
    const char* kind = BlockKindName(c.kind);
    const unsigned o = c.offset;
    const unsigned at = c.faultAt;
    int n = 0;
    switch (c.fault) {
    case BlockFault::None: n = snprintf(text, capacity, "%s at %.8X: a valid block", kind, o); break;
    case BlockFault::NoMagic:
        n = snprintf(text, capacity, "no block at %.8X: no MIO0, Yay0 or Yaz0 magic there", o);
        break;
    case BlockFault::HeaderCut:
        n = snprintf(text, capacity, "%s at %.8X: the image ends at %.8X, inside the 16-byte header", kind, o,
                     at);
        break;
    case BlockFault::UnpackedSizeZero:
        n = snprintf(text, capacity, "%s at %.8X: the unpacked size at %.8X is 0", kind, o, at);
        break;
    case BlockFault::UnpackedSizeOver:
        n = snprintf(text, capacity, "%s at %.8X: the unpacked size at %.8X, %u, is over the limit of %u",
                     kind, o, at, c.unpacked, kMaxUnpackedSize);
        break;
    case BlockFault::BackStreamLow:
        n = snprintf(text, capacity,
                     "%s at %.8X: the back-reference stream's offset at %.8X, %u, is below 16", kind, o, at,
                     c.distance);
        break;
    case BlockFault::ByteStreamLow:
        n = snprintf(text, capacity, "%s at %.8X: the byte stream's offset at %.8X, %u, is below 16", kind, o,
                     at, c.distance);
        break;
    case BlockFault::LayoutPastBack:
        n = snprintf(text, capacity,
                     "%s at %.8X: the layout word at %.8X reaches the back-reference stream (%u of %u bytes "
                     "unpacked)",
                     kind, o, at, c.produced, c.unpacked);
        break;
    case BlockFault::CutByEnd:
        n = snprintf(text, capacity,
                     "%s at %.8X: the code at %.8X reads past the image's end (%u of %u bytes unpacked)",
                     kind, o, at, c.produced, c.unpacked);
        break;
    case BlockFault::BeforeStart:
        n = snprintf(text, capacity,
                     "%s at %.8X: the back-reference at %.8X reaches %u bytes back, past the %u bytes "
                     "unpacked so far",
                     kind, o, at, c.distance, c.produced);
        break;
    case BlockFault::WorkBound:
        n = snprintf(text, capacity, "%s at %.8X: the check stopped at %.8X, its bound of work reached", kind,
                     o, at);
        break;
    }
    if (n < 0) n = 0;
    if (capacity > 0 && size_t(n) >= capacity) n = int(capacity - 1);
    return n;
}

uint64_t ScanWorkBound(const Image& image) {
    return kScanStepsPerByte * LogicalSize(image) + kScanStepsBase;
}

BlockScan StartBlockScan(const Image& image) {
    BlockScan scan;
    scan.stepsLeft = ScanWorkBound(image);
    return scan;
}

namespace {

// The end of the offsets below end where a magic may stand: it needs 4 bytes, so the last 3 of the
// image hold none.
uint32_t LastMagicEnd(const Image& image, uint32_t end) {
    const uint32_t size = LogicalSize(image);
    return size >= 4 ? std::min(end, size - 3) : 0;
}

} // namespace

size_t ScanBlocksStep(const Image& image, BlockScan* scan, uint32_t end, BlockCheck* found, size_t capacity) {
    end = std::min(end, LogicalSize(image));
    const uint32_t last = LastMagicEnd(image, end);
    size_t count = 0;
    uint32_t at = 0;
    while (!scan->boundReached && scan->next < last && count < capacity &&
           FindMagic(image, scan->next, last, &at)) {
        const BlockCheck check = CheckBlock(image, at, scan->stepsLeft);
        if (check.fault == BlockFault::WorkBound) {
            scan->boundReached = true;
            scan->next = at;
            return count;
        }
        scan->stepsLeft -= check.steps;
        scan->next = at + 1;
        if (IsValidBlock(check)) found[count++] = check;
    }
    if (!scan->boundReached && count < capacity && scan->next < end) scan->next = end;
    return count;
}

size_t FindBlockCandidates(const Image& image, uint32_t* from, uint32_t end, uint32_t* out, size_t capacity) {
    end = std::min(end, LogicalSize(image));
    const uint32_t last = LastMagicEnd(image, end);
    size_t count = 0;
    uint32_t at = 0;
    while (count < capacity && *from < last && FindMagic(image, *from, last, &at)) {
        // No step allowed: a block whose header holds stops at its first code.
        if (CheckBlock(image, at, 0).fault == BlockFault::WorkBound) out[count++] = at;
        *from = at + 1;
    }
    if (count < capacity && *from < end) *from = end;
    return count;
}
