// The Graph Preferences sheets.
#include "gui/qt/graph/graph_prefs_sheet.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/gprefs.h"
#include "gui/qt/graph/graph_frame.h"
#include "gui/qt/graph/graph_windows.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_modal.h"
#include "kernel/system/settings/settings.h"

namespace {

// Builds the Graph Preferences sheet in its current and legacy forms and runs each as a modal
// dialog. Its controls write straight into the live settings records as the user edits, so OK has
// only to save them. Cancel depends on the snapshot that the constructor takes before any control
// exists, which the functions that run the sheet put back through restore(). Both answers end in a
// redraw of the graph windows. This flag is raised for the whole run of the current sheet, and the
// legacy sheet does not use it.
bool g_open = false;  // the current sheet is open

const char kSchemeNote[] =
    "Note:  Changing the scheme will apply to future graphs and will not be applied to the "
    "current graph, if any.  To reset the scheme of the current graph, select "
    "\"Change scheme/size\" from the Graphics menu.";

// Hands the graph windows to gui_graph_prefs_changed, so that they pick up whatever the settings
// hold at that moment. Apply uses it while the sheet is open, and both entry functions use it
// after the sheet has ended.
void redraw_graphs() { gui_graph_windows_foreach(2, gui_graph_prefs_changed, nullptr); }

// An edit whose texts are read by reader and stored when they read.
QLineEdit* number_edit(QWidget* parent, const char* name, const QString& text, int max_len,
                       std::function<bool(const std::string&)> store)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMaxLength(max_len);
    // textEdited fires on the user's edits and not on setText, so filling the field never stores.
    // It fires at each keystroke: typing 150 offers "1", "15" and "150" to the reader in turn. The
    // result of store is not used here; a text that the reader refuses simply leaves the last
    // accepted value in the record.
    QObject::connect(e, &QLineEdit::textEdited, e,
                     [store](const QString& t) { store(t.trimmed().toStdString()); });
    return e;
}

// Shows the stored face when the system lists it. Nothing is connected here: the caller connects
// activated and writes to its own record, so a face that is not listed stays stored until the user
// picks another.
QComboBox* font_combo(QWidget* parent, const char* current)
{
    auto* c = new QComboBox(parent);
    c->setObjectName("font");
    c->addItems(QFontDatabase::families());
    const int i = c->findText(QString::fromUtf8(current));
    if (i >= 0) c->setCurrentIndex(i);
    return c;
}

// The numbered schemes' names; with a target, the target's scheme is shown
// and a choice is stored in it.
QComboBox* scheme_number_combo(QWidget* parent, int32_t* target)
{
    auto* c = new QComboBox(parent);
    c->setObjectName("scheme");
    for (const gr_scheme& s : g_gr_schemes) c->addItem(s.name);
    if (target) {
        // The clamp affects only what is shown: a stored -1 shows entry 0, and a number past the
        // end shows the last entry. The record keeps its own number until the user chooses.
        c->setCurrentIndex(std::max(0, std::min(GR_SCHEMES - 1, (int)*target)));
        // activated comes only from a user's choice, so setting the index above does not write
        // back. The pointer is kept for the life of the combo, so the record it points into must
        // outlive the sheet.
        QObject::connect(c, &QComboBox::activated, c, [target](int i) { *target = i; });
    }
    return c;
}

// The position in gph_colour_mapping_names is the value that the settings hold, so the order of
// that table must agree with the stored numbers. The caller connects the storing.
QComboBox* mapping_combo(QWidget* parent, int current)
{
    auto* c = new QComboBox(parent);
    c->setObjectName("colormap");
    for (const char* n : gph_colour_mapping_names) c->addItem(n);
    c->setCurrentIndex(current);
    return c;
}

// Stores a face name as UTF-8 in a fixed buffer. cap is the whole size of the buffer including the
// ending zero, so at most cap - 1 bytes of the name are kept.
void put_face(char* dst, size_t cap, const QString& face)
{
    std::snprintf(dst, cap, "%s", face.toUtf8().constData());
}

