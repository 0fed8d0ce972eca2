// The small standard buttons of dialog boxes: their painting in the look the
// dialog engine chooses, and the six pictures drawn in code.
#include "gui/qt/dialogs/qt_std_buttons.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <qdrawutil.h>

namespace {

// Paints the small dialog buttons in a themed or a classic look. Each paint hands the button's
// pressed, hover and focus state and its size to dlg_button_look_of, then carries out the answer:
// the style's push button or a hand-drawn frame, with the picture on top. Pictures are built anew
// on each request, from character maps for the classic look and from painter paths for the themed
// one. Buttons from qtdlg_std_button_new exist only for ids that have a picture.
enum { STDBTN_SIZE = 20 };

// ---- classic pictures: pixel maps in the colours of a 16-colour screen ----

struct stdbtn_colour {
    char key;
    QRgb rgb;
};

// Each letter used in the rows needs an entry here; a character without one stays transparent,
// just as '.' does.
const stdbtn_colour k_stdbtn_colours[] = {
    {'k', qRgb(0, 0, 0)},       {'w', qRgb(255, 255, 255)}, {'r', qRgb(128, 0, 0)},
    {'n', qRgb(0, 0, 128)},     {'b', qRgb(32, 80, 200)},
};

// Rows of the pictures; '.' is transparent.
const char* const k_stdbtn_reset_rows[] = {
    ".....kkkkkk.....", "...kkrrrrrrkk...", "..krrrrrrrrrrk..", ".krrrrrrrrrrrrk.",
    ".krrrwwwwwrrrrk.", "krrrrwwrrwwrrrrk", "krrrrwwrrwwrrrrk", "krrrrwwwwwrrrrrk",
    "krrrrwwwwrrrrrrk", "krrrrwwrwwrrrrrk", "krrrrwwrrwwrrrrk", ".krrrwwrrrwwrrk.",
    ".krrrrrrrrrrrrk.", "..krrrrrrrrrrk..", "...kkrrrrrrkk...", ".....kkkkkk.....",
};
const char* const k_stdbtn_help_rows[] = {
    ".....nnnnnn.....", "...nnbbbbbbnn...", "..nbbbbbbbbbbn..", ".nbbbbwwwwbbbbn.",
    ".nbbbwwbbwwbbbn.", "nbbbbbbbbwwbbbbn", "nbbbbbbbwwbbbbbn", "nbbbbbbwwbbbbbbn",
    "nbbbbbbwwbbbbbbn", "nbbbbbbbbbbbbbbn", "nbbbbbbwwbbbbbbn", ".nbbbbbwwbbbbbn.",
    ".nbbbbbbbbbbbbn.", "..nbbbbbbbbbbn..", "...nnbbbbbbnn...", ".....nnnnnn.....",
};
// This picture is 15 by 15, the other two are 16 by 16; the size passed to stdbtn_pixel_map must
// match.
const char* const k_stdbtn_copy_rows[] = {
    "kkkkkkkkk......", "kwwwwwwwk......", "kwnnnnnwk......", "kwwwwwwwk......", "kwnnnkkkkkkkkkk",
    "kwwwwkwwwwwwwwk", "kwnnnkwnnnnnnwk", "kwwwwkwwwwwwwwk", "kwnnnkwnnnnnnwk", "kwwwwkwwwwwwwwk",
    "kkkkkkwnnnnnnwk", ".....kwwwwwwwwk", ".....kwnnnnwwwk", ".....kwwwwwwwwk", ".....kkkkkkkkkk",
};

// n is both the number of rows and the characters read from each, so shorter rows would be read
// past their end. The first reset row leaves x 0 to 4 clear and makes x 5 to 10 black.
QPixmap stdbtn_pixel_map(const char* const* rows, int n)
{
    QImage img(n, n, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the loop writes only those with a colour.
    img.fill(Qt::transparent);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            for (const stdbtn_colour& c : k_stdbtn_colours)
                if (rows[y][x] == c.key) img.setPixel(x, y, c.rgb);
    return QPixmap::fromImage(img);
}

// ---- themed pictures: smooth shapes with soft shading ----

QPixmap stdbtn_blank(int n)
{
    QPixmap pm(n, n);
    pm.fill(Qt::transparent);
    return pm;
}

// A shaded disc filling the 16-pixel picture.
void stdbtn_disc(QPainter& p, QColor light, QColor dark, QColor edge)
{
    // The centre lies up and left of the disc's middle at (8, 8), so the light seems to fall from
    // the top left.
    QRadialGradient g(QPointF(6, 5), 9);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(QPen(edge, 1));
    p.setBrush(g);
    // The one-pixel pen straddles the outline; the half-pixel inset keeps the edge within 0 to 16,
    // so it is not clipped.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
}

QPen stdbtn_glyph_pen(Qt::PenCapStyle cap)
{
    return QPen(Qt::white, 1.8, Qt::SolidLine, cap, Qt::MiterJoin);
}

QPixmap stdbtn_themed_reset()
{
    QPixmap pm = stdbtn_blank(16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    stdbtn_disc(p, QColor(120, 200, 110), QColor(40, 125, 45), QColor(25, 85, 30));
    // The letter R: a stem, a bowl and a leg.
    QPainterPath r;
    r.moveTo(5.5, 12.5);
    r.lineTo(5.5, 3.9);
    r.lineTo(8.6, 3.9);
    // The arc starts at 90 degrees, the top of its box at (8.6, 3.9), where the last line ended.
    // The negative sweep runs clockwise to (8.6, 8.1), bulging to the right.
    r.arcTo(QRectF(6.35, 3.9, 4.5, 4.2), 90, -180);
    r.lineTo(5.5, 8.1);
    r.moveTo(8.3, 8.1);
    r.lineTo(10.9, 12.5);
    p.setPen(stdbtn_glyph_pen(Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(r);
    return pm;
}

QPixmap stdbtn_themed_help()
{
    QPixmap pm = stdbtn_blank(16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    stdbtn_disc(p, QColor(120, 170, 240), QColor(30, 85, 190), QColor(20, 60, 130));
    // The question mark: a hook over a short stem, and its dot.
    QPainterPath q;
    // arcMoveTo starts the path on the arc itself; without it a line from the origin would be
    // joined on. The hook runs clockwise from 165 to -85 degrees, almost the bottom of the box,
    // where the stem takes over.
    q.arcMoveTo(QRectF(5.3, 3.2, 5.4, 4.6), 165);
    q.arcTo(QRectF(5.3, 3.2, 5.4, 4.6), 165, -250);
    q.lineTo(8, 9.4);
    p.setPen(stdbtn_glyph_pen(Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 12), 1.15, 1.15);
    return pm;
}

// One page with a folded corner and lines of text.
void stdbtn_page(QPainter& p, QRectF r, int lines)
{
    const qreal fold = 2.5;
    QPainterPath outline;
    outline.moveTo(r.left(), r.top());
    outline.lineTo(r.right() - fold, r.top());
    outline.lineTo(r.right(), r.top() + fold);
    outline.lineTo(r.right(), r.bottom());
    outline.lineTo(r.left(), r.bottom());
    outline.closeSubpath();
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(222, 230, 240));
    p.setPen(QPen(QColor(80, 95, 120), 1));
    p.setBrush(g);
    p.drawPath(outline);
    p.setPen(QPen(QColor(90, 140, 210), 1));
    for (int i = 0; i < lines; ++i) {
        // For a page with its top at 0.5 the lines fall at 3.5, 5.5, 7.5 and 9.5. The half keeps a
        // one-pixel line within a single pixel row, so smoothing does not blur it.
        qreal y = r.top() + 3 + 2 * i;
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

QPixmap stdbtn_themed_copy()
{
    QPixmap pm = stdbtn_blank(15);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    stdbtn_page(p, QRectF(0.5, 0.5, 8, 10), 4);
    // Drawn second so that it covers the lower right part of the first page.
    stdbtn_page(p, QRectF(5.5, 3.5, 9, 11), 4);
    return pm;
}

// A focus rectangle of alternate dots, as classic controls draw it.
void stdbtn_dotted_frame(QPainter& p, QRect r)
{
    p.setPen(Qt::black);
    // Testing x + y keeps the dots alternating around the corners: from a corner at (3, 3), that
    // point is drawn, (4, 3) is not and (5, 3) is.
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y : {r.top(), r.bottom()})
            if (((x + y) & 1) == 0) p.drawPoint(x, y);
    // The corner rows are left out because the first loop has already handled them.
    for (int y = r.top() + 1; y < r.bottom(); ++y)
        for (int x : {r.left(), r.right()})
            if (((x + y) & 1) == 0) p.drawPoint(x, y);
}

QRect stdbtn_qrect(dlgw_rect r) { return QRect(r.x, r.y, r.w, r.h); }

}  // namespace

QPixmap qtdlg_std_picture(int bitmap)
{
    switch (bitmap) {
    case DLG_BMP_RESET_THEMED: return stdbtn_themed_reset();
    case DLG_BMP_HELP_THEMED: return stdbtn_themed_help();
    case DLG_BMP_COPY_THEMED: return stdbtn_themed_copy();
    case DLG_BMP_RESET: return stdbtn_pixel_map(k_stdbtn_reset_rows, 16);
    case DLG_BMP_HELP: return stdbtn_pixel_map(k_stdbtn_help_rows, 16);
    case DLG_BMP_COPY: return stdbtn_pixel_map(k_stdbtn_copy_rows, 15);
    }
    // An unknown picture id gives a null pixmap.
    return QPixmap();
}

qtdlg_std_button::qtdlg_std_button(QWidget* parent, int btnid, bool themed)
    : QPushButton(parent), btnid_(btnid), themed_(themed)
{
    resize(STDBTN_SIZE, STDBTN_SIZE);
}

dlg_button_look qtdlg_std_button::look() const
{
    // Worked out afresh from the live state and size, so nothing has to be kept in step when the
    // button is resized or pressed.
    return dlg_button_look_of(btnid_, themed_, isDown(), over_, hasFocus(), {0, 0, width(), height()});
}

QSize qtdlg_std_button::sizeHint() const { return QSize(STDBTN_SIZE, STDBTN_SIZE); }

void qtdlg_std_button::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const dlg_button_look k = look();
    if (k.themed) {
        // The style is the theme: its push button in the state chosen.
        QStyleOptionButton opt;
        opt.initFrom(this);
        // initFrom fills in the widget's real state. These bits are cleared so that k.state alone
        // decides the look; otherwise a pressed button could also be drawn as hot or focused.
        opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On |
                       QStyle::State_Raised | QStyle::State_KeyboardFocusChange);
        switch (k.state) {
        case DLG_PBS_PRESSED: opt.state |= QStyle::State_Sunken; break;
        case DLG_PBS_HOT: opt.state |= QStyle::State_MouseOver | QStyle::State_Raised; break;
        case DLG_PBS_DEFAULTED:
            opt.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange | QStyle::State_Raised;
            opt.features |= QStyleOptionButton::DefaultButton;
            break;
        default: opt.state |= QStyle::State_Raised; break;
        }
        style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
    } else {
        const QPalette& pal = palette();
        if (k.black_frame) {
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so
            // without the -1 the right and bottom edges would fall outside the widget.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        const QRect face = stdbtn_qrect(k.face);
        p.fillRect(face, pal.button());
        if (k.frame == DLG_FRAME_SHADOW) {
            p.setPen(pal.color(QPalette::Dark));
            p.setBrush(Qt::NoBrush);
            p.drawRect(face.adjusted(0, 0, -1, -1));
        } else {
            // The classic raised frame; hot tracking changes nothing in it.
            qDrawWinButton(&p, face, pal, false, nullptr);
        }
        // Comes after the fill and the frame, which would otherwise paint over the dots.
        if (k.focus_rect) stdbtn_dotted_frame(p, stdbtn_qrect(k.focus));
    }
    // Shared by both looks and drawn last, so that the button's face does not hide the picture.
    p.drawPixmap(k.pic_x, k.pic_y, qtdlg_std_picture(k.bitmap));
}

void qtdlg_std_button::enterEvent(QEnterEvent* e)
{
    // look() reads over_ at the next paint, which update() requests.
    over_ = true;
    update();
    QPushButton::enterEvent(e);
}

void qtdlg_std_button::leaveEvent(QEvent* e)
{
    over_ = false;
    update();
    QPushButton::leaveEvent(e);
}

QAbstractButton* qtdlg_std_button_new(QWidget* parent, int btnid, bool themed)
{
    // An id without a picture in the chosen look gives null, so callers must check the result.
    // Otherwise the parent, if given, owns the button.
    if (!dlg_button_bitmap(btnid, themed)) return nullptr;
    return new qtdlg_std_button(parent, btnid, themed);
}
