// The Memory view (to be written).
#include "views/views.h"

const char kMemoryHeader[] = "";
void PaintMemoryView(DeviceContext*) {}
void PaintMemoryRow(DeviceContext*, int32_t, uint32_t) {}
void PaintHeader(DeviceContext*, const char*) {}
