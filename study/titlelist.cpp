#include "titlelist.h"

#include "findbar.h"
#include "look.h"

using namespace Qt::StringLiterals;

TitleList::TitleList(const QRect& geometry, const QStringList& titles, QWidget* parent)
    : ListBox(parent)
{
    setObjectName(u"List1"_s);
    setGeometry(geometry);
    look::paintBase(this, look::highlightText());
    setWordWrap(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    addItems(titles);
    // Taking the focus must not pick a title.
    setCurrentIndex(QModelIndex());
}

TitleList::~TitleList() = default;

QList<KeyRow> TitleList::readingWindowKeys(const QString& heading, const QString& choose)
{
    QList<KeyRow> keys = {
        {heading, {}},
        {u"↑ ↓, Home, End"_s, choose},
    };
    keys += FindBar::keyRows();
    keys += {
        {u"Окно"_s, {}},
        KeysPanel::tabRow(),
        KeysPanel::buttonsRow(),
        KeysPanel::copyRow(),
        KeysPanel::dragHandleRow(),
    };
    return keys;
}
