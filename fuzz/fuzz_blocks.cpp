// libFuzzer target: the compressed blocks on any bytes. The check that only counts and the unpack
// that writes agree on every block, a valid one unpacks to its size, and the whole scan (its
// candidates checked on several threads) lists what one thread's steps list and ends where they
// end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/blocks.h"
#include "image/byte_order.h"
#include "image/convert.h"

namespace {

constexpr ByteOrder kOrders[] = {ByteOrder::Z64, ByteOrder::V64, ByteOrder::N64};
constexpr char kMagics[][5] = {"MIO0", "Yay0", "Yaz0"};

void CheckAgainstUnpack(const Image& image, uint32_t offset) {
    const BlockCheck check = CheckBlock(image, offset);
    std::vector<uint8_t> out;
    const BlockCheck unpacked = UnpackBlock(image, offset, &out);
    if (check.fault != unpacked.fault || check.faultAt != unpacked.faultAt) abort();
    if (!IsValidBlock(check)) {
        if (!out.empty()) abort();
        return;
    }
    if (check.packed != unpacked.packed || out.size() != check.unpacked) abort();
    if (check.packed < kBlockHeaderSize || uint64_t(offset) + check.packed > LogicalSize(image)) abort();
}

struct Listed {
    std::vector<uint32_t> offsets;
};

void ScanAgainstSteps(Image image) {
    Listed all;
    BlockScanCallbacks callbacks;
    callbacks.context = &all;
    callbacks.found = [](void* context, const BlockCheck* blocks, size_t count) {
        for (size_t i = 0; i < count; ++i)
            static_cast<Listed*>(context)->offsets.push_back(blocks[i].offset);
    };
    Image scanned = image;
    const BlockScan end = ScanAllBlocks(&scanned, callbacks);
    std::vector<uint32_t> stepped;
    BlockScan scan = StartBlockScan(image);
    BlockCheck found[16];
    while (!scan.boundReached && scan.next < LogicalSize(image)) {
        const size_t n = ScanBlocksStep(image, &scan, LogicalSize(image), found, 16);
        for (size_t i = 0; i < n; ++i)
            stepped.push_back(found[i].offset);
    }
    if (all.offsets != stepped || end.boundReached != scan.boundReached || end.next != scan.next) abort();
}

} // namespace

// The first byte chooses the byte order and a magic to put at the start; the rest is the
// cartridge's bytes in its own order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> stored(data + 1, data + size);
    const uint8_t choice = data[0];
    if ((choice & 4) != 0 && stored.size() >= 4) memcpy(stored.data(), kMagics[(choice >> 3) % 3], 4);
    const ByteOrder order = kOrders[choice % 3];
    PutStoredBytesInOrder(stored.data(), stored.size(), ByteOrder::Z64, order);
    Image image;
    image.bytes = stored.data();
    image.size = uint32_t(stored.size());
    image.order = order;
    const uint32_t logical = LogicalSize(image);
    for (uint32_t offset = 0; offset + 4 <= logical && offset < 64; ++offset)
        CheckAgainstUnpack(image, offset);
    ScanAgainstSteps(image);
    return 0;
}
