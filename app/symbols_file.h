// The symbol file whose names the Program view shows: loading it, from the window's File menu and
// from either command line.
#pragma once

#include <cstddef>

#include "platform/handles.h"

// Reads the symbol file at path and, when it is good, makes its names AppState's; a bad or
// unreadable one gives false with "FILE:LINE: reason" or "FILE: reason" in error and leaves the
// names AppState had.
bool LoadSymbolFile(const char* path, char* error, size_t capacity);

// File > Load Symbols...: the open-file dialog for a symbol file, then LoadSymbolsFrom.
void OpenSymbols(Window* window);
// Loads the symbol file at path and repaints; a file refused shows its message in a message box.
void LoadSymbolsFrom(Window* window, const char* path);