// The three magnifications of a record.
void add_mags(QFormLayout* f, QWidget* page, int32_t* mag, int32_t* xmag, int32_t* ymag)
{
    struct row {
        const char* label;
        const char* name;
        int32_t* value;
    } rows[] = {{"Magnification:", "mag", mag}, {"X magnification:", "xmag", xmag},
                {"Y magnification:", "ymag", ymag}};
    for (const row& r : rows) {
        // The handler outlives this loop and the local rows array, so it captures the pointer to
        // the setting by value and not the row.
        int32_t* v = r.value;
        f->addRow(r.label, number_edit(page, r.name, QString::number(*v), GPH_MAG_DIGITS,
                                       [v](const std::string& t) {
                                           int x;
                                           // The value is read into a local first, so the record
                                           // changes only after the whole text has been accepted.
                                           if (!gph_read_percent(t, &x)) return false;
                                           *v = x;
                                           return true;
                                       }));
    }
}

// Adds one length field, shown through gph_inches_text and read back through gph_read_inches. The
// object name matters as well as the label: the legacy pages look up "xsize" and "ysize" by it
// after calling this.
void add_inches(QFormLayout* f, QWidget* page, const char* label, const char* name, double* v)
{
    f->addRow(label, number_edit(page, name, QString::fromStdString(gph_inches_text(*v)),
                                 GPH_INCHES_CHARS, [v](const std::string& t) {
                                     double x;
                                     if (!gph_read_inches(t, &x)) return false;
                                     *v = x;
                                     return true;
                                 }));
}

void add_dpi(QFormLayout* f, QWidget* page, int32_t* resx, int32_t* resy)
{
    for (auto [label, name, v] : {std::tuple<const char*, const char*, int32_t*>{"Resolution X:", "resx", resx},
                                  {"Resolution Y:", "resy", resy}}) {
        // A plain copy of the pointer is made for the handler, because a structured binding cannot
        // be captured by a lambda before C++20.
        int32_t* p = v;
        f->addRow(label, number_edit(page, name, QString::number(*p), GPH_DPI_DIGITS,
                                     [p](const std::string& t) {
                                         int x;
                                         if (!gph_read_dpi(t, &x)) return false;
                                         *p = x;
                                         return true;
                                     }));
    }
}

}  // namespace

