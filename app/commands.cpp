// Command dispatch (to be written).
#include "app/commands.h"

void HandleCommand(Window*, int) {}
void SwitchView(Window*, uint32_t) {}
