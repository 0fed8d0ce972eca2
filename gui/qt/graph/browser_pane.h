// The Graph Editor's object browser: a tree in the dock pane "Object
// Browser" showing the items that the graph's object appends (_gedi
// browser), locked items with a lock and their text moved right, hidden ones
// greyed with everything below them. A click selects the object in the
// graph; a selection made by the program is not sent back; a double click
// opens the object's dialog; a right click opens the object's menu, only in
// edit mode.
#pragma once

#include <QDockWidget>
#include <QPoint>
#include <functional>

struct graph_device_context;
class QTreeWidget;
class QTreeWidgetItem;

enum { QT_GE_BROWSER_PANE = 60004 };

class qt_ge_browser : public QDockWidget {
    Q_OBJECT
public:
    explicit qt_ge_browser(QWidget* parent = nullptr);

    // The graph whose objects are shown and whether the frame is editing.
    std::function<graph_device_context*()> active;
    std::function<bool()> editing;

    QTreeWidget* tree() const;
    // Fills the tree again from the graph's items (keeping the selection).
    void rebuild();
    // Selects the item of the record's browser path without telling the graph.
    void select_from_program();
    // Empties the model's items and asks the graph to fill the browser
    // (.<graph>.BrowserOpen), as when edit mode starts or the graph changes.
    void reopen();
    // The menu the graph's object described for the browser's right click.
    void show_object_menu();
    bool menu_pending() const { return menu_pending_; }

protected:
    bool event(QEvent* e) override;

private:
    void on_selection();
    void on_double(QTreeWidgetItem* item);
    void on_right_click(const QPoint& pos);

    QTreeWidget* tree_;
    int suppress_ = 0;
    bool menu_pending_ = false;
    bool toggle_pending_ = false;  // a double click on the title, floated or docked at its release
    QPoint menu_point_;
};
