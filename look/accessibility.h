#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// What a screen reader is given of the program's own widgets. The windows,
// panels and drawn areas are plain widgets to the accessibility tree; this
// gives a window its role and a name without padding, keeps hidden and
// drawing-only widgets out of their parent's children, and lets a widget
// carry the role and value its drawing stands for.
namespace accessibility {

// Installs the interface factory; safe to call any number of times. Every
// helper below calls it, so a widget using one is covered from its creation.
void install();

// A widget that only draws (a rule, an outline) is no child of anything a
// screen reader walks.
void markDecorative(QWidget* widget);
bool isDecorative(const QWidget* widget);

// The role a widget's interface reports, for a drawn widget that stands for
// something (a picture) rather than for a plain container.
void setRole(QWidget* widget, QAccessible::Role role);

// The name a window is spoken by: its accessible name, else its title
// without the spaces that pad it.
QString windowName(const QWidget* window);

// Tells a screen reader what has just changed where the focus is not: the
// term a search found, the count of matches. The text is spoken once, as a
// notification of the widget's window; the focus stays where it is.
void announce(QWidget* widget, const QString& text);

} // namespace accessibility
