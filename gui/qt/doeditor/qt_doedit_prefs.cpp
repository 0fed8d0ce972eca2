// The Do-file Editor Preferences sheet: the Editor, Editor Font and Syntax
// Color pages over the settings record, applied to every open editor.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/models/doeditor/doedit_settings.h"
#include "gui/qt/doeditor/qt_doeditor.h"
#include "gui/qt/shell/qt_modal.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/prefs_sets.h"

namespace {

// Shows the editor settings on three tabs and writes them back when the user applies them. Each
// page fills its widgets from gui_doedit_settings() before connecting their signals, and later
// changes go through mark(), which sets that page's flag and enables Apply. The syntax page edits
// its own copy of the style records, while the other two keep pending values in their widgets.
// apply() writes the pages whose flags are set and has the editors refreshed. The syntax page's
// restore button is the exception, as it changes the stored styles at once.
QColor colour_of(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
// Inverse of colour_of(), with red in the low byte: red 255, green 128, blue 0 packs to 0x0080FF.
// Alpha is dropped.
uint32_t bgr_of(const QColor& c) { return (uint32_t)c.red() | ((uint32_t)c.green() << 8) | ((uint32_t)c.blue() << 16); }

// A colour button that shows its colour and opens the colour chooser.
class colour_button : public QPushButton {
public:
    explicit colour_button(QWidget* parent) : QPushButton(parent) { setFixedWidth(60); }
    void set(uint32_t bgr)
    {
        // The number is what the sheet reads back and saves; the style sheet below only displays
        // it.
        value = bgr;
        QColor c = colour_of(bgr);
        setStyleSheet(QString("background-color: %1").arg(c.name()));
    }
    uint32_t value = 0;
};

// The widget pointers start null and are filled page by page during construction, so code that can
// run before all pages exist has to test them, as mark() and update_samples() do.
class qt_doedit_prefs_dlg : public QDialog {
public:
    explicit qt_doedit_prefs_dlg(QWidget* owner);
    void apply();
    // A page's change: its mark set and Apply enabled (pressed, Apply waits
    // for the next change).
    void mark(bool& changed);

    QTabWidget* tabs = nullptr;
    QPushButton* apply_button = nullptr;
    // Editor page
    QCheckBox *line_numbers = nullptr, *margin = nullptr, *indent = nullptr, *colour = nullptr,
              *fold = nullptr, *auto_save = nullptr, *edit_default = nullptr;
    QSpinBox* tab = nullptr;
    QRadioButton *thin = nullptr, *thick = nullptr;
    bool edit_changed = false;
    // Font page
    QComboBox *face = nullptr, *style = nullptr, *size = nullptr;
    colour_button *font_fore = nullptr, *font_back = nullptr;
    QLabel* font_sample = nullptr;
    bool font_changed = false;
    // Colour page
    QListWidget* attrs = nullptr;
    colour_button *attr_fore = nullptr, *attr_back = nullptr;
    QCheckBox *bold = nullptr, *italic = nullptr;
    QLabel* attr_sample = nullptr;
    std::vector<doedit_style> copy;  // the page's own copy of the style records
    bool colour_changed = false;

private:
    QWidget* editor_page();
    QWidget* font_page();
    QWidget* colour_page();
    void editor_defaults();
    void show_attr();
    void refill_attrs();
    int attr_record() const;  // the copy's first record of the selected entry, or -1
    QFont sample_font() const;
    void update_samples();
};

QPointer<qt_doedit_prefs_dlg> g_sheet;  // at most one sheet at a time

// Reads the preference as a number and falls back to 1 when it is absent, empty or holds anything
// but digits. "0" gives 0, while "-1" gives 1 because the minus sign is not a digit.
int edit_dofile_default()
{
    char buf[499];
    const char* v = gui_pref_get((int)sizeof buf, "global", "edit_dofile_default", nullptr, buf);
    if (!v || !*v) return 1;
    for (const char* p = v; *p; p++)
        if (*p < '0' || *p > '9') return 1;
    return std::atoi(v);
}

qt_doedit_prefs_dlg::qt_doedit_prefs_dlg(QWidget* owner) : QDialog(owner)
{
    setObjectName("DoEditorPreferences");
    setWindowTitle("Do-file Editor Preferences");
    auto* lay = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    // The pages are built in this order, and font_page() already calls update_samples() while
    // attrs is still null.
    tabs->addTab(editor_page(), "Editor");
    tabs->addTab(font_page(), "Editor Font");
    tabs->addTab(colour_page(), "Syntax Color");
    lay->addWidget(tabs);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    box->setObjectName("buttons");
    lay->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        // Applying comes before closing; with no flag set it writes nothing, so OK on an untouched
        // sheet leaves the settings alone.
        apply();
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    apply_button = box->button(QDialogButtonBox::Apply);
    // Filling the pages does not count as a change, so Apply starts disabled and waits for mark().
    apply_button->setEnabled(false);
    connect(apply_button, &QPushButton::clicked, this, [this] { apply(); });
}

QWidget* qt_doedit_prefs_dlg::editor_page()
{
    doedit_settings* s = gui_doedit_settings();
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    auto check = [&](const char* text, const char* name, int value) {
        auto* c = new QCheckBox(text, page);
        c->setObjectName(name);
        // The state is set before toggled is connected; the other way round, opening the sheet
        // would mark the page as changed.
        c->setChecked(value != 0);
        lay->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] { mark(edit_changed); });
        return c;
    };
    line_numbers = check("Line numbers", "lineNumbers", s->line_numbers);
    margin = check("Selection margin", "margin", s->margin);
    indent = check("Auto indentation", "autoIndent", s->auto_indent);
    colour = check("Syntax highlighting", "syntaxColour", s->syntax_colour);
    fold = check("Collapsible nodes", "fold", s->fold);
    auto_save = check("Save before do/run", "autoSave", s->auto_save);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Tab size:", page));
    tab = new QSpinBox(page);
    tab->setObjectName("tabSize");
    tab->setRange(DOEDIT_TAB_MIN, DOEDIT_TAB_MAX);
    // The spin box limits the value to its range, so a stored width outside it shows as the
    // nearest limit. The stored one is replaced only when a changed editor page is applied.
    tab->setValue(s->tab_width);
    connect(tab, &QSpinBox::valueChanged, this, [this] { mark(edit_changed); });
    row->addWidget(tab);
    row->addStretch();
    lay->addLayout(row);
    // The caret choice stays hidden, as in the original layout.
    thin = new QRadioButton("Thin", page);
    thick = new QRadioButton("Thick", page);
    (s->caret_style == 1 ? thick : thin)->setChecked(true);
    // Though hidden, the pair still carries the stored caret style: apply() reads it back from
    // thick, so it survives a round trip through the sheet.
    thin->hide();
    thick->hide();
    edit_default = check("Edit do-files opened from the file manager instead of executing them.",
                         "editDefault", edit_dofile_default());
    auto* reset = new QPushButton("Restore Factory Defaults", page);
    reset->setObjectName("editorDefaults");
    connect(reset, &QPushButton::clicked, this, [this] { editor_defaults(); });
    lay->addWidget(reset);
    lay->addStretch();
    return page;
}

