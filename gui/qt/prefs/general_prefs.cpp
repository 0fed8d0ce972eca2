// The General Preferences sheet.
#include "gui/qt/prefs/general_prefs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/models/dataeditor/de_prefs.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/shell/placement.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_modal.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/system/settings/settings.h"
#include "platform/prefs.h"

namespace {

// Builds a tabbed preferences dialog, puts its values into force and saves them. The constructor
// fills the pages with loading_ set, then takes a snapshot; from then on an edit reaches
// changed(), which arms the Apply button. Colour page edits go straight into the pane's scheme in
// memory, while the other pages mostly hold their values in widgets until apply() reads them. OK
// runs apply() and closes; Cancel runs restore(), which puts the snapshot back and repaints.
// gui_run_modal_sheet() wraps the dialog in the main window's modal state, and gui_prefs_save()
// writes the preferences in a separate step.
const char* const kPageTitles[GPREFS_PAGES] = {"Result Colors", "Viewer Colors", "Data Editor", "Windowing",
                                               "Internet"};
// The colour buttons by entry (none for entry 3), and which entries have a
// bold or underline box.
const char* const kEntryButtons[GPREFS_ENTRIES] = {"Background", "Result", "Standard", nullptr,
                                                   "Error",      "Input",  "Link",     "Hilite"};
// Indexed by entry, in step with kEntryButtons. Entry 0 has a colour only, and entry 3 has no
// button, so its flags are not looked at.
const bool kHasBold[GPREFS_ENTRIES] = {false, true, true, false, true, true, true, true};
const bool kHasUnderline[GPREFS_ENTRIES] = {false, false, false, false, false, false, true, true};
// Section and key are shared by build_windowing(), which reads the value, and apply(), which
// writes it; both must use the same pair.
const char kViewerSection[] = "Viewer";
const char kTabsKey[] = "NewWindowAsTab";

// Shows a colour by filling the frame's background through its palette.
void gprefs_paint_sample(QFrame* f, const QColor& c)
{
    // Without this a plain child frame does not fill itself from its palette, and the colour set
    // below would not show.
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, c);
    f->setPalette(p);
}

// Splits a packed colour into its channels with the gui_ helpers; gui_rgb() packs it again when a
// Data Editor colour is chosen.
QColor gprefs_colour(uint32_t bgr)
{
    return QColor(gui_red(bgr), gui_green(bgr), gui_blue(bgr));
}

// Makes the small boxed swatch beside a colour button. It has no colour until
// gprefs_paint_sample() is called, and the parent widget owns it.
QFrame* gprefs_sample(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::Box);
    f->setFixedSize(24, 16);
    return f;
}

}  // namespace

