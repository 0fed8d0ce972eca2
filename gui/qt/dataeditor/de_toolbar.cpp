// The Data Editor toolbar's location box, value box and input-mask lists.
#include "gui/qt/dataeditor/de_toolbar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include "gui/models/dataeditor/de_commands.h"
#include "gui/models/dataeditor/de_edit.h"
#include "gui/models/dataeditor/grid_state.h"
#include "kernel/base/frontend/bridge.h"

namespace {

// Builds the location box, the value box and the mask lists and ties them to the shared toolbar
// state g_de_toolbar in both directions. What the user types goes to the grid in g_, while edits
// of the value box made without a grid go to the toolbar state alone. Text and mask changes come
// back through a table of static functions, which get the widget as an untyped window pointer. The
// constructor registers that table last, when the boxes it draws into exist, and the destructor
// withdraws it.
const int kLocationWidth = 240;  // pixels of the location box
const int kSpacerWidth = 7;      // between the location and the value box
const int kMaskWidth = 80;       // pixels of each input-mask list
const int kValueMinChars = 24;   // digits the value box shows at the least

}  // namespace

qt_de_toolbar_boxes::qt_de_toolbar_boxes(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    location_ = new QLineEdit(this);
    location_->setObjectName("de_location_box");
    location_->setToolTip("Cursor Location");
    location_->setMaxLength(DE_LOCATION_BOX_LIMIT);
    location_->setFixedWidth(kLocationWidth);
    row->addWidget(location_);
    row->addSpacing(kSpacerWidth);
    value_ = new QLineEdit(this);
    value_->setObjectName("de_value_box");
    value_->setToolTip("Value");
    // One more than the box keeps, so that a longer paste is cut with a beep.
    value_->setMaxLength(DE_VALUE_BOX_LIMIT + 1);
    // The minimum follows the font: with a digit 8 pixels wide, 24 digits give 192 pixels. The
    // stretch factor of 1 below lets this box take the spare width of the row.
    value_->setMinimumWidth(value_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kValueMinChars);
    row->addWidget(value_, 1);
    // Lists are numbered from 1 but stored from 0, so list 1 is masks_[0] and list 7 is masks_[6].
    for (int list = 1; list <= DE_MASK_LISTS; list++) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString("de_mask_list_%1").arg(list));
        c->setToolTip("Time/Date Input Mask");
        c->setFixedWidth(kMaskWidth);
        for (const std::string& e : de_mask_entries(list)) c->addItem(QString::fromStdString(e));
        c->setCurrentIndex(g_de_toolbar.mask_choice[list]);
        c->hide();
        // The activated signal comes from a choice by the user, not from setCurrentIndex, so
        // setting the index in code does not choose a mask again.
        connect(c, &QComboBox::activated, this, [list](int index) { de_toolbar_choose_mask(list, index); });
        masks_.push_back(c);
        row->addWidget(c);
    }

    connect(location_, &QLineEdit::returnPressed, this, [this] {
        if (g_) de_goto_location(g_, location_->text().toStdString().c_str());
    });
    // textEdited is not emitted for setText, so text drawn by draw_value does not come back here
    // as if it had been typed.
    connect(value_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const std::string text = t.toStdString();
        if (g_) {
            grid_value_box_changed(g_, text.c_str());
        } else {
            bool cut = false;
            de_value_box_typed(text.c_str(), &cut);
            if (cut) gui_beep();
        }
        // Either path above may leave a stored value that differs from the typed text, for example
        // one cut to the limit. The box is rewritten only on a difference, because setText moves
        // the cursor to the end and would disturb typing in the middle.
        if (value_->text().toStdString() != g_de_toolbar.value) {
            const QSignalBlocker quiet(value_);
            value_->setText(QString::fromStdString(g_de_toolbar.value));
        }
    });
    connect(value_, &QLineEdit::returnPressed, this, [this] {
        // Enter applies the value in edit mode only; in browse mode it is ignored.
        if (g_ && g_->editable) grid_enter_value(g_, value_->text().toStdString().c_str());
    });

    // One table serves: the toolbar state has one window at a time.
    static de_toolbar_ops ops;
    // The table is static because g_de_toolbar keeps a pointer to it after the constructor
    // returns.
    ops.set_location = &qt_de_toolbar_boxes::draw_location;
    ops.set_value = &qt_de_toolbar_boxes::draw_value;
    ops.show_mask_list = &qt_de_toolbar_boxes::draw_mask_list;
    g_de_toolbar.ops = &ops;
    g_de_toolbar.window = this;
}

qt_de_toolbar_boxes::~qt_de_toolbar_boxes()
{
    // A newer set of boxes may have registered itself meanwhile; its entry must survive the
    // destruction of this one.
    if (g_de_toolbar.window == this) {
        g_de_toolbar.ops = nullptr;
        g_de_toolbar.window = nullptr;
    }
}

void qt_de_toolbar_boxes::draw_location(void* window, const char* text)
{
    auto* self = static_cast<qt_de_toolbar_boxes*>(window);
    self->location_->setText(QString::fromStdString(text));
}

void qt_de_toolbar_boxes::draw_value(void* window, const char* text)
{
    auto* self = static_cast<qt_de_toolbar_boxes*>(window);
    const QSignalBlocker quiet(self->value_);
    self->value_->setText(QString::fromStdString(text));
}

void qt_de_toolbar_boxes::draw_mask_list(void* window, int list)
{
    auto* self = static_cast<qt_de_toolbar_boxes*>(window);
    // One pass shows the wanted list and hides the rest. A number outside 1 to 7, such as 0,
    // matches none and hides them all.
    for (int i = 1; i <= DE_MASK_LISTS; i++) self->masks_[(size_t)i - 1]->setVisible(i == list);
}
