// The program's resources: the menu, the accelerator table and the dialog templates.
//
// Names are kept in upper case, as a resource directory holds them; every lookup ignores case, so
// the program asks for them in its own spelling.
#include "platform/platform.h"
#include "platform/resource_types.h"
#include "resources/resource_ids.h"

namespace {

// clang-format off
constexpr MenuItemTemplate kFileItems[] = {
    // text                       command id                 flags
    { "Load\tCtrl+L",             ID_FILE_LOAD,              0            },
    { "",                         0,                         MF_SEPARATOR },
    { "Upload",                   ID_FILE_UPLOAD,            MF_GRAYED    },
    { "Download",                 ID_FILE_DOWNLOAD,          MF_GRAYED    },
    { "Load Symbols...",          ID_FILE_LOAD_SYMBOLS,      0            },
    { "Save Fixed Copy...",       ID_FILE_SAVE_FIXED_COPY,   0            },
    { "Save Picture...",          ID_FILE_SAVE_PICTURE,      0            },
    { "",                         0,                         MF_SEPARATOR },
    { "Exit",                     ID_FILE_EXIT,              0            },
};

// Each is read from the first word of the file (Detect) or as its name says.
constexpr MenuItemTemplate kByteOrderItems[] = {
    { "Detect",                   ID_VIEW_BYTE_ORDER_DETECT, MFT_RADIOCHECK | MF_CHECKED },
    { "V64",                      ID_VIEW_BYTE_ORDER_V64,    MFT_RADIOCHECK },
    { "Z64",                      ID_VIEW_BYTE_ORDER_Z64,    MFT_RADIOCHECK },
    { "N64",                      ID_VIEW_BYTE_ORDER_N64,    MFT_RADIOCHECK },
};

// The Program view's decoders: the pattern table it was made with, or the whole VR4300.
constexpr MenuItemTemplate kDecoderItems[] = {
    { "Pattern Table",            ID_VIEW_DECODER_TABLE,     MFT_RADIOCHECK | MF_CHECKED },
    { "Whole VR4300",             ID_VIEW_DECODER_WHOLE,     MFT_RADIOCHECK },
};

// General registers as R and the number, or by the ABI's names (a0, sp, ra).
constexpr MenuItemTemplate kRegisterNameItems[] = {
    { "Numbers",                  ID_VIEW_REGISTERS_NUMBERS, MFT_RADIOCHECK | MF_CHECKED },
    { "ABI",                      ID_VIEW_REGISTERS_ABI,     MFT_RADIOCHECK },
};

// The texel formats, in the order of the texel table (views/graphics.h).
constexpr MenuItemTemplate kGraphicsFormatItems[] = {
    { "RGBA16",                   ID_VIEW_GRAPHICS_FORMAT_RGBA16, MFT_RADIOCHECK | MF_CHECKED },
    { "RGBA32",                   ID_VIEW_GRAPHICS_FORMAT_RGBA32, MFT_RADIOCHECK },
    { "IA16",                     ID_VIEW_GRAPHICS_FORMAT_IA16,   MFT_RADIOCHECK },
    { "IA8",                      ID_VIEW_GRAPHICS_FORMAT_IA8,    MFT_RADIOCHECK },
    { "IA4",                      ID_VIEW_GRAPHICS_FORMAT_IA4,    MFT_RADIOCHECK },
    { "I8",                       ID_VIEW_GRAPHICS_FORMAT_I8,     MFT_RADIOCHECK },
    { "I4",                       ID_VIEW_GRAPHICS_FORMAT_I4,     MFT_RADIOCHECK },
    { "CI8",                      ID_VIEW_GRAPHICS_FORMAT_CI8,    MFT_RADIOCHECK },
    { "CI4",                      ID_VIEW_GRAPHICS_FORMAT_CI4,    MFT_RADIOCHECK },
};

constexpr MenuItemTemplate kViewItems[] = {
    { "Memory\tCtrl+M",           ID_VIEW_MEMORY,            0            },
    { "Program\tCtrl+P",          ID_VIEW_PROGRAM,           MF_CHECKED   },
    { "Text\tCtrl+T",             ID_VIEW_TEXT,              0            },
    { "",                         0,                         MF_SEPARATOR },
    { "Address Offset\tCtrl+A",   ID_VIEW_ADDRESS_OFFSET,    0            },
    // ---- the work on images: after the first five ----
    { "",                         0,                         MF_SEPARATOR },
    { "Byte Order",               0,                         MF_POPUP,
      kByteOrderItems, sizeof kByteOrderItems / sizeof kByteOrderItems[0] },
    { "Load Address...",          ID_VIEW_LOAD_ADDRESS,      0            },
    { "Copy Page\tCtrl+C",        ID_VIEW_COPY_PAGE,         0            },
    { "",                         0,                         MF_SEPARATOR },
    { "Follow Target\tCtrl+J",    ID_VIEW_FOLLOW,            0            },
    { "Back\tBackspace",          ID_VIEW_BACK,              0            },
    { "Forward\tAlt+Right",       ID_VIEW_FORWARD,           0            },
    // ---- how the Program view reads each word: after the items above ----
    { "",                         0,                         MF_SEPARATOR },
    { "Decoder",                  0,                         MF_POPUP,
      kDecoderItems, sizeof kDecoderItems / sizeof kDecoderItems[0] },
    { "Register Names",           0,                         MF_POPUP,
      kRegisterNameItems, sizeof kRegisterNameItems / sizeof kRegisterNameItems[0] },
    { "Pseudo-instructions",      ID_VIEW_PSEUDO_INSTRUCTIONS, 0          },
    // ---- who refers to the page's address, and the names: after the items above ----
    { "",                         0,                         MF_SEPARATOR },
    { "References...\tCtrl+R",    ID_VIEW_REFERENCES,        0            },
    { "Go to Name...\tCtrl+E",    ID_VIEW_GO_TO_NAME,        0            },
    // ---- the compressed blocks: after the items above ----
    { "",                         0,                         MF_SEPARATOR },
    { "Blocks...",                ID_VIEW_BLOCKS,            0            },
    { "Close Block",              ID_VIEW_CLOSE_BLOCK,       MF_GRAYED    },
    // ---- the bytes as textures: after the items above ----
    { "",                         0,                         MF_SEPARATOR },
    { "Graphics\tCtrl+G",         ID_VIEW_GRAPHICS,          0            },
    { "Graphics Format",          0,                         MF_POPUP,
      kGraphicsFormatItems, sizeof kGraphicsFormatItems / sizeof kGraphicsFormatItems[0] },
    { "Graphics Palette...",      ID_VIEW_GRAPHICS_PALETTE,  0            },
};

constexpr MenuItemTemplate kSearchItems[] = {
    { "Search\tCtrl+S",           ID_SEARCH_SEARCH,          0            },
    { "Search Next\tCtrl+N",      ID_SEARCH_NEXT,            0            },
};

constexpr MenuItemTemplate kAboutItems[] = {
    { "File Info",                ID_ABOUT_FILE_INFO,        0            },
    { "",                         0,                         MF_SEPARATOR },
    { "About",                    ID_ABOUT_ABOUT,            0            },
    // ---- the work on images: after the first three ----
    { "",                         0,                         MF_SEPARATOR },
    { "Cartridge Header...",      ID_ABOUT_CARTRIDGE_HEADER, 0            },
};

constexpr MenuPopupTemplate kMenuPopups[] = {
    { "&File",   kFileItems,   sizeof kFileItems / sizeof kFileItems[0]     },
    { "&View",   kViewItems,   sizeof kViewItems / sizeof kViewItems[0]     },
    { "&Search", kSearchItems, sizeof kSearchItems / sizeof kSearchItems[0] },
    { "&About",  kAboutItems,  sizeof kAboutItems / sizeof kAboutItems[0]   },
};

constexpr MenuTemplate kMenus[] = {
    { "QUORLAN64MENU", kMenuPopups, sizeof kMenuPopups / sizeof kMenuPopups[0] },
};

// Character codes, as Ctrl with a letter types them (the letter's place in the alphabet), so Shift
// makes no difference and Enter, whose character is 13, is Ctrl+M. Keys that type no such character
// are virtual keys, with the Alt they need.
constexpr AcceleratorEntry kAcceleratorEntries[] = {
    // code  command                   flags
    {  1,    ID_VIEW_ADDRESS_OFFSET },                    // Ctrl+A
    { 13,    ID_VIEW_MEMORY         },                    // Ctrl+M, Enter
    { 16,    ID_VIEW_PROGRAM        },                    // Ctrl+P
    { 20,    ID_VIEW_TEXT           },                    // Ctrl+T
    { 12,    ID_FILE_LOAD           },                    // Ctrl+L
    { 19,    ID_SEARCH_SEARCH       },                    // Ctrl+S
    { 14,    ID_SEARCH_NEXT         },                    // Ctrl+N
    { 10,    ID_VIEW_FOLLOW         },                    // Ctrl+J
    { VK_BACK,  ID_VIEW_BACK,          FVIRTKEY        },  // Backspace
    { VK_LEFT,  ID_VIEW_BACK,          FVIRTKEY | FALT },  // Alt+Left
    { VK_RIGHT, ID_VIEW_FORWARD,       FVIRTKEY | FALT },  // Alt+Right
    // ---- the work on images: after the first seven ----
    {  3,    ID_VIEW_COPY_PAGE      },                    // Ctrl+C
    // ---- who refers to the page's address, and the names: after the items above ----
    { 18,    ID_VIEW_REFERENCES     },                    // Ctrl+R
    {  5,    ID_VIEW_GO_TO_NAME     },                    // Ctrl+E
    // ---- the bytes as textures: after the items above ----
    {  7,    ID_VIEW_GRAPHICS       },                    // Ctrl+G
};

constexpr AcceleratorTemplate kAccelerators[] = {
    { "QUORLAN64ACCELERATORS", kAcceleratorEntries,
      sizeof kAcceleratorEntries / sizeof kAcceleratorEntries[0] },
};

constexpr uint32_t kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

constexpr DialogControlTemplate kOffsetControls[] = {
    // id          class                  text        x    y    w    h   style                                        ex-style
    { IDC_OFFSET,  ControlClass::Edit,    "",         67,   7,  50,  14, WS_BORDER | WS_TABSTOP | ES_UPPERCASE,       WS_EX_CLIENTEDGE },
    { IDOK,        ControlClass::Button,  "OK",        9,  31,  50,  14, BS_DEFPUSHBUTTON | WS_TABSTOP,               WS_EX_CLIENTEDGE },
    { IDCANCEL,    ControlClass::Button,  "Cancel",   67,  31,  50,  14, BS_PUSHBUTTON | WS_TABSTOP,                  WS_EX_CLIENTEDGE },
    { -1,          ControlClass::Static,  "OFFSET :", 20,  13,  31,   8, SS_LEFT | WS_GROUP,                          0                },
};

// A load address is read strictly, so the dialog has a note under the field that says what it takes
// and, after an OK it refused, why.
constexpr DialogControlTemplate kLoadAddressControls[] = {
    // id                     class                  text         x    y    w    h   style                                    ex-style
    { IDC_LOAD_ADDRESS,       ControlClass::Edit,    "",          52,   7,  70,  14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,  WS_EX_CLIENTEDGE },
    { IDOK,                   ControlClass::Button,  "OK",        16,  50,  50,  14, BS_DEFPUSHBUTTON | WS_TABSTOP,           WS_EX_CLIENTEDGE },
    { IDCANCEL,               ControlClass::Button,  "Cancel",    74,  50,  50,  14, BS_PUSHBUTTON | WS_TABSTOP,              WS_EX_CLIENTEDGE },
    { -1,                     ControlClass::Static,  "ADDRESS :",  7,  10,  40,   8, SS_LEFT | WS_GROUP,                      0                },
    { IDC_LOAD_ADDRESS_NOTE,  ControlClass::Static,  "",           7,  26, 126,  18, SS_LEFT,                                 0                },
};

// The palette's offset, read as the offset dialog reads its field; empty or "none" for none. The
// note under it says so.
constexpr DialogControlTemplate kPaletteControls[] = {
    // id                  class                  text                          x    y    w    h   style                                        ex-style
    { IDC_PALETTE_OFFSET,  ControlClass::Edit,    "",                           67,   7,  50,  14, WS_BORDER | WS_TABSTOP | ES_UPPERCASE,       WS_EX_CLIENTEDGE },
    { IDOK,                ControlClass::Button,  "OK",                          9,  46,  50,  14, BS_DEFPUSHBUTTON | WS_TABSTOP,               WS_EX_CLIENTEDGE },
    { IDCANCEL,            ControlClass::Button,  "Cancel",                     67,  46,  50,  14, BS_PUSHBUTTON | WS_TABSTOP,                  WS_EX_CLIENTEDGE },
    { -1,                  ControlClass::Static,  "PALETTE :",                  14,  10,  40,   8, SS_LEFT | WS_GROUP,                          0                },
    { -1,                  ControlClass::Static,  "Empty or NONE: a gray ramp",  9,  27, 110,   8, SS_LEFT,                                     0                },
};

constexpr DialogControlTemplate kSearchControls[] = {
    // id          class                  text        x    y    w    h   style                                              ex-style
    { IDC_STRING,  ControlClass::Edit,    "",         38,  42, 118,  14, WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE },
    { -1,          ControlClass::Button,  "Mode",     39,   6, 117,  28, BS_GROUPBOX,                                       0                },
    { IDC_HEXA,    ControlClass::Button,  "HEXA",     50,  18,  34,  10, BS_AUTORADIOBUTTON | WS_TABSTOP,                   WS_EX_CLIENTEDGE },
    { IDC_ASCII,   ControlClass::Button,  "ASCII",   112,  18,  33,  10, BS_AUTORADIOBUTTON,                                WS_EX_CLIENTEDGE },
    { -1,          ControlClass::Static,  "STRING :",  7,  47,  30,  10, SS_LEFT | WS_GROUP,                                0                },
    { IDOK,        ControlClass::Button,  "OK",        7,  66,  50,  14, BS_DEFPUSHBUTTON | WS_TABSTOP,                     WS_EX_CLIENTEDGE },
    { IDCANCEL,    ControlClass::Button,  "Cancel",  106,  66,  50,  14, BS_PUSHBUTTON | WS_TABSTOP,                        WS_EX_CLIENTEDGE },
};

// The lists hold Program rows, drawn in the pages' fixed font: the References list is as wide as a
// row with its kind. Each list is the first tab stop after the field it follows, so that the keys
// move its selection at once, and Enter goes to the selected line.
constexpr uint32_t kListStyle = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;

constexpr DialogControlTemplate kReferencesControls[] = {
    // id                  class                   text       x    y    w    h   style                            ex-style
    { IDC_REFERENCE_LIST,  ControlClass::ListBox,  "",         7,   7, 446, 164, kListStyle,                      WS_EX_CLIENTEDGE },
    { IDOK,                ControlClass::Button,   "Go To",    7, 177,  50,  14, BS_DEFPUSHBUTTON | WS_TABSTOP,   WS_EX_CLIENTEDGE },
    { IDCANCEL,            ControlClass::Button,   "Cancel",  65, 177,  50,  14, BS_PUSHBUTTON | WS_TABSTOP,      WS_EX_CLIENTEDGE },
};

constexpr DialogControlTemplate kGoToNameControls[] = {
    // id                  class                   text       x    y    w    h   style                                    ex-style
    { IDC_NAME_FILTER,     ControlClass::Edit,     "",        38,   7, 215,  14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,  WS_EX_CLIENTEDGE },
    { IDC_NAME_LIST,       ControlClass::ListBox,  "",         7,  26, 246, 150, kListStyle,                              WS_EX_CLIENTEDGE },
    { IDOK,                ControlClass::Button,   "Go To",    7, 182,  50,  14, BS_DEFPUSHBUTTON | WS_TABSTOP,           WS_EX_CLIENTEDGE },
    { IDCANCEL,            ControlClass::Button,   "Cancel",  65, 182,  50,  14, BS_PUSHBUTTON | WS_TABSTOP,              WS_EX_CLIENTEDGE },
    { -1,                  ControlClass::Static,   "NAME :",   7,  10,  30,   8, SS_LEFT | WS_GROUP,                      0                },
};

// The list shows the lines of the dump's --scan; the note under it the scan's progress and end.
constexpr DialogControlTemplate kBlocksControls[] = {
    // id                   class                  text       x    y    w    h   style                                              ex-style
    { IDC_BLOCK_LIST,       ControlClass::ListBox, "",         7,   7, 276, 124, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,   WS_EX_CLIENTEDGE },
    { IDC_BLOCK_PROGRESS,   ControlClass::Static,  "",         7, 136, 276,  10, SS_LEFT,                                           0                },
    { IDOK,                 ControlClass::Button,  "Go To",    7, 152,  60,  14, BS_DEFPUSHBUTTON | WS_TABSTOP,                     WS_EX_CLIENTEDGE },
    { IDC_BLOCK_OPEN,       ControlClass::Button,  "Open",    73, 152,  60,  14, BS_PUSHBUTTON | WS_TABSTOP,                        WS_EX_CLIENTEDGE },
    { IDCANCEL,             ControlClass::Button,  "Cancel", 223, 152,  60,  14, BS_PUSHBUTTON | WS_TABSTOP,                        WS_EX_CLIENTEDGE },
};

constexpr DialogTemplate kDialogs[] = {
    // name                          caption                style         ex-style          w    h   font
    { "VIEWADDRESSOFFSETDIALOGBOX", "View Address Offset", kDialogStyle, WS_EX_CLIENTEDGE, 124,  52, 8, "MS Sans Serif",
      kOffsetControls, sizeof kOffsetControls / sizeof kOffsetControls[0],
      // x   y   weight  italic  charset
      16,  16,  0,      false,  1 },
    { "SEARCHDIALOGBOX",            "Search",              kDialogStyle, WS_EX_CLIENTEDGE, 163,  88, 8, "MS Sans Serif",
      kSearchControls, sizeof kSearchControls / sizeof kSearchControls[0],
      16,  16,  0,      false,  1 },
    { "LOADADDRESSDIALOGBOX",       "Load Address",        kDialogStyle, WS_EX_CLIENTEDGE, 140,  72, 8, "MS Sans Serif",
      kLoadAddressControls, sizeof kLoadAddressControls / sizeof kLoadAddressControls[0],
      16,  16,  0,      false,  1 },
    // The caption names the address once the dialog knows it.
    { "REFERENCESDIALOGBOX",        "References",          kDialogStyle, WS_EX_CLIENTEDGE, 460, 198, 8, "MS Sans Serif",
      kReferencesControls, sizeof kReferencesControls / sizeof kReferencesControls[0],
      16,  16,  0,      false,  1 },
    { "GOTONAMEDIALOGBOX",          "Go to Name",          kDialogStyle, WS_EX_CLIENTEDGE, 260, 203, 8, "MS Sans Serif",
      kGoToNameControls, sizeof kGoToNameControls / sizeof kGoToNameControls[0],
      16,  16,  0,      false,  1 },
    { "BLOCKSDIALOGBOX",            "Blocks",              kDialogStyle, WS_EX_CLIENTEDGE, 290, 174, 8, "MS Sans Serif",
      kBlocksControls, sizeof kBlocksControls / sizeof kBlocksControls[0],
      16,  16,  0,      false,  1 },
    { "GRAPHICSPALETTEDIALOGBOX",   "Graphics Palette",    kDialogStyle, WS_EX_CLIENTEDGE, 128,  67, 8, "MS Sans Serif",
      kPaletteControls, sizeof kPaletteControls / sizeof kPaletteControls[0],
      16,  16,  0,      false,  1 },
};
// clang-format on

} // namespace

const ModuleResources ProgramResources = {
    kMenus,        sizeof kMenus / sizeof kMenus[0],
    kAccelerators, sizeof kAccelerators / sizeof kAccelerators[0],
    kDialogs,      sizeof kDialogs / sizeof kDialogs[0],
};
