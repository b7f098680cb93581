// Opening, mapping and releasing the image file (to be written).
#include "image/image_file.h"

bool LoadImageFile(const char*, const char*, char* reason, size_t reasonSize) { if (reasonSize) reason[0] = 0; return false; }
void OpenImage(Window*) {}
void ReleaseImage() {}
