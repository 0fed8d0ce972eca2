// The "Import Haver" dialog.
#include "gui/qt/dataeditor/haver_import_dlg.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

#include "gui/qt/dataeditor/haver_options_dlg.h"
#include "gui/qt/dataeditor/haver_table_view.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_modal.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/prefs_sets.h"

namespace {

// Ties the dialog's widgets to one hvi_state, st_, which the hvi_ functions change. A handler
// passes the user's action to one of them, reloads the series model where the rows may differ, and
// usually ends in sync(), which copies the folder, status text and enabled flags back to the
// widgets. The series table holds a pointer to the same state. init() has to run between
// construction and exec(): it opens the state, restores layout and placement, and fills the
// database list. Both ways of closing save the layout first, and the destructor closes the state.
enum { DB_INDEX_ROLE = Qt::UserRole + 1, DB_SIZE_ROLE = Qt::UserRole + 2 };

// The preference values of the two lists' column states.
const char k_db_state[] = "ImportHaverCtrl1State";
const char k_series_state[] = "ImportHaverCtrl2State";
// The two default names are rewritten in "SavedDefaults" on every opening, before a saved layout
// is applied, so they hold the layout as built and not the user's.
const char k_db_default[] = "ImportHaverCtrl1DefaultState";
const char k_series_default[] = "ImportHaverCtrl2DefaultState";

// A database row: the Size column sorts by bytes, the others by text.
class db_item : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // An item outside a tree has no sort column to ask for, so it compares by name.
        const int c = treeWidget() ? treeWidget()->sortColumn() : 1;
        // The check-box column is not a sort key: it keeps the name order.
        if (c == 0) return text(1) < other.text(1);
        // The byte count is compared as a number because text order would put "1000" before "900".
        if (c == 2) return data(2, DB_SIZE_ROLE).toLongLong() < other.data(2, DB_SIZE_ROLE).toLongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

// The right and bottom edges are exclusive: a screen 1920 wide at 0 gives 1920, where
// QRect::right() would give 1919. Without a screen a fixed rectangle stands in.
gui_rect work_area()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {0, 0, 1024, 768};
    const QRect r = s->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QByteArray bytes_of(const std::vector<uint8_t>& v) { return QByteArray((const char*)v.data(), (int)v.size()); }

void save_binary_default(const char* name, const QByteArray& b)
{
    gui_profile_set_binary("SavedDefaults", name, (const uint8_t*)b.constData(), (size_t)b.size());
}

}  // namespace

qt_haver_import_dlg::qt_haver_import_dlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Import Haver");
    setObjectName("ImportHaverDlg");
    setSizeGripEnabled(true);
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel("Directory containing Haver datasets:", this));
    auto* row = new QHBoxLayout;
    folder_ = new QLineEdit(this);
    folder_->setReadOnly(true);
    browse_ = new QPushButton("Browse...", this);
    row->addWidget(folder_, 1);
    row->addWidget(browse_);
    top->addLayout(row);

    top->addWidget(new QLabel("Haver file:", this));
    dbs_ = new QTreeWidget(this);
    dbs_->setObjectName("ImportHaverFiles");
    dbs_->setRootIsDecorated(false);
    dbs_->setColumnCount(4);
    dbs_->setHeaderLabels({"\u2713", "Haver File", "Size", "Description"});
    dbs_->header()->resizeSection(0, 20);
    dbs_->header()->resizeSection(1, 120);
    dbs_->header()->resizeSection(2, 80);
    dbs_->header()->resizeSection(3, 380);
    // With sorting on, the tree orders its items by the header's indicator, which the next line
    // sets to the name column.
    dbs_->setSortingEnabled(true);
    dbs_->sortByColumn(1, Qt::AscendingOrder);
    top->addWidget(dbs_, 1);
    load_ = new QPushButton("Load", this);
    auto* lrow = new QHBoxLayout;
    lrow->addStretch(1);
    lrow->addWidget(load_);
    top->addLayout(lrow);

    status_ = new QLabel("Series information:", this);
    top->addWidget(status_);
    auto* frow = new QHBoxLayout;
    frow->addWidget(new QLabel("Filter:", this));
    filter_ = new QLineEdit(this);
    filter_->setMaxLength(79);
    apply_ = new QPushButton("Apply", this);
    frow->addWidget(filter_, 1);
    frow->addWidget(apply_);
    top->addLayout(frow);
    // The table keeps the address of st_ and reads it on demand, so a change to the state's rows
    // shows only after the model is reloaded.
    series_ = new qt_haver_table_view(&st_, this);
    top->addWidget(series_, 2);

    auto* brow = new QHBoxLayout;
    options_ = new QPushButton("Options... ", this);
    ok_ = new QPushButton("OK", this);
    cancel_ = new QPushButton("Cancel", this);
    ok_->setDefault(true);
    brow->addWidget(options_);
    brow->addStretch(1);
    brow->addWidget(ok_);
    brow->addWidget(cancel_);
    top->addLayout(brow);

    connect(browse_, &QPushButton::clicked, this, &qt_haver_import_dlg::on_browse);
    connect(load_, &QPushButton::clicked, this, &qt_haver_import_dlg::on_load);
    connect(apply_, &QPushButton::clicked, this, &qt_haver_import_dlg::on_apply);
    connect(options_, &QPushButton::clicked, this, &qt_haver_import_dlg::on_options);
    connect(ok_, &QPushButton::clicked, this, &qt_haver_import_dlg::on_ok);
    connect(cancel_, &QPushButton::clicked, this, &qt_haver_import_dlg::on_cancel);
    // itemChanged fires for changes made by code as well as by the user, which is why
    // database_changed has to test filling_.
    connect(dbs_, &QTreeWidget::itemChanged, this, &qt_haver_import_dlg::database_changed);
    // textEdited reports typing only, not setText, so filling the box from code would not reach
    // the state.
    connect(filter_, &QLineEdit::textEdited, this, [this](const QString& t) {
        hvi_filter_edited(&st_, t.toStdString());
        sync();
    });
    connect(series_, &qt_haver_table_view::rows_changed, this, &qt_haver_import_dlg::sync);
}

