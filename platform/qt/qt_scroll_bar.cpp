// The main window's vertical scroll bar and the mouse wheel: Qt's bar shows what SetScrollInfo
// says, and what the user does with it or with the wheel goes to the window as messages.
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "platform/qt/qt_backend.h"

namespace {

// Win32's bar holds its range and page; Qt's holds the thumb's first and last position.
bool Scrolls(const ScrollInfo& info) {
    return info.max > info.min &&
           static_cast<int64_t>(info.max) - info.min + 1 > static_cast<int64_t>(info.page);
}

bool BarWanted(const ScrollInfo& info) {
    return Scrolls(info) || (info.mask & SIF_DISABLENOSCROLL) != 0;
}

void ShowScrollInfo(Window* window) {
    ScrollBar* bar = window->scrollBar;
    const ScrollInfo& info = window->scroll;
    const int lastPosition = Scrolls(info) ? info.max - static_cast<int>(info.page) + 1 : info.min;
    bar->setRange(info.min, std::max(info.min, lastPosition));
    bar->setPageStep(std::max(1, static_cast<int>(info.page)));
    bar->setValue(info.pos);
    bar->setEnabled(Scrolls(info));
    LayOutScrollBar(window);
}

uint32_t ScrollCodeOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
    }
}

void PostScroll(Window* window, uint32_t code, int position) {
    if (!window->alive) return;
    const uintptr_t wParam = (static_cast<uintptr_t>(static_cast<uint16_t>(position)) << 16) | code;
    PostToQueue(window, WM_VSCROLL, wParam, 0);
}

intptr_t PointParam(QPoint point) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(point.y())) << 16) |
                                 static_cast<uint16_t>(point.x()));
}

} // namespace

ScrollBar::ScrollBar(Window* window, QWidget* parent) : QScrollBar(Qt::Vertical, parent), window_(window) {
    setFocusPolicy(Qt::NoFocus);
    // Its menu would move the thumb past the window (Scroll Here sets the value directly).
    setContextMenuPolicy(Qt::NoContextMenu);
    setSingleStep(1);
    setVisible(false);
    // The thumb moves only when the window says where the page is: a step or a page is undone here
    // and asked of the window; a drag keeps the thumb under the pointer and tells the window.
    QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        const uint32_t code = ScrollCodeOf(action);
        if (code == SB_ENDSCROLL) return;
        if (code != SB_THUMBTRACK) setSliderPosition(value());
        PostScroll(window_, code, sliderPosition());
    });
    QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        PostScroll(window_, SB_THUMBPOSITION, sliderPosition());
        PostScroll(window_, SB_ENDSCROLL, 0);
    });
}

void ScrollBar::wheelEvent(QWheelEvent* event) {
    PostWheel(window_, event);
    event->accept();
}

uintptr_t MouseKeysHeld(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    uintptr_t keys = 0;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    return keys;
}

// Only the vertical turn counts; finer wheels and touchpads report parts of a notch in the same
// unit, 1/8 of a degree, of which a notch is 120, as WHEEL_DELTA.
void PostWheel(Window* window, const QWheelEvent* event) {
    if (window == nullptr || !window->alive) return;
    const int turn = std::clamp(event->angleDelta().y(), -32768, 32767);
    if (turn == 0) return;
    const uintptr_t wParam = (static_cast<uintptr_t>(static_cast<uint16_t>(turn)) << 16) |
                             MouseKeysHeld(event->modifiers(), event->buttons());
    PostToQueue(window, WM_MOUSEWHEEL, wParam, PointParam(event->globalPosition().toPoint()));
}

// At the right edge, as wide as the style draws a bar, but never left of the leftmost x allowed;
// without room for a pixel it stays hidden.
void LayOutScrollBar(Window* window) {
    if (!IsMainWindow(window) || window->scrollBar == nullptr) return;
    ScrollBar* bar = window->scrollBar;
    const int width = window->canvas->width();
    const int extent = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    const int left = std::max(window->scrollLeftmost, width - extent);
    if (left >= width || !BarWanted(window->scroll)) {
        bar->setVisible(false);
        return;
    }
    bar->setGeometry(left, 0, width - left, window->canvas->height());
    bar->setVisible(true);
    bar->raise();
}

void PlaceScrollBar(Window* window, int32_t leftmost) {
    if (!IsMainWindow(window)) return;
    if (window->scrollBar == nullptr) window->scrollBar = new ScrollBar(window, window->canvas);
    window->scrollLeftmost = leftmost;
    LayOutScrollBar(window);
}

int SetScrollInfo(Window* window, int bar, const ScrollInfo* info, bool) {
    if (!IsMainWindow(window) || bar != SB_VERT || info == nullptr || window->scrollBar == nullptr) return 0;
    ScrollInfo& held = window->scroll;
    if (info->mask & SIF_RANGE) {
        held.min = info->min;
        held.max = std::max(info->min, info->max);
    }
    if (info->mask & SIF_PAGE) held.page = info->page;
    if (info->mask & SIF_POS) held.pos = info->pos;
    held.mask = info->mask & SIF_DISABLENOSCROLL;
    const int lastPosition = Scrolls(held) ? held.max - static_cast<int>(held.page) + 1 : held.min;
    held.pos = std::clamp(held.pos, held.min, std::max(held.min, lastPosition));
    ShowScrollInfo(window);
    return held.pos;
}
