// Windows, messages, menus and dialogs on the character grid (stubs until written).
#include "platform/grid/char_grid.h"

uint16_t RegisterClassExA(const WindowClass*) { return 0; }
Window* CreateWindowExA(const char*, const char*, int32_t, int32_t, int32_t, int32_t, InstanceHandle) { return nullptr; }
void ShowWindow(Window*, int) {}
bool UpdateWindow(Window*) { return false; }
bool MoveWindow(Window*, int32_t, int32_t, int32_t, int32_t, bool) { return false; }
bool SetWindowTextA(Window*, const char*) { return false; }
int GetWindowTextA(Window*, char*, int) { return 0; }
bool InvalidateRect(Window*, bool) { return false; }
intptr_t SendMessageA(Window*, uint32_t, uintptr_t, intptr_t) { return 0; }
intptr_t DefWindowProcA(Window*, uint32_t, uintptr_t, intptr_t) { return 0; }
int GetMessageA(Message*) { return 0; }
void TranslateMessage(const Message*) {}
intptr_t DispatchMessageA(const Message*) { return 0; }
void PostQuitMessage(int) {}
AcceleratorTable* LoadAcceleratorsA(InstanceHandle, const char*) { return nullptr; }
int TranslateAcceleratorA(Window*, AcceleratorTable*, const Message*) { return 0; }
Menu* GetMenu(Window*) { return nullptr; }
int CheckMenuItem(Menu*, int, uint32_t) { return 0; }
DeviceContext* GetDC(Window*) { return nullptr; }
void ReleaseDC(Window*, DeviceContext*) {}
DeviceContext* BeginPaint(Window*, PaintRecord*) { return nullptr; }
void EndPaint(Window*, const PaintRecord*) {}
intptr_t DialogBoxParamA(InstanceHandle, const char*, Window*, DialogProc, intptr_t) { return 0; }
bool EndDialog(Window*, intptr_t) { return false; }
Window* GetDlgItem(Window*, int) { return nullptr; }
bool CheckRadioButton(Window*, int, int, int) { return false; }
uint32_t IsDlgButtonChecked(Window*, int) { return 0; }
int MessageBoxA(Window*, const char*, int, const char*, uint32_t) { return 0; }
int GetOpenFileNameA(OpenFileName*) { return 0; }
