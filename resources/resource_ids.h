// Command ids, grouped by menu, and dialog control ids.
#pragma once

constexpr int ID_FILE_LOAD = 101;
constexpr int ID_FILE_UPLOAD = 102;
constexpr int ID_FILE_DOWNLOAD = 103;
constexpr int ID_FILE_EXIT = 104;
constexpr int ID_VIEW_MEMORY = 201;
constexpr int ID_VIEW_PROGRAM = 202;
constexpr int ID_VIEW_TEXT = 203;
constexpr int ID_VIEW_ADDRESS_OFFSET = 204;
// Following the code in the Program view.
constexpr int ID_VIEW_FOLLOW = 211;
constexpr int ID_VIEW_BACK = 212;
constexpr int ID_VIEW_FORWARD = 213;
constexpr int ID_SEARCH_SEARCH = 301;
constexpr int ID_SEARCH_NEXT = 302;
constexpr int ID_ABOUT_FILE_INFO = 401;
constexpr int ID_ABOUT_ABOUT = 402;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDC_OFFSET = 2001;
constexpr int IDC_STRING = 3001;
constexpr int IDC_HEXA = 3002;
constexpr int IDC_ASCII = 3003;
