#pragma once

#include <QColor>
#include <QWidget>

// A rectangle of the layouts: a one-pixel outline without fill. It never takes
// the mouse, so whatever lies under it stays usable.
class OutlineRect final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutlineRect)

public:
    explicit OutlineRect(const QColor& colour, QWidget* parent = nullptr);
    ~OutlineRect() override;

    QColor colour() const;
    // A filled rectangle paints its inside in the same colour.
    void setFilled(bool filled);
    bool isFilled() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    bool m_filled = false;
};
