// Modal dialogs from their templates on the character grid: controls, routing to the dialog
// procedure, and the dialog manager's defaults.
#include <algorithm>

#include "platform/grid/grid_backend.h"

namespace {

// Runs a modal dialog from start to finish inside one DialogBoxParamA call: it builds the controls
// from the template, sends WM_INITDIALOG, lets the script act as the user, sends Cancel and
// finally removes the windows. Clicks and notifications reach the dialog procedure through
// SendToDialog. EndDialog only sets the ended flag and the result, which the routing checks before
// sending more and DialogBoxParamA reads once the script is done.
constexpr uint32_t kButtonTypeMask = 0x000F;

// The low four bits of the style name one button type, a value to compare whole and not a set of
// flags. They mean this for buttons only, so the callers test IsButton first.
uint32_t ButtonType(const Window* control) {
    return control->control->style & kButtonTypeMask;
}

bool IsButton(const Window* control) {
    return control->control->controlClass == ControlClass::Button;
}

} // namespace

// ---- Routing ----------------------------------------------------------------------------------

Window* ControlOf(Window* dialog, int controlId) {
    dialog = LiveOfKind(dialog, WindowKind::Dialog);
    if (dialog == nullptr) return nullptr;
    // Controls are searched in template order, so of two with the same id the first is found.
    for (Window* control : dialog->controls)
        if (control->control->id == controlId) return control;
    return nullptr;
}

Window* OpenDialog(Window* dialog) {
    dialog = LiveOfKind(dialog, WindowKind::Dialog);
    // An ended dialog still counts as live until DialogBoxParamA removes it, so the flag needs its
    // own test.
    return dialog != nullptr && !dialog->ended ? dialog : nullptr;
}

bool IsPushButton(const Window* control) {
    return IsButton(control) &&
           (ButtonType(control) == BS_PUSHBUTTON || ButtonType(control) == BS_DEFPUSHBUTTON);
}

bool IsAutoRadio(const Window* control) {
    return IsButton(control) && ButtonType(control) == BS_AUTORADIOBUTTON;
}

bool IsDefaultPushButton(const Window* control) {
    return IsButton(control) && ButtonType(control) == BS_DEFPUSHBUTTON;
}

intptr_t SendToDialog(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const intptr_t handled = dialog->dialogProc(dialog, message, wParam, lParam);
    // The dialog manager's default for the close box: the Cancel command.
    if (handled == 0 && message == WM_CLOSE && !dialog->ended) {
        // May be null when the template has no Cancel button; the command is sent all the same,
        // and its result replaces that of WM_CLOSE.
        Window* cancel = ControlOf(dialog, kIdCancel);
        return dialog->dialogProc(dialog, WM_COMMAND, kIdCancel, reinterpret_cast<intptr_t>(cancel));
    }
    return handled;
}

void Notify(Window* control, uint32_t code) {
    Window* dialog = control->parent;
    if (dialog->ended) return;
    // Code 1 from control 5 gives 0x00010005. The mask keeps a negative id, such as -1, from
    // spilling into the code's half.
    const uintptr_t wParam = (static_cast<uintptr_t>(code) << 16) | (control->control->id & 0xFFFF);
    SendToDialog(dialog, WM_COMMAND, wParam, reinterpret_cast<intptr_t>(control));
}

void SendButtonCommand(Window* dialog, int commandId) {
    if (dialog->ended) return;
    Window* button = ControlOf(dialog, commandId);
    SendToDialog(dialog, WM_COMMAND, static_cast<uintptr_t>(commandId & 0xFFFF) | (BN_CLICKED << 16),
                 reinterpret_cast<intptr_t>(button));
}

bool IsListBox(const Window* control) {
    return control->control->controlClass == ControlClass::ListBox;
}

int ListRowsShown(const Window* list) {
    // A height of 60 units gives (60 - 4) / 8 = 7 rows; a height of 10 gives 0, which is raised to
    // 1 below.
    const int rows = (list->control->height - 4) / 8;
    return rows > 1 ? rows : 1;
}

void ChooseListItem(Window* list, int index) {
    list->parent->focusId = list->control->id;
    // The selection changes before the dialog hears of it, so a handler that asks for the
    // selection finds the new one. Choosing the item already selected moves the focus but sends
    // nothing.
    if (ListBoxChoose(&list->list, index) && ListBoxNotifies(list->control->style))
        Notify(list, LBN_SELCHANGE);
}

// ---- Dialogs ----------------------------------------------------------------------------------

