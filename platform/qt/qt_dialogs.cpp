// Modal dialogs built from dialog templates, and the operations on their controls.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QValidator>

#include "platform/qt/qt_backend.h"

namespace {

// The command ids a dialog's keys and close box stand for.
constexpr int kOk = 1;
constexpr int kCancel = 2;
// The low four bits of a button's style hold one type number, not separate flags, so the masked
// value is compared whole. Testing bits would confuse 0x0003 with 0x0002, which share a bit.
constexpr uint32_t kButtonTypeMask = 0x000F;
constexpr uint32_t kCheckBox = 0x0002;
constexpr uint32_t kAutoCheckBox = 0x0003;
constexpr uint32_t kRadioButton = 0x0004;

// DejaVu Sans from fonts-dejavu-core stands in for every dialog face ("MS Sans Serif" among them),
// at the template's point size on a 96 dpi screen.
constexpr const char* kDialogFamily = "DejaVu Sans";

// Sends a click or a key as WM_COMMAND with the id in the low 16 bits and nothing above them;
// NotifyDialog is the variant that adds a notification code. Once EndDialog has set ended, further
// commands are dropped, so the procedure hears no second OK or Cancel while the dialog closes.
void SendDialogCommand(Window* dialog, int commandId, Window* control) {
    if (dialog == nullptr || !dialog->alive || dialog->ended || dialog->dialogProc == nullptr) return;
    dialog->dialogProc(dialog, WM_COMMAND, static_cast<uint32_t>(commandId & 0xFFFF),
                       reinterpret_cast<intptr_t>(control));
}

// Enter presses the default button (QDialog does that); Esc and the close box come here as Cancel.
// The dialog closes only through EndDialog.
class TemplateDialog : public QDialog {
  public:
    TemplateDialog(Window* window, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
          window_(window) {}
    // The base class is deliberately not called: QDialog::reject would close the window at once,
    // while here the dialog procedure decides and may leave it open. The control argument is null
    // because no control sent this command.
    void reject() override { SendDialogCommand(window_, kCancel, nullptr); }
    void accept() override { SendDialogCommand(window_, kOk, nullptr); }

  private:
    Window* window_;
};

// A field that never scrolls sideways: it takes no more text than it shows.
class TemplateEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
    // Measured afresh at each validation, because BuildControls sets the field's geometry only
    // after MakeControl has attached the validator. Contents 100 pixels wide leave room for 100 -
    // 4 - 1 = 95 pixels of text.
    int TextRoom() const {
        QStyleOptionFrame option;
        initStyleOption(&option);
        QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        contents = contents.marginsRemoved(textMargins());
        // QLineEdit keeps two pixels on each side and scrolls once the cursor reaches the edge.
        return contents.width() - 2 * 2 - 1;
    }
};

class FieldValidator : public QValidator {
  public:
    FieldValidator(TemplateEdit* edit, bool uppercase, bool fitWidth)
        : QValidator(edit), edit_(edit), uppercase_(uppercase), fitWidth_(fitWidth) {}
    // Upper case is applied before measuring, since capitals are usually wider and the text must
    // fit as it will be shown. Invalid makes QLineEdit refuse the typed change; Intermediate is
    // never returned, so a partly filled field counts as acceptable.
    State validate(QString& input, int&) const override {
        if (uppercase_) input = input.toUpper();
        if (fitWidth_ && edit_->fontMetrics().horizontalAdvance(input) > edit_->TextRoom()) return Invalid;
        return Acceptable;
    }

