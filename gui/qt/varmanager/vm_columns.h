// The Variables Manager list's columns by dragging: a header whose sections
// can be dragged off it (onto the group box above the list to group the list
// by that column, anywhere else to take a removable column off the list),
// and the group box, which names the column the list is grouped by and
// gives the grouping up when that name is dragged off it.
#pragma once

#include <QFrame>
#include <QHeaderView>
#include <QPoint>
#include <functional>

class QLabel;
class QToolButton;

// The drag's data: "h" (a header section) or "g" (the group box's column),
// a colon and the column.
extern const char kVmColumnMime[];

class vm_header : public QHeaderView {
public:
    explicit vm_header(QWidget* parent = nullptr);
    // A section dragged off the header was dropped where nothing took it.
    std::function<void(int col)> dropped_off;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    int pressed_ = -1;  // the section the left button went down on
    QPoint press_at_;
};

class vm_group_box : public QFrame {
public:
    explicit vm_group_box(QWidget* parent = nullptr);
    // The column grouped by (its title on a button), or -1: the hint.
    void show_group(int col, const QString& title);
    int group() const;
    // A column was dropped on the box / the box's column was dragged off it.
    std::function<void(int col)> group_by;
    std::function<void()> ungroup;
    // The text the box shows without a grouping.
    static const char* hint();

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* hint_ = nullptr;
    QToolButton* button_ = nullptr;
    int col_ = -1;
    QPoint press_at_;
    bool own_drop_ = false;  // the box's column was dropped back on it
};

// What a drop's data names: the source ('h' or 'g', 0 for other data) and the column.
char vm_column_drag(const class QMimeData* m, int* col);