// Builds all the pages before the button box, so the Apply button does not exist while the pages
// are being filled.
qt_general_prefs_sheet::qt_general_prefs_sheet(QWidget* owner, int first_page) : QDialog(owner)
{
    setWindowTitle("General Preferences");
    auto* top = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    // Held until all five pages exist. Filling the widgets emits change signals, and changed()
    // would otherwise reach for buttons_ while it is still null.
    loading_ = true;
    tabs_->addTab(build_colours(0), kPageTitles[0]);
    tabs_->addTab(build_colours(1), kPageTitles[1]);
    tabs_->addTab(build_data_editor(), kPageTitles[2]);
    tabs_->addTab(build_windowing(), kPageTitles[3]);
    tabs_->addTab(build_internet(), kPageTitles[4]);
    loading_ = false;
    top->addWidget(tabs_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Apply button triggers neither accepted nor rejected, so it needs its own connection; the
    // sheet stays open.
    connect(apply_button(), &QPushButton::clicked, this, [this] { apply(); });
    apply_button()->setEnabled(false);
    top->addWidget(buttons_);
    // A page number outside the range opens the first page: 7 or -1 both give 0.
    tabs_->setCurrentIndex(first_page >= 0 && first_page < GPREFS_PAGES ? first_page : 0);
    // The state that Cancel goes back to. It is taken once, after building, which only reads
    // settings, and before the user can edit anything.
    gprefs_take(&snap_);
}

// Looks the button up in the button box, so it may be called only after the constructor has made
// buttons_.
QPushButton* qt_general_prefs_sheet::apply_button() const
{
    return buttons_->button(QDialogButtonBox::Apply);
}

// Every edit handler that should arm Apply ends here. Programmatic filling under loading_ does not
// count as an edit.
void qt_general_prefs_sheet::changed()
{
    if (!loading_) apply_button()->setEnabled(true);
}

// ---- colour pages ----

QWidget* qt_general_prefs_sheet::build_colours(int pane)
{
    // Made without a parent; addTab() in the constructor takes it over, and the widgets on it go
    // with it.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    colour_page& c = colors_[pane];
    c.scheme = new QComboBox(page);
    for (int n = 0; n < PANE_SCHEMES; n++) c.scheme->addItem(gui_pane_scheme_name(n));
    grid->addWidget(new QLabel("Color scheme:", page), 0, 0);
    grid->addWidget(c.scheme, 0, 1, 1, 3);
    c.gap = new QSpinBox(page);
    c.gap->setRange(0, 99);
    grid->addWidget(new QLabel("Line spacing (pixels):", page), 1, 0);
    grid->addWidget(c.gap, 1, 1);
    int row = 2;
    for (int e = 0; e < GPREFS_ENTRIES; e++) {
        // An entry without a button gets no widgets at all. Its slots in colour_page stay null,
        // which show_scheme() relies on to skip it.
        if (!kEntryButtons[e]) continue;
        c.samples[e] = gprefs_sample(page);
        c.buttons[e] = new QPushButton(kEntryButtons[e], page);
        grid->addWidget(c.samples[e], row, 0, Qt::AlignRight);
        grid->addWidget(c.buttons[e], row, 1);
        if (kHasBold[e]) {
            c.bold[e] = new QCheckBox("Bold", page);
            grid->addWidget(c.bold[e], row, 2);
            connect(c.bold[e], &QCheckBox::toggled, this, [this, pane, e](bool on) {
                // show_scheme() ticks boxes too, and that emits toggled. Without this test,
                // switching schemes would look like an edit of the new scheme.
                if (loading_) return;
                // The pane and its current scheme are looked up at the time of the click, so the
                // edit lands in the scheme now chosen, not the one in force when the page was
                // built.
                text_pane* p = gprefs_pane(pane);
                p->schemes[p->scheme][e].bold = on;
                changed();
            });
        }
        if (kHasUnderline[e]) {
            c.underline[e] = new QCheckBox("Underline", page);
            grid->addWidget(c.underline[e], row, 3);
            connect(c.underline[e], &QCheckBox::toggled, this, [this, pane, e](bool on) {
                if (loading_) return;
                text_pane* p = gprefs_pane(pane);
                // Written to the scheme in memory at once, as for bold; the text panes are
                // restyled only when repaint_panes() runs.
                p->schemes[p->scheme][e].underline = on;
                changed();
            });
        }
        connect(c.buttons[e], &QPushButton::clicked, this, [this, pane, e] {
            // The chooser opens on the entry's present colour. Cancelling it returns an invalid
            // colour, and then nothing is stored.
            const scheme_style& s = gprefs_pane(pane)->schemes[gprefs_pane(pane)->scheme][e];
            const QColor got = QColorDialog::getColor(QColor(s.red, s.green, s.blue), this);
            if (got.isValid()) set_entry_colour(pane, e, got.red(), got.green(), got.blue());
        });
        row++;
    }
    // Seven entries have buttons and fill rows 2 to 8, so row is 9 here; the empty stretch row
    // keeps the controls at the top.
    grid->setRowStretch(row, 1);
    // Runs before the two connections below and with loading_ set, so the first fill stores
    // nothing back.
    show_scheme(pane);
    connect(c.scheme, &QComboBox::currentIndexChanged, this, [this, pane](int n) {
        // A combo box reports index -1 when nothing is selected, which must not become a scheme
        // number.
        if (loading_ || n < 0) return;
        // The scheme must be switched first, because show_scheme() reads it from the pane to fill
        // the boxes and samples.
        gprefs_pane(pane)->scheme = n;
        show_scheme(pane);
        changed();
    });
    connect(c.gap, &QSpinBox::valueChanged, this, [this, pane](int v) {
        if (loading_) return;
        gprefs_pane(pane)->line_gap = v;
        changed();
    });
    return page;
}

// The boxes and samples of the pane's scheme; only the custom schemes take edits.
void qt_general_prefs_sheet::show_scheme(int pane)
{
    // The earlier value is kept rather than cleared at the end: during construction loading_ is
    // already true and must stay so after this call, while the later pages are built.
    const bool was = loading_;
    loading_ = true;
    colour_page& c = colors_[pane];
    const text_pane* p = gprefs_pane(pane);
    c.scheme->setCurrentIndex(p->scheme);
    c.gap->setValue(p->line_gap);
    // Schemes numbered below PANE_CUSTOM_FIRST are shown with their buttons and boxes disabled;
    // the scheme list and line spacing stay usable.
    const bool custom = p->scheme >= PANE_CUSTOM_FIRST;
    for (int e = 0; e < GPREFS_ENTRIES; e++) {
        if (!c.buttons[e]) continue;
        const scheme_style& s = p->schemes[p->scheme][e];
        c.buttons[e]->setEnabled(custom);
        gprefs_paint_sample(c.samples[e], QColor(s.red, s.green, s.blue));
        if (c.bold[e]) {
            c.bold[e]->setChecked(s.bold);
            c.bold[e]->setEnabled(custom);
        }
        if (c.underline[e]) {
            c.underline[e]->setChecked(s.underline);
            c.underline[e]->setEnabled(custom);
        }
    }
    loading_ = was;
}

// Stores a chosen colour in the pane's current scheme and refreshes the page. An entry out of
// range or a scheme that is not custom leaves everything as it was, without arming Apply.
void qt_general_prefs_sheet::set_entry_colour(int pane, int entry, int red, int green, int blue)
{
    text_pane* p = gprefs_pane(pane);
    if (entry < 0 || entry >= GPREFS_ENTRIES || p->scheme < PANE_CUSTOM_FIRST) return;
    scheme_style& s = p->schemes[p->scheme][entry];
    s.red = red, s.green = green, s.blue = blue;
    // Repaints the sample from the stored values, so the page shows what the scheme now holds.
    show_scheme(pane);
    changed();
}

// ---- Data Editor page ----

QWidget* qt_general_prefs_sheet::build_data_editor()
{
    CDePrefManager* m = gui_de_pref_manager();
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    de_names_ = new QCheckBox("Include variable names on copy to clipboard", page);
    de_vlabels_ = new QCheckBox("Copy value labels instead of numbers", page);
    de_mouse_ = new QCheckBox("Prompt before applying cell changes on mouse navigation", page);
    de_paste_ = new QCheckBox("Prompt before pasting when observations are filtered", page);
    de_browse_ = new QCheckBox("Prompt when leaving browse mode", page);
    de_names_->setChecked(m->copy_names != 0);
    de_vlabels_->setChecked(m->copy_vlabels != 0);
    // The prompts show the inverse of the stored no-warn answers.
    de_mouse_->setChecked(m->GetIntBase(DE_KEY_MOUSE_NAV, 0) == 0);
    // A stored 1 gives an unticked box, and apply() writes 1 for an unticked box, so an untouched
    // answer keeps its sense on the way through.
    de_paste_->setChecked(m->GetIntBase(DE_KEY_PASTE_FILTER, 0) == 0);
    de_browse_->setChecked(m->GetIntBase(DE_KEY_EDIT_MODE, 0) == 0);
    int row = 0;
    // Connected after the boxes got their first state. The loop also leaves row at 5, where the
    // colour buttons start.
    for (QCheckBox* b : {de_names_, de_vlabels_, de_mouse_, de_paste_, de_browse_}) {
        grid->addWidget(b, row++, 0, 1, 3);
        connect(b, &QCheckBox::toggled, this, [this] { changed(); });
    }
    // Working copies: a chosen colour stays in the sheet until apply() hands it to the manager,
    // unlike the text pane colours, which are edited in place.
    de_colours_[0] = m->string_colour;
    de_colours_[1] = m->vlabel_colour;
    const char* const names[2] = {"Strings", "Labels"};
    for (int i = 0; i < 2; i++) {
        de_samples_[i] = gprefs_sample(page);
        gprefs_paint_sample(de_samples_[i], gprefs_colour(de_colours_[i]));
        auto* b = new QPushButton(names[i], page);
        grid->addWidget(de_samples_[i], row, 0, Qt::AlignRight);
        grid->addWidget(b, row++, 1);
        connect(b, &QPushButton::clicked, this, [this, i] {
            const QColor got = QColorDialog::getColor(gprefs_colour(de_colours_[i]), this);
            if (got.isValid()) set_de_colour(i, gui_rgb(got.red(), got.green(), got.blue()));
        });
    }
    grid->setRowStretch(row, 1);
    return page;
}

// Takes index 0 for strings and 1 for labels; any other index is ignored. Only the copy and its
// sample change here.
void qt_general_prefs_sheet::set_de_colour(int which, uint32_t colour)
{
    if (which < 0 || which > 1) return;
    de_colours_[which] = colour;
    gprefs_paint_sample(de_samples_[which], gprefs_colour(colour));
    changed();
}

// ---- Windowing page ----

QWidget* qt_general_prefs_sheet::build_windowing()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    scroll_ = new QSpinBox(page);
    scroll_->setRange(GPREFS_SCROLL_MIN_KB, GPREFS_SCROLL_MAX_KB);
    scroll_->setSingleStep(10);
    // The setting is in bytes and the box in kilobytes: 204800 is offered as 200, and apply()
    // turns 200 back into 204800. The spin box holds the value within the range set above, so the
    // range has to come first.
    scroll_->setValue(g_set.scrollbufsize / 1024);
    scroll_->setToolTip("Set maximum number of kilobytes to remember in Results window.\n"
                        "See \"help scrollbufsize\" for more information.");
    grid->addWidget(new QLabel("Results window scrollback buffer size (kilobytes)**", page), 0, 0);
    grid->addWidget(scroll_, 0, 1);
    connect(scroll_, &QSpinBox::valueChanged, this, [this] { changed(); });

    // Each box is named by the setting it holds.
    struct box {
        // Points at the member that will hold the box, so the loop below can create the widget and
        // store it in one step.
        QCheckBox** target;
        const char* key;
        const char* text;
        const char* tip;
        int value;
    };
    // The values are read as the table is built. Most come from the window options, but the tabs
    // choice comes from the Viewer section of the profile.
    const box boxes[] = {
        {&lock_, "locksplitters", "Lock splitters*",
         "Splitters are the boundaries of docked windows. This setting only applies to the main Orvex window.",
         gprefs_window_option("locksplitters")},
        {&pin_, "pinnable", "Enable auto-hide windows (pin/unpin)*",
         "Whether panes have the ability to be pinned or unpinned.\n"
         "This setting only applies to the main Orvex window.",
         gprefs_window_option("pinnable")},
        {&dock_, "dockable", "Enable dockable windows",
         "Whether dockable panes have the ability to be docked or undocked from their present positions.",
         gprefs_window_option("dockable")},
        {&tabs_box_, kTabsKey, "Open new Viewers in tabs instead of windows",
         "Whether commands that open a new Viewer open a new window or a tab.",
         gui_profile_get_int(kViewerSection, kTabsKey, 0)},
        {&float_, "floatwindows", "Float dialogs and undocked-dockable windows",
         "Make Orvex dialog boxes and dockable windows always float above the main Orvex window.\n"
         "See \"help floatwindows\" for more information.",
         gprefs_window_option("floatwindows")},
        {&undock_, "dock_undockable", "Allow dockable windows to be undocked*",
         "Whether dockable panes have the ability to be undocked from their parent window.\n"
         "This setting only applies to the main Orvex window.",
         gprefs_window_option("dock_undockable")},
    };
    int row = 1;
    // Each box gets its state before toggled is connected. Its object name is the setting's key,
    // by which it can be found.
    for (const box& b : boxes) {
        *b.target = new QCheckBox(b.text, page);
        (*b.target)->setObjectName(b.key);
        (*b.target)->setChecked(b.value != 0);
        (*b.target)->setToolTip(b.tip);
        grid->addWidget(*b.target, row++, 0, 1, 2);
        connect(*b.target, &QCheckBox::toggled, this, [this] { changed(); });
    }
    // Three of them take effect at once.
    connect(lock_, &QCheckBox::clicked, this, [](bool on) {
        // Handlers on clicked answer the user only; setChecked() does not emit it. The option is
        // stored ahead of Apply, so restore() has to undo it on Cancel.
        gprefs_set_window_option("locksplitters", on);
        if (qt_main_frame* f = qt_frame()) f->apply_docking_options();
    });
    // The new state is also passed straight to the main window, if there is one.
    connect(pin_, &QCheckBox::clicked, this, [](bool on) {
        gprefs_set_window_option("pinnable", on);
        if (qt_main_frame* f = qt_frame()) f->set_pinnable(on);
    });
    connect(dock_, &QCheckBox::clicked, this, [](bool on) {
        gprefs_set_window_option("dockable", on);
        gprefs_set_window_option("dockingguides", 1);
        if (qt_main_frame* f = qt_frame()) {
            f->set_docking_guides(on);
            f->apply_docking_options();
        }
    });
    grid->addWidget(new QLabel("* Setting only applies to the main Orvex window", page), row++, 0, 1, 2);
    grid->addWidget(new QLabel("** Setting takes effect the next time Orvex is launched", page), row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    return page;
}

// ---- Internet page ----

QWidget* qt_general_prefs_sheet::build_internet()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    proxy_ = new QCheckBox("Use HTTP Proxy", page);
    host_ = new QLineEdit(QString::fromUtf8(g_set.httpproxyhost), page);
    host_->setMaxLength(GPREFS_HOST_MAX);
    port_ = new QLineEdit(QString::number(g_set.httpproxyport), page);
    auth_ = new QCheckBox("Use HTTP Proxy Authorization", page);
    user_ = new QLineEdit(QString::fromUtf8(g_set.httpproxyuser), page);
    pw_ = new QLineEdit(QString::fromUtf8(g_set.httpproxypw), page);
    pw_->setEchoMode(QLineEdit::Password);
    upd_query_ = new QCheckBox("Enable automatic update checking", page);
    upd_prompt_ = new QCheckBox("Always prompt before checking for updates", page);
    interval_ = new QLineEdit(QString::number(g_set.update_interval), page);
    auto* spin = new QSpinBox(page);
    spin->setRange(0, GPREFS_INTERVAL_MAX);
    // Set before the spin box is connected, so a stored interval outside the range is clamped here
    // only and the text field keeps it. With -5 stored, the spin box starts at 0 and the field
    // reads -5.
    spin->setValue(std::clamp(g_set.update_interval, 0, (int)GPREFS_INTERVAL_MAX));
    proxy_->setChecked(g_set.httpproxy);
    auth_->setChecked(g_set.httpproxyauth);
    upd_query_->setChecked(g_set.update_query);
    upd_prompt_->setChecked(g_set.update_prompt);

    grid->addWidget(proxy_, 0, 0, 1, 3);
    grid->addWidget(new QLabel("Host:", page), 1, 0);
    grid->addWidget(host_, 1, 1, 1, 2);
    grid->addWidget(new QLabel("Port:", page), 2, 0);
    grid->addWidget(port_, 2, 1);
    grid->addWidget(auth_, 3, 0, 1, 3);
    grid->addWidget(new QLabel("User:", page), 4, 0);
    grid->addWidget(user_, 4, 1, 1, 2);
    grid->addWidget(new QLabel("Password:", page), 5, 0);
    grid->addWidget(pw_, 5, 1, 1, 2);
    grid->addWidget(upd_query_, 6, 0, 1, 3);
    grid->addWidget(upd_prompt_, 7, 0, 1, 3);
    grid->addWidget(new QLabel("Check every", page), 8, 0);
    grid->addWidget(interval_, 8, 1);
    grid->addWidget(spin, 8, 2);
    grid->addWidget(new QLabel("days", page), 8, 3);
    grid->setRowStretch(9, 1);

    // Authorization needs the proxy: each box follows the other.
    connect(proxy_, &QCheckBox::toggled, this, [this](bool on) {
        // Switching the proxy off takes authorization with it. The nested toggled call from auth_
        // has on false and does not touch proxy_, so the two handlers do not chase each other.
        if (!on) auth_->setChecked(false);
        changed();
    });
    connect(auth_, &QCheckBox::toggled, this, [this](bool on) {
        // If the proxy is already ticked this emits nothing. If not, the proxy handler runs with
        // on true and leaves auth_ alone.
        if (on) proxy_->setChecked(true);
        changed();
    });
    connect(spin, &QSpinBox::valueChanged, this, [this](int v) { interval_->setText(QString::number(v)); });
    // textEdited answers typing only, so the setText() calls in apply() that show the stored
    // values again are not taken for edits.
    for (QLineEdit* e : {host_, port_, user_, pw_, interval_})
        connect(e, &QLineEdit::textEdited, this, [this] { changed(); });
    for (QCheckBox* b : {upd_query_, upd_prompt_}) connect(b, &QCheckBox::toggled, this, [this] { changed(); });
    return page;
}

