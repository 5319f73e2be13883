#pragma once

#include <QLabel>

// A label that acts as a link: a click of the left button, pressed and
// released over it, emits clicked(), each click again. It keeps the ordinary
// mouse pointer and shows its text as plain text, never as markup.
class LinkLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkLabel)

public:
    explicit LinkLabel(QWidget* parent = nullptr);
    ~LinkLabel() override;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};
