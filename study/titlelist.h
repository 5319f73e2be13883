#pragma once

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
};
