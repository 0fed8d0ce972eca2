// The SEM Builder's property pane: the model's read-only rows under their
// categories in a tree, the selected row's description below it, and the
// categories' expanded states remembered by caption (gui/models/sem/sem_props.h).
#pragma once

#include <QWidget>

#include "gui/models/sem/sem_props.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class qt_sem_props_pane : public QWidget {
    Q_OBJECT
public:
    explicit qt_sem_props_pane(QWidget* parent = nullptr);
    sem_props* model();
    QTreeWidget* tree() const;
    QLabel* help() const;
    // The pane's window is shown for the first time: rows are taken from now on.
    void window_made();
    // The model's operations, each followed by the tree's rebuild.
    void add(const char* category, const char* caption, const char* value, const char* description);
    void clear();
    void reset();

private:
    void rebuild();
    sem_props model_;
    QTreeWidget* tree_ = nullptr;
    QLabel* help_ = nullptr;
    bool rebuilding_ = false;
};
