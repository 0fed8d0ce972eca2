// The Haver import dialog's series list: a table view over the filtered view
// of the series table (no copy of the rows), check boxes in column 0 that a
// click sets for the whole selection it falls in, Check All and Uncheck All
// on a row's menu, the columns' menu on the header, and sorting by a header
// click, which sorts the table itself.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

struct hvi_state;

class qt_haver_series_model : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit qt_haver_series_model(hvi_state* st, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // The view was rebuilt: every row read again.
    void reload();
    // Check marks changed: column 0 repainted.
    void marks_changed();

private:
    hvi_state* st_;
};

class qt_haver_table_view : public QTableView {
    Q_OBJECT
public:
    explicit qt_haver_table_view(hvi_state* st, QWidget* parent = nullptr);
    qt_haver_series_model* series_model() const { return model_; }
    // Shows and hides the columns as the state's flags say.
    void apply_shown();
    // The columns' menu chose column c: its flag and visibility flip.
    void toggle_column(int c);
    // The row menu's choice: every shown row checked or unchecked.
    void check_all(bool on);

signals:
    // The table order changed (a sort) or the shown rows did.
    void rows_changed();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void header_menu(const QPoint& at);
    void sort_changed(int section, Qt::SortOrder order);

    hvi_state* st_;
    qt_haver_series_model* model_;
};
