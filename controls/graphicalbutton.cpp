/*
 * Draws a push button entirely by hand and adds clicking on Enter. Both constructors settle on a
 * face colour, and each paint derives the bevel and the disabled caption from it, so no other
 * colours are stored. Pressed and checked states come from the base class at paint time, which is
 * how a momentary press and a lasting selection share one sunken look.
 */
#include "graphicalbutton.h"

#include "focusrect.h"
#include "pixellines.h"

#include <QKeyEvent>
#include <QPainter>

GraphicalButton::GraphicalButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
    , m_face(Qt::lightGray)
{
    // Enter is handled in keyPressEvent, so the button need not become a dialog's default on
    // taking the focus.
    setAutoDefault(false);
}

GraphicalButton::GraphicalButton(QWidget* parent, const QString& objectName, const QString& caption,
                                 const QRect& geometry, const QFont& font, const QColor& face, const QString& toolTip,
                                 const QString& accessibleName)
    : GraphicalButton(caption, parent)
{
    setObjectName(objectName);
    setGeometry(geometry);
    setFont(font);
    setToolTip(toolTip);
    setAccessibleName(accessibleName);
    m_face = face;
}

GraphicalButton::~GraphicalButton() = default;

QColor GraphicalButton::faceColour() const
{
    return m_face;
}

void GraphicalButton::setFaceColour(const QColor& colour)
{
    m_face = colour;
    update();
}

void GraphicalButton::makeOptionButton()
{
    setCheckable(true);
    // Exclusion acts only among checkable siblings, hence the call before it.
    setAutoExclusive(true);
}

void GraphicalButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const bool sunken = isDown() || isChecked();

    p.fillRect(r, m_face);

    // The two-pixel bevel of a classic desktop button, drawn inwards.
    const QColor light = m_face.lighter(150);
    // For the default light grey, 192 a channel, this gives 192 / 1.6 = 120; the lighter shade
    // would reach 288, so it ends as white.
    const QColor shadow = m_face.darker(160);
    const QColor topLeftOuter = sunken ? QColor(Qt::black) : QColor(Qt::white);
    const QColor topLeftInner = sunken ? shadow : light;
    const QColor bottomRightOuter = sunken ? QColor(Qt::white) : QColor(Qt::black);
    const QColor bottomRightInner = sunken ? light : shadow;
    auto bevel = [&p](QRect box, const QColor& topLeft, const QColor& bottomRight) {
        pixellines::horizontal(p, box.left(), box.right(), box.top(), topLeft);
        pixellines::vertical(p, box.left(), box.top(), box.bottom(), topLeft);
        pixellines::horizontal(p, box.left(), box.right(), box.bottom(), bottomRight);
        pixellines::vertical(p, box.right(), box.top(), box.bottom(), bottomRight);
    };
    bevel(r, topLeftOuter, bottomRightOuter);
    bevel(r.adjusted(1, 1, -1, -1), topLeftInner, bottomRightInner);

    QRect textRect = r.adjusted(2, 2, -2, -2);
    // The caption shifts with the face, one pixel right and down.
    if (sunken)
        textRect.translate(1, 1);
    p.setFont(font());
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    } else {
        // Disabled captions are embossed, as the desktop draws them.
        p.setPen(Qt::white);
        // The white copy goes first, so the shadow copy covers all but its lower right edge.
        p.drawText(textRect.translated(1, 1), Qt::AlignCenter | Qt::TextShowMnemonic, text());
        p.setPen(shadow);
        p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }

    if (hasFocus())
        drawFocusRect(p, r.adjusted(3, 3, -3, -3), m_face);
}

void GraphicalButton::keyPressEvent(QKeyEvent* event)
{
    // A push button clicks on Enter as well, at once; Space stays with the
    // base class, which clicks on the release.
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, which must not count; Ctrl+Enter still goes to
    // the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        event->accept();
        // Repeats from a held key are accepted but do nothing, so one press gives one click.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
