// The list box control and the edit field's change notices in the real window offscreen: real key
// presses and clicks on Qt's widgets, and what the dialog procedure hears.
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include "platform/qt/testing/qt_test_hooks.h"
#include "platform/resource_types.h"
#include "tests/qt/platform_fixture.h"
#include "tests/qt/window_harness.h"

namespace {

// The id does two jobs: dialog messages address the control by it, and the Qt widget is found by
// it, since the tests look up children whose object name is the number as text, such as "4003" for
// the list.
constexpr int kField = 4002;
constexpr int kList = 4003;

constexpr uint32_t kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// clang-format off
constexpr DialogControlTemplate kControls[] = {
    { kField, ControlClass::Edit,    "",       7,   7, 200, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,           WS_EX_CLIENTEDGE },
    { kList,  ControlClass::ListBox, "",       7,  26, 200, 90, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, WS_EX_CLIENTEDGE },
    { 1,      ControlClass::Button,  "OK",     7, 122,  50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP,                  WS_EX_CLIENTEDGE },
    { 2,      ControlClass::Button,  "Cancel",60, 122,  50, 14, BS_PUSHBUTTON | WS_TABSTOP,                     WS_EX_CLIENTEDGE },
};
// The name here is in capitals while RunListDialog asks for "ListDialog", so the tests count on a
// lookup that ignores case. The trailing 4 must match the number of entries in kControls.
constexpr DialogTemplate kDialogs[] = {
    { "LISTDIALOG", "List", kDialogStyle, WS_EX_CLIENTEDGE, 214, 142, 8, "MS Sans Serif", kControls, 4 },
};
// clang-format on
const ModuleResources kModule = {nullptr, 0, nullptr, 0, kDialogs, 1};

struct Heard {
    int id;
    uint32_t code;
    int selection; // the list's, as LB_GETCURSEL gave it then
};

// Shared between the dialog procedure, which has no other way to reach a test's data, and the test
// bodies. RunListDialog resets it for each run, and it keeps its contents after the dialog ends so
// the checks can read them.
struct ListLog {
    std::vector<std::string> items;
    std::vector<Heard> heard;
    // Set on WM_INITDIALOG. The test actions receive only the QWidget, so they send their control
    // messages through this.
    Window* dialog = nullptr;
} listLog;

// Fills the list from listLog when the dialog starts, then records every WM_COMMAND before acting
// on it, so the command that closes the dialog is in the log too.
intptr_t ListDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    if (message == WM_INITDIALOG) {
        listLog.dialog = dialog;
        for (const std::string& item : listLog.items)
            SendDlgItemMessageA(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(item.c_str()));
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    // Read while the notice is being handled, not afterwards, which lets a test prove that the
    // selection had moved before the dialog was told.
    const int selection = int(SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0));
    listLog.heard.push_back({int(LowWord(wParam)), HighWord(wParam), selection});
    // The offset keeps OK apart from Cancel: OK on row 0 ends with 100, Cancel with 0.
    if (LowWord(wParam) == 1) EndDialog(dialog, 100 + selection);
    if (LowWord(wParam) == 2) EndDialog(dialog, 0);
    return 1;
}

using QtListBoxTest = PlatformWindowTest;

// Runs one dialog from start to end and returns the value given to EndDialog. The act callback
// drives the open dialog and has to close it, by Enter or Escape, because DialogBoxParamA returns
// only once the dialog has ended.
intptr_t RunListDialog(Window* owner, AcceleratorTable* accelerators, std::vector<std::string> items,
                       std::function<void(QWidget*)> act) {
    listLog = ListLog{};
    listLog.items = std::move(items);
    intptr_t result = 0;
    RunLoop(owner, accelerators, {[&] {
                // Must come before DialogBoxParamA, which blocks; a call placed after it would
                // find no dialog left to act on.
                WhenModal(act);
                result = DialogBoxParamA(&kModule, "ListDialog", owner, ListDialogProc, 0);
            }});
    return result;
}

QListView* ListOf(QWidget* dialog) {
    return dialog->findChild<QListView*>(QString::number(kList));
}

// The point is in the viewport's coordinates, so clicks using it must go to list->viewport() and
// not to the list itself.
QPoint RowCentre(QListView* list, int row) {
    return list->visualRect(list->model()->index(row, 0)).center();
}

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back("row " + std::to_string(i));
    return items;
}

} // namespace

