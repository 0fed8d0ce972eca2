// Printing text panes and files: the page device over QPrinter, and the
// print, Output Settings and Printer Preferences dialogs.
#include "gui/qt/results/results_print.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoreApplication>

#include <memory>

#include "gui/qt/results/pane_paint.h"
#include "gui/qt/shell/print_dialog.h"
#include "gui/qt/shell/print_file.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/output/paged.h"
#include "net/viewer/text_pane.h"
#include "platform/fs.h"

namespace {

// Prints pane records or a file's bytes by feeding them to the paged text engine, which calls
// job_event back for document starts, page starts, command numbers and lines. The callback paints
// through a print_job, which holds the painter, the metrics and the current row for one job. Both
// kinds of job apply the colour scheme, call job_start, feed their text and close the engine
// before ending the painter. The public job functions wrap this in a qt_print_file, which settles
// what becomes of a print file. The dialogs edit the same print_scheme record that the jobs read.
enum { FILE_BLOCK = 512 };

// One job's drawing state: the printer, its font and metrics, the margins
// in characters and rows, and the row being printed.
struct print_job {
    // Both jobs fill the first four members by position, with {printer, QPainter(), rec, {}}, so a
    // change in their order must be made there too. The printer and the record belong to the
    // caller and must outlive the job.
    QPrinter* printer;
    QPainter painter;
    print_scheme* rec;
    qt_pane_fonts fonts;
    int line_height = 0, char_width = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // margins in characters and rows
    // Counted from the first row below the top margin; job_line adds the margin.
    int row = 0;
    int pages = 0;
    // Set when the painter or a new page is refused, when a read fails or on Break; the feeding
    // loops stop on it and the job returns 1.
    bool failed = false;
    int point_size = QT_PRINT_POINTS;  // the printer font's size
};

void job_line(print_job* job, const line_record* rec, int left_col, int row, bool right_aligned)
{
    // A null record draws nothing, but a line event still advances the row, which leaves a blank
    // one.
    if (!rec) return;
    int col = left_col;
    // The text ends one blank column short of left_col: with a margin of 10 columns, a number 3
    // long starts at column 6, fills 6 to 8 and leaves 9 empty.
    if (right_aligned) col = left_col - out_rec_length(rec) - 1;
    // Columns and rows become device pixels here. The page header comes with row -2, so under a
    // top margin of 5 rows it lands on paper row 3 with one blank row below it; the caller's test
    // for a margin above 1 keeps the sum from going negative.
    const qt_line_geometry g{col * job->char_width, (row + job->top) * job->line_height,
                             job->char_width, job->fonts.char_height, job->line_height,
                             job->fonts.ascent};
    qt_paint_record(&job->painter, rec, job->rec->styles, QT_PAINT_PRINT, job->fonts, g, nullptr, 0);
}

// The paged engine's device: it places lines, starts pages and documents.
int job_event(void* data, const line_record* rec, int event)
{
    print_job* job = static_cast<print_job*>(data);
    if (!job) return 0;
    switch (event) {
    case PRINT_EV_LINE:
        job_line(job, rec, job->left, job->row, false);
        job->row++;
        return 0;
    case PRINT_EV_BEGIN_DOC:
        // Beginning the painter starts the print job and its first page, so nothing can be drawn
        // before this event.
        if (!job->painter.begin(job->printer)) {
            job->failed = true;
            return PRINT_REFUSED;
        }
        return 0;
    case PRINT_EV_BEGIN_PAGE:
        // The first page is already there once the painter has begun, so newPage is called from
        // the second page event on: three page events make two calls.
        if (job->pages++ > 0 && !job->printer->newPage()) {
            job->failed = true;
            return PRINT_REFUSED;
        }
        // The header goes in the top margin, when there is room for it.
        if (job->top > 1 && job->rec->do_header) job_line(job, rec, job->left, -2, false);
        job->row = 0;
        return 0;
    case PRINT_EV_CMD_NUMBER:
        // The row is not advanced, so the number shares its row with the line event that follows.
        if (job->rec->do_lines) job_line(job, rec, job->left, job->row, true);
        return 0;
    case PRINT_EV_END_DOC:
        if (job->painter.isActive()) job->painter.end();
        return 0;
    default:
        return 0;
    }
}

// Fonts, metrics, margins and the engine started over the printer: 0, or
// nonzero when the engine refused.
int job_start(print_job* job, print_context* pc, output_context* hooked)
{
    QFont base(QStringLiteral("Liberation Mono"));
    base.setStyleHint(QFont::Monospace);
    base.setFixedPitch(true);
    base.setPointSize(job->point_size > 0 ? job->point_size : QT_PRINT_POINTS);
    // The fonts are measured for the printer, not the screen, so that the cell sizes are in the
    // same pixels as the page size below.
    qt_pane_fonts_from(&job->fonts, base, job->printer);
    job->line_height = job->fonts.char_height + job->fonts.leading;
    // The width divides the margins and the page below, so it must not be zero.
    job->char_width = job->fonts.char_width > 0 ? job->fonts.char_width : 1;
    const QRect page = job->printer->pageLayout().fullRectPixels(job->printer->resolution());
    const int dpi_x = job->printer->logicalDpiX(), dpi_y = job->printer->logicalDpiY();
    // Inches become whole pixels first and then whole cells, both rounded down: 0.75 inch at 600
    // dpi is 450 pixels, which is 6 columns of 70 pixels.
    job->left = (int)(dpi_x * job->rec->left_inches) / job->char_width;
    job->right = (int)(dpi_x * job->rec->right_inches) / job->char_width;
    job->top = (int)(dpi_y * job->rec->top_inches) / job->line_height;
    job->bottom = (int)(dpi_y * job->rec->bottom_inches) / job->line_height;
    // These count the whole sheet, margins included; the margins are taken off in the call that
    // opens the engine.
    const int rows = page.height() / job->line_height, columns = page.width() / job->char_width;
    // The printer draws from the paper's edge; the margins are ours.
    job->printer->setFullPage(true);
    // The engine lays out only the area inside the margins: a sheet of 66 rows with 6 above and 6
    // below gives it 54. The job is handed over as the data that job_event gets back, and a file
    // job also passes the output context whose text is to be paged.
    const int rc = tr_pager_open(job->rec->do_logo, columns - job->left - job->right, pc, job_event,
                                 hooked, job, rows - job->top - job->bottom, job->left, job->top);
    if (rc) return rc;
    print_set_texts(pc, job->rec->header.c_str(), job->rec->name.c_str(), job->rec->project.c_str());
    return 0;
}

}  // namespace

