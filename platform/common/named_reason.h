// Messages that name a file or an argument and say what is wrong with it, fitted to a fixed buffer:
// the name gives way, the reason never.
#pragma once

#include <cstddef>

// Writes lead, the first nameLength bytes of name, ": " and reason into buffer as one text of at
// most capacity - 1 bytes and its terminating zero; gives its length. When the whole does not fit,
// name is shortened in its middle to its start, "..." and its end, as much of each as the room
// leaves (never splitting a UTF-8 sequence), so that lead and reason are kept whole: a name can be
// of any length, the reason is what the user needs. Only a reason too long to fit with lead and
// "..." is cut at its end.
size_t FormatNamedReason(char* buffer, size_t capacity, const char* lead, const char* name, size_t nameLength,
                         const char* reason);