  private:
    // Also passed to QValidator as its parent, so the field owns the validator and this pointer
    // does not outlive the field.
    TemplateEdit* edit_;
    bool uppercase_;
    bool fitWidth_;
};

// Multiplies in 64 bits, then divides with halves rounded away from zero; the denominator must be
// positive. For 8 * 96 / 72 the product is 768, adding 36 gives 804, and the division yields 11. A
// negative product subtracts the half instead, because C++ division truncates toward zero.
int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

struct BaseUnits {
    int x;
    int y;
};

// The dialog base units of a font: the average width of the 52 letters, rounded, and the height.
BaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average width, so adding 1 and halving rounds it. A total of
    // 390 pixels gives 15, then 16 / 2 = 8 for a true average of 7.5.
    return BaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

QFont DialogFont(const DialogTemplate& dialogTemplate) {
    QFont font(QString::fromLatin1(kDialogFamily));
    const int points = dialogTemplate.fontPoints > 0 ? dialogTemplate.fontPoints : 8;
    // The size is set in pixels so that it does not follow the real screen's resolution; the base
    // units, and with them the whole layout, are measured from this font.
    font.setPixelSize(MulDiv(points, 96, 72));
    return font;
}

// Controls are kept in template order, so when an id is repeated the first control with it is
// found. A null, discarded or non-dialog window gives null.
Window* FindControl(Window* dialog, int controlId) {
    if (dialog == nullptr || !dialog->alive || dialog->kind != WindowKind::Dialog) return nullptr;
    for (Window* control : dialog->controls)
        if (control->controlId == controlId) return control;
    return nullptr;
}

// Creates the Qt widget for one template item as a child of the dialog's QDialog, which therefore
// owns it. The caller's group pointer carries the current radio group from one item to the next;
// it is filled in at the first radio button and reset by BuildControls at WS_GROUP.
QWidget* MakeControl(Window* dialog, Window* control, const DialogControlTemplate& item,
                     QButtonGroup** group) {
    const QString text = QString::fromUtf8(item.text != nullptr ? item.text : "");
    QWidget* parent = dialog->dialog;
    switch (item.controlClass) {
    case ControlClass::Edit: {
        // The initial text goes in through the constructor, before the validator and the
        // textChanged connection exist, so it raises no EN_CHANGE while the control's widget is
        // still unset.
        auto* edit = new TemplateEdit(text, parent);
        edit->setFrame((item.style & WS_BORDER) != 0 || (item.exStyle & WS_EX_CLIENTEDGE) != 0);
        const bool uppercase = (item.style & ES_UPPERCASE) != 0;
        const bool fitWidth = (item.style & ES_AUTOHSCROLL) == 0;
        if (uppercase || fitWidth) edit->setValidator(new FieldValidator(edit, uppercase, fitWidth));
        // Typed or set, every change is told, as the platform's fields tell it.
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [control]() { NotifyDialog(control, EN_CHANGE); });
        return edit;
    }
    case ControlClass::Static: {
        auto* label = new QLabel(text, parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlClass::ListBox: return MakeListBox(control, parent);
    case ControlClass::Button: break;
    }
    const uint32_t type = item.style & kButtonTypeMask;
    if (type == BS_GROUPBOX) return new QGroupBox(text, parent);
    QAbstractButton* button = nullptr;
    if (type == BS_AUTORADIOBUTTON || type == kRadioButton) {
        auto* radio = new QRadioButton(text, parent);
        // By default Qt makes all radio buttons under one parent exclusive, which would ignore the
        // template's groups. Exclusion is left to the QButtonGroup, which CheckRadioButton can
        // suspend.
        radio->setAutoExclusive(false);
        // The radio buttons of one group exclude each other.
        if (*group == nullptr) {
            *group = new QButtonGroup(parent);
            dialog->radioGroups.push_back(*group);
        }
        (*group)->addButton(radio);
        button = radio;
    } else if (type == kCheckBox || type == kAutoCheckBox) {
        button = new QCheckBox(text, parent);
    } else {
        auto* push = new QPushButton(text, parent);
        // An auto-default button becomes the default while it has the focus, so Enter presses the
        // focused push button; the one marked below answers when the focus is on another kind of
        // control.
        push->setAutoDefault(true);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        button = push;
    }
    const int id = item.id;
    // The clicked signal comes from a click and not from setChecked, so CheckRadioButton changes
    // states without sending commands to the procedure.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [dialog, control, id]() { SendDialogCommand(dialog, id, control); });
    return button;
}

void BuildControls(Window* dialog, const DialogTemplate& dialogTemplate, BaseUnits units) {
    QButtonGroup* group = nullptr;
    QWidget* previousStop = nullptr;
    for (size_t i = 0; i < dialogTemplate.controlCount; ++i) {
        const DialogControlTemplate& item = dialogTemplate.controls[i];
        // A group runs from a control with WS_GROUP to the next one.
        if ((item.style & WS_GROUP) != 0) group = nullptr;
        // The record is made before its widget because the widget's signal handlers capture the
        // pointer to it.
        Window* control = NewWindow(WindowKind::Control);
        control->parent = dialog;
        control->controlId = item.id;
        control->controlClass = item.controlClass;
        control->style = item.style;
        QWidget* widget = MakeControl(dialog, control, item, &group);
        control->widget = widget;
        widget->setObjectName(QString::number(item.id));
        // Horizontal template units are quarters of the base width, vertical ones eighths of the
        // base height. With a base width of 7, a control 50 units wide gets 350 / 4 = 87.5,
        // rounded to 88 pixels.
        widget->setGeometry(MulDiv(item.x, units.x, 4), MulDiv(item.y, units.y, 8),
                            MulDiv(item.width, units.x, 4), MulDiv(item.height, units.y, 8));
        const bool takesFocus =
            item.controlClass == ControlClass::Edit || item.controlClass == ControlClass::ListBox ||
            (item.controlClass == ControlClass::Button && (item.style & kButtonTypeMask) != BS_GROUPBOX);
        if (!takesFocus) {
            widget->setFocusPolicy(Qt::NoFocus);
        } else if ((item.style & WS_TABSTOP) != 0) {
            widget->setFocusPolicy(Qt::StrongFocus);
            // Tab walks the tab stops in template order.
            if (previousStop != nullptr) QWidget::setTabOrder(previousStop, widget);
            previousStop = widget;
        } else {
            widget->setFocusPolicy(Qt::ClickFocus);
        }
        dialog->controls.push_back(control);
    }
}

// The style alone is not enough: a label or group box may carry WS_TABSTOP, yet BuildControls gave
// it NoFocus.
Window* FirstTabStop(Window* dialog) {
    for (Window* control : dialog->controls)
        if ((control->style & WS_TABSTOP) != 0 && control->widget->focusPolicy() != Qt::NoFocus)
            return control;
    return nullptr;
}

void FocusControl(Window* control) {
    control->widget->setFocus(Qt::TabFocusReason);
    // The dialog manager selects the whole text of a field it gives the focus to.
    if (auto* edit = qobject_cast<QLineEdit*>(control->widget)) edit->selectAll();
}

// The order matters. The alive flags fall first, so signals raised while widgets are destroyed
// reach no procedure. Deleting the QDialog then destroys its child widgets, button groups and
// timers, and only after that are the records forgotten that their handlers point to.
void DiscardDialog(Window* dialog) {
    dialog->alive = false;
    for (Window* control : dialog->controls)
        control->alive = false;
    delete dialog->dialog;
    dialog->dialog = nullptr;
    dialog->timers.clear();
    for (Window* control : dialog->controls)
        ForgetWindow(control);
    dialog->controls.clear();
    ForgetWindow(dialog);
}

} // namespace

// Packs the notification code above the control id: code 2 from control 100 gives 2 * 65536 + 100
// = 131172.
void NotifyDialog(Window* control, uint32_t code) {
    Window* dialog = control->parent;
    if (dialog == nullptr || !dialog->alive || dialog->ended || dialog->dialogProc == nullptr) return;
    const uintptr_t wParam =
        (static_cast<uintptr_t>(code) << 16) | static_cast<uint32_t>(control->controlId & 0xFFFF);
    dialog->dialogProc(dialog, WM_COMMAND, wParam, reinterpret_cast<intptr_t>(control));
}

intptr_t DialogBoxParamA(InstanceHandle instance, const char* templateName, Window* owner,
                         DialogProc dialogProc, intptr_t initValue) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(instance, templateName);
    if (dialogTemplate == nullptr || dialogProc == nullptr || qApp == nullptr) return -1;