// Feeds the pane's records to the engine one at a time, then closes the text, the page and the
// document in that order. Returns 1 when the engine or the printer refused, else 0.
static int pane_job(text_pane* pane, QPrinter* printer, print_scheme* rec, bool selection_only,
                    QWidget* progress_owner, int point_size)
{
    std::unique_ptr<QProgressDialog> progress;
    if (progress_owner) {
        // The range 0 to 0 makes a busy bar without a percentage. Without an owner no box is made
        // at all, which is how the translate command prints.
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Printing in progress."),
                                                     QStringLiteral("Cancel"), 0, 0, progress_owner);
        progress->setWindowTitle(QStringLiteral("Printing"));
        progress->setMinimumDuration(0);
        progress->show();
    }
    print_job job{printer, QPainter(), rec, {}};
    job.point_size = point_size;
    gui_print_scheme_apply(rec);
    print_context pc{};
    if (job_start(&job, &pc, nullptr)) return 1;
    int first = gui_pane_lowest(pane), last = pane->line_count - 1;
    int fc, lc;
    // The columns fc and lc are not used: a selection that starts or ends inside a line prints
    // that whole line.
    if (selection_only && gui_pane_selection_bounds(pane, &first, &fc, &last, &lc)) {
        if (first < gui_pane_lowest(pane)) first = gui_pane_lowest(pane);
        if (last >= pane->line_count) last = pane->line_count - 1;
    }
    for (int i = first; i <= last && !job.failed; i++) {
        if (progress) {
            // The loop keeps the event loop from running, so a click on Cancel arrives only
            // through this call.
            QCoreApplication::processEvents();
            // Cancel does not set failed: the lines already fed are still paged and sent, and the
            // job counts as done.
            if (progress->wasCanceled()) break;
        }
        if (const line_record* r = gui_pane_record(pane, i)) tr_pager_put(&pc, r, PRINT_EV_LINE);
    }
    if (progress) {
        progress->setLabelText(QStringLiteral("Sending to Printer."));
        // From here on nothing tests for Cancel, so the button is taken away.
        progress->setCancelButton(nullptr);
    }
    // The end of the text, the page in progress, then the job.
    tr_pager_put(&pc, nullptr, OUT_EV_CLOSE);
    tr_pager_end(&pc);
    tr_pager_close(&pc);
    // After a refusal the engine may not have sent the event that ends the painter. It has to be
    // ended before the caller settles the print file.
    if (job.painter.isActive()) job.painter.end();
    return job.failed ? 1 : 0;
}

