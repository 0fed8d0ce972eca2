// The grid's painting and input. Every paint reads the visible cells from
// the dataset store through the cell texts of the grid core, so a dataset
// of any size costs the same per screen: at most 100 columns by the rows
// that fit. Positions and sizes come from the core's layout.
#include "gui/qt/dataeditor/grid_view.h"

// The dataset's header uses "slots" as a field name, which Qt's keyword
// macro would swallow.
#pragma push_macro("slots")
#undef slots
#include "kernel/data/dataset.h"
#pragma pop_macro("slots")

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "gui/models/dataeditor/cell_text.h"
#include "gui/models/dataeditor/de_prefs.h"
#include "gui/qt/shell/time_notes.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/data/var_abbrev.h"
#include "platform/cp1252.h"

namespace {

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is
// ignored.
QColor colour_of(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Copies the bytes instead of casting the pointer, so p needs no alignment; the value is read in
// the machine's own byte order.
int32_t get_i32(const uint8_t* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

// The grid font from the preferences' font record: its face when the
// system has it, else the system's fixed-pitch font, at the record's pixel
// height.
QFont font_from_record(const uint8_t* f)
{
    const QString face = QString::fromLatin1(de_font_face(f).c_str());
    QFont font;
    if (!face.isEmpty() && QFontDatabase::families().contains(face)) {
        font = QFont(face);
    } else {
        font = QFont(QStringLiteral("DejaVu Sans Mono"));
        // The family is looked up by name because Qt would otherwise substitute another font
        // silently, perhaps one whose letters differ in width, and the painting places text by a
        // single character width.
        if (!QFontDatabase::families().contains(font.family())) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(de_font_pixel_height(f));
    // The record holds the weight as a 32-bit number at byte 16 and the italic flag at byte 20. A
    // weight of 700 gives bold, 500 does not.
    const int weight = get_i32(f + 16);
    if (weight >= 600) font.setBold(true);
    if (f[20]) font.setItalic(true);
    return font;
}

// The result is null while no view is attached to the state, so the callbacks test it before use.
qt_grid_view* view_of(grid_state* g) { return static_cast<qt_grid_view*>(g->window); }

}  // namespace

// The view borrows the state, which must outlive it because the destructor still writes to it. The
// callbacks capture nothing and find the view through the state's window pointer. The font comes
// last, since measuring it triggers the first layout, which also reaches the scroll bars.
qt_grid_view::qt_grid_view(grid_state* g, QWidget* parent) : QAbstractScrollArea(parent), g_(g)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // exposed region itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The headers take the theme's button colour, as the window's tool bars do.
    const QColor button = palette().color(QPalette::Button);
    // Packs the colour in the order colour_of unpacks: red 0x10, green 0x20 and blue 0x30 become
    // 0x302010.
    grid_set_header_colour(g_, (uint32_t)button.red() | (uint32_t)button.green() << 8 |
                                   (uint32_t)button.blue() << 16);
    // Only schedules a paint. Several calls in a row merge into one, and the core never paints
    // from inside its own change.
    ops_.invalidate = [](grid_state* s) {
        if (qt_grid_view* v = view_of(s)) v->viewport()->update();
    };
    ops_.scroll_bars = [](grid_state* s) {
        if (qt_grid_view* v = view_of(s)) v->sync_scroll_bars();
    };
    ops_.location = [](grid_state* s, const char* ref) {
        qt_grid_view* v = view_of(s);
        if (v && v->on_location) v->on_location(ref);
    };
    ops_.selection_changed = [](grid_state* s) {
        qt_grid_view* v = view_of(s);
        if (v && v->on_selection) v->on_selection();
    };
    ops_.beep = [](grid_state*) { QApplication::beep(); };
    // The grid's error boxes belong to the Data Editor's window.
    ops_.message = [](grid_state* s, const char* text) {
        qt_grid_view* v = view_of(s);
        gui_task t{"Orvex", nullptr, text, GUI_BTN_OK, GUI_ICON_ERROR, 0, 0, v ? v->window() : nullptr};
        gui_task_dialog(&t);
        // The keyboard goes back to the grid, not to the box the focus
        // passed to when the in-cell editor closed.
        if (v) v->setFocus();
    };
    // So does the question of a click away from a typed cell.
    ops_.ask_apply_cell = [](grid_state* s) {
        qt_grid_view* v = view_of(s);
        return gui_de_ask_apply_cell(v ? v->window() : nullptr);
    };
    // The state keeps the address of a member of this view, so the table is valid only while the
    // view lives; the destructor takes it back.
    g_->win = &ops_;
    g_->window = this;
    // A named child, so that the rate it scrolls at can be read.
    auto_scroll_.setParent(this);
    auto_scroll_.setObjectName("gridAutoScroll");
    auto_scroll_.setSingleShot(false);
    connect(&auto_scroll_, &QTimer::timeout, this, &qt_grid_view::auto_scroll_tick);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        QScrollBar* sb = verticalScrollBar();
        // A page keeps one row of the old screen in sight: with 30 visible rows it moves 29. The
        // lower bound keeps a tiny window moving.
        const int64_t step = std::max(1, g_->visible_rows - 1);
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: grid_scroll_rows(g_, 1); break;
        case QAbstractSlider::SliderSingleStepSub: grid_scroll_rows(g_, -1); break;
        case QAbstractSlider::SliderPageStepAdd: grid_scroll_rows(g_, step); break;
        case QAbstractSlider::SliderPageStepSub: grid_scroll_rows(g_, -step); break;
        case QAbstractSlider::SliderToMinimum: grid_goto_obs(g_, grid_row_to_obs(g_, 1)); break;
        // The end is named by observation, so the last row shown is translated first; under a
        // filter its row number and observation number can differ.
        case QAbstractSlider::SliderToMaximum: grid_goto_obs(g_, grid_row_to_obs(g_, g_->rows_shown)); break;
        case QAbstractSlider::SliderMove:
            // The origin is set directly, then a scroll by zero rows hands it to the grid's own
            // scrolling routine.
            g_->top_row = grid_row_from_thumb(g_, sb->sliderPosition());
            grid_scroll_rows(g_, 0);
            break;
        default: return;
        }
        // Qt sends this signal before it copies the slider position into the bar's value. Setting
        // the bar at once would be overwritten, so the correction waits for the event loop. With
        // this as context, the call is dropped if the view is destroyed first.
        QMetaObject::invokeMethod(this, [this] { sync_scroll_bars(); }, Qt::QueuedConnection);
    });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        QScrollBar* sb = horizontalScrollBar();
        const int step = std::max(1, g_->visible_cols - 1);
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: grid_scroll_cols(g_, 1); break;
        case QAbstractSlider::SliderSingleStepSub: grid_scroll_cols(g_, -1); break;
        case QAbstractSlider::SliderPageStepAdd: grid_scroll_cols(g_, step); break;
        case QAbstractSlider::SliderPageStepSub: grid_scroll_cols(g_, -step); break;
        // Both end moves ask for more than is needed: from column 8 a step of -8 points at column
        // 0, one before the first. The result relies on grid_scroll_cols keeping the origin in
        // range.
        case QAbstractSlider::SliderToMinimum: grid_scroll_cols(g_, -g_->left_col); break;
        case QAbstractSlider::SliderToMaximum: grid_scroll_cols(g_, grid_cols_shown(g_)); break;
        case QAbstractSlider::SliderMove:
            g_->left_col = std::max(1, sb->sliderPosition());
            grid_scroll_cols(g_, 0);
            break;
        default: return;
        }
        QMetaObject::invokeMethod(this, [this] { sync_scroll_bars(); }, Qt::QueuedConnection);
    });
    apply_font();
}