    Window* dialog = NewWindow(WindowKind::Dialog);
    dialog->dialogProc = dialogProc;
    auto* qdialog = new TemplateDialog(dialog, OwnerWidget(owner));
    dialog->dialog = qdialog;
    qdialog->setModal(true);
    qdialog->setWindowTitle(
        QString::fromUtf8(dialogTemplate->caption != nullptr ? dialogTemplate->caption : ""));
    const QFont font = DialogFont(*dialogTemplate);
    qdialog->setFont(font);
    const BaseUnits units = BaseUnitsOf(font);
    qdialog->setFixedSize(MulDiv(dialogTemplate->width, units.x, 4),
                          MulDiv(dialogTemplate->height, units.y, 8));
    BuildControls(dialog, *dialogTemplate, units);
    // The template places the dialog 16, 16 dialog units from the owner's client area.
    qdialog->move(ClientOrigin(owner) + QPoint(MulDiv(16, units.x, 4), MulDiv(16, units.y, 8)));

    Window* focus = FirstTabStop(dialog);
    // A nonzero answer asks for the focus to go to the first tab stop; zero leaves the focus as
    // the procedure set it.
    if (dialogProc(dialog, WM_INITDIALOG, reinterpret_cast<uintptr_t>(focus), initValue) != 0 &&
        focus != nullptr)
        FocusControl(focus);
    // The procedure may already have called EndDialog during WM_INITDIALOG; the event loop is then
    // never entered. The running flag tells EndDialog whether there is a loop to stop.
    if (!dialog->ended) {
        dialog->running = true;
        qdialog->exec();
        dialog->running = false;
    }
    // Read before DiscardDialog, which gives up the record holding it.
    const intptr_t result = dialog->result;
    DiscardDialog(dialog);
    ReactivateOwner(owner);
    return result;
}

