// The planned failures, and what the tests see of the grid and how they drive it: the tests' own
// library, which no program links.
#include "platform/grid/testing/grid_test_hooks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/common/accelerators.h"
#include "platform/grid/grid_backend.h"
#include "platform/grid/grid_faults.h"

namespace {

// One planned run of failures. Lookups take the first plan whose operation matches, so FailCalls
// keeps at most one per operation. `after` counts down first, then `count`; a stored plan has
// count above 0.
struct FailurePlan {
    std::string operation;
    int after;
    int count;
};

// Kept outside Grid(), so replacing the grid's state does not clear it. Whether it is empty
// decides which functions FollowPlans installs, so a change to it must be followed by that call.
std::vector<FailurePlan> failurePlans;

// A loop that reads this many messages without running dry is a window procedure that never
// validates its paint; stopping beats hanging the test run.
constexpr long kPumpLimit = 10000000;

} // namespace

// ---- Failures on purpose -----------------------------------------------------------------

namespace {

// A run on a grid or a text surface, while something is planned: TextOutA's own failure first.
bool PlannedTextOut(DeviceContext* dc, int32_t x, int32_t y, const char* text, int count) {
    // Asking uses up one planned call. On a failure the run is not drawn at all, so the cells keep
    // what they held.
    if (PlannedCallFails("TextOutA")) return false;
    return DrawRunOffLine(dc, x, y, text, count);
}

// The grid's fault point is set only while something is planned, so that a test without plans runs
// the grid exactly as a program does.
void FollowPlans() {
    gridFaultCheck = failurePlans.empty() ? nullptr : PlannedCallFails;
    gridTextOutOffLine = failurePlans.empty() ? DrawRunOffLine : PlannedTextOut;
}

} // namespace

// FailCalls("BeginPaint", 2, 1) lets the first call succeed, fails the second and third, and lets
// the fourth succeed. A count of 0 or less only removes the operation's plan.
void FailCalls(const char* operation, int count, int after) {
    for (auto it = failurePlans.begin(); it != failurePlans.end(); ++it)
        if (it->operation == operation) {
            failurePlans.erase(it);
            break;
        }
    if (count > 0) failurePlans.push_back({operation, after, count});
    // Needed even when nothing was added: removing the last plan must also take the hooks out.
    FollowPlans();
}

// An operation without a plan gives false and changes nothing. The names are compared exactly, so
// a misspelt one never fails a call.
bool PlannedCallFails(const char* operation) {
    for (auto it = failurePlans.begin(); it != failurePlans.end(); ++it) {
        if (it->operation != operation) continue;
        if (it->after > 0) {
            --it->after;
            return false;
        }
        // The erase invalidates the iterator, which is harmless only because the function returns
        // without touching it again. With count 1 the plan goes with this call, yet the call still
        // fails.
        if (--it->count == 0) failurePlans.erase(it);
        FollowPlans();
        return true;
    }
    return false;
}

// ---- The whole platform ------------------------------------------------------------------

void ResetGridPlatform() {
    // Assigning a fresh GridPlatform drops windows, queue and records together. The accelerator
    // tables, the plans and the two hook pointers are reset separately below, and FollowPlans must
    // come after the clear to see an empty list.
    Grid() = GridPlatform{};
    ForgetAcceleratorTables();
    failurePlans.clear();
    FollowPlans();
}

// ---- The main window ---------------------------------------------------------------------

Window* GridMainWindow() {
    return Grid().mainWindow;
}

// A window that is not Owned gives the struct's defaults, so a null or forgotten handle reads as
// not alive, not visible and never painted.
GridWindowState WindowState(Window* window) {
    GridWindowState state;
    if (!Owned(window)) return state;
    state.alive = window->alive;
    state.visible = window->visible;
    state.showCommand = window->showCommand;
    state.x = window->x;
    state.y = window->y;
    state.width = window->width;
    state.height = window->height;
    state.invalid = window->invalid;
    state.eraseOnPaint = window->eraseOnPaint;
    state.paints = window->paints;
    state.erasingPaints = window->erasingPaints;
    return state;
}

uint32_t WindowPixel(Window* window, int32_t x, int32_t y) {
    // The bounds are checked before the casts to size_t, which would turn a negative coordinate
    // into a huge index.
    if (!Owned(window) || window->pixels.empty() || x < 0 || y < 0 || x >= kGridPixelWidth ||
        y >= kGridPixelHeight)
        return kGridBackgroundPixel;
    // Pixels are stored row by row: (3, 2) is entry 2 * kGridPixelWidth + 3.
    return window->pixels[size_t(y) * kGridPixelWidth + size_t(x)];
}