// Changes the widgets only; the settings record and the preference follow when apply() runs.
void qt_doedit_prefs_dlg::editor_defaults()
{
    auto_save->setChecked(false);
    thin->setChecked(true);
    tab->setValue(4);
    indent->setChecked(true);
    colour->setChecked(true);
    line_numbers->setChecked(true);
    margin->setChecked(true);
    fold->setChecked(true);
    edit_default->setChecked(true);
    // The widgets signal only when their value really changes, so this call enables Apply even if
    // they already showed the defaults.
    mark(edit_changed);
}

QWidget* qt_doedit_prefs_dlg::font_page()
{
    const doedit_style& f = *gui_doedit_settings()->default_font;
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    face = new QComboBox(page);
    face->setObjectName("face");
    face->addItems(QFontDatabase::families());
    const QString want = QString::fromLatin1(f.face);
    // A list that is not editable ignores setCurrentText() for a text it lacks. Without the added
    // entry, a face that is not installed would show as the first family and be saved as that on
    // the next apply.
    if (face->findText(want) < 0) face->addItem(want);
    face->setCurrentText(want);
    style = new QComboBox(page);
    style->setObjectName("style");
    style->addItems({"Regular", "Bold", "Italic", "Bold Italic"});
    // The index is a sum of bold as 1 and italic as 2, matching the order of the entries: bold
    // italic is 1 + 2 = 3. sample_font() and apply() decode it the same way.
    style->setCurrentIndex((f.weight >= DOEDIT_WEIGHT_BOLD ? 1 : 0) + (f.italic ? 2 : 0));
    size = new QComboBox(page);
    size->setObjectName("size");
    for (int n : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) size->addItem(QString::number(n));
    // Must come before the text is set, so that a size missing from the list, such as 13, can be
    // shown and typed.
    size->setEditable(true);
    size->setCurrentText(QString::asprintf("%i", f.height));
    font_fore = new colour_button(page);
    font_fore->set(f.fore);
    font_back = new colour_button(page);
    font_back->set(f.back);
    font_sample = new QLabel("AaBbCc", page);
    font_sample->setObjectName("fontSample");
    form->addRow("Font:", face);
    form->addRow("Style:", style);
    form->addRow("Size:", size);
    form->addRow("Text color:", font_fore);
    form->addRow("Background color:", font_back);
    auto* group = new QGroupBox("Sample Text:", page);
    (new QVBoxLayout(group))->addWidget(font_sample);
    form->addRow(group);
    auto* reset = new QPushButton("Restore Factory Defaults", page);
    reset->setObjectName("fontDefaults");
    form->addRow(reset);
    // Holds only the dialog pointer and is copied into each connection, so it stays usable after
    // this method returns.
    auto changed = [this] {
        mark(font_changed);
        update_samples();
    };
    connect(face, &QComboBox::currentTextChanged, this, changed);
    connect(style, &QComboBox::currentIndexChanged, this, changed);
    connect(size, &QComboBox::currentTextChanged, this, changed);
    for (colour_button* b : {font_fore, font_back})
        connect(b, &QPushButton::clicked, this, [this, b, changed] {
            QColor c = QColorDialog::getColor(colour_of(b->value), this);
            // A cancelled chooser returns an invalid colour, which leaves the button and the flag
            // as they were.
            if (c.isValid()) {
                b->set(bgr_of(c));
                changed();
            }
        });
    connect(reset, &QPushButton::clicked, this, [this, changed] {
        face->setCurrentText("Courier New");
        // The text stays on the old face when the list has no such entry; the entry is then added
        // and selected.
        if (face->currentText() != "Courier New") {
            face->addItem("Courier New");
            face->setCurrentText("Courier New");
        }
        style->setCurrentIndex(0);
        size->setCurrentText("10");
        // The default colours come from the dialog's current palette, so they depend on the
        // desktop's colours and are not fixed values.
        font_fore->set(bgr_of(palette().color(QPalette::Text)));
        font_back->set(bgr_of(palette().color(QPalette::Base)));
        changed();
    });
    update_samples();
    return page;
}

