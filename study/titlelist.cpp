/*
 * Sets up a list box entirely in its constructor: name, place, colours, wrapping, then the
 * caller's titles.
 */
#include "titlelist.h"

#include "look.h"

using namespace Qt::StringLiterals;

TitleList::TitleList(const QRect& geometry, const QStringList& titles, QWidget* parent)
    : ListBox(parent)
{
    setObjectName(u"List1"_s);
    setGeometry(geometry);
    look::paintBase(this, look::highlightText());
    setWordWrap(true);
    // Wrapped titles grow downwards, so a sideways bar would only take height.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    addItems(titles);
    // Taking the focus must not pick a title.
    setCurrentIndex(QModelIndex());
}

TitleList::~TitleList() = default;
