#include "titlelist.h"

#include "look.h"

using namespace Qt::StringLiterals;

TitleList::TitleList(const QRect& geometry, const QStringList& titles, QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(u"List1"_s);
    setGeometry(geometry);
    look::paintBase(this, look::highlightText());
    setWordWrap(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    addItems(titles);
    // Taking the focus must not pick a title.
    setCurrentIndex(QModelIndex());
    connect(this, &QListWidget::itemSelectionChanged, this, &TitleList::chosen);
    connect(this, &QListWidget::itemClicked, this, &TitleList::chosen);
}

TitleList::~TitleList() = default;

int TitleList::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}