// ---- Apply, OK, Cancel ----

void qt_general_prefs_sheet::repaint_panes()
{
    gui_pane_apply_scheme(gprefs_pane(0));
    gui_pane_apply_scheme(gprefs_pane(1));
    // The Results view may not exist, and the Viewer hook below may not be set; each is tested
    // before use.
    if (qt_results_view* r = qt_results()) {
        r->refresh();
        r->viewport()->update();
    }
    if (g_gui_tools.viewers_restyle) g_gui_tools.viewers_restyle();
}

// Moves every page's values into the running settings and tells the windows concerned. The sheet
// stays open, and OK goes through here as well.
void qt_general_prefs_sheet::apply()
{
    CDePrefManager* m = gui_de_pref_manager();
    m->copy_names = de_names_->isChecked();
    m->copy_vlabels = de_vlabels_->isChecked();
    m->string_colour = de_colours_[0];
    m->vlabel_colour = de_colours_[1];
    // Inverted on the way out: a ticked prompt box stores 0, an unticked one stores 1.
    m->WriteIntBase(DE_KEY_EDIT_MODE, de_browse_->isChecked() ? 0 : 1);
    m->WriteIntBase(DE_KEY_MOUSE_NAV, de_mouse_->isChecked() ? 0 : 1);
    m->WriteIntBase(DE_KEY_PASTE_FILTER, de_paste_->isChecked() ? 0 : 1);
    // The hook is optional, and it comes after the copy options, colours and prompt answers are
    // stored, so the repaint finds the new ones.
    if (g_gui_tools.data_editor_repaint) g_gui_tools.data_editor_repaint();
    gui_profile_set_int(kViewerSection, kTabsKey, tabs_box_->isChecked() ? 1 : 0);

    repaint_panes();

    // The scroll-back size is stored as typed, times 1024 (in force at the next start).
    g_set.scrollbufsize = scroll_->value() * 1024;
    gprefs_set_window_option("locksplitters", lock_->isChecked());
    gprefs_set_window_option("pinnable", pin_->isChecked());
    gprefs_set_window_option("dockable", dock_->isChecked());
    gprefs_set_window_option("dock_undockable", undock_->isChecked());
    // Kept before the next line overwrites it, for the comparison further down: 0 here and a
    // ticked box make the two differ, and the main window is told.
    const int floatwindows = gprefs_window_option("floatwindows");
    gprefs_set_window_option("floatwindows", float_->isChecked());

    // Port and interval are passed as typed text; turning them into numbers is left to
    // gprefs_network_apply().
    gprefs_network_page net{proxy_->isChecked(),
                            auth_->isChecked(),
                            host_->text().toStdString(),
                            port_->text().toStdString(),
                            user_->text().toStdString(),
                            pw_->text().toStdString(),
                            upd_query_->isChecked(),
                            upd_prompt_->isChecked(),
                            interval_->text().toStdString()};
    gprefs_network_apply(net);
    // Shows what the settings hold after the call, which need not be what was typed.
    interval_->setText(QString::number(g_set.update_interval));
    host_->setText(QString::fromUtf8(g_set.httpproxyhost));

    // Read ahead of the next call, so the test below knows whether floating was in force before
    // it.
    const bool floating_before = gprefs_floating_applied();
    gprefs_write_set_w(snap_);
    if (qt_main_frame* f = qt_frame()) {
        f->apply_docking_options();
        // Runs when the choice has changed, or when floating was already in force even if the
        // choice is the same.
        if (floatwindows != gprefs_window_option("floatwindows") || floating_before) f->apply_float_windows();
        f->set_float_results(gprefs_window_option("floatresults") != 0);
    }
    // Comes last, so that nothing done above can leave the button armed.
    apply_button()->setEnabled(false);
}

