// The scripted dialog window of `window dialog` and the file dialogs of
// `window fopen` and `window fsave`.
//
// The window shows the control table's controls at their layout positions
// and reports every click and edit to the table, which keeps the macros; it
// runs its own event loop until it closes, as the command waits for it.
#include <vector>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/models/menus/script_dialog.h"
#include "gui/models/menus/window_routines.h"
#include "gui/qt/menus/qt_menus_parts.h"

namespace {

// Shows the controls of a shared control table as a Qt window and runs the file dialogs, all
// called through the function table g_sdlg_view that qt_script_dialog_install fills. sd_run builds
// the window from the table and blocks in its own event loop; meanwhile sd_update, sd_close and
// sd_forward reach the open window through g_dialog. User input goes to the table by control
// number, and values come back when refresh reads the table. Installation has to come first,
// because it also sets the frame that parents the windows and anchors their positions.
QPointer<QMainWindow> g_sd_frame;

// The dialog base units: the average character width and the line height of
// the application's font; a layout unit is a fifth of the first
// horizontally and an eighth of the second vertically.
void font_units(int* bx, int* by)
{
    QFontMetrics fm(QApplication::font());
    *bx = fm.averageCharWidth();
    *by = fm.height();
}

// A simple combo box: its edit field over its list, which is always open and
// fills the rest of the box. Typing sets the text; selecting an item (click
// or arrow keys) chooses it.
class qt_simple_combo : public QWidget {
public:
    // The control number is captured by value in both handlers. They report through the same
    // sdlg_combo_set, with 0 as the last argument for typed text and 1 for a chosen item.
    qt_simple_combo(QWidget* parent, int control) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        edit_ = new QLineEdit(this);
        edit_->setObjectName("edit");
        list_ = new QListWidget(this);
        list_->setObjectName("list");
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        layout->addWidget(edit_);
        layout->addWidget(list_, 1);
        setFocusProxy(edit_);
        for (const std::string& item : sdlg_combo_items(control))
            list_->addItem(QString::fromUtf8(item.c_str()));
        // textEdited is emitted for the user's typing but not for setText, so set_text can write
        // the field without reporting back to the table.
        connect(edit_, &QLineEdit::textEdited, this,
                [control](const QString& t) { sdlg_combo_set(control, t.toStdString(), 0); });
        // Only a change of the selection chooses: the current row that the
        // list takes when it gets the focus does not.
        connect(list_, &QListWidget::itemSelectionChanged, this, [this, control] {
            QList<QListWidgetItem*> sel = list_->selectedItems();
            // Clearing the selection emits this signal too, and then there is no item to choose.
            if (sel.isEmpty()) return;
            // The table returns the text that results from the choice, which may differ from the
            // item's own text, so the field shows the returned value.
            std::string v = sdlg_combo_set(control, sel.first()->text().toStdString(), 1);
            set_text(QString::fromUtf8(v.c_str()));
        });
    }
    void set_text(const QString& t)
    {
        // Setting equal text would still move the caret to the end, which would disturb someone
        // typing in the middle when a refresh comes.
        if (edit_->text() != t) edit_->setText(t);
    }

private:
    QLineEdit* edit_;
    QListWidget* list_;
};

// The scripted window itself. A control's number is also its index in widgets_, and a control of a
// kind that build does not handle keeps a null entry there.
class qt_script_dialog : public QDialog {
public:
    // The order matters: build needs the base units for the control boxes, and refresh needs the
    // widgets that build makes.
    qt_script_dialog(QWidget* parent, const QString& title) : QDialog(parent)
    {
        setObjectName("QvDialog");
        setWindowTitle(title);
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        font_units(&bx_, &by_);
        build();
        refresh();
    }

