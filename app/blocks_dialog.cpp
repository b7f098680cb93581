// View > Blocks...: the compressed blocks of the cartridge in a list, found by a scan that runs in
// steps while the dialog is open, and the block chosen gone to or opened as the image.
#include "app/blocks_dialog.h"

#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/block_image.h"
#include "app/navigation.h"
#include "app/page_places.h"
#include "image/block_line.h"
#include "image/blocks.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"

namespace {

constexpr uintptr_t kScanTimer = 1;
// Offsets a tick scans: a few milliseconds of a real cartridge, at most a fraction of a second of one
// built to be slow, so that the dialog answers Cancel between steps.
constexpr uint32_t kScanStep = 1u << 20;
constexpr size_t kFoundPerRun = 256;

// The dialog's own state, for as long as it is open: the scan, the offsets of the listed blocks in
// list order, and the block chosen when it ended.
struct BlocksDialogState {
    BlockScan scan;
    bool scanning = false;
    std::vector<uint32_t> offsets;
    uint32_t chosen = 0;
};
BlocksDialogState state;

void SetNote(Window* dialog, const char* text) {
    if (!SetWindowTextA(GetDlgItem(dialog, IDC_BLOCK_PROGRESS), text)) QuitOnFailure("SetWindowTextA");
}

void NoteProgress(Window* dialog) {
    char text[160];
    const uint32_t size = LogicalSize();
    const uint32_t percent = size == 0 ? 100 : uint32_t(uint64_t(state.scan.next) * 100 / size);
    wsprintfA(text, sizeof text, "Scanning: %.8X of %.8X (%u%%), %u found", state.scan.next, size, percent,
              uint32_t(state.offsets.size()));
    SetNote(dialog, text);
}

void NoteCount(char* text, size_t capacity, const char* lead) {
    const uint32_t count = uint32_t(state.offsets.size());
    wsprintfA(text, capacity, count == 1 ? "%s1 block" : "%s%u blocks", lead, count);
}

// The scan is over: the note says how it ended, Cancel now closes, and no block at all beeps as a
// search that finds nothing does.
void EndScan(Window* dialog, bool cancelled) {
    state.scanning = false;
    KillTimer(dialog, kScanTimer);
    char text[192];
    if (cancelled) {
        char count[48];
        NoteCount(count, sizeof count, "");
        wsprintfA(text, sizeof text, "Scan cancelled at %.8X: %s listed", state.scan.next, count);
    } else if (state.scan.boundReached) {
        wsprintfA(text, sizeof text, "Scan stopped at %.8X, its bound of work reached", state.scan.next);
    } else if (state.offsets.empty()) {
        wsprintfA(text, sizeof text, "No compressed blocks in this image");
    } else {
        NoteCount(text, sizeof text, "");
    }
    SetNote(dialog, text);
    SetWindowTextA(GetDlgItem(dialog, IDCANCEL), "Close");
    if (!cancelled && state.offsets.empty()) MessageBeep(MB_OK);
}

void ListFound(Window* dialog, const BlockCheck* found, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        char line[96];
        FormatBlockLine(found[i], line, sizeof line);
        SendDlgItemMessageA(dialog, IDC_BLOCK_LIST, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(line));
        state.offsets.push_back(found[i].offset);
    }
    // The first block found is chosen, so that Enter has one to go to.
    if (count > 0 && SendDlgItemMessageA(dialog, IDC_BLOCK_LIST, LB_GETCURSEL, 0, 0) == LB_ERR)
        SendDlgItemMessageA(dialog, IDC_BLOCK_LIST, LB_SETCURSEL, 0, 0);
}

// One step of the scan, its reads guarded; a run of it that faulted is begun again from where the
// step began, as the scan of the dump does.
void ScanStep(Window* dialog) {
    const uint32_t size = LogicalSize();
    if (state.scan.boundReached || state.scan.next >= size) {
        EndScan(dialog, false);
        return;
    }
    const uint32_t end = size - state.scan.next > kScanStep ? state.scan.next + kScanStep : size;
    static BlockCheck found[kFoundPerRun];
    for (;;) {
        const BlockScan before = state.scan;
        size_t count = 0;
        const bool ran = RunImageOperation([&] {
            state.scan = before;
            count = ScanBlocksStep(AppImage(), &state.scan, end, found, kFoundPerRun);
        });
        if (!ran) {
            state.scan = before;
            EndScan(dialog, false);
            return;
        }
        ListFound(dialog, found, count);
        // A full run may leave blocks of the step unscanned; anything less has reached its end.
        if (count < kFoundPerRun || state.scan.boundReached || state.scan.next >= end) break;
    }
    if (state.scan.boundReached || state.scan.next >= LogicalSize())
        EndScan(dialog, false);
    else
        NoteProgress(dialog);
}

void Choose(Window* dialog, intptr_t how) {
    const intptr_t index = SendDlgItemMessageA(dialog, IDC_BLOCK_LIST, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR || size_t(index) >= state.offsets.size()) {
        MessageBeep(MB_OK);
        return;
    }
    state.chosen = state.offsets[size_t(index)];
    if (state.scanning) KillTimer(dialog, kScanTimer);
    state.scanning = false;
    EndDialog(dialog, how);
}

} // namespace

intptr_t BlocksDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    switch (message) {
    case WM_INITDIALOG:
        state = BlocksDialogState{};
        state.scan = StartBlockScan(AppImage());
        state.scanning = true;
        // The first step before the dialog shows: a cartridge of a few MiB is listed at once.
        ScanStep(dialog);
        if (state.scanning && SetTimer(dialog, kScanTimer, 0) == 0) QuitOnFailure("SetTimer");
        return 1;
    case WM_TIMER:
        if (wParam == kScanTimer && state.scanning) ScanStep(dialog);
        return 1;
    case WM_COMMAND:
        switch (LowWord(wParam)) {
        case IDOK: Choose(dialog, kBlockGoTo); return 1;
        case IDC_BLOCK_OPEN: Choose(dialog, kBlockOpen); return 1;
        case IDC_BLOCK_LIST:
            if (HighWord(wParam) == LBN_DBLCLK) Choose(dialog, kBlockGoTo);
            return 1;
        case IDCANCEL:
            if (state.scanning)
                EndScan(dialog, true);
            else
                EndDialog(dialog, 0);
            return 1;
        default: return 0;
        }
    default: return 0;
    }
}

uint32_t ChosenBlockOffset() {
    return state.chosen;
}

void GoToOffsetRemembered(Window* window, uint32_t offset) {
    ClampTopOffset();
    const int32_t to = PageShowingRow(static_cast<int32_t>(offset));
    if (to != AppState.topOffset) RememberFollow(AppState.topOffset, to);
    AppState.topOffset = to;
    if (!InvalidateRect(window, true)) QuitOnFailure("InvalidateRect");
}

void RunBlocksDialog(Window* window) {
    const intptr_t how = DialogBoxParamA(AppState.instance, "BlocksDialogBox", window, BlocksDialogProc, 0);
    // The offsets listed are not needed once the dialog has ended.
    std::vector<uint32_t>().swap(state.offsets);
    if (how == -1) QuitOnFailure("DialogBoxParamA");
    if (how != kBlockGoTo && how != kBlockOpen) return;
    GoToOffsetRemembered(window, state.chosen);
    if (how == kBlockOpen) OpenBlock(window, state.chosen);
}
