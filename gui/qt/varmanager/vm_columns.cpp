// The Variables Manager list's header and group box; see vm_columns.h.
#include "gui/qt/varmanager/vm_columns.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>

const char kVmColumnMime[] = "application/x-orvex-varmanage-column";

char vm_column_drag(const QMimeData* m, int* col)
{
    if (!m || !m->hasFormat(kVmColumnMime)) return 0;
    const QByteArray d = m->data(kVmColumnMime);
    if (d.size() < 3 || d[1] != ':') return 0;
    bool ok = false;
    *col = d.mid(2).toInt(&ok);
    return ok ? d[0] : 0;
}

static QMimeData* vm_column_data(char source, int col)
{
    auto* m = new QMimeData;
    m->setData(kVmColumnMime, QByteArray(1, source) + ":" + QByteArray::number(col));
    return m;
}

// ---- the header ----

vm_header::vm_header(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setAcceptDrops(true); }

void vm_header::mousePressEvent(QMouseEvent* e)
{
    pressed_ = e->button() == Qt::LeftButton ? logicalIndexAt(e->position().toPoint()) : -1;
    press_at_ = e->position().toPoint();
    QHeaderView::mousePressEvent(e);
}

void vm_header::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    // A section pulled half a header's height above or below the header leaves it.
    if (pressed_ >= 0 && (e->buttons() & Qt::LeftButton) && (at.y() < -height() / 2 || at.y() > height() * 3 / 2)) {
        const int col = pressed_;
        pressed_ = -1;
        // The header's own move of the section ends where it began, and is
        // no click on the section (which would sort).
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(press_at_), mapToGlobal(QPointF(press_at_)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        {
            const QSignalBlocker quiet(this);
            const int sorted = sortIndicatorSection();
            const Qt::SortOrder order = sortIndicatorOrder();
            QHeaderView::mouseReleaseEvent(&release);
            setSortIndicator(sorted, order);
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(vm_column_data('h', col));
        const int x = sectionViewportPosition(col);
        drag->setPixmap(viewport()->grab(QRect(x, 0, sectionSize(col), height())));
        if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction && dropped_off) dropped_off(col);
        return;
    }
    QHeaderView::mouseMoveEvent(e);
}

void vm_header::mouseReleaseEvent(QMouseEvent* e)
{
    pressed_ = -1;
    QHeaderView::mouseReleaseEvent(e);
}

void vm_header::dragEnterEvent(QDragEnterEvent* e)
{
    int col;
    if (vm_column_drag(e->mimeData(), &col)) e->acceptProposedAction();
}

void vm_header::dragMoveEvent(QDragMoveEvent* e)
{
    int col;
    if (vm_column_drag(e->mimeData(), &col)) e->acceptProposedAction();
}

void vm_header::dropEvent(QDropEvent* e)
{
    // A section dropped back on the header stays where it is (the group
    // box's column, dropped here, gives the grouping up as anywhere else).
    int col;
    if (vm_column_drag(e->mimeData(), &col)) e->acceptProposedAction();
}

// ---- the group box ----

const char* vm_group_box::hint() { return "Drag a column header here to group by that column."; }

vm_group_box::vm_group_box(QWidget* parent) : QFrame(parent)
{
    setObjectName("GroupBox");
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    hint_ = new QLabel(QString::fromUtf8(hint()), this);
    hint_->setEnabled(false);
    // The box never widens the window: its hint is cut where it must be.
    hint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(hint_, 1);
    button_ = new QToolButton(this);
    button_->setObjectName("GroupColumn");
    button_->installEventFilter(this);
    button_->hide();
    row->addWidget(button_, 0, Qt::AlignLeft);
}

void vm_group_box::show_group(int col, const QString& title)
{
    col_ = col;
    button_->setText(title);
    button_->setVisible(col >= 0);
    hint_->setVisible(col < 0);
}

void vm_group_box::dragEnterEvent(QDragEnterEvent* e)
{
    int col;
    if (vm_column_drag(e->mimeData(), &col)) e->acceptProposedAction();
}

void vm_group_box::dropEvent(QDropEvent* e)
{
    int col;
    const char source = vm_column_drag(e->mimeData(), &col);
    if (!source) return;
    e->acceptProposedAction();
    if (source == 'g') own_drop_ = true;
    else if (group_by) group_by(col);
}

bool vm_group_box::eventFilter(QObject* o, QEvent* e)
{
    if (o != button_) return QFrame::eventFilter(o, e);
    if (e->type() == QEvent::MouseButtonPress) {
        press_at_ = static_cast<QMouseEvent*>(e)->position().toPoint();
    } else if (e->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton)) {
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        if ((at - press_at_).manhattanLength() < QApplication::startDragDistance()) return false;
        // The column dragged off the box, wherever it lands but on the box,
        // gives the grouping up.
        auto* drag = new QDrag(this);
        drag->setMimeData(vm_column_data('g', col_));
        drag->setPixmap(button_->grab());
        own_drop_ = false;
        drag->exec(Qt::MoveAction);
        if (!own_drop_ && ungroup) ungroup();
        return true;
    }
    return false;
}