qt_graph_prefs_sheet::qt_graph_prefs_sheet(QWidget* owner, bool legacy)
    : QDialog(owner), legacy_(legacy)
{
    setObjectName(legacy ? "old_graph_prefs" : "graph_prefs");
    setWindowTitle("Graph Preferences");
    // Must come before the pages are built: from then on the controls can change the live
    // settings, and restore() can only go back to what was taken here.
    gph_prefs_take(&snapshot_);
    auto* lay = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    lay->addWidget(pages_);
    if (legacy) {
        build_legacy_window();
        build_legacy_output(true);
        build_legacy_output(false);
        build_legacy_schemes();
    } else {
        build_general();
        build_output(true);
        build_output(false);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // without a graph window there is nothing to apply the values to
    if (gr_find_context(2)) {
        apply_ = box->addButton(QDialogButtonBox::Apply);
        // The edits are already in the settings, so applying them is only a redraw. The snapshot
        // is not taken again, so Cancel after Apply still returns to the values from when the
        // sheet was opened.
        connect(apply_, &QPushButton::clicked, this, []() { redraw_graphs(); });
    }
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
}

// Puts the settings back but does not redraw. The dialog does not call it on reject; the function
// that ran the sheet does, and redraws afterwards.
void qt_graph_prefs_sheet::restore() { gph_prefs_restore(snapshot_); }

void qt_graph_prefs_sheet::build_general()
{
    auto* page = new QWidget;
    auto* f = new QFormLayout(page);
    auto* scheme = new QComboBox(page);
    scheme->setObjectName("scheme");
    // The scheme list is filled before it is read into names and labels, two parallel lists in
    // which entry i of each describes the same scheme.
    gph_populate_schemes();
    std::vector<std::string> names, labels;
    gph_scheme_lists(&names, &labels);
    for (size_t i = 0; i < names.size(); i++)
        scheme->addItem(QString::fromStdString(labels[i]), QString::fromStdString(names[i]));
    // The scheme in force is shown; one that the list does not name shows no
    // entry rather than the first, which is not the scheme in force.
    scheme->setCurrentIndex(scheme->findData(QString::fromUtf8(g_set.scheme)));
    connect(scheme, &QComboBox::activated, this, [scheme](int i) {
        std::snprintf(g_set.scheme, sizeof g_set.scheme, "%s",
                      scheme->itemData(i).toString().toUtf8().constData());
    });
    f->addRow("Scheme:", scheme);
    QComboBox* font = font_combo(page, g_gr_screen.fontface);
    connect(font, &QComboBox::activated, this, [font](int) {
        put_face(g_gr_screen.fontface, sizeof g_gr_screen.fontface, font->currentText());
    });
    f->addRow("Font:", font);
    auto* tabs = new QCheckBox("Create multiple graphs as tabs", page);
    tabs->setObjectName("autotabgraphs");
    tabs->setChecked(g_set.autotabgraphs != 0);
    connect(tabs, &QCheckBox::toggled, this, [](bool on) { g_set.autotabgraphs = on ? 1 : 0; });
    f->addRow(tabs);
    auto* note = new QLabel(kSchemeNote, page);
    note->setWordWrap(true);
    f->addRow(note);
    pages_->addTab(page, "General");
}

void qt_graph_prefs_sheet::build_output(bool printer)
{
    auto* page = new QWidget;
    auto* f = new QFormLayout(page);
    QComboBox* map = mapping_combo(page, printer ? g_set.printcolor : g_set.copycolor);
    // The page is built once for each output; the captured flag decides at the time of the choice
    // which of the two settings receives the index.
    connect(map, &QComboBox::activated, this, [printer](int i) {
        (printer ? g_set.printcolor : g_set.copycolor) = (uint8_t)i;
    });
    f->addRow("Color mapping:", map);
    if (printer) {
        tr_graph_settings* p = gph_printer_record();
        add_mags(f, page, &p->mag, &p->xmag, &p->ymag);
        add_inches(f, page, "Left margin:", "lmargin", &p->lmargin);
        add_inches(f, page, "Top margin:", "tmargin", &p->tmargin);
        auto* logo = new QCheckBox("Print Logo", page);
        logo->setObjectName("logo");
        logo->setChecked(p->logo != 0);
        // Connected after setChecked, so showing the stored state does not itself count as an
        // edit.
        connect(logo, &QCheckBox::toggled, this, [p](bool on) { p->logo = on ? 1 : 0; });
        f->addRow(logo);
        pages_->addTab(page, "Printer");
    } else {
        tr_meta_settings* m = tr_meta();
        add_mags(f, page, &m->mag, &m->xmag, &m->ymag);
        add_dpi(f, page, &m->resx, &m->resy);
        auto* emf = new QRadioButton("Enhanced Metafile (EMF)", page);
        emf->setObjectName("emf");
        auto* wmf = new QRadioButton("Windows Metafile (WMF)", page);
        wmf->setObjectName("wmf");
        (m->copyasemf ? emf : wmf)->setChecked(true);
        // The two buttons share a parent and are therefore exclusive. Choosing WMF switches EMF
        // off, which fires this handler with false and stores 0, so the WMF button needs no
        // connection of its own.
        connect(emf, &QRadioButton::toggled, this, [m](bool on) { m->copyasemf = on ? 1 : 0; });
        f->addRow(emf);
        f->addRow(wmf);
        pages_->addTab(page, "Clipboard");
    }
}

void qt_graph_prefs_sheet::build_legacy_window()
{
    auto* page = new QWidget;
    auto* f = new QFormLayout(page);
    // The legacy pages choose a scheme by its number in g_gr_schemes, each in its own record,
    // while the General page stores a scheme name in g_set.
    f->addRow("Scheme:", scheme_number_combo(page, &g_gr_screen.scheme));
    QComboBox* font = font_combo(page, g_gr_screen.fontface);
    connect(font, &QComboBox::activated, this, [font](int) {
        put_face(g_gr_screen.fontface, sizeof g_gr_screen.fontface, font->currentText());
    });
    f->addRow("Font:", font);
    auto* use = new QCheckBox("Use size from graph file", page);
    use->setObjectName("usegphsize");
    use->setChecked(g_gr_screen.usegphsize != 0);
    f->addRow(use);
    add_inches(f, page, "X size:", "xsize", &g_gr_screen.xsize);
    add_inches(f, page, "Y size:", "ysize", &g_gr_screen.ysize);
    // The search is limited to this page because the legacy output pages use the same object
    // names. It has to follow the two add_inches calls, which create the fields.
    const std::vector<QLineEdit*> sizes{page->findChild<QLineEdit*>("xsize"), page->findChild<QLineEdit*>("ysize")};
    // toggled reports only changes, so the starting state of the size fields is set by hand here.
    for (QLineEdit* e : sizes) e->setEnabled(!use->isChecked());
    connect(use, &QCheckBox::toggled, this, [sizes](bool on) {
        g_gr_screen.usegphsize = on ? 1 : 0;
        for (QLineEdit* e : sizes) e->setEnabled(!on);
    });
    auto* thick = new QCheckBox("Display line thicknesses on screen", page);
    thick->setObjectName("dithick");
    thick->setChecked(g_gr_screen.dithick != 0);
    connect(thick, &QCheckBox::toggled, this, [](bool on) { g_gr_screen.dithick = on ? 1 : 0; });
    f->addRow(thick);
    pages_->addTab(page, "Graph Window");
}

void qt_graph_prefs_sheet::build_legacy_output(bool printer)
{
    auto* page = new QWidget;
    auto* f = new QFormLayout(page);
    tr_graph_settings* p = gph_printer_record();
    tr_meta_settings* m = tr_meta();
    // The printer and clipboard records have separate fields for the same settings. The pointers
    // are chosen once while building, and the handlers then write through them without asking
    // which page they are on.
    int32_t* scheme_no = printer ? &p->scheme : &m->scheme;
    f->addRow("Scheme:", scheme_number_combo(page, scheme_no));
    // Only the printer page offers a font here, stored in the first entry of the record's faces.
    if (printer) {
        QComboBox* font = font_combo(page, p->faces[0]);
        connect(font, &QComboBox::activated, this,
                [font, p](int) { put_face(p->faces[0], sizeof p->faces[0], font->currentText()); });
        f->addRow("Font:", font);
    }
    uint8_t* use_size = printer ? &p->usegphsize : &m->usegphsize;
    auto* use = new QCheckBox("Use size from graph file", page);
    use->setObjectName("usegphsize");
    use->setChecked(*use_size != 0);
    f->addRow(use);
    add_inches(f, page, "X size:", "xsize", printer ? &p->xsize : &m->xsize);
    add_inches(f, page, "Y size:", "ysize", printer ? &p->ysize : &m->ysize);
    const std::vector<QLineEdit*> sizes{page->findChild<QLineEdit*>("xsize"), page->findChild<QLineEdit*>("ysize")};
    for (QLineEdit* e : sizes) e->setEnabled(!use->isChecked());
    connect(use, &QCheckBox::toggled, this, [sizes, use_size](bool on) {
        *use_size = on ? 1 : 0;
        for (QLineEdit* e : sizes) e->setEnabled(!on);
    });
    if (printer) {
        add_mags(f, page, &p->mag, &p->xmag, &p->ymag);
        add_inches(f, page, "Left margin:", "lmargin", &p->lmargin);
        add_inches(f, page, "Top margin:", "tmargin", &p->tmargin);
        auto* logo = new QCheckBox("Print Logo", page);
        logo->setObjectName("logo");
        logo->setChecked(p->logo != 0);
        connect(logo, &QCheckBox::toggled, this, [p](bool on) { p->logo = on ? 1 : 0; });
        f->addRow(logo);
        pages_->addTab(page, "Printer");
    } else {
        add_mags(f, page, &m->mag, &m->xmag, &m->ymag);
        add_dpi(f, page, &m->resx, &m->resy);
        pages_->addTab(page, "Clipboard");
    }
}

// Edits the scheme table itself rather than a choice of scheme. The combo only selects which
// scheme the controls show; each handler asks it for the current index when it runs, so one set of
// controls serves all the schemes.
void qt_graph_prefs_sheet::build_legacy_schemes()
{
    auto* page = new QWidget;
    auto* f = new QFormLayout(page);
    QComboBox* pick = scheme_number_combo(page, nullptr);
    f->addRow("Scheme:", pick);
    std::vector<QPushButton*> pens;
    std::vector<QComboBox*> thick;
    std::vector<QLineEdit*> mags;
    // The order of the labels is the order of the symmag array: label i stands beside the field
    // that edits symmag[i].
    static const char* const mag_labels[GR_SYMMAGS] = {"All:", "O:", "o:", "S:",
                                                       "T:", "d:", "p:", "x:"};
    for (int i = 0; i < GR_SCHEME_COLOURS; i++) {
        auto* b = new QPushButton(i == 0 ? QString("Background") : QString("Pen %1").arg(i), page);
        b->setObjectName(QString("pen%1").arg(i));
        pens.push_back(b);
        // The background has a colour but no thickness, so it gets no combo. The thick list is
        // therefore one behind the pens: pen 1 uses thick[0], and pen i uses thick[i - 1].
        if (i == 0) {
            f->addRow(b);
            continue;
        }
        auto* t = new QComboBox(page);
        t->setObjectName(QString("thick%1").arg(i));
        for (int k = 1; k <= 9; k++) t->addItem(QString::number(k));
        thick.push_back(t);
        f->addRow(b, t);
    }
    for (int i = 0; i < GR_SYMMAGS; i++) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString("symmag%1").arg(i));
        e->setMaxLength(GPH_MAG_DIGITS);
        mags.push_back(e);
        f->addRow(mag_labels[i], e);
    }
    // shows scheme n: its colours, thicknesses and magnifications; the
    // first three schemes are fixed
    auto show = [pens, thick, mags](int n) {
        const gr_scheme& s = g_gr_schemes[n];
        // Disabling the controls is what keeps the fixed schemes unchanged, as the storing
        // handlers do not test the scheme number themselves.
        const bool editable = n >= GR_SCHEME_CUSTOM1;
        for (int i = 0; i < GR_SCHEME_COLOURS; i++) {
            const gr_scheme_colour& c = s.colour[i];
            pens[i]->setStyleSheet(QString("background-color: rgb(%1,%2,%3)")
                                       .arg(c.red).arg(c.green).arg(c.blue));
            pens[i]->setEnabled(editable);
            if (i > 0) {
                // The entries 1 to 9 stand at indexes 0 to 8, so a thickness of 3 selects index 2.
                // Values outside the list are shown at its nearest end: 0 as 1 and 12 as 9, with
                // the table left as it is.
                thick[i - 1]->setCurrentIndex(std::max(0, std::min(8, (int)c.thick - 1)));
                thick[i - 1]->setEnabled(editable);
            }
        }
        for (int i = 0; i < GR_SYMMAGS; i++) {
            // Neither setText nor setCurrentIndex fires the signals connected below, textEdited
            // and activated, so switching schemes never writes the shown values back.
            mags[i]->setText(QString::number(s.symmag[i]));
            mags[i]->setEnabled(editable);
        }
    };
    // The lambda is copied into each connection together with its lists of widget pointers, so it
    // remains usable after this function has returned.
    connect(pick, &QComboBox::activated, this, show);
    for (int i = 0; i < GR_SCHEME_COLOURS; i++) {
        connect(pens[i], &QPushButton::clicked, this, [this, pick, i, show]() {
            gr_scheme_colour& c = g_gr_schemes[pick->currentIndex()].colour[i];
            const QColor chosen = QColorDialog::getColor(QColor(c.red, c.green, c.blue), this);
            // A cancelled colour dialog returns an invalid colour, and the pen then keeps its old
            // one.
            if (!chosen.isValid()) return;
            c.red = chosen.red();
            c.green = chosen.green();
            c.blue = chosen.blue();
            // Runs the whole display again so that the button takes on the new colour.
            show(pick->currentIndex());
        });
        if (i > 0)
            connect(thick[i - 1], &QComboBox::activated, this, [pick, i](int k) {
                // Reverses the offset used for showing: index 0 stores a thickness of 1, index 8
                // stores 9.
                g_gr_schemes[pick->currentIndex()].colour[i].thick = k + 1;
            });
    }
    for (int i = 0; i < GR_SYMMAGS; i++)
        connect(mags[i], &QLineEdit::textEdited, this, [pick, i](const QString& t) {
            int x;
            if (gph_read_percent(t.trimmed().toStdString(), &x))
                g_gr_schemes[pick->currentIndex()].symmag[i] = x;
        });
    pick->setCurrentIndex(0);
    // Setting the index in code does not fire activated, so the first scheme has to be shown
    // explicitly.
    show(0);
    pages_->addTab(page, "Schemes");
}

