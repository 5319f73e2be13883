#pragma once

#include <QLabel>

// A label that acts as a link: a click of the left button, pressed and
// released over it, emits clicked(), each click again; the second press of a
// double click is no click of its own. It keeps the ordinary mouse pointer
// and shows its text as plain text, never as markup.
//
// Tab brings the keys to it, as to a button, and not the mouse, which only
// clicks: the dotted focus mark then frames its text, and Enter or Space
// click it. Space clicks on its release, as a button does.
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
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the focus mark is drawn: round the text as it is aligned, inside
    // the label.
    QRect focusMarkRect() const;

    bool m_pressed = false;
    bool m_spacePressed = false;
};
