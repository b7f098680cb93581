// Opaque handle types of the platform layer; each backend defines the structs, but for the
// accelerator table, which the common layer keeps for both (platform/common/accelerators.h).
#pragma once

#include <cstdint>

struct Window;           // a top-level window, a dialog or a dialog control
struct DeviceContext;    // a surface that text is drawn on
struct Menu;             // a window's menu bar
struct AcceleratorTable; // a loaded accelerator table
struct Font;             // a font object that can be selected into a device context
struct ModuleResources;  // the program's resources (menus, accelerators, dialog templates)
struct DroppedFiles;     // the files of one drop on a window
struct TextSurface;      // characters a device context can draw into instead of a window

// The program's own module: where named resources are looked up.
using InstanceHandle = const ModuleResources*;

// An open file: a POSIX descriptor, kNoFile when none is held.
using FileHandle = int;
constexpr FileHandle kNoFile = -1;

// A mapping of a whole file: the mapped bytes and their length; null when none is held.
struct FileMapping;