// Without a grid of its own, a window gets one shared blank grid. It is erased on each such call,
// so nothing a caller drew into it shows up later, but two such results are the same object.
CharGrid& WindowGrid(Window* window) {
    static CharGrid none;
    if (Owned(window) && window->grid) return *window->grid;
    none.Erase();
    return none;
}

std::string WindowTitle(Window* window) {
    return Owned(window) ? window->text : "";
}

int MenuItemCheck(Window* window, int commandId) {
    const MenuItemState* item =
        Owned(window) && window->hasMenu ? MenuItemOf(&window->menu.state, commandId) : nullptr;
    // Masking leaves only the check state, so 0 means an unchecked item and -1 a missing one.
    return item == nullptr ? -1 : static_cast<int>(item->flags & MF_CHECKED);
}

// An item with no flags set also gives 0; MenuItemCheck is the one that tells it from a missing
// item.
uint32_t MenuItemFlags(Window* window, int commandId) {
    const MenuItemState* item =
        Owned(window) && window->hasMenu ? MenuItemOf(&window->menu.state, commandId) : nullptr;
    return item == nullptr ? 0 : item->flags;
}

GridScrollBar ScrollBarOf(Window* window) {
    return Owned(window) ? window->scrollBar : GridScrollBar{};
}

int GridBeepCount() {
    return Grid().beeps;
}

void SetPaintHook(std::function<void(Window*)> hook) {
    Grid().paintHook = std::move(hook);
}

// ---- The message queue -------------------------------------------------------------------

void PostKey(uint32_t virtualKey, int character, uint8_t held) {
    PostKeyTo(nullptr, virtualKey, character, held);
}

void PostKeyTo(Window* window, uint32_t virtualKey, int character, uint8_t held) {
    // The held keys travel in the message itself, next to the repeat count of 1 in lParam's low
    // bits, so they belong to this key press alone.
    const intptr_t shift = (held & FSHIFT) != 0 ? kKeyShiftHeld : 0;
    const intptr_t ctrl = (held & FCONTROL) != 0 ? kKeyCtrlHeld : 0;
    if ((held & FALT) != 0) {
        // KF_ALTDOWN belongs to the high word, hence the shift: 0x2000 becomes 0x20000000. The
        // entry's character is -1 whatever the caller passed.
        const intptr_t lParam = 1 | shift | ctrl | (static_cast<intptr_t>(KF_ALTDOWN) << 16);
        Grid().queue.push_back({Message{window, WM_SYSKEYDOWN, virtualKey, lParam}, -1});
        return;
    }
    Grid().queue.push_back({Message{window, WM_KEYDOWN, virtualKey, 1 | shift | ctrl}, character});
}

void PostCharacter(uint32_t character) {
    Grid().queue.push_back({Message{nullptr, WM_CHAR, character, 1}, -1});
}

void PostCommand(int commandId) {
    // The id fills the low word and the high word stays 0, where a control would put its
    // notification code. An id of 65537 would arrive as 1.
    Grid().queue.push_back({Message{nullptr, WM_COMMAND, static_cast<uintptr_t>(commandId & 0xFFFF), 0}, -1});
}

void PostWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Grid().queue.push_back({Message{nullptr, message, wParam, lParam}, -1});
}

