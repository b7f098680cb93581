// The Text view (to be written).
#include "views/views.h"

const char kTextHeader[] = "";
void PaintTextView(DeviceContext*) {}
void PaintTextRow(DeviceContext*, int32_t, uint32_t) {}