    // Copies values from the table to the widgets, never the other way. The casts rely on build
    // having made the matching widget class for each kind.
    void refresh()
    {
        for (size_t i = 0; i < widgets_.size(); i++) {
            const sdlg_control* c = sdlg_at((int)i);
            QWidget* w = widgets_[i];
            if (!c || !w) continue;
            // Silences the widget's own signals until the end of this pass, so a value written
            // here is not taken for a user's change.
            QSignalBlocker block(w);
            switch (c->kind) {
            case SDLG_CHECK:
                static_cast<QCheckBox*>(w)->setChecked(sdlg_check_state((int)i));
                break;
            // A radio group is set once, at its last button: the loop walks back to the group's
            // start and the pick counts from 1. With a group at controls 4 to 6 and a pick of 2,
            // widget 4 + 2 - 1 = 5 is checked.
            case SDLG_RADEND: {
                int first = (int)i;
                while (first > 0 && sdlg_at(first)->kind != SDLG_RADBEGIN) first--;
                int pick = sdlg_radio_init(first);
                if (QWidget* r = widgets_[(size_t)(first + pick - 1)])
                    static_cast<QRadioButton*>(r)->setChecked(true);
                break;
            }
            case SDLG_EDIT: case SDLG_PASSWORD: {
                auto* e = static_cast<QLineEdit*>(w);
                QString v = QString::fromUtf8(sdlg_value((int)i).c_str());
                if (e->text() != v) e->setText(v);
                break;
            }
            case SDLG_SCOMBO: case SDLG_MCOMBO:
                static_cast<QComboBox*>(w)->setEditText(QString::fromUtf8(sdlg_value((int)i).c_str()));
                break;
            case SDLG_SSIMPLE: case SDLG_MSIMPLE:
                static_cast<qt_simple_combo*>(w)->set_text(QString::fromUtf8(sdlg_value((int)i).c_str()));
                break;
            case SDLG_STATIC:
                // Frame controls carry no text and are built as plain QFrame, so the cast to
                // QLabel must not reach them.
                if (c->extra < SDLG_ST_BLACKFRAME)
                    static_cast<QLabel*>(w)->setText(QString::fromUtf8(sdlg_value((int)i).c_str()));
                break;
            default: break;
            }
        }
    }

