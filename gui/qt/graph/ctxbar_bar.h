// The Graph Editor's "Object properties" bar on a graph frame: rebuilt
// control by control from the announced type word each time the graph's
// object announces a selection, showing the object's current values; each
// control sends its one line to the object when the user changes it.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QToolBar>

#include "gui/models/graph/ctxbar_model.h"

class qt_ge_frame_editor;

class qt_ctxbar : public QObject {
    Q_OBJECT
public:
    // Fills bar (null: a bar of its own on the editor's frame, shown only in
    // edit mode) for the editor's active graph.
    qt_ctxbar(qt_ge_frame_editor* editor, QToolBar* bar);
    ~qt_ctxbar() override;

    // The bar controller of a frame editor, null when it has none.
    static qt_ctxbar* of(const qt_ge_frame_editor* editor);

    QToolBar* bar() const;
    // The widget made for a command number (the combo box, edit field or
    // button itself), null when the bar does not show it.
    QWidget* control(int id) const;
    ctx_rows& rows();
    // Deletes every control and makes the controls of the announced object.
    void rebuild();
    // The object of w announced a selection: rebuilds when the bar shows w.
    void announced(graph_device_context* w);

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    graph_device_context* record() const;
    void add(const ctx_control& c);

    QPointer<qt_ge_frame_editor> editor_;
    QPointer<QToolBar> bar_;
    bool own_bar_ = false;
    ctx_rows rows_;
    QHash<int, QWidget*> controls_;
};

// Gives the frame editor its "Object properties" bar (see qt_ctxbar) and
// has the model's toolbar announcements rebuild it.
qt_ctxbar* qt_ctxbar_attach(qt_ge_frame_editor* editor, QToolBar* bar);