// Only records the result and stops the loop; DialogBoxParamA destroys the dialog after exec
// returns, so the procedure can still use its controls after this call. A repeated call before
// then replaces the result.
bool EndDialog(Window* dialog, intptr_t result) {
    if (dialog == nullptr || !dialog->alive || dialog->kind != WindowKind::Dialog) return false;
    dialog->result = result;
    dialog->ended = true;
    if (dialog->running) dialog->dialog->done(0);
    return true;
}

Window* GetDlgItem(Window* dialog, int controlId) {
    return FindControl(dialog, controlId);
}

// Checks one button and clears the other checkable ones in the inclusive id range: 10 to 12 with
// 11 sets 11 and clears 10 and 12. The result is true only if checkId names a checkable button
// within the range.
bool CheckRadioButton(Window* dialog, int firstId, int lastId, int checkId) {
    if (dialog == nullptr || !dialog->alive || dialog->kind != WindowKind::Dialog) return false;
    // An exclusive group refuses to uncheck its checked button; the states are set one by one.
    for (QButtonGroup* group : dialog->radioGroups)
        group->setExclusive(false);
    bool found = false;
    for (Window* control : dialog->controls) {
        if (control->controlId < firstId || control->controlId > lastId) continue;
        auto* button = qobject_cast<QAbstractButton*>(control->widget);
        if (button == nullptr || !button->isCheckable()) continue;
        button->setChecked(control->controlId == checkId);
        found = found || control->controlId == checkId;
    }
    for (QButtonGroup* group : dialog->radioGroups)
        group->setExclusive(true);
    return found;
}

uint32_t IsDlgButtonChecked(Window* dialog, int buttonId) {
    const Window* control = FindControl(dialog, buttonId);
    if (control == nullptr) return 0;
    const auto* button = qobject_cast<const QAbstractButton*>(control->widget);
    return button != nullptr && button->isChecked() ? 1 : 0;
}

// Timer ids are separate for each dialog. An id already in use keeps its QTimer and restarts with
// the new interval, so it does not fire twice per period.
uintptr_t SetTimer(Window* dialog, uintptr_t id, uint32_t elapse) {
    if (dialog == nullptr || !dialog->alive || dialog->kind != WindowKind::Dialog || dialog->ended) return 0;
    QTimer* timer = nullptr;
    for (const auto& [timerId, existing] : dialog->timers)
        if (timerId == id) timer = existing;
    if (timer == nullptr) {
        timer = new QTimer(dialog->dialog);
        dialog->timers.emplace_back(id, timer);
        QObject::connect(timer, &QTimer::timeout, timer, [dialog, id]() {
            // Timers keep running until DiscardDialog, so a timeout may still arrive after
            // EndDialog and must not reach the procedure.
            if (dialog->alive && !dialog->ended && dialog->dialogProc != nullptr)
                dialog->dialogProc(dialog, WM_TIMER, id, 0);
        });
    }
    timer->start(static_cast<int>(elapse));
    return id;
}

bool KillTimer(Window* dialog, uintptr_t id) {
    if (dialog == nullptr || !dialog->alive || dialog->kind != WindowKind::Dialog) return false;
    for (auto it = dialog->timers.begin(); it != dialog->timers.end(); ++it)
        if (it->first == id) {
            // Not deleted here: KillTimer is mostly called from the timer's own timeout.
            it->second->stop();
            it->second->deleteLater();
            // The entry goes at once, although the QTimer lives on until the event loop deletes
            // it, so a SetTimer with the same id right afterwards creates a new timer. Erasing
            // invalidates the iterator, hence the immediate return.
            dialog->timers.erase(it);
            return true;
        }
    return false;
}
