// Command dispatch: the menu's and the accelerators' commands, and the view switch.
#include "app/commands.h"

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/block_image.h"
#include "app/blocks_dialog.h"
#include "app/copy_page.h"
#include "app/follow.h"
#include "app/graphics.h"
#include "app/image_file.h"
#include "app/reference_lists.h"
#include "app/save_fixed_copy.h"
#include "app/save_picture.h"
#include "app/symbols_file.h"
#include "image/file_info.h"
#include "image/header_box.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "search/dialogs.h"
#include "search/search.h"
#include "views/views.h"

#ifndef Q64_VERSION
#define Q64_VERSION "1.0.0"
#endif

const char kAboutText[] =
    "Quorlan 64 " Q64_VERSION " - a viewer for Nintendo 64 cartridge images in v64, z64 and n64 byte order";

namespace {

void RepaintErasing(Window* window) {
    if (!InvalidateRect(window, true)) QuitOnFailure("InvalidateRect");
}

// The value a dialog ends with is not used; only "could not be created" is a failure. The page is
// repainted however the dialog ended, since OK may have moved it.
void RunDialog(Window* window, const char* templateName, DialogProc procedure) {
    if (DialogBoxParamA(AppState.instance, templateName, window, procedure, 0) == -1)
        QuitOnFailure("DialogBoxParamA");
    RepaintErasing(window);
}

// Whether there is an image for the command to act on; without one the platform's beep says so, as
// for a follow with nowhere to go and a search that finds nothing. Search, the offset dialog and
// File Info keep the window's defined silence without an image.
bool BeepWithoutImage(bool imageLoaded) {
    if (!imageLoaded) MessageBeep(MB_OK);
    return imageLoaded;
}

struct ByteOrderItem {
    int commandId;
    ByteOrder order; // Unknown for Detect
};

constexpr ByteOrderItem kByteOrderItems[] = {
    {ID_VIEW_BYTE_ORDER_DETECT, ByteOrder::Unknown},
    {ID_VIEW_BYTE_ORDER_V64, ByteOrder::V64},
    {ID_VIEW_BYTE_ORDER_Z64, ByteOrder::Z64},
    {ID_VIEW_BYTE_ORDER_N64, ByteOrder::N64},
};

struct DecoderItem {
    int commandId;
    ProgramDecoder decoder;
};

constexpr DecoderItem kDecoderItems[] = {
    {ID_VIEW_DECODER_TABLE, ProgramDecoder::PatternTable},
    {ID_VIEW_DECODER_WHOLE, ProgramDecoder::WholeVr4300},
};

struct RegisterNameItem {
    int commandId;
    RegisterNames names;
};

constexpr RegisterNameItem kRegisterNameItems[] = {
    {ID_VIEW_REGISTERS_NUMBERS, RegisterNames::Numbers},
    {ID_VIEW_REGISTERS_ABI, RegisterNames::Abi},
};

} // namespace

void ChooseProgramReading(Window* window, int commandId) {
    for (const DecoderItem& item : kDecoderItems)
        if (item.commandId == commandId) {
            CheckMenuRadioItem(GetMenu(window), ID_VIEW_DECODER_TABLE, ID_VIEW_DECODER_WHOLE, commandId,
                               MF_BYCOMMAND);
            AppState.decoder = item.decoder;
        }
    for (const RegisterNameItem& item : kRegisterNameItems)
        if (item.commandId == commandId) {
            CheckMenuRadioItem(GetMenu(window), ID_VIEW_REGISTERS_NUMBERS, ID_VIEW_REGISTERS_ABI, commandId,
                               MF_BYCOMMAND);
            AppState.registerNames = item.names;
        }
    if (commandId == ID_VIEW_PSEUDO_INSTRUCTIONS) {
        AppState.pseudoInstructions = !AppState.pseudoInstructions;
        CheckMenuItem(GetMenu(window), ID_VIEW_PSEUDO_INSTRUCTIONS,
                      AppState.pseudoInstructions ? MF_CHECKED : MF_UNCHECKED);
    }
    if (AppState.imageBase != nullptr) RepaintErasing(window);
}

void ChooseByteOrder(Window* window, int commandId) {
    const ByteOrderItem* chosen = nullptr;
    for (const ByteOrderItem& item : kByteOrderItems)
        if (item.commandId == commandId) chosen = &item;
    if (chosen == nullptr) return;
    // A block is unpacked from the cartridge as it was read: another order is another cartridge.
    CloseBlock(window);
    CheckMenuRadioItem(GetMenu(window), ID_VIEW_BYTE_ORDER_DETECT, ID_VIEW_BYTE_ORDER_N64, commandId,
                       MF_BYCOMMAND);
    AppState.detectByteOrder = chosen->order == ByteOrder::Unknown;
    if (!AppState.detectByteOrder) AppState.byteOrder = chosen->order;
    if (AppState.imageBase == nullptr) return;
    // The same page offset read in the new order: the next paint clamps it to the image, whose
    // logical size the order may make a byte or three shorter.
    ApplyByteOrderChoice();
    RepaintErasing(window);
    SetImageTitle(window);
}