intptr_t DialogBoxParamA(InstanceHandle instance, const char* templateName, Window* owner,
                         DialogProc dialogProc, intptr_t initValue) {
    if (GridCallFails("DialogBoxParamA")) return -1;
    const DialogTemplate* source = FindDialogTemplate(instance, templateName);
    // Nothing has been created yet, so these failures leave neither windows nor a record.
    if (source == nullptr || dialogProc == nullptr) return -1;

    Window* dialog = NewWindow(WindowKind::Dialog);
    dialog->dialogProc = dialogProc;
    dialog->templateName = templateName;
    dialog->text = source->caption != nullptr ? source->caption : "";
    dialog->owner = owner;
    int group = 0;
    Window* firstTabStop = nullptr;
    for (size_t i = 0; i < source->controlCount; ++i) {
        Window* control = NewWindow(WindowKind::Control);
        control->parent = dialog;
        // Points into the template rather than at a copy, so the template must outlast the dialog.
        control->control = &source->controls[i];
        control->text = control->control->text != nullptr ? control->control->text : "";
        // A control with WS_GROUP opens a new group, except the first, which is in group 0 anyway:
        // with the style on the first and third of four controls, the groups are 0, 0, 1, 1.
        if (i > 0 && (control->control->style & WS_GROUP) != 0) ++group;
        control->group = group;
        if (firstTabStop == nullptr && (control->control->style & WS_TABSTOP) != 0) firstTabStop = control;
        dialog->controls.push_back(control);
    }

    GridDialogRecord record{templateName, dialog->text, owner, initValue, 0, false};
    // TRUE from WM_INITDIALOG gives the focus to the control offered with it, the first tab stop.
    if (dialogProc(dialog, WM_INITDIALOG, reinterpret_cast<uintptr_t>(firstTabStop), initValue) != 0 &&
        firstTabStop != nullptr)
        dialog->focusId = firstTabStop->control->id;

    // A copy, so that the script may set another one for a dialog it opens without replacing the
    // function that is running.
    DialogScript script = Grid().dialogScript;
    if (!dialog->ended && script) script(dialog);
    // The user's last resort is Esc; a dialog that ignores that too is closed by the grid.
    SendButtonCommand(dialog, kIdCancel);
    if (!dialog->ended) {
        // Marks a dialog that neither its script nor the Cancel command brought to an end.
        record.forced = true;
        dialog->ended = true;
        dialog->endValue = 0;
    }
    // Must be read before the windows are erased below, which frees the dialog itself.
    record.result = dialog->endValue;
    // A dialog's windows go once it has ended, so that long runs of dialogs do not pile up.
    auto& windows = Grid().windows;
    // Controls are found by their parent, so they go together with the dialog; pointers to any of
    // them held by a script or procedure are dead from here on.
    std::erase_if(windows, [dialog](const std::unique_ptr<Window>& window) {
        return window.get() == dialog || window->parent == dialog;
    });
    // Added when a dialog finishes, so one opened from within another is recorded before the outer
    // one.
    Grid().dialogRecords.push_back(record);
    return record.result;
}

bool EndDialog(Window* dialog, intptr_t result) {
    if (GridCallFails("EndDialog")) return false;
    dialog = LiveOfKind(dialog, WindowKind::Dialog);
    if (dialog == nullptr) return false;
    // Only marks the dialog: its window and controls stay usable while the procedure that called
    // this returns. A later call before the removal overwrites the result.
    dialog->ended = true;
    dialog->endValue = result;
    return true;
}

Window* GetDlgItem(Window* dialog, int controlId) {
    if (GridCallFails("GetDlgItem")) return nullptr;
    return ControlOf(dialog, controlId);
}

bool CheckRadioButton(Window* dialog, int firstId, int lastId, int checkId) {
    if (GridCallFails("CheckRadioButton")) return false;
    dialog = LiveOfKind(dialog, WindowKind::Dialog);
    // All checks come before the first change, so a refused call leaves the buttons as they were.
    if (dialog == nullptr || checkId < firstId || checkId > lastId || ControlOf(dialog, checkId) == nullptr)
        return false;
    for (Window* control : dialog->controls) {
        const int id = control->control->id;
        // With ids 10 to 12 and checkId 11, button 11 is checked and 10 and 12 are cleared;
        // controls outside the range keep their state.
        if (id >= firstId && id <= lastId) control->checked = id == checkId;
    }
    return true;
}

uint32_t IsDlgButtonChecked(Window* dialog, int buttonId) {
    Window* button = ControlOf(dialog, buttonId);
    return button != nullptr && button->checked ? 1 : 0;
}

uintptr_t SetTimer(Window* dialog, uintptr_t id, uint32_t) {
    if (GridCallFails("SetTimer")) return 0;
    dialog = OpenDialog(dialog);
    if (dialog == nullptr) return 0;
    // Setting a timer again under the same id adds no second entry, so one KillTimer is enough to
    // remove it.
    if (std::find(dialog->timers.begin(), dialog->timers.end(), id) == dialog->timers.end())
        dialog->timers.push_back(id);
    return id;
}

bool KillTimer(Window* dialog, uintptr_t id) {
    // Unlike SetTimer, this accepts a dialog that has already ended, so a procedure may end its
    // dialog first and stop its timers afterwards.
    dialog = LiveOfKind(dialog, WindowKind::Dialog);
    if (dialog == nullptr) return false;
    const auto found = std::find(dialog->timers.begin(), dialog->timers.end(), id);
    if (found == dialog->timers.end()) return false;
    dialog->timers.erase(found);
    return true;
}