qt_grid_view::~qt_grid_view()
{
    // The state is detached only if it still points here, so a newer view attached to the same
    // state keeps its callbacks.
    if (g_->window == this) {
        g_->win = nullptr;
        g_->window = nullptr;
    }
}

void qt_grid_view::apply_font()
{
    font_ = font_from_record(gui_de_pref_manager()->font);
    const QFontMetrics fm(font_);
    g_->char_h = fm.height() + 2;
    // The digit 0 stands for every character: text positions are whole multiples of this width,
    // which is why the font should be fixed-pitch. At least 1 keeps widths from collapsing to
    // zero.
    g_->char_w = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    ascent_ = fm.ascent();
    relayout();
}

void qt_grid_view::repaint_all() { viewport()->update(); }

void qt_grid_view::repaint_block(const de_repaint& p)
{
    gui_rect r;
    if (de_repaint_rect(g_, p, &r)) viewport()->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void qt_grid_view::relayout()
{
    // The order matters: the viewport size and column widths go into the layout, and the scroll
    // bars then read the visible row and column counts that go with it.
    g_->client_w = viewport()->width();
    g_->client_h = viewport()->height();
    grid_compute_col_widths(g_);
    grid_layout(g_);
    sync_scroll_bars();
    viewport()->update();
}

void qt_grid_view::sync_scroll_bars()
{
    syncing_ = true;
    QScrollBar* v = verticalScrollBar();
    // Qt's scroll bars hold an int, while rows are counted in 64 bits. With 3,000,000,000 rows the
    // range ends at 2,147,483,647, and the thumb below is capped the same way.
    v->setRange(0, (int)std::min<int64_t>(g_->rows_shown, INT32_MAX));
    v->setPageStep(std::max(1, g_->visible_rows));
    v->setValue((int)std::min<int64_t>(grid_vthumb(g_), INT32_MAX));
    QScrollBar* h = horizontalScrollBar();
    // Columns count from 1, so the bar's value is the left column itself. Setting a value does not
    // send actionTriggered, so this cannot loop back into the scrolling handlers.
    h->setRange(1, std::max(1, grid_cols_shown(g_)));
    h->setPageStep(std::max(1, g_->visible_cols));
    h->setValue(g_->left_col);
    syncing_ = false;
}

void qt_grid_view::scrollContentsBy(int, int)
{
    // The state owns the origin; the bars only follow it.
}

QRect qt_grid_view::current_cell_rect() const
{
    // Turns the cell into a slot on screen, counted from 1: with left column 5, current column 7
    // is slot 3. One row beyond the visible count is allowed, for the row cut off at the bottom
    // edge.
    const int i = g_->cur_col - g_->left_col + 1;
    const int64_t j = g_->cur_row - g_->top_row + 1;
    if (i < 1 || i > g_->visible_cols || j < 1 || j > g_->visible_rows + 1) return QRect();
    const int left = grid_col_left(g_, i) + 1, right = grid_col_right(g_, i);
    const int top = grid_row_top(g_, (int)j) + 1;
    // Both corners are inclusive, and the rectangle stays inside the grid lines: a row pitch of 18
    // gives a height of 17.
    return QRect(QPoint(left, top), QPoint(right - 1, top + g_->row_pitch - 2));
}

void qt_grid_view::paint_headers(QPainter& p)
{
    const grid_state* g = g_;
    const QColor header = colour_of(g->colours[GRID_CLR_HEADER_BG]);
    const QColor line = colour_of(g->colours[GRID_CLR_LINE]);
    const QColor text = colour_of(g->colours[GRID_CLR_TEXT]);
    const int w = g->client_w, h = g->client_h;
    // Header column and row, the row with its gradient.
    p.fillRect(QRect(0, g->row_h, g->rowhdr_w, h - g->row_h), header);
    QLinearGradient grad(0, g->header_top, 0, g->row_h);
    grad.setColorAt(0, QColor(248, 248, 255));
    grad.setColorAt(1, header);
    p.fillRect(QRect(0, g->header_top, w, g->row_h - g->header_top), grad);

    const bool no_sel = g->sel_mode == GRID_SEL_NONE;
    const int shown = grid_cols_shown(g);
    for (int i = 1; i <= g->visible_cols; i++) {
        const int col = g->left_col + i - 1;
        const int left = grid_col_left(g, i), right = grid_col_right(g, i);
        // A selection of variables covers whole columns, so any row will do for the test; row 1 is
        // used.
        const bool selected_line = g->sel_mode == GRID_SEL_VARS && grid_in_selection(g, col, 1);
        // The two ends of a block can be in either order, as when dragging from column 6 back to
        // column 3; min and max make columns 3 to 6 highlighted both ways.
        const bool hot = (g->sel_mode == GRID_SEL_BLOCK && col >= std::min(g->sel_c1, g->sel_c2) &&
                          col <= std::max(g->sel_c1, g->sel_c2)) ||
                         (no_sel && col == g->cur_col);
        if (selected_line || hot) {
            const QColor bottom = colour_of(g->colours[selected_line ? GRID_CLR_SEL_HEADER : GRID_CLR_HOT_HEADER]);
            QLinearGradient cg(0, g->header_top + 1, 0, g->row_h + 1);
            cg.setColorAt(0, selected_line ? QColor(220, 231, 245) : QColor(255, 250, 205));
            cg.setColorAt(1, bottom);
            p.fillRect(QRect(left, g->header_top + 1, right - left, g->row_h - g->header_top), cg);
        }
        // Variables are numbered from 1, hence names[v - 1] below. Zero marks a slot past the last
        // column shown, which keeps its background but gets no name.
        const int v = col <= shown ? grid_col_to_var(g, col) : 0;
        if (!v) continue;
        const int width = std::max(1, grid_col_width(g, col) - 2);
        const QString name = QString::fromLatin1(var_name_abbrev(ds_current->names[v - 1], width));
        p.setPen(text);
        // Centres the name by character count: between 100 and 180, five letters of 8 pixels start
        // at (99 + 180 - 40) / 2 = 119.
        const int x = (left - 1 + right - (int)name.size() * g->char_w) / 2;
        p.drawText(x, g->vmargin + 1 + ascent_, name);
    }

    // Row headers: the observation numbers, highlighted on the current row
    // or a selected one.
    const int64_t n = ds_current ? ds_current->n : 0;
    // The width comes from the last row shown, so numbers line up on the right. If that is
    // observation 74, digits is 5: at 8 pixels a character, " 74" starts at 8 and " 7" at 16, and
    // both end at 32.
    const int digits = grid_digit_count(g->rows_shown > 0 ? grid_row_to_obs(g, g->rows_shown) : 0) + 3;
    for (int j = 1; j <= g->visible_rows + 1; j++) {
        const int64_t row = g->top_row + j - 1;
        const int top = grid_row_top(g, j);
        if (top >= h) break;
        const bool selected_line = g->sel_mode == GRID_SEL_OBS && grid_in_selection(g, 1, row);
        const bool hot = (g->sel_mode == GRID_SEL_BLOCK && row >= std::min(g->sel_r1, g->sel_r2) &&
                          row <= std::max(g->sel_r1, g->sel_r2)) ||
                         (no_sel && row == g->cur_row);
        if (selected_line || hot)
            p.fillRect(QRect(0, top, g->rowhdr_w, g->row_pitch),
                       colour_of(g->colours[selected_line ? GRID_CLR_SEL_HEADER : GRID_CLR_HOT_HEADER]));
        const int64_t obs = grid_row_to_obs(g, row);
        // Checked after the highlight is filled, so a row without an observation can still be
        // highlighted, only without a number.
        if (obs < 1 || obs > n || row > g->rows_shown) continue;
        const QString t = QStringLiteral(" %1").arg(obs);
        p.setPen(text);
        p.drawText((digits - (int)t.size() - 1) * g->char_w, top + g->vmargin + 1 + ascent_, t);
    }

    // Grid lines across the header and the cells.
    p.setPen(line);
    // The lines come after the header fills, which would otherwise cover them.
    for (int k = 0; k <= g->visible_rows; k++) {
        const int y = g->row_h + k * g->row_pitch;
        p.drawLine(0, y, w, y);
    }
    p.drawLine(g->rowhdr_w, g->header_top, g->rowhdr_w, h);
    for (int i = 1; i <= g->visible_cols; i++) {
        const int x = grid_col_right(g, i);
        p.drawLine(x, g->header_top, x, h);
    }
    // The outermost left and top pixels are redrawn in the header colour, over the ends of the
    // lines just drawn.
    p.setPen(header);
    p.drawLine(0, 0, 0, h);
    p.drawLine(0, 0, w, 0);
}

void qt_grid_view::paint_cells(QPainter& p, const QRect& clip)
{
    const grid_state* g = g_;
    dataset* ds = ds_current;
    const int64_t n = ds ? ds->n : 0;
    const int shown = grid_cols_shown(g);
    const QColor sel_bg = colour_of(g->colours[GRID_CLR_SEL_BG]);
    const QColor text = colour_of(g->colours[GRID_CLR_TEXT]);
    const QColor sel_text = colour_of(g->colours[GRID_CLR_SEL_TEXT]);
    const CDePrefManager* prefs = gui_de_pref_manager();
    const QColor string_colour = colour_of(prefs->string_colour);
    const QColor vlabel_colour = colour_of(prefs->vlabel_colour);
    const int widest = grid_widest_column(g);
    const bool selection = g->sel_mode != GRID_SEL_NONE;
    std::string cell;
    for (int i = 1; i <= g->visible_cols; i++) {
        const int col = g->left_col + i - 1;
        const int v = col <= shown ? grid_col_to_var(g, col) : 0;
        // Empty columns paint only where a selection covers them.
        if (!v && !selection) continue;
        const int left = grid_col_left(g, i) + 1, right = grid_col_right(g, i);
        // Columns run left to right, so the first one past the edge ends the loop. One that merely
        // misses the region being painted is skipped, because a later one may still fall inside
        // it.
        if (left >= g->client_w) break;
        // Columns and rows outside the region being painted are skipped.
        if (right < clip.left() || left > clip.right()) continue;
        // Looked up once per column, not once per cell; null when the slot has no variable.
        vlab_block* label = v ? cell_column_label(g, v) : nullptr;
        for (int j = 1; j <= g->visible_rows + 1; j++) {
            const int top = grid_row_top(g, j) + 1;
            if (top >= g->client_h || top > clip.bottom()) break;
            if (top + g->row_pitch <= clip.top()) continue;
            const int64_t row = g->top_row + j - 1;
            const bool selected = selection && grid_in_selection(g, col, row);
            const bool current = col == g->cur_col && row == g->cur_row;
            // The current cell is left unfilled inside a selection and keeps its ordinary text
            // colour below, so it stands out from the rest.
            if (selected && !current) p.fillRect(QRect(left, top, right - left, g->row_pitch - 1), sel_bg);
            const int64_t obs = grid_row_to_obs(g, row);
            // This comes after the selection fill, so selected cells with no data behind them
            // still show as selected. With a row map active, rows past the last one shown stay
            // empty as well.
            if (!v || obs < 1 || obs > n || (g->row_map_active && row > g->rows_shown)) continue;
            int kind;
            // The same string is reused for all cells, which saves an allocation for most of them;
            // its content is valid only until the next call.
            cell_screen_text(v, obs, label, widest, &cell, &kind);
            if (cell.empty()) continue;
            QColor c = text;
            if (selected && !current) c = sel_text;
            else if (kind == CELL_TEXT_STRING) c = string_colour;
            else if (kind == CELL_TEXT_VLABEL) c = vlabel_colour;
            p.setPen(c);
            // The cell's bytes as the letters they stand for: UTF-8 as it is, any
            // other high byte as Windows-1252; right-aligned by its letters.
            const std::string utf8 = cp1252_text_to_utf8(cell.data(), cell.size());
            const QString t = QString::fromUtf8(utf8.data(), (qsizetype)utf8.size());
            // Counted in letters, not bytes, so that an accented letter stored as two bytes takes
            // one place. With right at 180 and four letters of 8 pixels, x is 180 - 40 - 1 = 139,
            // which leaves one character and one pixel free at the right.
            const int letters = (int)cp1252_text_length(cell.data(), cell.size());
            const int x = right - (letters + 1) * g->char_w - 1;
            p.drawText(x, grid_row_top(g, j) + g->vmargin + 1 + ascent_, t);
        }
    }
}

void qt_grid_view::paintEvent(QPaintEvent* e)
{
    const qt_note_clock::time_point t0 = qt_note_clock::now();
    // Guards against painting with a layout made for another viewport size; the column widths are
    // not computed again here.
    if (g_->client_w != viewport()->width() || g_->client_h != viewport()->height()) {
        g_->client_w = viewport()->width();
        g_->client_h = viewport()->height();
        grid_layout(g_);
    }
    QPainter p(viewport());
    p.setFont(font_);
    p.fillRect(e->rect(), colour_of(g_->colours[GRID_CLR_CELL_BG]));
    if (!g_->inactive) {
        // The cells go first, then the headers over them, then the frame, which no later step may
        // cover. An inactive grid gets the background alone.
        paint_cells(p, e->rect());
        paint_headers(p);
        // The current cell's frame.
        const QRect r = current_cell_rect();
        if (!r.isEmpty() && g_->draw_current) {
            p.setPen(colour_of(g_->colours[GRID_CLR_CURRENT]));
            p.setBrush(Qt::NoBrush);
            // An outline one pixel wide reaches one pixel past the rectangle's width and height,
            // so both are reduced by one to keep it off the grid lines.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    g_->painted_col = g_->cur_col;
    g_->painted_row = g_->cur_row;
    last_paint_ms_ = qt_ms_since(t0);
    if (qt_time_notes_on()) qt_time_note("dataeditor paint", last_paint_ms_);
}

void qt_grid_view::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

void qt_grid_view::keyPressEvent(QKeyEvent* e)
{
    static const struct {
        int qt;
        int grid;
    } keys[] = {{Qt::Key_Tab, GRID_KEY_TAB},          {Qt::Key_Backtab, GRID_KEY_TAB},
                {Qt::Key_Return, GRID_KEY_ENTER},     {Qt::Key_Enter, GRID_KEY_ENTER},
                {Qt::Key_PageUp, GRID_KEY_PAGE_UP},   {Qt::Key_PageDown, GRID_KEY_PAGE_DOWN},
                {Qt::Key_Home, GRID_KEY_HOME},        {Qt::Key_End, GRID_KEY_END},
                {Qt::Key_Left, GRID_KEY_LEFT},        {Qt::Key_Right, GRID_KEY_RIGHT},
                {Qt::Key_Up, GRID_KEY_UP},            {Qt::Key_Down, GRID_KEY_DOWN}};
    // Qt reports Shift+Tab as a key of its own, Backtab. It shares the grid's Tab key in the
    // table, so shift is set here to keep the direction.
    const bool shift = (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Taken before the table and the typing callback, so Ctrl+A never reaches a cell as text.
    if (ctrl && e->key() == Qt::Key_A) {
        grid_select_all(g_);
        if (on_selection) on_selection();
        return;
    }
    // The clock starts before the key is handled, so the note covers the move as well as the
    // paint.
    if (e->key() == Qt::Key_PageDown) qt_time_note_after_paint(viewport(), "dataeditor page down painted", qt_note_clock::now());
    for (const auto& k : keys)
        if (k.qt == e->key()) {
            // A key in the table is accepted even when grid_key reports nothing, so it is not
            // passed on to the parent window at the edge of the data.
            if (grid_key(g_, k.grid, shift, ctrl)) sync_scroll_bars();
            e->accept();
            return;
        }
    // Typing is offered to the callback only after navigation has declined the key; what it leaves
    // goes to Qt's own handling.
    if (on_other_key && on_other_key(e)) return;
    QAbstractScrollArea::keyPressEvent(e);
}

// Tab and Backtab reach the grid instead of moving the focus, whether they
// are sent to the grid (which has the keyboard after a click) or to its
// cell area.
static bool is_tab_key(QEvent* e)
{
    // The type has to be checked first: the cast below is valid only for a key event.
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

bool qt_grid_view::viewportEvent(QEvent* e)
{
    if (is_tab_key(e)) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

bool qt_grid_view::event(QEvent* e)
{
    // Must come before the base class, whose event handling would use Tab to move the focus.
    if (is_tab_key(e)) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QAbstractScrollArea::event(e);
}

void qt_grid_view::mousePressEvent(QMouseEvent* e)
{
    // Focus is taken before the button is looked at, so a right click also gives the grid the
    // keyboard.
    setFocus();
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    // A drag begins only when the grid accepts the click; otherwise later moves with the button
    // down are ignored.
    if (grid_click(g_, at.x(), at.y(), (e->modifiers() & Qt::ShiftModifier) ? 1 : 0)) {
        dragging_ = true;
        drag_at_ = at;
        sync_scroll_bars();
    }
}

void qt_grid_view::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    drag_at_ = e->position().toPoint();
    grid_drag_to(g_, drag_at_.x(), drag_at_.y());
    // Outside the data area a timer scrolls: every 100 ms within 16 pixels
    // of it, every 10 ms further out.
    const QRect data(g_->rowhdr_w, g_->row_h, g_->client_w - g_->rowhdr_w, g_->client_h - g_->row_h);
    bool outside = !data.contains(drag_at_);
    // A selection of whole rows can grow only up or down, so leaving the data area sideways does
    // not count. The next line does the same for whole columns.
    if (g_->sel_mode == GRID_SEL_OBS) outside = drag_at_.y() < data.top() || drag_at_.y() > data.bottom();
    if (g_->sel_mode == GRID_SEL_VARS) outside = drag_at_.x() < data.left() || drag_at_.x() > data.right();
    if (!outside) {
        auto_scroll_.stop();
        return;
    }
    // The distance past the nearer edge, or 0 between the edges. If the data area ends at 799, a
    // pointer at 820 is 21 pixels out, which is over 16 and gives the fast rate.
    const int dx = std::max({data.left() - drag_at_.x(), drag_at_.x() - data.right(), 0});
    const int dy = std::max({data.top() - drag_at_.y(), drag_at_.y() - data.bottom(), 0});
    const int interval = std::max(dx, dy) > 16 ? 10 : 100;
    // Starting a running timer resets its countdown, so it is restarted only when the rate
    // changes; otherwise a steadily moving pointer could keep putting off the next scroll.
    if (!auto_scroll_.isActive() || auto_scroll_.interval() != interval) auto_scroll_.start(interval);
}

void qt_grid_view::auto_scroll_tick()
{
    if (!dragging_) {
        auto_scroll_.stop();
        return;
    }
    const int mode = g_->sel_mode;
    if (mode != GRID_SEL_OBS) {
        // Works from the last recorded pointer position, because a pointer held still sends no
        // move events. One tick can scroll in both directions when the pointer is off a corner.
        if (drag_at_.x() > g_->client_w) grid_scroll_cols(g_, 1);
        else if (drag_at_.x() < g_->rowhdr_w) grid_scroll_cols(g_, -1);
    }
    if (mode != GRID_SEL_VARS) {
        if (drag_at_.y() > g_->client_h) grid_scroll_rows(g_, 1);
        else if (drag_at_.y() < g_->row_h) grid_scroll_rows(g_, -1);
    }
    // After the scroll a different cell lies under the same pointer position, so the selection is
    // extended again to reach it.
    grid_drag_to(g_, drag_at_.x(), drag_at_.y());
    sync_scroll_bars();
}

void qt_grid_view::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
    auto_scroll_.stop();
    // Reported when any button is released, whether or not a drag was running.
    if (on_selection) on_selection();
}

void qt_grid_view::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt delivers the second press of a double click only as this event, so the click is carried
    // out here. The drag it starts is ended at once, before the callback, so that later moves do
    // not stretch the selection.
    mousePressEvent(e);
    dragging_ = false;
    if (on_double_click) on_double_click(e->position().toPoint());
}

void qt_grid_view::wheelEvent(QWheelEvent* e)
{
    // The raw vertical angle is passed on, which is 120 for one notch of an ordinary wheel and may
    // be smaller on finer devices.
    grid_wheel(g_, e->angleDelta().y());
    sync_scroll_bars();
    e->accept();
}

void qt_grid_view::contextMenuEvent(QContextMenuEvent* e)
{
    if (!on_context_menu) return;
    if (e->reason() == QContextMenuEvent::Keyboard) {
        // The Menu key opens the menu of the selection as it stands, below
        // the current cell (the data area's corner when it is scrolled away).
        const QRect r = current_cell_rect();
        // Without a visible current cell the point is where the two headers meet, so the menu
        // still opens inside the viewport.
        on_context_menu(r.isEmpty() ? QPoint(g_->rowhdr_w, g_->row_h) : r.bottomLeft(), true);
        return;
    }
    on_context_menu(e->pos(), false);
}