TEST_F(QtListBoxTest, TheListShowsItsItemsInTheFixedFontAndKeysMoveItsSelection) {
    std::vector<std::string> shown;
    std::vector<int> selections;
    QString family;
    const intptr_t result = RunListDialog(window, accelerators, Numbered(40), [&](QWidget* dialog) {
        QListView* list = ListOf(dialog);
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->model()->rowCount(); ++row)
            shown.push_back(list->model()->index(row, 0).data().toString().toStdString());
        family = list->font().family();
        list->setFocus();
        // Records the selection after each key, so selections[i] lines up with the i-th notice in
        // listLog.heard.
        const auto press = [&](Qt::Key key) {
            QTest::keyClick(list, key);
            selections.push_back(int(SendDlgItemMessageA(listLog.dialog, kList, LB_GETCURSEL, 0, 0)));
        };
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_Up);
        press(Qt::Key_End);
        press(Qt::Key_Home);
        press(Qt::Key_PageDown);
        press(Qt::Key_Return);
    });
    // Order counts as well as content: a sorted list would put "row 10" before "row 2", and the
    // template does not ask for LBS_SORT.
    EXPECT_EQ(shown, Numbered(40));
    EXPECT_EQ(family, QtFixedFont().family());
    ASSERT_EQ(selections.size(), 7u);
    // Nothing is selected at first, so Down gives 0, Down 1, Up 0, End 39 (the last of 40) and
    // Home 0.
    EXPECT_EQ(std::vector<int>(selections.begin(), selections.begin() + 5),
              (std::vector<int>{0, 1, 0, 39, 0}));
    // A page is the rows the list shows, less one: more than one row, fewer than all.
    EXPECT_GT(selections[5], 1);
    EXPECT_LT(selections[5], 39);
    EXPECT_EQ(result, 100 + selections[5]) << "Enter in the list is the dialog's OK";
    // Every move told the dialog, with the selection already moved; OK came last.
    ASSERT_EQ(listLog.heard.size(), 7u);
    // The six moving keys come first; the seventh entry is Enter's command, checked by its id
    // alone.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(listLog.heard[i].id, kList);
        EXPECT_EQ(listLog.heard[i].code, LBN_SELCHANGE);
        EXPECT_EQ(listLog.heard[i].selection, selections[i]);
    }
    EXPECT_EQ(listLog.heard[6].id, 1);
}

TEST_F(QtListBoxTest, AClickSelectsADoubleClickChoosesAndSetCurSelTellsNothing) {
    bool selectedOnScreen = false;
    RunListDialog(window, accelerators, Numbered(5), [&](QWidget* dialog) {
        QListView* list = ListOf(dialog);
        ASSERT_NE(list, nullptr);
        // Row 3 is used by no later click, so a notice caused by this message would show up as an
        // extra entry in the expected list.
        SendDlgItemMessageA(listLog.dialog, kList, LB_SETCURSEL, 3, 0);
        selectedOnScreen = list->selectionModel()->isRowSelected(3, QModelIndex());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(list, 1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(list, 2));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(selectedOnScreen);
    // The double-click's first press selects row 2; its double-click event then chooses it.
    std::vector<std::pair<uint32_t, int>> notices;
    // Commands from other controls, such as the one that ends the dialog, are left out.
    for (const Heard& h : listLog.heard)
        if (h.id == kList) notices.emplace_back(h.code, h.selection);
    const std::vector<std::pair<uint32_t, int>> expected = {
        {LBN_SELCHANGE, 1}, {LBN_SELCHANGE, 2}, {LBN_DBLCLK, 2}};
    EXPECT_EQ(notices, expected);
}

TEST_F(QtListBoxTest, ResetContentEmptiesTheListOnTheScreenAndTheFieldTellsEachChange) {
    // No row count can be -1, so a callback that stopped early cannot pass for an emptied list.
    int rowsAfterReset = -1;
    int rowsAfterAdd = -1;
    std::string firstAfterAdd;
    std::vector<Heard> fieldNotices;
    RunListDialog(window, accelerators, Numbered(5), [&](QWidget* dialog) {
        QListView* list = ListOf(dialog);
        ASSERT_NE(list, nullptr);
        SendDlgItemMessageA(listLog.dialog, kList, LB_RESETCONTENT, 0, 0);
        rowsAfterReset = list->model()->rowCount();
        SendDlgItemMessageA(listLog.dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>("again"));
        rowsAfterAdd = list->model()->rowCount();
        firstAfterAdd = list->model()->index(0, 0).data().toString().toStdString();
        auto* field = dialog->findChild<QLineEdit*>(QString::number(kField));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // Drops whatever was heard up to here, leaving only the notices caused by the edits below.
        listLog.heard.clear();
        QTest::keyClicks(field, "ab");
        QTest::keyClick(field, Qt::Key_Backspace);
        SetWindowTextA(GetDlgItem(listLog.dialog, kField), "set");
        // Copied before Escape, whose own command would otherwise be counted among the field's.
        fieldNotices = listLog.heard;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(rowsAfterReset, 0);
    EXPECT_EQ(rowsAfterAdd, 1);
    EXPECT_EQ(firstAfterAdd, "again");
    // One each for "a", "b", Backspace and SetWindowTextA: unlike LB_SETCURSEL on the list,
    // setting the field's text from code does tell the dialog.
    ASSERT_EQ(fieldNotices.size(), 4u);
    for (const Heard& h : fieldNotices) {
        EXPECT_EQ(h.id, kField);
        EXPECT_EQ(h.code, EN_CHANGE);
    }
}