// Applies even when nothing was edited or Apply was just pressed, then closes with Accepted.
void qt_general_prefs_sheet::accept()
{
    apply();
    QDialog::accept();
}

void qt_general_prefs_sheet::restore()
{
    // The present values must be read before gprefs_restore() overwrites them; they tell which
    // window changes have to be reversed.
    const int lock = gprefs_window_option("locksplitters");
    const int guides = gprefs_window_option("dockingguides");
    const int floatwindows = gprefs_window_option("floatwindows");
    const int floatresults = gprefs_window_option("floatresults");
    gprefs_restore(snap_);
    if (qt_main_frame* f = qt_frame()) {
        if (lock != snap_.locksplitters) f->apply_docking_options();
        // If the guides are 1 now and the snapshot says 0, the main window is told to switch them
        // off; equal values need no call.
        if (guides != snap_.dockingguides) f->set_docking_guides(snap_.dockingguides != 0);
        // The float options reach the windows only if floating is in force after the restore;
        // otherwise just the stored values go back.
        if (gprefs_floating_applied()) {
            if (floatwindows != snap_.floatwindows) f->apply_float_windows();
            if (floatresults != snap_.floatresults) f->set_float_results(snap_.floatresults != 0);
        }
        f->apply_docking_options();
    }
    repaint_panes();
}

