// The recording window and the test resources.
#include "tests/qt/platform_fixture.h"

#include "platform/qt/testing/qt_test_hooks.h"
#include "tests/qt/drawn_cells.h"

namespace {

// clang-format off
constexpr MenuItemTemplate kFileItems[] = {
    { "Load\tCtrl+L",   101, 0            },
    { "",               0,   MF_SEPARATOR },
    { "Upload",         102, MF_GRAYED    },
    { "Exit",           104, 0            },
};
constexpr MenuItemTemplate kViewItems[] = {
    { "Memory\tCtrl+M", 201, 0            },
    { "Program\tCtrl+P",202, MF_CHECKED   },
};
// The last number of each popup counts the entries of its array, the separator included: 4 for
// File, 2 for View. Nothing here compares the two, so a new entry needs a new count.
constexpr MenuPopupTemplate kPopups[] = {
    { "&File", kFileItems, 4 },
    { "&View", kViewItems, 2 },
};
constexpr MenuTemplate kMenus[] = { { "TestMenu", kPopups, 2 } };

constexpr AcceleratorEntry kEntries[] = { { 12, 101 }, { 13, 201 } };
constexpr AcceleratorTemplate kAccelerators[] = { { "TestAccelerators", kEntries, 2 } };

constexpr uint32_t kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// In Win32 a radio group runs on until the next control with WS_GROUP. The static control after
// 3003 carries that style, so it closes the group that holds the two radio buttons.
constexpr DialogControlTemplate kControls[] = {
    // id    class                  text      x    y    w    h   style                                   ex-style
    { 2001,  ControlClass::Edit,    "",       67,   7,  50,  14, WS_BORDER | WS_TABSTOP | ES_UPPERCASE,  WS_EX_CLIENTEDGE },
    { 2002,  ControlClass::Edit,    "",       67,  24,  50,  14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,WS_EX_CLIENTEDGE },
    { -1,    ControlClass::Button,  "Mode",    4,  40, 117,  28, BS_GROUPBOX,                            0                },
    { 3002,  ControlClass::Button,  "HEXA",   10,  52,  34,  10, BS_AUTORADIOBUTTON | WS_TABSTOP,        WS_EX_CLIENTEDGE },
    { 3003,  ControlClass::Button,  "ASCII",  70,  52,  33,  10, BS_AUTORADIOBUTTON,                     WS_EX_CLIENTEDGE },
    { -1,    ControlClass::Static,  "FIELD :", 8,  10,  40,   8, SS_LEFT | WS_GROUP,                     0                },
    { 1,     ControlClass::Button,  "OK",      9,  74,  50,  14, BS_DEFPUSHBUTTON | WS_TABSTOP,          WS_EX_CLIENTEDGE },
    { 2,     ControlClass::Button,  "Cancel", 67,  74,  50,  14, BS_PUSHBUTTON | WS_TABSTOP,             WS_EX_CLIENTEDGE },
};
// The number 8 stands here twice: before the font name it is the point size that goes with
// DS_SETFONT, and at the end it is the number of entries in kControls.
constexpr DialogTemplate kDialogs[] = {
    { "TestDialog", "Test Dialog", kDialogStyle, WS_EX_CLIENTEDGE, 124, 94, 8, "MS Sans Serif", kControls, 8 },
};
// clang-format on

} // namespace

const ModuleResources kTestModule = {kMenus, 1, kAccelerators, 1, kDialogs, 1};

// A global, because the window procedure is a plain function that gets no pointer to the running
// test object. SetUp empties it for each test.
Recorder recorder;

// Records before the switch, so that messages whose case returns early still show up in Received.
intptr_t RecordingWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    recorder.messages.push_back(Message{window, message, wParam, lParam});
    switch (message) {
    case WM_CREATE: recorder.createdDuringCreation = recorder.creating; return 0;
    case WM_PAINT: {
        PaintRecord paint;
        DeviceContext* dc = BeginPaint(window, &paint);
        recorder.paintErased.push_back(paint.erase);
        Font* previous = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
        // Calling an empty std::function throws, and a test that sets no painter still gets
        // paints.
        if (recorder.painter) recorder.painter(dc);
        SelectObject(dc, previous);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The recorder is emptied before the window is created, because creation already sends messages,
// WM_CREATE among them. A failing ASSERT ends only SetUp; googletest then skips the test body but
// still runs TearDown.
void PlatformWindowTest::SetUp() {
    QtResetPlatform();
    RecordDrawnCells();
    recorder = Recorder{};
    WindowClass windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.windowProc = RecordingWindowProc;
    windowClass.instance = &kTestModule;
    windowClass.background = COLOR_WINDOW + 1;
    windowClass.menuName = "TestMenu";
    windowClass.className = "TestClass";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    accelerators = LoadAcceleratorsA(&kTestModule, "TestAccelerators");
    ASSERT_NE(accelerators, nullptr);
    recorder.creating = true;
    window = CreateWindowExA("TestClass", "Test Window", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, &kTestModule);
    recorder.creating = false;
    ASSERT_NE(window, nullptr);
    // Replaces the default placement asked for at creation with a fixed one, 77 * 8 = 616 by 29 *
    // 16 = 464 pixels, so that tests can count on the size.
    ASSERT_TRUE(MoveWindow(window, 32, 32, 77 * kCellWidth, 29 * kCellHeight, true));
    ShowWindow(window, SW_SHOWDEFAULT);
    ASSERT_TRUE(UpdateWindow(window));
}

void PlatformWindowTest::TearDown() {
    QtResetPlatform();
}

std::vector<Message> PlatformWindowTest::Received(uint32_t message) const {
    std::vector<Message> found;
    for (const Message& m : recorder.messages)
        if (m.message == message) found.push_back(m);
    return found;
}
