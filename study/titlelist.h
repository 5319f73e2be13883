#pragma once

#include "keyspanel.h"
#include "listbox.h"

// The list of titles beside a reading pane: in the pane's background, long
// titles wrapped over two lines rather than cut at the edge. It opens with no
// title chosen.
class TitleList final : public ListBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleList)

public:
    TitleList(const QRect& geometry, const QStringList& titles, QWidget* parent);
    ~TitleList() override;

    // The keys of a reading window built round such a list: the list under
    // heading, where ↑ ↓ Home End do choose; the pane's find field; the
    // window's own lines last, where the panel adds F1.
    static QList<KeyRow> readingWindowKeys(const QString& heading, const QString& choose);
};
