#pragma once

#include <QGroupBox>

// A frame of the layouts: an etched border round its rectangle with the
// caption set into the top edge, the line broken where the caption stands,
// as the desktop draws a frame. The border and the caption stay inside the
// frame's own rectangle, above whatever the layout puts below the caption.
class Frame final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frame)

public:
    explicit Frame(const QString& caption, QWidget* parent = nullptr);
    ~Frame() override;

    // Where the caption is drawn, and the height of the border's top line.
    QRect captionRect() const;
    int topLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