    // Goes through click(), so a key takes the same path to sdlg_button as the mouse. A number
    // outside the table, such as -1, does nothing; any other must belong to a push button because
    // of the cast.
    void press(int i)
    {
        if (i >= 0 && i < (int)widgets_.size() && widgets_[(size_t)i])
            static_cast<QPushButton*>(widgets_[(size_t)i])->click();
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // The position is given relative to the parent, the same coordinates sd_run takes. It is
        // reported before the base class handles the event, as that ends the dialog and with it
        // sd_run's loop.
        QPoint p = parentWidget() ? parentWidget()->mapFromGlobal(pos()) : pos();
        sdlg_closed(p.x(), p.y());
        QDialog::closeEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Escape is not passed on, because QDialog would reject the dialog by itself; here it only
        // presses the button the table names, if there is one.
        if (e->key() == Qt::Key_Escape) {
            press(sdlg_escape_button());
            return;
        }
        if (e->key() == Qt::Key_F1) {
            press(sdlg_help_button());
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            sdlg_default_button() >= 0) {
            press(sdlg_default_button());
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    QRect box(const sdlg_control* c) const
    {
        // Multiplying before dividing keeps the fraction: 3 units at a width of 7 give 21 / 5 = 4
        // pixels, where 3 * (7 / 5) would give 3. With units of 8 and 16, a control at 10, 10
        // sized 50 by 12 lands at 16, 20 and measures 80 by 24.
        return QRect(c->x * bx_ / 5, c->y * by_ / 8, c->w * bx_ / 5, c->h * by_ / 8);
    }

    // Creates the widgets in table order, which also gives Qt's default tab order and lets the
    // radio buttons find their group.
    void build()
    {
        int n = sdlg_count();
        widgets_.assign((size_t)n, nullptr);
        QButtonGroup* group = nullptr;
        for (int i = 0; i < n; i++) {
            const sdlg_control* c = sdlg_at(i);
            QString label = QString::fromUtf8(c->text.c_str());
            QWidget* w = nullptr;
            switch (c->kind) {
            case SDLG_CHECK: {
                auto* b = new QCheckBox(label, this);
                // A right-to-left layout puts the label to the left of the box.
                if (c->extra & SDLG_X_LEFTTEXT) b->setLayoutDirection(Qt::RightToLeft);
                // The table decides the new state; the refresh then shows it, along with whatever
                // else the table holds.
                connect(b, &QCheckBox::clicked, this, [this, i] {
                    sdlg_check_click(i);
                    refresh();
                });
                w = b;
                break;
            }
            case SDLG_RADBEGIN: case SDLG_RADIO: case SDLG_RADEND: {
                // Each start of a group opens a new exclusive set, so two groups in one window
                // keep separate choices. A radio button that comes before any start gets a group
                // as well.
                if (c->kind == SDLG_RADBEGIN || !group) group = new QButtonGroup(this);
                auto* r = new QRadioButton(label, this);
                if (c->extra & SDLG_X_LEFTTEXT) r->setLayoutDirection(Qt::RightToLeft);
                group->addButton(r);
                connect(r, &QRadioButton::clicked, this, [i] { sdlg_radio_click(i); });
                w = r;
                break;
            }
            case SDLG_BUTTON: {
                auto* b = new QPushButton(label, this);
                // Buttons in a QDialog are auto-default unless told otherwise, and Enter could
                // then press the focused one instead of the table's default button.
                b->setAutoDefault(false);
                b->setDefault((c->extra & SDLG_X_DEFAULT) != 0);
                connect(b, &QPushButton::clicked, this, [i] { sdlg_button(i); });
                w = b;
                break;
            }
            case SDLG_EDIT: case SDLG_PASSWORD: {
                auto* e = new QLineEdit(this);
                if (c->kind == SDLG_PASSWORD) e->setEchoMode(QLineEdit::Password);
                // For edit fields, extra is the greatest text length; zero or less leaves Qt's own
                // limit.
                if (c->extra > 0) e->setMaxLength(c->extra);
                connect(e, &QLineEdit::textEdited, this,
                        [i](const QString& t) { sdlg_edit_changed(i, t.toStdString()); });
                w = e;
                break;
            }
            case SDLG_SSIMPLE: case SDLG_MSIMPLE:
                w = new qt_simple_combo(this, i);
                break;
            case SDLG_SCOMBO: case SDLG_MCOMBO: {
                auto* cb = new QComboBox(this);
                cb->setEditable(true);
                // Without this, pressing Enter in the field would add the typed text to the list.
                cb->setInsertPolicy(QComboBox::NoInsert);
                for (const std::string& item : sdlg_combo_items(i))
                    cb->addItem(QString::fromUtf8(item.c_str()));
                // activated is emitted for a user's choice even when the same item is picked
                // again, and not when the program changes the box.
                connect(cb, &QComboBox::activated, this, [cb, i](int index) {
                    std::string v = sdlg_combo_set(i, cb->itemText(index).toStdString(), 1);
                    QSignalBlocker block(cb);
                    cb->setEditText(QString::fromUtf8(v.c_str()));
                });
                // Only typing sets the text as typed: the box puts a chosen
                // item into its edit field before it tells of the choice,
                // which would leave an mcombo nothing to append the item to.
                connect(cb->lineEdit(), &QLineEdit::textEdited, this,
                        [i](const QString& t) { sdlg_combo_set(i, t.toStdString(), 0); });
                w = cb;
                break;
            }
            case SDLG_STATIC: {
                if (c->extra >= SDLG_ST_BLACKFRAME && c->extra <= SDLG_ST_WHITEFRAME) {
                    auto* f = new QFrame(this);
                    f->setFrameShape(QFrame::Box);
                    f->setFrameShadow(c->extra == SDLG_ST_BLACKFRAME ? QFrame::Plain
                                                                    : QFrame::Sunken);
                    w = f;
                } else {
                    auto* l = new QLabel(this);
                    // Only the low byte selects the alignment, so higher bits of extra do not
                    // affect it; an unlisted value aligns left.
                    int a = c->extra & 0xff;
                    l->setAlignment((a == SDLG_ST_CENTER ? Qt::AlignHCenter
                                     : a == SDLG_ST_RIGHT ? Qt::AlignRight
                                                          : Qt::AlignLeft) |
                                    Qt::AlignVCenter);
                    w = l;
                }
                break;
            }
            default: break;
            }
            if (!w) continue;
            w->setObjectName(QString("control%1").arg(i));
            QRect r = box(c);
            // A drop-down box's height is that of its list; the box itself is one line.
            if (c->kind == SDLG_SCOMBO || c->kind == SDLG_MCOMBO)
                r.setHeight(w->sizeHint().height());
            w->setGeometry(r);
            widgets_[(size_t)i] = w;
        }
    }

    int bx_ = 8, by_ = 16;
    std::vector<QWidget*> widgets_;  // each control's widget by its number
};

// Becomes null by itself when the dialog is deleted, so the routines below do nothing once no
// window is open.
QPointer<qt_script_dialog> g_dialog;

// Returns only after the window has finished. The size is in layout units, while x and y are
// pixels relative to the frame, or to the screen when there is no frame.
void sd_run(const char* title, int x, int y, int w, int h)
{
    int bx, by;
    font_units(&bx, &by);
    auto* dlg = new qt_script_dialog(g_sd_frame, QString::fromUtf8(title));
    g_dialog = dlg;
    dlg->resize(w * bx / 5, h * by / 8);
    QPoint at = g_sd_frame ? g_sd_frame->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    // A dialog placed wholly off the screens comes back to their edge.
    QRect all;
    for (QScreen* s : QGuiApplication::screens()) all = all.united(s->geometry());
    if (!all.isEmpty()) {
        // QRect's right and bottom are the last pixels inside, so one is added to get the outer
        // edge: a screen 1920 wide at 0 has right() 1919 and passes 1920.
        wnd_rect r = wnd_show_on_screen({at.x(), at.y(), at.x() + dlg->width(), at.y() + dlg->height()},
                                        {all.left(), all.top(), all.right() + 1, all.bottom() + 1});
        at = QPoint(r.left, r.top);
    }
    dlg->move(at);
    QEventLoop loop;
    // finished ends the loop however the dialog is closed, which lets exec return and the dialog
    // be deleted.
    QObject::connect(dlg, &QDialog::finished, &loop, &QEventLoop::quit);
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
    loop.exec();
    delete dlg;
}

void sd_update()
{
    if (g_dialog) g_dialog->refresh();
}

// Uses close() so that closeEvent runs and the position is reported, as with the title bar's
// button.
void sd_close()
{
    if (g_dialog) g_dialog->close();
}

void sd_forward()
{
    if (!g_dialog) return;
    g_dialog->raise();
    g_dialog->activateWindow();
}

// Gives 0 by 0 when there is no frame.
void sd_main_size(int* w, int* h)
{
    QSize s = g_sd_frame ? g_sd_frame->size() : QSize(0, 0);
    *w = s.width();
    *h = s.height();
}

// The filter list "description|pattern|..." as Qt's "description (pattern)".
QStringList qt_filters(const std::vector<std::string>& parts)
{
    QStringList out;
    // Takes the parts in pairs and turns semicolons into the spaces Qt expects: "Text" with
    // "*.txt;*.csv" becomes "Text (*.txt *.csv)". A description that already has a parenthesis is
    // kept as it is.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = QString::fromUtf8(parts[i].c_str());
        QString pattern = QString::fromUtf8(parts[i + 1].c_str()).replace(';', ' ');
        out << (desc.contains('(') ? desc : desc + " (" + pattern + ")");
    }
    // A last part without a partner is passed on unchanged.
    if (parts.size() % 2) out << QString::fromUtf8(parts.back().c_str());
    return out;
}

// dir is both input and output: it receives the folder shown at the end even when the user
// cancels. path is written only on success, and the return value tells which case it was.
bool sd_file_dialog(int save, const char* title, const std::vector<std::string>& filters,
                    const char* ext, const char* initial, std::string* dir, std::string* path)
{
    QFileDialog dlg(g_sd_frame, QString::fromUtf8(title));
    dlg.setObjectName("OrvexFileDialog");
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The first of these dialogs starts in the working directory.
    dlg.setDirectory(dir->empty() ? QDir::currentPath() : QString::fromUtf8(dir->c_str()));
    QStringList f = qt_filters(filters);
    if (!f.isEmpty()) dlg.setNameFilters(f);
    // The suffix is added to a name typed without one.
    if (ext && *ext) dlg.setDefaultSuffix(QString::fromUtf8(ext));
    if (initial && *initial) dlg.selectFile(QString::fromUtf8(initial));
    bool ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    *dir = dlg.directory().absolutePath().toStdString();
    if (ok) *path = dlg.selectedFiles().first().toStdString();
    return ok;
}

}  // namespace

void qt_script_dialog_install(QMainWindow* frame)
{
    g_sd_frame = frame;
    g_sdlg_view = sdlg_view{sd_run,       sd_update,  sd_close,      sd_forward,
                            sd_main_size, font_units, sd_file_dialog};
}
