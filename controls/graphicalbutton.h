#pragma once

#include <QColor>
#include <QPushButton>

// A command or option button in "graphical" style: its face is painted in its
// own background colour with a classic raised bevel, sunken while pressed or,
// for an option button, while it is the selected one of its group. Enter and
// Space click it while it has the focus, and a dotted rectangle inside its face
// shows that focus.
class GraphicalButton final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GraphicalButton)

public:
    explicit GraphicalButton(const QString& caption, QWidget* parent = nullptr);
    // A button as a layout row gives it: name, caption, place, font, face
    // colour, tooltip and the name a screen reader announces, where the
    // caption is a symbol that reads as nothing ("+", ">|<"); without one the
    // caption is announced.
    GraphicalButton(QWidget* parent, const QString& objectName, const QString& caption, const QRect& geometry,
                    const QFont& font, const QColor& face, const QString& toolTip = QString(),
                    const QString& accessibleName = QString());
    ~GraphicalButton() override;

    QColor faceColour() const;
    void setFaceColour(const QColor& colour);

    // Makes this an option button: it stays pressed while selected, and the
    // graphical option buttons of one parent exclude each other.
    void makeOptionButton();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_face;
};