// The bytes pass through an output context tied to the engine by job_start; the context turns them
// into line records, and the engine pages those. The descriptor is read from its current position
// and is not closed here.
static int file_job(int fd, bool plain_text, QPrinter* printer, print_scheme* rec, int point_size)
{
    output_context* ctx = out_ctx_create(0);
    if (!ctx) return 1;
    print_job job{printer, QPainter(), rec, {}};
    job.point_size = point_size;
    gui_print_scheme_apply(rec);
    print_context pc{};
    if (job_start(&job, &pc, ctx)) {
        out_ctx_close(ctx);
        return 1;
    }
    // Kept outside the loop because each block's call hands it on to the next, so a line end split
    // between two blocks is still one.
    uint8_t cr_state = 0;
    char block[FILE_BLOCK];
    // Starting as a line end means that an empty file gets no extra line from the test after the
    // loop.
    char last = '\n';
    for (long n; !job.failed && (n = plat_read_chunked(fd, block, FILE_BLOCK)) != 0;) {
        if (n < 0) {
            job.failed = true;  // a failed read is not the end of the file
            break;
        }
        if (plain_text) out_ctx_write_text_lines((int)n, block, &cr_state, ctx);
        else out_ctx_write_lines(block, (int)n, &cr_state, ctx);
        // The count is above zero here, since zero ends the loop and a negative count has left it,
        // so the index is valid.
        last = block[n - 1];
        if (g_break.pending) {
            // Break counts as a failure, so the caller's finish gets false and a print file that
            // was there before is kept.
            job.failed = true;
            break;
        }
    }
    // A last line without a line end is printed too.
    if (!job.failed && last != '\n' && last != '\r') {
        // A file that ends in "abc" gets one line end here, through the same writer as its text;
        // one that ends in a carriage return or a line feed gets none.
        if (plain_text) out_ctx_write_text_lines(1, "\n", &cr_state, ctx);
        else out_ctx_write_lines("\n", 1, &cr_state, ctx);
    }
    // The context feeds the engine, so its last text must be pushed out before the engine and then
    // the painter are closed.
    out_ctx_flush(ctx);
    out_ctx_close(ctx);
    tr_pager_close(&pc);
    if (job.painter.isActive()) job.painter.end();
    return job.failed ? 1 : 0;
}

// A job printed to a file goes through the windows' replace routine: a
// failed or stopped job leaves the file that was there as it was.
int qt_print_pane_job(text_pane* pane, QPrinter* printer, print_scheme* rec, bool selection_only,
                      QWidget* progress_owner, int point_size, qt_print_report report)
{
    qt_print_file out(printer, report);
    // A failure without a code of its own becomes 1, never 0. The translate command relies on
    // this: it takes a result above 1 as already told and reports 1 itself.
    if (!out.ready()) return out.rc() ? out.rc() : 1;
    const int rc = pane_job(pane, printer, rec, selection_only, progress_owner, point_size);
    // The job's painter has ended by now, so the output is complete when finish learns whether to
    // keep it. Success needs both the job and finish to succeed.
    if (out.finish(rc == 0)) return 0;
    return out.rc() ? out.rc() : 1;
}

int qt_print_file_job(int fd, bool plain_text, QPrinter* printer, print_scheme* rec, int point_size,
                      qt_print_report report)
{
    qt_print_file out(printer, report);
    if (!out.ready()) return out.rc() ? out.rc() : 1;
    // Any failure inside the job, be it a read, Break or the printer, arrives here as 1, and
    // finish is told to drop the output.
    const int rc = file_job(fd, plain_text, printer, rec, point_size);
    if (out.finish(rc == 0)) return 0;
    return out.rc() ? out.rc() : 1;
}

void qt_print_pane(text_pane* pane, QWidget* parent)
{
    QPrinter* printer = qt_print_printer();  // the settings chosen stay for the next job
    print_scheme rec;
    gui_print_scheme_init(&rec);
    gui_print_scheme_load(&rec);
    rec.selection_possible = pane->has_selection;
    const bool chosen = qt_print_dialog_run(printer, parent, [&](QPrintDialog* dialog) {
        dialog->setOption(QAbstractPrintDialog::PrintSelection, rec.selection_possible);
        dialog->setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    });
    if (!chosen) return;
    if (qt_print_settings_dialog(&rec, parent) != 0) return;
    gui_print_scheme_save(&rec);
    // Passing the parent as the progress owner is what brings up the box with Cancel.
    qt_print_pane_job(pane, printer, &rec, printer->printRange() == QPrinter::Selection, parent);
}