QWidget* qt_doedit_prefs_dlg::colour_page()
{
    // The records are copied by value, so edits here do not reach the editors before apply() and
    // Cancel simply drops them.
    for (const auto& r : gui_doedit_settings()->styles) copy.push_back(*r);
    auto* page = new QWidget;
    auto* lay = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* attrs_label = new QLabel("&Attributes:", page);
    left->addWidget(attrs_label);
    attrs = new QListWidget(page);
    attrs->setObjectName("attributes");
    attrs_label->setBuddy(attrs);
    left->addWidget(attrs);
    lay->addLayout(left);
    auto* form = new QFormLayout;
    attr_fore = new colour_button(page);
    attr_back = new colour_button(page);
    bold = new QCheckBox("&Bold", page);
    bold->setObjectName("bold");
    italic = new QCheckBox("&Italic", page);
    italic->setObjectName("italic");
    attr_sample = new QLabel("AaBbCc", page);
    attr_sample->setObjectName("colourSample");
    form->addRow("Text color:", attr_fore);
    form->addRow("Background color:", attr_back);
    form->addRow(bold);
    form->addRow(italic);
    auto* group = new QGroupBox("Sample Text:", page);
    (new QVBoxLayout(group))->addWidget(attr_sample);
    form->addRow(group);
    auto* reset = new QPushButton("Restore Factory Defaults", page);
    reset->setObjectName("colourDefaults");
    form->addRow(reset);
    lay->addLayout(form);
    // Has to follow the creation of the colour buttons, check boxes and sample, since it ends in
    // show_attr(), which uses them all.
    refill_attrs();
    connect(attrs, &QListWidget::currentRowChanged, this, [this] { show_attr(); });
    // Changes go into the page's copy of the selected entry's first record.
    auto edit = [this](auto fn) {
        int k = attr_record();
        // With no entry selected there is no record to change, and the page is not marked.
        if (k < 0) return;
        fn(copy[(size_t)k]);
        mark(colour_changed);
        update_samples();
    };
    connect(bold, &QCheckBox::toggled, this, [edit](bool on) {
        edit([on](doedit_style& r) { r.weight = on ? DOEDIT_WEIGHT_BOLD : DOEDIT_WEIGHT_NORMAL; });
    });
    connect(italic, &QCheckBox::toggled, this, [edit](bool on) {
        edit([on](doedit_style& r) { r.italic = on ? 1 : 0; });
    });
    for (colour_button* b : {attr_fore, attr_back})
        connect(b, &QPushButton::clicked, this, [this, b, edit] {
            QColor c = QColorDialog::getColor(colour_of(b->value), this);
            if (!c.isValid()) return;
            b->set(bgr_of(c));
            // Both buttons share this handler, and the comparison decides which of the record's
            // two colours is written.
            const bool fore = b == attr_fore;
            edit([fore, c](doedit_style& r) { (fore ? r.fore : r.back) = bgr_of(c); });
        });
    connect(reset, &QPushButton::clicked, this, [this] {
        // The stored styles are deleted and the defaults take effect at once,
        // whether the sheet is then cancelled or not.
        doedit_settings* s = gui_doedit_settings();
        gui_doedit_load_styles(s, 1);
        gui_doedit_restyle_all();
        // The copy is rebuilt from the reloaded records; otherwise a later apply would write the
        // old looks back over the defaults.
        copy.clear();
        for (const auto& r : s->styles) copy.push_back(*r);
        refill_attrs();
        mark(colour_changed);
    });
    return page;
}

