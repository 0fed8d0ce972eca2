// The Context Bar's controls, and the pictures of the SEM Builder's buttons.
#include "gui/qt/sem/sem_context_bar.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QSizePolicy>
#include <QTimer>
#include <QVariant>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

#include "gui/models/sem/sem_context_bar.h"
#include "gui/qt/sem/sem_doc.h"

namespace {

// An editable box of the bar hands its text over once for a Return and once
// for each entry chosen from its list (by the list, or by the arrow keys in
// the box). The keys and the keyboard's comings and goings reach the box
// itself, not its line: the box is its line's focus proxy and hands their
// events on to the line directly, past any filter on the line. So Return is
// taken from the box before the box sees it: the box reports Return as a
// choice only when the text names an entry other than its current one, and
// not at all for a name it does not list. The box also reports a typed name
// of its list as chosen when the keyboard leaves it, which is no choice.
class sembar_combo_keys : public QObject {
public:
    // The box is kept as a plain object: the filter hears its events also
    // while the box is being destroyed, when it is no combo box any more.
    sembar_combo_keys(QComboBox* box, std::function<void()> send)
        : QObject(box), box_(box), send_(std::move(send))
    {
        box_->installEventFilter(this);
        QObject::connect(box, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
            if (!leaving_) send_();
        });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != box_) return false;
        if (e->type() == QEvent::FocusOut) {
            leaving_ = true;
            QTimer::singleShot(0, this, [this] { leaving_ = false; });
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        send_();
        return true;
    }

private:
    QObject* box_;
    std::function<void()> send_;
    bool leaving_ = false;  // the box is giving up the keyboard
};

// The dialog engine's scale: horizontal pixels per inch over 96, at least 1.
double sembar_scale(QWidget* w)
{
    const double s = w->logicalDpiX() / 96.0;
    return s < 1 ? 1 : s;
}

void sembar_arrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    QLineF l(to, from);
    QLineF a = l, b = l;
    a.setLength(5);
    b.setLength(5);
    a.setAngle(l.angle() + 30);
    b.setAngle(l.angle() - 30);
    p.drawLine(a);
    p.drawLine(b);
}

// The height of the bar holding its tallest controls (an editable combo box
// and a button with its icon), measured once per bar: every layout keeps
// it, so that the diagram below does not move when the selection changes
// the layout under the user's pointer.
int sembar_row_height(QToolBar* bar)
{
    const QVariant known = bar->property("sembar_row_height");
    if (known.isValid()) return known.toInt();
    auto* combo = new QComboBox(bar);
    combo->setEditable(true);
    bar->addWidget(combo);
    auto* button = new QToolButton(bar);
    button->setIcon(QIcon(QPixmap(16, 16)));
    bar->addWidget(button);
    const int h = bar->sizeHint().height();
    bar->clear();
    bar->setProperty("sembar_row_height", h);
    return h;
}

// A constraint icon's text, centred, its font made smaller until the whole
// text fits inside the icon with a pixel to spare on each side (at the
// icon's own size "_cons" is wider than the 24 pixels the bar gives it).
void sembar_icon_text(QPainter& p, const QRect& r, const char* text)
{
    const QString t = QString::fromUtf8(text);
    QFont f = p.font();
    while (f.pixelSize() > 6 && QFontMetrics(f).boundingRect(t).width() > r.width() - 2)
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, t);
}

}  // namespace

