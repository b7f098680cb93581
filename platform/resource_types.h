// The shapes of the program's resources (menus, accelerator tables, dialog templates) as the
// platform reads them. The data itself lives in resources/.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

// ---- Menus -------------------------------------------------------------------------------
constexpr uint32_t MF_GRAYED = 0x0001;
constexpr uint32_t MF_POPUP = 0x0010;
constexpr uint32_t MF_SEPARATOR = 0x0800;
// A check shown as a bullet: the item is one of a group of which CheckMenuRadioItem checks one.
constexpr uint32_t MFT_RADIOCHECK = 0x0200;
// MF_CHECKED (0x0008) is declared in platform.h.

struct MenuItemTemplate {
    const char* text; // "\t" separates the shortcut text; "&" marks a mnemonic
    int commandId;    // 0 for a separator and a submenu
    uint32_t flags;   // MF_GRAYED, MF_SEPARATOR, MF_CHECKED (0x0008), MFT_RADIOCHECK, MF_POPUP
    // With MF_POPUP, the submenu's items.
    const MenuItemTemplate* items = nullptr;
    size_t itemCount = 0;
};

struct MenuPopupTemplate {
    const char* text;
    const MenuItemTemplate* items;
    size_t itemCount;
};

struct MenuTemplate {
    const char* name;
    const MenuPopupTemplate* popups;
    size_t popupCount;
};

// ---- Accelerators ------------------------------------------------------------------------
// An entry without FVIRTKEY matches a character message whose code equals `key`. One with FVIRTKEY
// matches a key-down of the virtual key `key` when Shift, Ctrl and Alt are held exactly as its
// FSHIFT, FCONTROL and FALT say (Alt with a key is WM_SYSKEYDOWN).
constexpr uint8_t FVIRTKEY = 0x01;
constexpr uint8_t FSHIFT = 0x04;
constexpr uint8_t FCONTROL = 0x08;
constexpr uint8_t FALT = 0x10;

struct AcceleratorEntry {
    uint32_t key; // a character code, or with FVIRTKEY a virtual-key code
    int commandId;
    uint8_t flags = 0;
};

struct AcceleratorTemplate {
    const char* name;
    const AcceleratorEntry* entries;
    size_t entryCount;
};

// ---- Dialog templates --------------------------------------------------------------------
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t DS_SETFONT = 0x00000040;
constexpr uint32_t DS_MODALFRAME = 0x00000080;
constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200;

constexpr uint32_t ES_LEFT = 0x0000;
constexpr uint32_t ES_UPPERCASE = 0x0008;
constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr uint32_t BS_PUSHBUTTON = 0x0000;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr uint32_t BS_GROUPBOX = 0x0007;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x0009;
constexpr uint32_t SS_LEFT = 0x0000;
constexpr uint32_t LBS_NOTIFY = 0x0001;

enum class ControlClass { Edit, Button, Static, ListBox };

struct DialogControlTemplate {
    int id; // -1: never addressed
    ControlClass controlClass;
    const char* text;
    int16_t x, y, width, height; // dialog units
    uint32_t style;              // besides WS_CHILD | WS_VISIBLE
    uint32_t exStyle;
};

struct DialogTemplate {
    const char* name; // looked up without regard to case
    const char* caption;
    uint32_t style;
    uint32_t exStyle;
    int16_t width, height; // dialog units
    int16_t fontPoints;
    const char* fontFace;
    const DialogControlTemplate* controls;
    size_t controlCount;
    int16_t x = 0, y = 0;    // dialog units from the top-left corner of the owner's client area
    uint16_t fontWeight = 0; // 0: the face's normal weight
    bool fontItalic = false;
    uint8_t fontCharset = 1; // DEFAULT_CHARSET
};

// ---- The module --------------------------------------------------------------------------
struct ModuleResources {
    const MenuTemplate* menus;
    size_t menuCount;
    const AcceleratorTemplate* accelerators;
    size_t acceleratorCount;
    const DialogTemplate* dialogs;
    size_t dialogCount;
};

// Whether two names of resources or window classes are the same: without regard to case, in ASCII.
// False when either is null.
bool SameResourceName(const char* a, const char* b);
// Lookups by name, by the rule above; null when absent.
const MenuTemplate* FindMenuTemplate(InstanceHandle instance, const char* name);
const AcceleratorTemplate* FindAcceleratorTemplate(InstanceHandle instance, const char* name);
const DialogTemplate* FindDialogTemplate(InstanceHandle instance, const char* name);