qt_haver_import_dlg::~qt_haver_import_dlg() { hvi_close(&st_); }

// The remaining steps run even when hvi_open fails. The caller then cancels the dialog, which
// saves the layout, so the saved layout must already have been restored or the built one would
// replace it.
bool qt_haver_import_dlg::init()
{
    const bool ok = hvi_open(&st_);
    // The state's column flags go to the header first, because restore_prefs records the header at
    // that point as the default.
    series_->apply_shown();
    restore_prefs();
    fill_databases();
    series_->series_model()->reload();
    sync();
    return ok;
}

void qt_haver_import_dlg::restore_prefs()
{
    CImportHaverPrefManager* m = gui_import_haver_pref_manager();
    // The lists as built are the defaults; then the saved states.
    const QByteArray db_built = dbs_->header()->saveState();
    const QByteArray series_built = series_->horizontalHeader()->saveState();
    save_binary_default(k_db_default, db_built);
    save_binary_default(k_series_default, series_built);
    std::vector<uint8_t> b;
    // If no value is stored, the header keeps its built layout; the buffer is then reused for the
    // second list.
    if (m->GetBinary(k_db_state, &b)) dbs_->header()->restoreState(bytes_of(b));
    if (m->GetBinary(k_series_state, &b)) series_->horizontalHeader()->restoreState(bytes_of(b));
    // Checked, Haver File and Series are always shown.
    for (int c = 0; c < 3; c++) series_->setColumnHidden(c, false);
    // The restored visibility is copied back into the flags. Otherwise the next column toggle,
    // which hides and shows by the flags, would undo the restored layout.
    for (int c = 3; c < HVI_COLUMNS; c++) st_.shown[c] = !series_->isColumnHidden(c);
    // A restored sort indicator is not a sort the table has had.
    series_->horizontalHeader()->blockSignals(true);
    // Section -1 shows no arrow, and with signals blocked sort_changed is not called for it.
    series_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    series_->horizontalHeader()->blockSignals(false);

    if (qt_main_frame* f = qt_frame()) {
        const QRect r = f->geometry();
        m->set_owner({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    }
    const gui_window_placement p = m->LoadPlacement(work_area());
    // Size is the difference of the edges, so left 100 and right 740 give a width of 640.
    // save_prefs reads geometry(), the counterpart of setGeometry(), so the window does not creep
    // by its frame from one opening to the next.
    setGeometry(p.left, p.top, p.right - p.left, p.bottom - p.top);
}

void qt_haver_import_dlg::save_prefs()
{
    CImportHaverPrefManager* m = gui_import_haver_pref_manager();
    gui_window_placement p{};
    p.length = (int32_t)sizeof p;
    p.show_cmd = 1;
    const QRect r = geometry();
    p.left = r.left();
    p.top = r.top();
    p.right = r.left() + r.width();
    p.bottom = r.top() + r.height();
    m->SavePlacement(p);
    // A header state covers section widths, order, hidden sections and the sort indicator.
    const QByteArray a = dbs_->header()->saveState(), b = series_->horizontalHeader()->saveState();
    m->WriteBinary(k_db_state, (const uint8_t*)a.constData(), (size_t)a.size());
    m->WriteBinary(k_series_state, (const uint8_t*)b.constData(), (size_t)b.size());
}

void qt_haver_import_dlg::fill_databases()
{
    // Setting check states and texts below emits itemChanged; the flag stops these from being
    // taken as the user's clicks.
    filling_ = true;
    // With sorting on, a row could move as soon as its text was set; it is sorted once, after the
    // loop.
    dbs_->setSortingEnabled(false);
    dbs_->clear();
    for (size_t i = 0; i < st_.dbs.size(); i++) {
        const hvi_database& d = st_.dbs[i];
        auto* item = new db_item(dbs_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, d.checked ? Qt::Checked : Qt::Unchecked);
        // Sorting moves rows, so the item carries its index in st_.dbs. The index holds only while
        // that vector is unchanged, hence the refill after a new folder.
        item->setData(0, DB_INDEX_ROLE, (int)i);
        item->setText(1, QString::fromStdString(d.name));
        item->setText(2, QString::fromStdString(d.size_text));
        item->setData(2, DB_SIZE_ROLE, (qlonglong)d.size);
        item->setText(3, QString::fromStdString(d.description));
    }
    dbs_->setSortingEnabled(true);
    filling_ = false;
}

void qt_haver_import_dlg::database_changed(QTreeWidgetItem* item, int column)
{
    if (filling_ || column != 0) return;
    hvi_check_database(&st_, (size_t)item->data(0, DB_INDEX_ROLE).toInt(), item->checkState(0) == Qt::Checked);
    sync();
}

// Data goes one way here, from state to widgets. The filter box is left out because its text
// belongs to the user.
void qt_haver_import_dlg::sync()
{
    folder_->setText(QString::fromStdString(st_.folder));
    load_->setEnabled(st_.load_enabled);
    apply_->setEnabled(st_.apply_enabled);
    series_->setEnabled(st_.series_enabled);
    status_->setText(QString::fromStdString(st_.status));
    options_->setText(hvo_button_text(st_.options_text));
}

void qt_haver_import_dlg::on_browse()
{
    const QString dir = QFileDialog::getExistingDirectory(this, "Select Directory", QString::fromStdString(st_.folder),
                                                          QFileDialog::ShowDirsOnly);
    // A cancelled folder dialog returns an empty string, and the current folder stays.
    if (dir.isEmpty()) return;
    choose_folder(dir.toStdString());
}

void qt_haver_import_dlg::choose_folder(const std::string& folder)
{
    hvi_choose_folder(&st_, folder);
    series_->series_model()->reload();
    fill_databases();
    sync();
}

void qt_haver_import_dlg::on_load()
{
    st_.status = "Series information: (Loading ...)";
    status_->setText(QString::fromStdString(st_.status));
    // These two settings last only for the load: sync() at the end sets both widgets from the
    // state's flags.
    series_->setEnabled(false);
    load_->setEnabled(false);
    hvi_load(&st_);
    series_->series_model()->reload();
    sync();
}

void qt_haver_import_dlg::on_apply()
{
    hvi_apply(&st_, filter_->text().toStdString());
    series_->series_model()->reload();
    sync();
}

void qt_haver_import_dlg::on_options()
{
    qt_haver_options_dlg d(&st_.options, this);
    d.exec();
    // Runs whatever way the options dialog closed, since its Reset passes the values on without
    // waiting for OK.
    hvi_options_done(&st_);
    sync();
}

void qt_haver_import_dlg::on_ok()
{
    // The result decides whether the dialog closes; the rows are reloaded either way.
    const bool closes = hvi_ok(&st_);
    series_->series_model()->reload();
    if (!closes) return;
    // accept() does not pass through reject(), so the preferences need their own save here.
    save_prefs();
    accept();
}

void qt_haver_import_dlg::on_cancel() { reject(); }

void qt_haver_import_dlg::reject()
{
    save_prefs();
    QDialog::reject();
}

int gui_open_import_haver()
{
    qt_haver_import_dlg d(qt_frame());
    qt_modal_set(nullptr, true, true, false);
    // When init() fails the dialog is never shown, but cancelling it still saves the preferences.
    // The modal state is released after either branch.
    if (d.init()) d.exec();
    else d.on_cancel();
    qt_modal_set(nullptr, false, true, false);
    return 0;
}

void qt_haver_import_install() { g_gui_hooks.open_import_haver = gui_open_import_haver; }
