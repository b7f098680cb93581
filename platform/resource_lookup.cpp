// Resource lookups by name (to be written).
#include "platform/resource_types.h"

const MenuTemplate* FindMenuTemplate(InstanceHandle, const char*) { return nullptr; }
const AcceleratorTemplate* FindAcceleratorTemplate(InstanceHandle, const char*) { return nullptr; }
const DialogTemplate* FindDialogTemplate(InstanceHandle, const char*) { return nullptr; }
