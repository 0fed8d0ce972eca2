// The SEM Builder's property pane.
#include "gui/qt/sem/sem_props.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

enum { SEM_PROPS_DESCRIPTION = Qt::UserRole + 1 };

qt_sem_props_pane::qt_sem_props_pane(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(2);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);  // every row is read-only
    tree_->setRootIsDecorated(true);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    help_ = new QLabel(this);
    help_->setWordWrap(true);
    help_->setMinimumHeight(40);
    help_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lay->addWidget(tree_, 1);
    lay->addWidget(help_);
    setFocusProxy(tree_);
    auto remember = [this](QTreeWidgetItem* item, bool expanded) {
        if (rebuilding_ || !item || item->parent()) return;
        semprops_expand_changed(&model_, item->text(0).toStdString(), expanded);
    };
    connect(tree_, &QTreeWidget::itemExpanded, this, [remember](QTreeWidgetItem* i) { remember(i, true); });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [remember](QTreeWidgetItem* i) { remember(i, false); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur, QTreeWidgetItem*) {
        help_->setText(cur ? cur->data(0, SEM_PROPS_DESCRIPTION).toString() : QString());
    });
}

void qt_sem_props_pane::window_made() { model_.has_window = true; }

void qt_sem_props_pane::add(const char* category, const char* caption, const char* value,
                            const char* description)
{
    gui_sem_propsheet_add(&model_, category, caption, value, description);
    rebuild();
}

void qt_sem_props_pane::clear()
{
    gui_sem_propsheet_clear(&model_);
    rebuild();
}

void qt_sem_props_pane::reset()
{
    semprops_reset(&model_);
    rebuild();
}

void qt_sem_props_pane::rebuild()
{
    rebuilding_ = true;
    tree_->clear();
    help_->clear();
    for (const semprop_category& c : model_.categories) {
        auto* cat = new QTreeWidgetItem(tree_, QStringList{QString::fromStdString(c.caption)});
        cat->setFirstColumnSpanned(true);
        QFont f = cat->font(0);
        f.setBold(true);
        cat->setFont(0, f);
        for (const semprop_row& r : c.rows) {
            auto* row = new QTreeWidgetItem(cat, QStringList{QString::fromStdString(r.caption),
                                                             QString::fromStdString(r.value)});
            row->setData(0, SEM_PROPS_DESCRIPTION, QString::fromStdString(r.description));
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        cat->setExpanded(c.expanded);
    }
    rebuilding_ = false;
}