// Lists each name once, even when several records carry it, in the order of first appearance.
// Signals are blocked while the list is emptied and filled, so show_attr() does not run on a
// half-filled list.
void qt_doedit_prefs_dlg::refill_attrs()
{
    attrs->blockSignals(true);
    attrs->clear();
    for (const doedit_style& r : copy)
        if (attrs->findItems(QString::fromLatin1(r.name), Qt::MatchExactly).isEmpty())
            attrs->addItem(QString::fromLatin1(r.name));
    attrs->blockSignals(false);
    attrs->setCurrentRow(0);
    // Called directly because the first fill happens before currentRowChanged is connected.
    show_attr();
}

// Picks the first record of the name, the same one apply() takes as the source for all records of
// that name, so what is shown and edited is what gets saved.
int qt_doedit_prefs_dlg::attr_record() const
{
    QListWidgetItem* it = attrs->currentItem();
    if (!it) return -1;
    const std::string name = it->text().toStdString();
    for (size_t k = 0; k < copy.size(); k++)
        if (name == copy[k].name) return (int)k;
    return -1;
}

void qt_doedit_prefs_dlg::show_attr()
{
    const int k = attr_record();
    for (QWidget* w : std::initializer_list<QWidget*>{attr_fore, attr_back, bold, italic, attr_sample})
        w->setEnabled(k >= 0);
    if (k < 0) return;
    const doedit_style& r = copy[(size_t)k];
    attr_fore->set(r.fore);
    attr_back->set(r.back);
    // Without the block, setting the boxes would run the toggled handlers and mark the page as
    // changed merely because another entry was selected.
    bold->blockSignals(true);
    italic->blockSignals(true);
    bold->setChecked(r.weight == DOEDIT_WEIGHT_BOLD);
    italic->setChecked(r.italic != 0);
    bold->blockSignals(false);
    italic->blockSignals(false);
    update_samples();
}

QFont qt_doedit_prefs_dlg::sample_font() const
{
    QFont f(face->currentText());
    // Text that is no number converts to 0, and the lower bound turns this into 1, since a point
    // size has to be positive.
    f.setPointSize(std::max(1, size->currentText().toInt()));
    f.setBold(style->currentIndex() == 1 || style->currentIndex() == 3);
    f.setItalic(style->currentIndex() >= 2);
    return f;
}

