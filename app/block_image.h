// A compressed block of the cartridge shown as the image: opening it, closing it, and the
// cartridge's own image for what always reads the cartridge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "app/app_state.h"
#include "platform/handles.h"

inline bool BlockShown() {
    return AppState.block.open;
}

// Puts the cartridge's image fields and the shown block's in each other's place: twice is none.
void ExchangeImageFields();

// Runs operation() with the cartridge's image in AppState's image fields, the block's again after
// it, so that File Info, the header box, the fixed copy and the Blocks scan read the cartridge while
// a block is shown (a size the guard lowers meanwhile stays the cartridge's). The window is neither
// painted nor asked anything in between: the operation only reads and formats.
template <typename Operation> auto WithCartridge(Operation&& operation) {
    struct Exchange {
        bool exchanged;
        explicit Exchange(bool shown) : exchanged(shown) {
            if (exchanged) ExchangeImageFields();
        }
        ~Exchange() {
            if (exchanged) ExchangeImageFields();
        }
    } exchange(BlockShown());
    return operation();
}

// The cartridge's mapping and order, shown or held.
FileMapping* CartridgeMapping();
ByteOrder CartridgeOrder();

// Unpacks the valid block at the cartridge's logical offset and shows it as the image, from its
// first row with a history of its own and load address 0, the title naming it; the menu's Close
// Block then can be chosen and Blocks... cannot. A block that is not valid (the file changed since it
// was listed) is reported in a message box with the reason. Nothing while a block is shown.
bool OpenBlock(Window* window, uint32_t offset);

// Back to the cartridge, its page at the block's offset, its load address and history as they were
// when the block was opened; the block's bytes are freed. Nothing when no block is shown.
void CloseBlock(Window* window);

// The cartridge back in the image fields and the block's bytes freed, without a word to the window:
// for a load, which replaces the image, and for the end of the process.
void ForgetBlock();

// The menu's block items as the shown image allows: Close Block only with a block, Blocks... only
// without one.
void ShowBlockItems(Window* window);

// " > Yaz0 at 00A3C2F0" for the shown block, "" without one, at most capacity - 1 bytes; gives the
// length.
int FormatBlockTitle(char* text, size_t capacity);
