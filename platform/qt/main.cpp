// The desktop entry point (to be written).
#include "platform/platform.h"
int main() { return ProgramMain(&ProgramResources, SW_SHOWDEFAULT); }
