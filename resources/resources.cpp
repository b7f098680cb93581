// The program resources (to be written).
#include "platform/platform.h"
#include "platform/resource_types.h"

const ModuleResources ProgramResources = {};
