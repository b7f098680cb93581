// Command ids, grouped by menu, and dialog control ids.
#pragma once

constexpr int ID_FILE_LOAD = 101;
constexpr int ID_FILE_UPLOAD = 102;
constexpr int ID_FILE_DOWNLOAD = 103;
constexpr int ID_FILE_EXIT = 104;
constexpr int ID_FILE_LOAD_SYMBOLS = 105;
constexpr int ID_FILE_SAVE_FIXED_COPY = 106;
constexpr int ID_FILE_SAVE_PICTURE = 107;
constexpr int ID_VIEW_MEMORY = 201;
constexpr int ID_VIEW_PROGRAM = 202;
constexpr int ID_VIEW_TEXT = 203;
constexpr int ID_VIEW_ADDRESS_OFFSET = 204;
// Following the code in the Program view.
constexpr int ID_VIEW_FOLLOW = 211;
constexpr int ID_VIEW_BACK = 212;
constexpr int ID_VIEW_FORWARD = 213;
// After the first four, in the View menu's own range.
constexpr int ID_VIEW_BYTE_ORDER_DETECT = 205;
constexpr int ID_VIEW_BYTE_ORDER_V64 = 206;
constexpr int ID_VIEW_BYTE_ORDER_Z64 = 207;
constexpr int ID_VIEW_BYTE_ORDER_N64 = 208;
constexpr int ID_VIEW_LOAD_ADDRESS = 209;
constexpr int ID_VIEW_COPY_PAGE = 210;
// How the Program view reads each word, after the items above.
constexpr int ID_VIEW_DECODER_TABLE = 214;
constexpr int ID_VIEW_DECODER_WHOLE = 215;
constexpr int ID_VIEW_REGISTERS_NUMBERS = 216;
constexpr int ID_VIEW_REGISTERS_ABI = 217;
constexpr int ID_VIEW_PSEUDO_INSTRUCTIONS = 218;
// Who refers to the page's address, and the names of a symbol file: after the items above.
constexpr int ID_VIEW_REFERENCES = 219;
constexpr int ID_VIEW_GO_TO_NAME = 220;
// The compressed blocks of the image, and one of them shown as the image.
constexpr int ID_VIEW_BLOCKS = 221;
constexpr int ID_VIEW_CLOSE_BLOCK = 222;
// The Graphics view, its texel formats (in the order of the texel table) and its palette.
constexpr int ID_VIEW_GRAPHICS = 223;
constexpr int ID_VIEW_GRAPHICS_PALETTE = 224;
constexpr int ID_VIEW_GRAPHICS_FORMAT_RGBA16 = 230;
constexpr int ID_VIEW_GRAPHICS_FORMAT_RGBA32 = 231;
constexpr int ID_VIEW_GRAPHICS_FORMAT_IA16 = 232;
constexpr int ID_VIEW_GRAPHICS_FORMAT_IA8 = 233;
constexpr int ID_VIEW_GRAPHICS_FORMAT_IA4 = 234;
constexpr int ID_VIEW_GRAPHICS_FORMAT_I8 = 235;
constexpr int ID_VIEW_GRAPHICS_FORMAT_I4 = 236;
constexpr int ID_VIEW_GRAPHICS_FORMAT_CI8 = 237;
constexpr int ID_VIEW_GRAPHICS_FORMAT_CI4 = 238;
constexpr int ID_SEARCH_SEARCH = 301;
constexpr int ID_SEARCH_NEXT = 302;
constexpr int ID_ABOUT_FILE_INFO = 401;
constexpr int ID_ABOUT_ABOUT = 402;
constexpr int ID_ABOUT_CARTRIDGE_HEADER = 403;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDC_OFFSET = 2001;
constexpr int IDC_LOAD_ADDRESS = 2002;
constexpr int IDC_LOAD_ADDRESS_NOTE = 2003;
constexpr int IDC_STRING = 3001;
constexpr int IDC_HEXA = 3002;
constexpr int IDC_ASCII = 3003;
// The References and Go to Name dialogs, opened from the View menu but numbered apart from its
// first dialog's.
constexpr int IDC_REFERENCE_LIST = 4001;
constexpr int IDC_NAME_FILTER = 4002;
constexpr int IDC_NAME_LIST = 4003;
// The Blocks dialog.
constexpr int IDC_BLOCK_LIST = 4011;
constexpr int IDC_BLOCK_OPEN = 4012;
constexpr int IDC_BLOCK_PROGRESS = 4013;
constexpr int IDC_PALETTE_OFFSET = 4021;
