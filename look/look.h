#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QLabel;
class QWidget;

// The look every window shares: the colours the layouts name and the three
// font faces they ask for, resolved to fonts shipped with the program so that
// every machine draws the same Cyrillic glyphs.
namespace look {

enum class Face { Arial, ArialBlack, MsSansSerif };

inline constexpr QRgb Periwinkle = 0xFF8080FF; // button faces, bands, frames
inline constexpr QRgb Orchid = 0xFFFF80FF;     // the exit button, the definition frame
inline constexpr QRgb DarkGrey = 0xFF404040;
inline constexpr QRgb Blue = 0xFF0000FF;
inline constexpr QRgb Magenta = 0xFFC000C0;

// Registers the embedded fonts and makes the "MS Sans Serif" face at 8 pt the
// application's default interface font. Call after QApplication exists; a
// second call does nothing.
void installFonts();
// Registers only the faces the splash card draws, so that it can show before
// the others are registered by installFonts().
void installSplashFonts();

QFont font(Face face, qreal pointSize, bool bold = false, bool underline = false);

// The application icon that every bordered window carries, drawn at every
// size a title bar or task switcher asks for up to twice 32 pixels.
QIcon windowIcon();

// One of the program's 32-pixel icons with its drawings for device pixel
// ratios of 1.5 and 2: the resources ":/icons/<name>-32.png", -48 and -64.
QIcon iconSet(const QString& name);

// A white client area, as every window of the program has.
void paintWhite(QWidget* window);

// The background of a list's or a text box's text area.
void paintBase(QWidget* box, const QColor& colour);

// The desktop's system colours that the layouts name.
QColor highlightText();
QColor windowText();
QColor buttonText();

// A label with a transparent background placed by its layout row in twips.
QLabel* label(QWidget* parent, const QString& objectName, const QString& text, const QRect& geometry,
              const QFont& font, const QColor& colour, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

} // namespace look