void qt_graph_prefs(QWidget* owner)
{
    if (g_open) return;  // a second request while it is open does nothing
    // Set before the sheet is built, because exec runs its own event loop in which another request
    // can arrive.
    g_open = true;
    // The sheet belongs to the current graph window when there is one (it
    // edits what that window shows), else to the window that asked.
    graph_device_context* current = gr_find_context(2);
    QWidget* graph = current ? qt_graph_frame_of(current) : nullptr;
    // The order of preference is the current graph's frame, then the window that asked, then the
    // main frame. A current graph without a frame falls through to the next choice.
    QWidget* own = graph ? graph : owner ? owner : static_cast<QWidget*>(qt_frame());
    qt_graph_prefs_sheet sheet(own, false);
    qt_modal_set(own, true, true, false);
    const int answer = sheet.exec();
    // Undoes the call made before exec, with the same owner, before that owner is raised and
    // activated.
    qt_modal_set(own, false, true, false);
    // The owner comes to the top with the keyboard.
    if (own) {
        own->raise();
        own->activateWindow();
    }
    if (answer == QDialog::Accepted) {
        gph_prefs_write_choices();
        // The General page's font belongs to the screen record, which is
        // kept with the graph window settings for the next session.
        gr_screen_save(&g_gr_screen);
    } else {
        sheet.restore();
    }
    // Needed after Cancel too: Apply may have drawn the graphs with values that restore() has just
    // taken back.
    redraw_graphs();
    g_open = false;
}

// Runs the legacy sheet over the main frame. It differs from the current sheet in what OK saves,
// through gr_prefs_save, and it returns 0 for either answer.
int qt_graph_old_prefs()
{
    qt_graph_prefs_sheet sheet(qt_frame(), true);
    // OK keeps the schemes and the graph window's settings for the next
    // session; Cancel puts back what the sheet changed.
    if (sheet.exec() == QDialog::Accepted) gr_prefs_save();
    else sheet.restore();
    redraw_graphs();
    return 0;
}