void qt_doedit_prefs_dlg::update_samples()
{
    font_sample->setFont(sample_font());
    font_sample->setStyleSheet(QString("color: %1; background-color: %2")
                                   .arg(colour_of(font_fore->value).name(), colour_of(font_back->value).name()));
    // While the font page is being built there is no attribute list yet, so only the font sample
    // is updated.
    const int k = attrs ? attr_record() : -1;
    if (k < 0) return;
    // The attribute sample combines the face and size now chosen on the font page, applied or not,
    // with the record's own bold and italic.
    QFont f = sample_font();
    f.setBold(copy[(size_t)k].weight == DOEDIT_WEIGHT_BOLD);
    f.setItalic(copy[(size_t)k].italic != 0);
    attr_sample->setFont(f);
    attr_sample->setStyleSheet(QString("color: %1; background-color: %2")
                                   .arg(colour_of(copy[(size_t)k].fore).name(), colour_of(copy[(size_t)k].back).name()));
}

// Handles each page on its own flag and clears the flag after writing, so pressing Apply and then
// OK does not write the same change twice.
void qt_doedit_prefs_dlg::apply()
{
    doedit_settings* s = gui_doedit_settings();
    if (edit_changed) {
        s->line_numbers = line_numbers->isChecked();
        s->margin = margin->isChecked();
        s->auto_indent = indent->isChecked();
        s->syntax_colour = colour->isChecked();
        s->fold = fold->isChecked();
        s->auto_save = auto_save->isChecked();
        s->tab_width = tab->value();
        s->caret_style = thick->isChecked() ? 1 : 0;
        char buf[16];
        // Stored as the text "1" or "0", which edit_dofile_default() reads back.
        std::snprintf(buf, sizeof buf, "%d", edit_default->isChecked() ? 1 : 0);
        gui_pref_set(buf, "global", "edit_dofile_default");
        // Comes after all fields are stored, because the editors take their values from the
        // settings record.
        gui_doedit_apply_all();
        edit_changed = false;
    }
    if (font_changed) {
        doedit_style& f = *s->default_font;
        // A name longer than the field is cut to fit and still ends with a terminator.
        std::snprintf(f.face, sizeof f.face, "%s", face->currentText().toLatin1().constData());
        f.height = std::max(1, size->currentText().toInt());
        f.weight = style->currentIndex() == 1 || style->currentIndex() == 3 ? DOEDIT_WEIGHT_BOLD : 0;
        f.italic = style->currentIndex() >= 2 ? 1 : 0;
        f.fore = font_fore->value;
        f.back = font_back->value;
        gui_doedit_restyle_all();
        font_changed = false;
    }
    if (colour_changed) {
        // Every record of an entry's name takes the entry's look, so the
        // seven comment styles stay alike.
        for (int row = 0; row < attrs->count(); row++) {
            // Entries are matched by name, not by position: the list has one row per name while
            // the style records can have several.
            const std::string name = attrs->item(row)->text().toStdString();
            const doedit_style* entry = nullptr;
            for (const doedit_style& r : copy)
                if (name == r.name) {
                    entry = &r;
                    break;
                }
            if (!entry) continue;
            for (auto& r : s->styles) {
                if (name != r->name) continue;
                r->fore = entry->fore;
                r->back = entry->back;
                r->weight = entry->weight;
                r->italic = entry->italic;
            }
        }
        gui_doedit_restyle_all();
        colour_changed = false;
    }
    apply_button->setEnabled(false);
}

void qt_doedit_prefs_dlg::mark(bool& changed)
{
    changed = true;
    // The button does not exist until the constructor has built the pages.
    if (apply_button) apply_button->setEnabled(true);
}

}  // namespace

// Runs the sheet modally on the stack and returns once it is closed. The two qt_modal_set() calls
// form a pair around it, so a return added between them would have to make the second call too.
void qt_doedit_preferences(QWidget* owner)
{
    // A request made while a sheet is open is ignored; g_sheet is set just before exec() and
    // cleared right after.
    if (g_sheet) return;
    qt_modal_set(nullptr, true, true, false);
    qt_doedit_prefs_dlg dlg(owner);
    g_sheet = &dlg;
    dlg.exec();
    g_sheet = nullptr;
    qt_modal_set(nullptr, false, true, false);
}
