#pragma once

#include <QColor>
#include <QWidget>

// A horizontal rule of the layouts, one pixel high.
class RuleLine final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RuleLine)

public:
    // Places a line from (x1, y) to (x2, y), given in pixels of the parent.
    RuleLine(int x1, int x2, int y, const QColor& colour, QWidget* parent);
    ~RuleLine() override;

    QColor colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};
