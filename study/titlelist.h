#pragma once

#include <QListWidget>

// The list of titles beside a reading pane: unsorted, in the pane's
// background, long titles wrapped over two lines rather than cut at the edge.
// It opens with no title chosen, and tells when one is chosen.
class TitleList final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleList)

public:
    TitleList(const QRect& geometry, const QStringList& titles, QWidget* parent);
    ~TitleList() override;

    // The chosen title's position, -1 when none is chosen.
    int selectedIndex() const;

Q_SIGNALS:
    // A change of the choice by mouse or keyboard, and a click on the title
    // already chosen, which shows it again.
    void chosen();
};
