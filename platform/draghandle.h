#pragma once

#include "iconpicture.h"

// The paper-clip icon in the corner of the secondary windows. Dragging it with
// the left button alone moves its window; the point where it was grabbed stays
// under the mouse. It is the only way to move a window without a title bar.
class DragHandle final : public IconPicture
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DragHandle)

public:
    // Placed at (left, top) in twips of its window; the layouts put it at 0, -60
    // so the window's top edge clips it, or at 0, 0.
    explicit DragHandle(QWidget* parent, int leftTwips = 0, int topTwips = -60);
    ~DragHandle() override;

    // The last left-button press point, in twips from the handle's corner.
    float pressX() const;
    float pressY() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    float m_pressX = 0.0F;
    float m_pressY = 0.0F;
};