void SwitchView(Window* window, uint32_t viewMode) {
    // The menu is fetched for each item, as the window's menu may be replaced at any time.
    constexpr int kViewItems[] = {ID_VIEW_MEMORY, ID_VIEW_PROGRAM, ID_VIEW_TEXT, ID_VIEW_GRAPHICS};
    for (int item : kViewItems)
        CheckMenuItem(GetMenu(window), item,
                      static_cast<uint32_t>(item) == viewMode ? MF_CHECKED : MF_UNCHECKED);
    AppState.viewMode = viewMode;
    AppState.rowStride = viewMode == kViewGraphics ? TextureStride() : ViewOf(viewMode).stride;
    RepaintErasing(window);
}

void HandleCommand(Window* window, int commandId) {
    const bool imageLoaded = AppState.imageBase != nullptr;
    switch (commandId) {
    case ID_FILE_LOAD: OpenImage(window); break;
    case ID_FILE_LOAD_SYMBOLS: OpenSymbols(window); break;
    case ID_FILE_SAVE_FIXED_COPY:
        if (BeepWithoutImage(imageLoaded)) SaveFixedCopy(window);
        break;
    case ID_FILE_SAVE_PICTURE: SavePicture(window); break;
    case ID_FILE_EXIT: SendMessageA(window, WM_CLOSE, 0, 0); break;
    case ID_VIEW_MEMORY: SwitchView(window, kViewMemory); break;
    case ID_VIEW_PROGRAM: SwitchView(window, kViewProgram); break;
    case ID_VIEW_TEXT: SwitchView(window, kViewText); break;
    case ID_VIEW_ADDRESS_OFFSET:
        if (imageLoaded) RunDialog(window, "ViewAddressOffsetDialogBox", OffsetDialogProc);
        break;
    case ID_VIEW_BYTE_ORDER_DETECT:
    case ID_VIEW_BYTE_ORDER_V64:
    case ID_VIEW_BYTE_ORDER_Z64:
    case ID_VIEW_BYTE_ORDER_N64: ChooseByteOrder(window, commandId); break;
    case ID_VIEW_DECODER_TABLE:
    case ID_VIEW_DECODER_WHOLE:
    case ID_VIEW_REGISTERS_NUMBERS:
    case ID_VIEW_REGISTERS_ABI:
    case ID_VIEW_PSEUDO_INSTRUCTIONS: ChooseProgramReading(window, commandId); break;
    case ID_VIEW_BLOCKS:
        // Grayed while a block is shown: the list is the cartridge's, a block is left to reach it.
        if (BeepWithoutImage(imageLoaded && !BlockShown())) RunBlocksDialog(window);
        break;
    case ID_VIEW_CLOSE_BLOCK: CloseBlock(window); break;
    case ID_VIEW_LOAD_ADDRESS:
        if (imageLoaded) RunDialog(window, "LoadAddressDialogBox", LoadAddressDialogProc);
        break;
    case ID_VIEW_COPY_PAGE:
        if (!BeepWithoutImage(imageLoaded)) break;
        if (AppState.viewMode == kViewGraphics)
            CopyGraphicsPage(window);
        else
            CopyPage(window);
        break;
    case ID_VIEW_REFERENCES: ShowReferences(window); break;
    case ID_VIEW_GO_TO_NAME: ShowGoToName(window); break;
    case ID_VIEW_GRAPHICS: SwitchView(window, kViewGraphics); break;
    case ID_VIEW_GRAPHICS_FORMAT_RGBA16:
    case ID_VIEW_GRAPHICS_FORMAT_RGBA32:
    case ID_VIEW_GRAPHICS_FORMAT_IA16:
    case ID_VIEW_GRAPHICS_FORMAT_IA8:
    case ID_VIEW_GRAPHICS_FORMAT_IA4:
    case ID_VIEW_GRAPHICS_FORMAT_I8:
    case ID_VIEW_GRAPHICS_FORMAT_I4:
    case ID_VIEW_GRAPHICS_FORMAT_CI8:
    case ID_VIEW_GRAPHICS_FORMAT_CI4: ChooseTexelFormat(window, commandId); break;
    case ID_VIEW_GRAPHICS_PALETTE: RunDialog(window, "GraphicsPaletteDialogBox", PaletteDialogProc); break;
    case ID_SEARCH_SEARCH:
        if (imageLoaded) RunDialog(window, "SearchDialogBox", SearchDialogProc);
        break;
    case ID_VIEW_FOLLOW:
        if (imageLoaded) FollowTopRow(window);
        break;
    case ID_VIEW_BACK:
        if (imageLoaded) GoBack(window);
        break;
    case ID_VIEW_FORWARD:
        if (imageLoaded) GoForward(window);
        break;
    case ID_SEARCH_NEXT:
        if (imageLoaded) {
            // Nothing found: the page stays, and the platform's beep says so.
            if (!SearchForward()) MessageBeep(MB_OK);
            RepaintErasing(window);
        }
        break;
    case ID_ABOUT_FILE_INFO:
        if (imageLoaded) ShowFileInfo(window);
        break;
    case ID_ABOUT_ABOUT: MessageBoxA(window, kAboutText, -1, "About", MB_OK | MB_ICONINFORMATION); break;
    case ID_ABOUT_CARTRIDGE_HEADER:
        if (BeepWithoutImage(imageLoaded)) ShowCartridgeHeader(window);
        break;
    default: break; // Upload and Download are grayed and have no handler, like any unknown id
    }
}