int qt_print_settings_dialog(print_scheme* rec, QWidget* parent)
{
    gui_print_settings_load(rec);
    const print_scheme saved = *rec;
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Output Settings"));
    auto* lines = new QCheckBox(QStringLiteral("Pri&nt Line #s"));
    auto* header = new QCheckBox(QStringLiteral("Print &Header"));
    auto* logo = new QCheckBox(QStringLiteral("Print &Logo"));
    auto* header_text = new QLineEdit(QString::fromStdString(rec->header));
    auto* name_text = new QLineEdit(QString::fromStdString(rec->name));
    auto* project_text = new QLineEdit(QString::fromStdString(rec->project));
    for (QLineEdit* e : {header_text, name_text, project_text}) e->setMaxLength(PRINT_PAGE_TEXT_MAX);
    lines->setChecked(rec->do_lines);
    header->setChecked(rec->do_header);
    logo->setChecked(rec->do_logo);
    // The header text can be edited only while the header is printed, and the name and project
    // only while the logo is.
    auto enable = [&] {
        header_text->setEnabled(header->isChecked());
        name_text->setEnabled(logo->isChecked());
        project_text->setEnabled(logo->isChecked());
    };
    // Called once by hand, because the boxes were set before their signals were connected.
    enable();
    QObject::connect(header, &QCheckBox::toggled, &dialog, enable);
    QObject::connect(logo, &QCheckBox::toggled, &dialog, enable);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Header:"), header_text);
    form->addRow(QStringLiteral("Name:"), name_text);
    form->addRow(QStringLiteral("Project:"), project_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* prefs = buttons->addButton(QStringLiteral("Prefs..."), QDialogButtonBox::ActionRole);
    QObject::connect(prefs, &QPushButton::clicked, &dialog, [&] {
        dialog.setEnabled(false);
        // Works directly on the same record and has its own OK and Cancel, apart from this
        // dialog's.
        qt_print_prefs_dialog(rec, &dialog);
        dialog.setEnabled(true);
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(lines);
    layout->addWidget(header);
    layout->addWidget(logo);
    layout->addLayout(form);
    layout->addWidget(buttons);
    header_text->setFocus();
    if (dialog.exec() != QDialog::Accepted) {
        rec->header = saved.header, rec->name = saved.name, rec->project = saved.project;
        rec->do_lines = saved.do_lines, rec->do_header = saved.do_header, rec->do_logo = saved.do_logo;
        return -1;
    }
    // The widgets are read only after OK; until then their contents do not touch the record.
    rec->do_lines = lines->isChecked();
    rec->do_header = header->isChecked();
    rec->do_logo = logo->isChecked();
    rec->header = header_text->text().left(PRINT_PAGE_TEXT_MAX).toStdString();
    rec->name = name_text->text().left(PRINT_PAGE_TEXT_MAX).toStdString();
    rec->project = project_text->text().left(PRINT_PAGE_TEXT_MAX).toStdString();
    gui_print_settings_save(rec);
    return 0;
}

int qt_print_prefs_dialog(print_scheme* rec, QWidget* parent)
{
    // Copied before the margins are loaded, so Cancel undoes that load as well as the scheme
    // edits, which go straight into the record while the dialog is open.
    const print_scheme saved = *rec;
    gui_print_margins_load(rec);
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Printer Preferences"));
    auto* schemes = new QComboBox;
    // The entries stand in scheme order, so the box's index serves directly as the index into
    // rec->schemes.
    for (int n = 0; n < PRINT_SCHEMES; n++) schemes->addItem(QString::fromUtf8(gui_print_scheme_name(n)));
    schemes->setCurrentIndex(rec->scheme);
    // Indexed by slot minus one; the empty name keeps the place of slot 3, which gets no row.
    static const char* const slot_names[] = {"Result", "Standard", "", "Error", "Input", "Link", "Hilite"};
    auto* grid = new QGridLayout;
    // Slots 0 and 3 stay null in these arrays, and the later loops skip a slot by testing for
    // that.
    QCheckBox* bold[PANE_SLOTS] = {};
    QCheckBox* under[PANE_SLOTS] = {};
    QPushButton* colour[PANE_SLOTS] = {};
    // The grid row is counted apart from the slot so that the skipped one leaves no gap: slot 4,
    // "Error", goes in row 2.
    int at = 0;
    for (int s = 1; s < PANE_SLOTS; s++) {
        if (s == 3) continue;  // slot 3 has no control of its own
        grid->addWidget(new QLabel(QString::fromUtf8(slot_names[s - 1])), at, 0);
        bold[s] = new QCheckBox(QStringLiteral("Bold"));
        under[s] = new QCheckBox(QStringLiteral("Underline"));
        colour[s] = new QPushButton;
        colour[s]->setObjectName(QString::fromUtf8(slot_names[s - 1]));
        grid->addWidget(colour[s], at, 1);
        grid->addWidget(bold[s], at, 2);
        grid->addWidget(under[s], at, 3);
        at++;
    }
    auto refresh = [&] {
        const int n = schemes->currentIndex();
        // Schemes below PRINT_CUSTOM_FIRST are shown but cannot be changed.
        const bool editable = n >= PRINT_CUSTOM_FIRST;
        for (int s = 1; s < PANE_SLOTS; s++) {
            if (!bold[s]) continue;
            bold[s]->setChecked(rec->schemes[n][s].bold);
            under[s]->setChecked(rec->schemes[n][s].underline);
            bold[s]->setEnabled(editable);
            under[s]->setEnabled(editable);
            colour[s]->setEnabled(editable);
            // The swatch in the slot's colour of the current scheme.
            const scheme_style& st = rec->schemes[n][s];
            colour[s]->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3)").arg(st.red).arg(st.green).arg(st.blue));
        }
    };
    refresh();
    QObject::connect(schemes, &QComboBox::currentIndexChanged, &dialog, [&](int n) {
        // The scheme must change before refresh. Setting the boxes there fires their toggled
        // handlers, which write to rec->scheme; with the old number still in place, the new
        // scheme's flags would overwrite those of the old one.
        rec->scheme = n;
        refresh();
    });
    for (int s = 1; s < PANE_SLOTS; s++) {
        if (!bold[s]) continue;
        QObject::connect(bold[s], &QCheckBox::toggled, &dialog, [rec, s](bool on) {
            // A box also toggles when refresh fills it for a fixed scheme, so the handler has to
            // check the scheme itself.
            if (rec->scheme >= PRINT_CUSTOM_FIRST) rec->schemes[rec->scheme][s].bold = on;
        });
        QObject::connect(under[s], &QCheckBox::toggled, &dialog, [rec, s](bool on) {
            if (rec->scheme >= PRINT_CUSTOM_FIRST) rec->schemes[rec->scheme][s].underline = on;
        });
        QObject::connect(colour[s], &QPushButton::clicked, &dialog, [&, s] {
            if (rec->scheme < PRINT_CUSTOM_FIRST) return;
            scheme_style& st = rec->schemes[rec->scheme][s];
            const QColor c = QColorDialog::getColor(QColor(st.red, st.green, st.blue), &dialog);
            // A cancelled colour dialog gives an invalid colour, and the slot keeps the one it
            // has.
            if (!c.isValid()) return;
            st.red = c.red(), st.green = c.green(), st.blue = c.blue();
            refresh();
        });
    }
    QLineEdit* margins[4];
    // Left, right, top, bottom: the names above the fields and the pointers used after OK must
    // keep this same order.
    const double values[4] = {rec->left_inches, rec->right_inches, rec->top_inches, rec->bottom_inches};
    auto* form = new QFormLayout;
    static const char* const margin_names[4] = {"Left:", "Right:", "Top:", "Bottom:"};
    for (int i = 0; i < 4; i++) {
        margins[i] = new QLineEdit(QString::fromStdString(gui_print_margin_text(values[i])));
        margins[i]->setObjectName(QString::fromUtf8(margin_names[i]));
        form->addRow(QString::fromUtf8(margin_names[i]), margins[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    auto* row = new QFormLayout;
    row->addRow(QStringLiteral("Color scheme:"), schemes);
    layout->addLayout(row);
    layout->addLayout(grid);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        *rec = saved;
        // The styles are derived from the scheme, so they are built again after the record is put
        // back.
        gui_print_scheme_apply(rec);
        return -1;
    }
    gui_print_scheme_apply(rec);
    double* fields[4] = {&rec->left_inches, &rec->right_inches, &rec->top_inches, &rec->bottom_inches};
    // The margin texts are turned into numbers only here, after OK, and must be in the record
    // before the margins are saved.
    for (int i = 0; i < 4; i++)
        *fields[i] = gui_print_margin_value(margins[i]->text().toUtf8().constData());
    gui_print_margins_save(rec);
    return 0;
}
