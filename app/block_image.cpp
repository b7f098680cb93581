// A compressed block of the cartridge shown as the image: opening it, closing it, and the
// cartridge's own image for what always reads the cartridge.
#include "app/block_image.h"

#include <cstring>
#include <utility>

#include "app/app_values.h"
#include "app/image_file.h"
#include "app/navigation.h"
#include "image/blocks.h"
#include "platform/common/named_reason.h"
#include "platform/platform.h"
#include "platform/resource_types.h"
#include "resources/resource_ids.h"

namespace {

void Repaint(Window* window) {
    if (!InvalidateRect(window, true)) QuitOnFailure("InvalidateRect");
}

// The load address and the places Back and Forward go to, exchanged with the held cartridge's: the
// block and the cartridge each keep their own.
void ExchangePlaces() {
    HeldCartridge& held = AppState.block.cartridge;
    std::swap(AppState.loadAddress, held.loadAddress);
    std::swap(AppState.placeOffsets, held.placeOffsets);
    std::swap(AppState.placeCount, held.placeCount);
    std::swap(AppState.placeCurrent, held.placeCurrent);
}

// The cartridge in the image fields again, with the load address and the places it had.
void RestoreCartridge() {
    ShownBlock& block = AppState.block;
    ExchangeImageFields();
    ExchangePlaces();
    AppState.wheelRemainder = 0;
    block.open = false;
    block.cartridge = HeldCartridge{};
    // Up to 16 MiB: given back now, not when the next block is opened.
    std::vector<uint8_t>().swap(block.bytes);
}

} // namespace

void ExchangeImageFields() {
    HeldCartridge& held = AppState.block.cartridge;
    std::swap(AppState.imageFile, held.file);
    std::swap(AppState.imageMapping, held.mapping);
    std::swap(AppState.imageBase, held.base);
    std::swap(AppState.imageSize, held.size);
    std::swap(AppState.byteOrder, held.order);
}

FileMapping* CartridgeMapping() {
    return BlockShown() ? AppState.block.cartridge.mapping : AppState.imageMapping;
}

ByteOrder CartridgeOrder() {
    return BlockShown() ? AppState.block.cartridge.order : AppState.byteOrder;
}

bool OpenBlock(Window* window, uint32_t offset) {
    if (BlockShown() || AppState.imageBase == nullptr) return false;
    std::vector<uint8_t> bytes;
    BlockCheck check;
    RunImageOperation([&] { check = UnpackBlock(AppImage(), offset, &bytes); });
    if (!IsValidBlock(check)) {
        char fault[256];
        FormatBlockFault(check, fault, sizeof fault);
        char text[512];
        FormatNamedReason(text, sizeof text, "Cannot open the block of ", AppState.fileTitle,
                          strnlen(AppState.fileTitle, sizeof AppState.fileTitle), fault);
        MessageBoxA(window, text, -1, "Blocks", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    ShownBlock& block = AppState.block;
    block.bytes = std::move(bytes);
    block.kind = check.kind;
    block.offset = offset;
    // Bytes in memory, in the console's order: no file behind them for the guard to watch. They
    // take the image fields, from load address 0 with no places, and the cartridge waits.
    block.cartridge = HeldCartridge{};
    block.cartridge.base = block.bytes.data();
    block.cartridge.size = static_cast<uint32_t>(block.bytes.size());
    block.cartridge.order = ByteOrder::Z64;
    ExchangeImageFields();
    ExchangePlaces();
    AppState.topOffset = 0;
    ForgetPagePlaces();
    block.open = true;
    ShowBlockItems(window);
    Repaint(window);
    SetImageTitle(window);
    return true;
}

void CloseBlock(Window* window) {
    if (!BlockShown()) return;
    const uint32_t offset = AppState.block.offset;
    RestoreCartridge();
    AppState.topOffset = PageShowingRow(static_cast<int32_t>(offset));
    ShowBlockItems(window);
    Repaint(window);
    SetImageTitle(window);
}

void ForgetBlock() {
    if (BlockShown()) RestoreCartridge();
}

void ShowBlockItems(Window* window) {
    const bool shown = BlockShown();
    EnableMenuItem(GetMenu(window), ID_VIEW_CLOSE_BLOCK, shown ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(GetMenu(window), ID_VIEW_BLOCKS, shown ? MF_GRAYED : MF_ENABLED);
}

int FormatBlockTitle(char* text, size_t capacity) {
    if (capacity == 0) return 0;
    text[0] = '\0';
    if (!BlockShown()) return 0;
    return wsprintfA(text, capacity, " > %s at %.8X", BlockKindName(AppState.block.kind),
                     AppState.block.offset);
}
