#pragma once

#include "iconpicture.h"

// The paper-clip icon in the corner of the secondary windows. Dragging it with
// the left button alone moves its window; the point where it was grabbed stays
// under the mouse. It is the only way to move a window without a title bar.
//
// On Wayland a program cannot place its own windows: the compositor ignores
// move(). There a left press hands the drag to the compositor's own move;
// everywhere else the handle moves the window itself, in two steps.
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

    enum class MovePath { TwoSteps, Compositor };
    Q_ENUM(MovePath)
    // How a drag moves the window on the window system Qt names so.
    static MovePath movePathFor(QStringView platformName);
    // The window system the handles act for; empty, as by default, is the
    // one the program runs on. Tests name another to take its path.
    static void setPlatformName(const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool startCompositorMove();

    float m_pressX = 0.0F;
    float m_pressY = 0.0F;
    // The compositor is moving the window since the last left press.
    bool m_compositorMoves = false;
};