QIcon qt_sem_icon(int id, int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 1.4));
    const QRectF r(3, 5, w - 6, h - 10);
    QFont f = p.font();
    f.setPixelSize(qMax(9, h - 4));
    p.setFont(f);
    switch (id) {
    case 40100: {  // Select: an arrow pointer
        QPainterPath a;
        a.moveTo(7, 3);
        a.lineTo(7, 19);
        a.lineTo(11, 15);
        a.lineTo(14, 21);
        a.lineTo(16, 20);
        a.lineTo(13, 14);
        a.lineTo(18, 14);
        a.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(a);
        break;
    }
    case 40101: p.drawRect(r); break;                 // observed variable
    case 40102: p.drawEllipse(r); break;              // latent variable
    case 40103: sembar_arrow(p, {3, h - 4.0}, {w - 3.0, 4}); break;  // path
    case 40104: {                                     // covariance: a curved double arrow
        QPainterPath c;
        c.moveTo(4, h - 5);
        c.quadTo(w / 2.0, -4, w - 4, h - 5);
        p.drawPath(c);
        break;
    }
    case 40105:  // measurement component: a latent over three observed
        p.drawEllipse(QRectF(w / 2.0 - 5, 2, 10, 7));
        for (int i = 0; i < 3; i++) p.drawRect(QRectF(2 + i * (w - 4) / 3.0, h - 8, (w - 4) / 3.0 - 2, 6));
        break;
    case 40106:  // a set of observed variables
        for (int i = 0; i < 3; i++) p.drawRect(QRectF(4, 2 + i * (h - 4) / 3.0, w - 8, (h - 4) / 3.0 - 2));
        break;
    case 40107:  // a set of latent variables
        for (int i = 0; i < 3; i++) p.drawEllipse(QRectF(4, 2 + i * (h - 4) / 3.0, w - 8, (h - 4) / 3.0 - 2));
        break;
    case 40108:  // regression component: boxes into one box
        for (int i = 0; i < 3; i++) p.drawRect(QRectF(2, 2 + i * (h - 4) / 3.0, 6, (h - 4) / 3.0 - 2));
        p.drawRect(QRectF(w - 8, h / 2.0 - 3, 6, 6));
        for (int i = 0; i < 3; i++) p.drawLine(QPointF(8, 5 + i * (h - 4) / 3.0), QPointF(w - 8, h / 2.0));
        break;
    case 40111: p.drawText(pm.rect(), Qt::AlignCenter, "T"); break;  // text
    case 324:  // rotate error left
    case 325: {
        QPainterPath c;
        c.arcMoveTo(QRectF(2, 2, w - 4, h - 4), id == 324 ? 300 : 240);
        c.arcTo(QRectF(2, 2, w - 4, h - 4), id == 324 ? 300 : 240, id == 324 ? 200 : -200);
        p.drawPath(c);
        const QPointF tip = c.currentPosition();
        p.setBrush(QColor(30, 30, 30));
        p.drawEllipse(tip, 2, 2);
        break;
    }
    case 328: sembar_icon_text(p, pm.rect(), "_cons"); break;
    case 329: sembar_icon_text(p, pm.rect(), "\xCE\xB2"); break;
    case 330: sembar_icon_text(p, pm.rect(), "\xCE\xBC"); break;
    case 331: sembar_icon_text(p, pm.rect(), "\xCF\x83\xC2\xB2"); break;
    case 319: {  // the stale-estimates indicator
        p.setBrush(QColor(240, 190, 0));
        QPolygonF t({QPointF(w / 2.0, 1), QPointF(w - 1.0, h - 1.0), QPointF(1, h - 1.0)});
        p.drawPolygon(t);
        p.drawText(pm.rect().adjusted(0, 2, 0, 0), Qt::AlignCenter, "!");
        break;
    }
    default: break;
    }
    return QIcon(pm);
}

void gui_sem_build_context_bar(qt_sem_frame* frame, QToolBar* bar)
{
    if (!frame || !bar) return;
    bar->clear();
    bar->setMinimumHeight(sembar_row_height(bar));
    graph_device_context* r = frame->record();
    const std::vector<sembar_control> controls = sembar_layout(r ? r->sem_toolbar_code : 0);
    const double scale = sembar_scale(bar);
    auto send = [frame](int id, const QString& text) {
        sembar_command(id, frame->record(), text.toStdString());
    };
    for (const sembar_control& c : controls) {
        const QString caption = QString::fromStdString(c.caption);
        const QString tip = QString::fromStdString(c.tip);
        const QString name = QString("sembar_%1").arg(c.id);
        switch (c.kind) {
        case SEMBAR_K_LABEL: {
            auto* l = new QLabel(caption, bar);
            l->setObjectName(name);
            bar->addWidget(l);
            break;
        }
        case SEMBAR_K_EDIT:
        case SEMBAR_K_COMBO:
        case SEMBAR_K_ICON_EDIT: {
            auto* box = new QWidget(bar);
            box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            auto* lay = new QHBoxLayout(box);
            lay->setContentsMargins(0, 0, 4, 0);
            lay->setSpacing(2);
            auto* cap = new QLabel(box);
            if (c.kind == SEMBAR_K_ICON_EDIT) cap->setPixmap(qt_sem_icon(c.icon, 24, 16).pixmap(24, 16));
            else cap->setText(caption);
            lay->addWidget(cap);
            const int width = c.kind == SEMBAR_K_ICON_EDIT ? c.extra_width : (int)(c.extra_width * scale);
            QWidget* input = nullptr;
            if (c.kind == SEMBAR_K_COMBO) {
                auto* cb = new QComboBox(box);
                cb->setEditable(true);
                cb->setInsertPolicy(QComboBox::NoInsert);
                for (const std::string& s : c.list) cb->addItem(QString::fromStdString(s));
                cb->setEditText(QString::fromStdString(c.text));
                cb->setFixedWidth(width);
                const int id = c.id;
                new sembar_combo_keys(cb, [cb, id, send] { send(id, cb->currentText()); });
                input = cb;
            } else {
                auto* e = new QLineEdit(QString::fromStdString(c.text), box);
                e->setFixedWidth(width);
                const int id = c.id;
                QObject::connect(e, &QLineEdit::returnPressed, e, [e, id, send] { send(id, e->text()); });
                input = e;
            }
            input->setObjectName(name);
            input->setToolTip(tip);
            input->setStatusTip(tip);
            lay->addWidget(input);
            bar->addWidget(box);
            break;
        }
        case SEMBAR_K_BUTTON:
        case SEMBAR_K_ICON_BUTTON: {
            auto* b = new QToolButton(bar);
            b->setObjectName(name);
            b->setToolTip(tip);
            b->setStatusTip(tip);
            if (c.kind == SEMBAR_K_ICON_BUTTON) {
                b->setIcon(qt_sem_icon(c.icon, 16, 16));
                b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            } else {
                b->setText(caption);
                b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            }
            const int id = c.id;
            QObject::connect(b, &QToolButton::clicked, b, [id, send] { send(id, QString()); });
            bar->addWidget(b);
            break;
        }
        default: break;
        }
    }
}