bool PumpUntilIdle(Window* window, AcceleratorTable* accelerators) {
    Message message;
    for (long read = 0; read < kPumpLimit; ++read) {
        const int got = GetMessageA(&message);
        // On the grid -1 means that there is nothing left to do, so it ends the loop as success.
        if (got == -1) return true;
        if (got == 0) {
            // The quit code is kept here because the message is local; LastQuitCode reads it
            // afterwards.
            Grid().lastQuitCode = static_cast<int>(message.wParam);
            return false;
        }
        // A message that matched an accelerator has already been sent as a command. Passing it on
        // as well would let the same key act twice, once as the command and once as a key.
        if (TranslateAcceleratorA(window, accelerators, &message) == 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    std::fprintf(stderr,
                 "grid platform: the message loop never ran dry (a paint that is never validated?)\n");
    std::abort();
}

int LastQuitCode() {
    return Grid().lastQuitCode;
}

// ---- Message boxes and the open-file dialog ----------------------------------------------

const std::vector<GridMessageBox>& MessageBoxes() {
    return Grid().messageBoxes;
}

void SetOpenFileAnswer(const char* path) {
    // The flag is kept apart from the path because an empty path is still a choice, while null is
    // Cancel.
    Grid().hasOpenFileAnswer = path != nullptr;
    Grid().openFileAnswer = path != nullptr ? path : "";
}

const std::vector<GridOpenFileCall>& OpenFileCalls() {
    return Grid().openFileCalls;
}

void SetSaveFileAnswer(const char* path) {
    Grid().hasSaveFileAnswer = path != nullptr;
    Grid().saveFileAnswer = path != nullptr ? path : "";
}

const std::vector<GridOpenFileCall>& SaveFileCalls() {
    return Grid().saveFileCalls;
}

// ---- Dialogs -----------------------------------------------------------------------------

void SetDialogScript(DialogScript script) {
    Grid().dialogScript = std::move(script);
}

void TypeText(Window* dialog, int controlId, const char* text) {
    if (OpenDialog(dialog) == nullptr) return;
    Window* field = ControlOf(dialog, controlId);
    if (field == nullptr || field->control->controlClass != ControlClass::Edit) return;
    dialog->focusId = controlId;
    const uint32_t style = field->control->style;
    // Each side of the field loses 4 units and a character takes 4: a width of 48 gives (48 - 8) /
    // 4 = 10 characters. A field narrower than its margins gives 0, not a negative number that the
    // cast would make huge.
    const size_t shown = (style & ES_AUTOHSCROLL) != 0
                             ? SIZE_MAX
                             : static_cast<size_t>(std::max(0, (field->control->width - 8) / 4));
    // Both limits hold at once: room for 10 characters with a textLimit of 8 takes 8.
    const size_t fits = std::min(shown, field->textLimit);
    // Clearing is a change of its own. Typing "AB" over "X" notifies three times, with the text
    // "", "A" and "AB"; over an empty field it notifies twice.
    if (!field->text.empty()) {
        field->text.clear();
        Notify(field, EN_CHANGE);
    }
    // A null text types nothing, which leaves the field cleared. Characters past the limit are
    // dropped without a notification.
    for (const char* c = text != nullptr ? text : ""; *c != '\0' && field->text.size() < fits; ++c) {
        char typed = *c;
        if ((style & ES_UPPERCASE) != 0 && typed >= 'a' && typed <= 'z')
            typed = static_cast<char>(typed - 'a' + 'A');
        field->text.push_back(typed);
        Notify(field, EN_CHANGE);
        // The procedure may end the dialog in answer to EN_CHANGE, so typing stops before the
        // field is touched again.
        if (OpenDialog(dialog) == nullptr) return;
    }
}

void ClickButton(Window* dialog, int controlId) {
    if (OpenDialog(dialog) == nullptr) return;
    Window* button = ControlOf(dialog, controlId);
    if (button == nullptr || button->control->controlClass != ControlClass::Button) return;
    if (IsAutoRadio(button)) {
        // The checks are settled before BN_CLICKED goes out, so the procedure already reads the
        // new choice. A radio button that was checked before stays checked and still notifies.
        for (Window* other : dialog->controls)
            if (other->group == button->group && IsAutoRadio(other)) other->checked = other == button;
        dialog->focusId = controlId;
        Notify(button, BN_CLICKED);
        return;
    }
    // Buttons that are neither auto radio nor push buttons ignore the click and do not take the
    // focus.
    if (IsPushButton(button)) {
        dialog->focusId = controlId;
        SendButtonCommand(dialog, controlId);
    }
}

void PressEnter(Window* dialog) {
    if (OpenDialog(dialog) == nullptr) return;
    Window* focused = ControlOf(dialog, dialog->focusId);
    int commandId = kIdOk;
    // A focused push button wins over the default one. Otherwise the first default push button in
    // control order is used, and kIdOk stands when there is none.
    if (focused != nullptr && IsPushButton(focused)) {
        commandId = focused->control->id;
    } else {
        for (Window* control : dialog->controls)
            if (IsDefaultPushButton(control)) {
                commandId = control->control->id;
                break;
            }
    }
    SendButtonCommand(dialog, commandId);
}

void PressEscape(Window* dialog) {
    if (OpenDialog(dialog) == nullptr) return;
    SendButtonCommand(dialog, kIdCancel);
}

void PressCloseBox(Window* dialog) {
    if (OpenDialog(dialog) == nullptr) return;
    SendToDialog(dialog, WM_CLOSE, 0, 0);
}

namespace {

// The common gate of the list functions: a dialog that is not open, a missing control and one of
// another class all give null, which the callers turn into an empty list, -1, 0 or no action.
Window* OpenListBox(Window* dialog, int controlId) {
    if (OpenDialog(dialog) == nullptr) return nullptr;
    Window* list = ControlOf(dialog, controlId);
    return list != nullptr && IsListBox(list) ? list : nullptr;
}

} // namespace

// Gives a copy, so a script can keep the items after the list changes or the dialog ends.
std::vector<std::string> ListItems(Window* dialog, int controlId) {
    Window* list = OpenListBox(dialog, controlId);
    return list != nullptr ? list->list.items : std::vector<std::string>{};
}

int ListSelection(Window* dialog, int controlId) {
    Window* list = OpenListBox(dialog, controlId);
    return list != nullptr ? list->list.selection : -1;
}

int ListPageRows(Window* dialog, int controlId) {
    Window* list = OpenListBox(dialog, controlId);
    return list != nullptr ? ListRowsShown(list) : 0;
}

void ClickListItem(Window* dialog, int controlId, int index) {
    Window* list = OpenListBox(dialog, controlId);
    // With 3 items, indexes 0 to 2 are taken; -1 and 3 do nothing and leave the focus where it
    // was.
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->list.items.size()) return;
    ChooseListItem(list, index);
}

void DoubleClickListItem(Window* dialog, int controlId, int index) {
    Window* list = OpenListBox(dialog, controlId);
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->list.items.size()) return;
    ChooseListItem(list, index);
    // The click may have made the procedure end the dialog, so the dialog is checked again before
    // the list is read for its style.
    if (OpenDialog(dialog) != nullptr && ListBoxNotifies(list->control->style)) Notify(list, LBN_DBLCLK);
}

