// The WM_COMMAND branch of the main window and the view switch.
#pragma once

#include <cstdint>

#include "platform/handles.h"

void HandleCommand(Window* window, int commandId);
void SwitchView(Window* window, uint32_t viewMode);
