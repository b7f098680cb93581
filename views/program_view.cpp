// The Program view (to be written).
#include "views/views.h"

const char kProgramHeader[] = "";
void PaintProgramView(DeviceContext*) {}
void PaintProgramRow(DeviceContext*, int32_t, uint32_t) {}