// Escape and closing the window also end up here, so they undo edits just as the Cancel button
// does.
void qt_general_prefs_sheet::reject()
{
    // Must run while the sheet still exists, as it works from the snapshot held in it.
    restore();
    QDialog::reject();
}

// ---- entry points ----

int gui_general_prefs_sheet(QWidget* owner, int first_page)
{
    // Lives on the stack for the length of the modal run. Being destroyed before its owner, it
    // removes itself from the owner's children.
    qt_general_prefs_sheet sheet(owner, first_page);
    return sheet.exec();
}

int gui_run_modal_sheet(QWidget* owner, int first_page)
{
    // Carried around qt_modal_set() and written back, so the sheet opens on the user's own setting
    // whatever that call does to it.
    uint8_t dockable = g_set.dockable;
    qt_modal_set(owner, true, true, false);
    g_set.dockable = dockable;
    // Without an owner the main window becomes the parent; qt_modal_set() still gets the owner as
    // passed.
    const int answer = gui_general_prefs_sheet(owner ? owner : qt_frame(), first_page);
    // Read again because the sheet may have changed it: 1 on entry and 0 after an OK must leave 0,
    // not the value saved first.
    dockable = g_set.dockable;
    qt_modal_set(owner, false, true, false);
    g_set.dockable = dockable;
    return answer;
}

// Writes the preferences from the running settings, without needing the sheet to be open.
void gui_prefs_save()
{
    qt_main_frame* f = qt_frame();
    // Only a minimised main window stops the save; with no main window at all the rest still runs.
    if (f && f->isMinimized()) return;
    pref_batch batch;  // the sheet's many values, one write of the file
    gui_pref_set("yes", "Overall", "Prefsave");
    gui_placements_save();
    set_prefs_save_print();
    gui_pane_save_colours(gprefs_pane(0));
    gui_pane_save_colours(gprefs_pane(1));
    gui_de_pref_manager()->SavePrefs();
    set_network_save();
}

void qt_prefs_create()
{
    // Makes the Results view's own text pane the one colour page 0 edits. Without a Results view
    // at this point, pane 0 is not set here.
    if (qt_results_view* r = qt_results()) gprefs_set_pane(0, r->pane());
    // Opens the sheet on its first page with no owner, so gui_run_modal_sheet() falls back to the
    // main window.
    g_gui_tools.prefs_general = [] { gui_run_modal_sheet(nullptr, GPREFS_PAGE_RESULT_COLORS); };
}
