/*
 * Draws on an 8-bit indexed image whose pixels are positions in a fixed palette. A colour
 * character is turned into its position in the name string, and that same position selects the
 * palette entry, so both tables must keep one order. Rectangles, lines and sprites all end in the
 * single-pixel setter, which clips to the canvas, so shapes may hang over the edges.
 */
#include "pixelcanvas.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Index 0 is transparent; 1..16 follow the order of the legend in the header.
constexpr char Names[] = ".kmgonptsGrlybfaw";

// The terminator is tested separately because strchr finds it too and would yield an index past
// the palette.
int indexOf(char colour)
{
    const char *found = std::strchr(Names, colour);
    if (colour == '\0' || !found)
        throw std::invalid_argument("unknown palette colour");
    return static_cast<int>(found - Names);
}

const QList<QRgb> &palette()
{
    // Entry order must match Names: 'r' is at position 10, and entry 10 is pure red.
    static const QList<QRgb> table = {
        qRgba(0, 0, 0, 0),
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),     qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),   qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),     qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255),   qRgb(255, 255, 255),
    };
    return table;
}

} // namespace

PixelCanvas::PixelCanvas(int width, int height)
    : m_image(width, height, QImage::Format_Indexed8)
{
    m_image.setColorTable(palette());
    m_image.fill(0);
}

QRgb PixelCanvas::rgb(char colour)
{
    return palette().at(indexOf(colour));
}

void PixelCanvas::set(int x, int y, char colour)
{
    // Clipping comes before the colour lookup, so an unknown character throws only when its pixel
    // lies on the canvas.
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return;
    m_image.setPixel(x, y, static_cast<uint>(indexOf(colour)));
}

char PixelCanvas::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return '.';
    return Names[m_image.pixelIndex(x, y)];
}

// Corners must be given in ascending order; a reversed pair draws nothing.
void PixelCanvas::fillRect(int x0, int y0, int x1, int y1, char colour)
{
    for (int y = y0; y <= y1; ++y)
        hline(x0, x1, y, colour);
}

void PixelCanvas::frameRect(int x0, int y0, int x1, int y1, char colour)
{
    hline(x0, x1, y0, colour);
    hline(x0, x1, y1, colour);
    vline(x0, y0, y1, colour);
    vline(x1, y0, y1, colour);
}

void PixelCanvas::hline(int x0, int x1, int y, char colour)
{
    for (int x = x0; x <= x1; ++x)
        set(x, y, colour);
}

void PixelCanvas::vline(int x, int y0, int y1, char colour)
{
    for (int y = y0; y <= y1; ++y)
        set(x, y, colour);
}

void PixelCanvas::line(int x0, int y0, int x1, int y1, char colour)
{
    // Bresenham: whole pixels only.
    const int dx = std::abs(x1 - x0);
    // Kept negative so that one error term serves both axes. From (0,0) to (4,2), err starts at 4
    // - 2 = 2 and the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, colour);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void PixelCanvas::sprite(int x, int y, std::initializer_list<const char *> rows)
{
    int row = 0;
    std::size_t width = 0;
    for (const char *text : rows) {
        // Each row is checked just before it is drawn, so rows above a faulty one are already on
        // the canvas when this throws.
        const std::size_t length = std::strlen(text);
        if (row == 0)
            width = length;
        else if (length != width)
            throw std::invalid_argument("sprite rows differ in length");
        for (std::size_t i = 0; i < length; ++i)
            if (text[i] != '.')
                set(x + static_cast<int>(i), y + row, text[i]);
        ++row;
    }
}
