// The list box control on Qt: a list view that shows the items and selection its record keeps
// (platform/common/list_box.h) and hands the user's keys and clicks to the common rules.
#include <QAbstractListModel>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_glyphs.h"

namespace {

// Rows are counted, not asked of every item: the model shows as many of the record's items as it
// has told the view of, so that the view hears of each change before it reads the new rows.
class ListModel : public QAbstractListModel {
  public:
    ListModel(Window* control, QObject* parent) : QAbstractListModel(parent), control_(control) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_) return {};
        const std::string& item = control_->list.items[static_cast<size_t>(index.row())];
        return GlyphText(item.data(), item.size());
    }
    // The longest item in characters, for the width every row takes.
    size_t Widest() const { return widest_; }
    void Follow() {
        const auto& items = control_->list.items;
        const int size = static_cast<int>(items.size());
        if (size < shown_) {
            beginResetModel();
            shown_ = size;
            widest_ = 0;
            for (const std::string& item : items)
                widest_ = std::max(widest_, item.size());
            endResetModel();
        } else if (size > shown_) {
            for (size_t i = static_cast<size_t>(shown_); i < items.size(); ++i)
                widest_ = std::max(widest_, items[i].size());
            beginInsertRows(QModelIndex(), shown_, size - 1);
            shown_ = size;
            endInsertRows();
        }
    }

  private:
    Window* control_;
    int shown_ = 0;
    size_t widest_ = 0;
};

// Every row as wide as the widest item, so that the rows, all of one size, can be laid out without
// asking each item its size.
class RowDelegate : public QStyledItemDelegate {
  public:
    RowDelegate(const ListModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        const int width =
            option.fontMetrics.horizontalAdvance(QLatin1Char('0')) * static_cast<int>(model_->Widest()) + 8;
        return QSize(std::max(base.width(), width), base.height());
    }

  private:
    const ListModel* model_;
};

uint32_t NavigationKey(int key) {
    switch (key) {
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    default: return 0;
    }
}

class ListBoxView : public QListView {
  public:
    ListBoxView(Window* control, QWidget* parent) : QListView(parent), control_(control) {
        model_ = new ListModel(control, this);
        setModel(model_);
        setItemDelegate(new RowDelegate(model_, this));
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setUniformItemSizes(true);
        setTextElideMode(Qt::ElideNone);
        setFont(FaceFont(FixedFace()));
    }
    ListModel* Model() const { return model_; }
    void ShowSelection() {
        const int selected = control_->list.selection;
        if (selected < 0 || selected >= model_->rowCount(QModelIndex())) {
            selectionModel()->clear();
            return;
        }
        const QModelIndex index = model_->index(selected);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const uint32_t key = NavigationKey(event->key());
        if (key == 0 || event->modifiers() != Qt::NoModifier) {
            // Enter, Esc and the rest are the dialog's.
            event->ignore();
            return;
        }
        const int to = ListBoxKeyTarget(control_->list, key, RowsShown());
        if (to >= 0) Choose(to);
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override {
        setFocus(Qt::MouseFocusReason);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) Choose(index.row());
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (!index.isValid()) return;
        Choose(index.row());
        if (ListBoxNotifies(control_->style)) NotifyDialog(control_, LBN_DBLCLK);
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    // The list's own focus rule would make its first row current on the screen; the record's
    // selection is all it shows.
    void focusInEvent(QFocusEvent* event) override {
        QAbstractScrollArea::focusInEvent(event);
        viewport()->update();
    }
    void keyboardSearch(const QString&) override {}

  private:
    int RowsShown() const {
        const int row = sizeHintForRow(0);
        return row > 0 ? viewport()->height() / row : 1;
    }
    void Choose(int index) {
        if (!ListBoxChoose(&control_->list, index)) return;
        ShowSelection();
        if (ListBoxNotifies(control_->style)) NotifyDialog(control_, LBN_SELCHANGE);
    }

    Window* control_;
    ListModel* model_ = nullptr;
};

} // namespace

QWidget* MakeListBox(Window* control, QWidget* parent) {
    return new ListBoxView(control, parent);
}

void MirrorListBox(Window* control) {
    auto* view = dynamic_cast<ListBoxView*>(control->widget);
    if (view == nullptr) return;
    view->Model()->Follow();
    view->ShowSelection();
}
