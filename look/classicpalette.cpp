/*
 * Builds one fixed light palette and spreads it over the application. A loop fills the three
 * colour groups from the constants, with grey replacing black text and the navy selection in the
 * disabled group. The finished palette then goes to the application, to the listed widget classes
 * and to tooltips, in that order.
 */
#include "classicpalette.h"

#include <QApplication>
#include <QToolTip>

namespace look {

namespace {

// Written as 0xAARRGGBB, each fully opaque.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb ButtonFace = 0xFFD4D0C8;
constexpr QRgb ButtonShadow = 0xFF808080;
constexpr QRgb DarkShadow = 0xFF404040;
constexpr QRgb GrayText = 0xFF808080;
constexpr QRgb Highlight = 0xFF0A246A;
constexpr QRgb InfoBackground = 0xFFFFFFE1;
constexpr QRgb Link = 0xFF0000FF;
constexpr QRgb LinkVisited = 0xFF800080;

// The widget classes for which a platform theme may give a palette of its
// own; each gets the classic one, so no themed class stays dark.
constexpr const char* ThemedClasses[] = {
    "QToolButton", "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView",
    "QAbstractItemView", "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox",
    "QMenu", "QMenuBar", "QTextEdit", "QTextControl", "QLineEdit",
};

} // namespace

QPalette classicPalette()
{
    // Every role of every group is set, so nothing resolves to the desktop's.
    QPalette p;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // Shared by WindowText, Text and ButtonText, so labels, fields and buttons grey out alike
        // when disabled.
        const QColor text(disabled ? GrayText : Black);
        p.setColor(group, QPalette::Window, QColor(ButtonFace));
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, QColor(White));
        p.setColor(group, QPalette::AlternateBase, QColor(ButtonFace));
        p.setColor(group, QPalette::ToolTipBase, QColor(InfoBackground));
        p.setColor(group, QPalette::ToolTipText, QColor(Black));
        p.setColor(group, QPalette::PlaceholderText, QColor(GrayText));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, QColor(ButtonFace));
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, QColor(White));
        p.setColor(group, QPalette::Light, QColor(White));
        p.setColor(group, QPalette::Midlight, QColor(ButtonFace));
        // A factor of 130 divides the brightness by 1.3: the face's 212 becomes about 163, between
        // the face and the 128 of Dark.
        p.setColor(group, QPalette::Mid, QColor(ButtonFace).darker(130));
        p.setColor(group, QPalette::Dark, QColor(ButtonShadow));
        p.setColor(group, QPalette::Shadow, QColor(DarkShadow));
        // HighlightedText stays white in every group, so a disabled selection needs this darker
        // grey to remain readable.
        p.setColor(group, QPalette::Highlight, QColor(disabled ? ButtonShadow : Highlight));
        p.setColor(group, QPalette::HighlightedText, QColor(White));
        p.setColor(group, QPalette::Link, QColor(Link));
        p.setColor(group, QPalette::LinkVisited, QColor(LinkVisited));
    }
    return p;
}

void installPalette()
{
    const QPalette classic = classicPalette();
    // Must come before the loop: setting a palette without a class name discards the palettes set
    // for single classes.
    QApplication::setPalette(classic);
    for (const char* className : ThemedClasses)
        QApplication::setPalette(classic, className);
    // Tooltips keep a palette of their own, which the calls above do not replace.
    QToolTip::setPalette(classic);
}

} // namespace look
