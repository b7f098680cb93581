// The File Info text (to be written).
#include "image/file_info.h"

int FormatFileInfo(char* buffer, size_t capacity) { if (capacity) buffer[0] = 0; return 0; }
void ShowFileInfo(Window*) {}