void PressListKey(Window* dialog, int controlId, uint32_t virtualKey) {
    Window* list = OpenListBox(dialog, controlId);
    if (list == nullptr) return;
    // The focus moves even when the key does not move the selection; a negative target below means
    // just that.
    dialog->focusId = controlId;
    const int to = ListBoxKeyTarget(list->list, virtualKey, ListRowsShown(list));
    if (to >= 0) ChooseListItem(list, to);
}

// A round in which the dialog ends still counts. With the default `rounds`, a dialog that neither
// ends nor kills its timers keeps this running for 2147483647 rounds.
int LetTimePass(Window* dialog, int rounds) {
    int run = 0;
    for (; run < rounds; ++run) {
        if (OpenDialog(dialog) == nullptr || dialog->timers.empty()) break;
        // A timer the procedure kills or sets while it runs takes effect from the next one.
        const std::vector<uintptr_t> timers = dialog->timers;
        // The loop walks a copy, since the procedure may change dialog->timers. If timer 1 kills
        // timer 2, the lookup skips 2 in the same round; a timer added meanwhile waits for the
        // next round.
        for (uintptr_t id : timers)
            if (OpenDialog(dialog) != nullptr &&
                std::find(dialog->timers.begin(), dialog->timers.end(), id) != dialog->timers.end())
                SendToDialog(dialog, WM_TIMER, id, 0);
    }
    return run;
}

// Asks for an owned dialog, not for an open one. A missing control and an empty one both give "".
std::string ControlText(Window* dialog, int controlId) {
    if (Owned(dialog) && dialog->kind == WindowKind::Dialog)
        for (Window* control : dialog->controls)
            if (control->control->id == controlId) return control->text;
    return "";
}

bool ButtonChecked(Window* dialog, int controlId) {
    return IsDlgButtonChecked(dialog, controlId) == 1;
}

int FocusedControl(Window* dialog) {
    Window* open = LiveOfKind(dialog, WindowKind::Dialog);
    return open != nullptr ? open->focusId : 0;
}

bool DialogOpen(Window* dialog) {
    return OpenDialog(dialog) != nullptr;
}

std::string DialogName(Window* dialog) {
    Window* open = LiveOfKind(dialog, WindowKind::Dialog);
    return open != nullptr ? open->templateName : "";
}

const std::vector<GridDialogRecord>& DialogRecords() {
    return Grid().dialogRecords;
}

// ---- Dropped files and the clipboard -----------------------------------------------------

bool DropFiles(const std::vector<std::string>& paths) {
    GridPlatform& grid = Grid();
    Window* window = Live(grid.mainWindow);
    if (window == nullptr || !window->acceptsFiles) return false;
    // The grid owns the drop and the message carries only its address. Being held by unique_ptr,
    // the drop stays in place when the vector grows, so messages queued earlier keep pointing at
    // theirs.
    grid.drops.push_back(std::make_unique<DroppedFiles>(DroppedFiles{paths}));
    grid.queue.push_back(
        {Message{window, WM_DROPFILES, reinterpret_cast<uintptr_t>(grid.drops.back().get()), 0}, -1});
    return true;
}

size_t OpenDrops() {
    return Grid().drops.size();
}

const std::string& ClipboardPicture() {
    return Grid().clipboardPicture;
}

int ClipboardPictureWrites() {
    return Grid().clipboardPictureWrites;
}

const std::string& ClipboardText() {
    return Grid().clipboard;
}

int ClipboardWrites() {
    return Grid().clipboardWrites;
}
