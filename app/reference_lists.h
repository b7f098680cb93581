// What the References and Go to Name dialogs list: the references to the page's top row, found in
// one pass over the image, and the loaded names that hold a typed text; and where each line goes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

// The References command: without an image or a reference to the top row's address, the beep;
// otherwise the References dialog, and a repaint with erasing after it.
void ShowReferences(Window* window);
// The Go to Name command: without an image or loaded names, the beep; otherwise the Go to Name
// dialog, and a repaint with erasing after it.
void ShowGoToName(Window* window);

// The address the references were found to: the top row's (topOffset after the clamp, plus the load
// address), and how many there are. FindTopRowReferences finds them in the window's image as its
// page reads it.
size_t FindTopRowReferences();
uint32_t ReferencedAddress();
size_t ReferenceCount();
// "References to 80246000", and " <name>" after it when the loaded names name the address.
void FormatReferencesTitle(char* title, size_t capacity);
// Adds the line of every reference found, in image order, to the list box listId of dialog, each as
// quorlan64-dump --refs prints it.
void ListReferences(Window* dialog, int listId);
// The image offset of the reference on line `index` of the list; false for no such line.
bool ListedReferenceOffset(intptr_t index, int32_t* offset);

// Fills the list box listId of dialog with the loaded names that contain text (in any case), one line
// "80246000  name" each in address order, and selects the first.
void ListNamesContaining(Window* dialog, int listId, const char* text);
// The address of the name on line `index` of the list; false for no such line.
bool ListedNameAddress(intptr_t index, uint32_t* address);
