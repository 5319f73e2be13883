#include "iconset.h"

#include "pixelcanvas.h"

#include <cmath>

QImage IconSet::application32()
{
    PixelCanvas c(32, 32);
    // Back of the folder with its tab.
    c.fillRect(2, 7, 11, 9, 'y');
    c.hline(3, 10, 6, 'k');
    c.set(2, 7, 'k');
    c.set(11, 7, 'k');
    c.hline(12, 25, 9, 'k');
    c.fillRect(1, 9, 25, 27, 'o');
    c.fillRect(2, 10, 24, 26, 'y');
    c.vline(1, 8, 28, 'k');
    c.vline(26, 9, 28, 'k');

    // The sheet of paper standing in the folder.
    c.fillRect(6, 2, 21, 20, 'w');
    c.frameRect(6, 2, 21, 20, 'k');
    c.fillRect(18, 2, 21, 5, '.');
    c.line(18, 2, 21, 5, 'k');
    c.vline(18, 2, 5, 'k');
    c.hline(18, 21, 5, 'k');
    c.fillRect(19, 3, 19, 4, 's');
    c.set(20, 4, 's');
    for (int y = 8; y <= 18; y += 2)
        c.hline(8, y == 8 ? 15 : (y % 4 == 0 ? 19 : 17), y, 'n');

    // Front flap of the folder over the sheet.
    c.fillRect(1, 14, 25, 28, 'y');
    c.hline(1, 25, 13, 'k');
    c.hline(2, 24, 14, 'w');
    c.fillRect(24, 15, 25, 27, 'o');
    c.hline(1, 26, 28, 'k');
    c.vline(1, 13, 28, 'k');
    c.vline(26, 13, 28, 'k');
    c.hline(2, 25, 27, 'o');

    // The pointing hand, in front of everything.
    c.sprite(16, 12, {
        "....kk..........",
        "...kwwk.........",
        "...kwwk.........",
        "...kwwk.........",
        "...kwwk.........",
        "...kwwkkk.......",
        "...kwwkwwkkk....",
        "...kwwkwwkwwkk..",
        ".kkkwwkwwkwwkwk.",
        "kwwkwwwwwwwwkwk.",
        "kwwwwwwwwwwwwwk.",
        ".kwwwwwwwwwwwwk.",
        "..kwwwwwwwwwwsk.",
        "..kwwwwwwwwwwsk.",
        "...kwwwwwwwwsk..",
        "...kwwwwwwwwsk..",
        "....kwwwwwwsk...",
        "....kwwwwwwsk...",
        "....kkkkkkkkk...",
    });
    return c.image();
}

QImage IconSet::application16()
{
    PixelCanvas c(16, 16);
    c.hline(1, 5, 3, 'k');
    c.hline(1, 5, 4, 'y');
    c.fillRect(0, 4, 12, 14, 'o');
    c.fillRect(1, 5, 11, 13, 'y');
    c.vline(0, 4, 14, 'k');
    c.vline(12, 4, 14, 'k');

    c.fillRect(3, 1, 10, 9, 'w');
    c.frameRect(3, 1, 10, 9, 'k');
    c.hline(5, 8, 3, 'n');
    c.hline(5, 8, 5, 'n');
    c.hline(5, 7, 7, 'n');

    c.fillRect(0, 8, 12, 14, 'y');
    c.hline(0, 12, 7, 'k');
    c.hline(1, 11, 8, 'w');
    c.hline(0, 12, 14, 'k');
    c.vline(0, 7, 14, 'k');
    c.vline(12, 7, 14, 'k');
    c.hline(1, 11, 13, 'o');

    c.sprite(8, 6, {
        "..kk....",
        ".kwwk...",
        ".kwwkkk.",
        ".kwwwwwk",
        "kkwwwwwk",
        "kwwwwwwk",
        ".kwwwwsk",
        "..kwwsk.",
        "..kkkkk.",
    });
    return c.image();
}

QImage IconSet::application24()
{
    PixelCanvas c(24, 24);
    // Back of the folder with its tab.
    c.hline(1, 7, 4, 'k');
    c.hline(1, 7, 5, 'y');
    c.fillRect(0, 5, 18, 21, 'o');
    c.fillRect(1, 6, 17, 20, 'y');
    c.vline(0, 5, 21, 'k');
    c.vline(18, 5, 21, 'k');

    // The sheet of paper standing in the folder.
    c.fillRect(4, 1, 15, 12, 'w');
    c.frameRect(4, 1, 15, 12, 'k');
    c.hline(6, 11, 3, 'n');
    c.hline(6, 13, 5, 'n');
    c.hline(6, 12, 7, 'n');
    c.hline(6, 13, 9, 'n');

    // Front flap of the folder over the sheet.
    c.fillRect(0, 11, 18, 21, 'y');
    c.hline(0, 18, 10, 'k');
    c.hline(1, 17, 11, 'w');
    c.vline(17, 12, 20, 'o');
    c.hline(1, 17, 20, 'o');
    c.hline(0, 18, 21, 'k');
    c.vline(0, 10, 21, 'k');
    c.vline(18, 10, 21, 'k');

    // The pointing hand, in front of everything.
    c.sprite(10, 8, {
        "...kk.........",
        "..kwwk........",
        "..kwwk........",
        "..kwwk........",
        "..kwwkkk......",
        "..kwwkwwkkk...",
        "..kwwkwwkwwkk.",
        "kkkwwkwwkwwkwk",
        "kwwkwwwwwwwkwk",
        "kwwwwwwwwwwwwk",
        ".kwwwwwwwwwwsk",
        "..kwwwwwwwwsk.",
        "...kwwwwwwwsk.",
        "...kwwwwwwsk..",
        "...kkkkkkkkk..",
    });
    return c.image();
}

namespace {

// The compact disc's colour at (dx, dy) from its centre, in design units of 32
// to the side; '.' outside the disc and in its hole.
char discColour(double dx, double dy)
{
    // Colour bands of the rainbow sheen, from the hub outwards.
    const char bands[] = {'a', 'l', 'y', 'f', 'a', 'w'};
    const double r = std::hypot(dx, dy);
    const double a = std::atan2(dy, dx) * 180.0 / M_PI; // 0 = right, 90 = down
    if (r > 15.2 || r <= 2.6)
        return '.';
    if (r > 14.2)
        return dx + dy > 0 ? 'k' : 'G';
    if (r <= 3.6)
        return 'G';
    if (r <= 5.6)
        return r > 4.8 ? 'G' : 'w';
    // Reflections in two opposite wedges, lit from the upper left.
    const double fromLight = std::fabs(std::remainder(a + 135.0, 180.0));
    if (fromLight < 24.0) {
        const int band = static_cast<int>((r - 5.6) / 1.5);
        return bands[band % 6];
    }
    if (a > 20.0 && a < 75.0)
        return 'G';
    if (a > -70.0 && a < -30.0 && r > 9.0 && r < 12.5)
        return 'w';
    return 's';
}

} // namespace

QImage IconSet::compactDisc32()
{
    // One sample at each pixel's centre: the palette's colours only.
    PixelCanvas c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            c.set(x, y, discColour(x + 0.5 - 16.0, y + 0.5 - 16.0));
    return c.image();
}

QImage IconSet::compactDisc(int size)
{
    // The same rings and wedges sampled afresh at this size, each pixel the
    // mean of a grid of samples, so edges are smooth rather than stepped.
    // The mean is taken in straight alpha with integer rounding and written
    // as it is: going through a premultiplied image would leave the rounding
    // of half-way greys on the rim to Qt's conversion, which differs between
    // its code paths, and the file would not come out the same everywhere.
    constexpr int Grid = 4;
    constexpr int Samples = Grid * Grid;
    // Sample positions as one division of exact integers, so no build can
    // round them differently.
    const int denominator = 2 * Grid * size;
    const auto unit = [&](int pixel, int sample) {
        return static_cast<double>((2 * (pixel * Grid + sample) + 1) * 32 - 16 * denominator) / denominator;
    };
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            int weighted[3] = {0, 0, 0};
            int alphaSum = 0;
            for (int j = 0; j < Grid; ++j) {
                for (int i = 0; i < Grid; ++i) {
                    const QRgb rgb = PixelCanvas::rgb(discColour(unit(x, i), unit(y, j)));
                    const int alpha = qAlpha(rgb);
                    weighted[0] += qRed(rgb) * alpha;
                    weighted[1] += qGreen(rgb) * alpha;
                    weighted[2] += qBlue(rgb) * alpha;
                    alphaSum += alpha;
                }
            }
            if (alphaSum == 0) {
                line[x] = 0;
                continue;
            }
            const auto colour = [&](int total) { return (2 * total + alphaSum) / (2 * alphaSum); };
            line[x] = qRgba(colour(weighted[0]), colour(weighted[1]), colour(weighted[2]),
                            (alphaSum + Samples / 2) / Samples);
        }
    }
    return image;
}

QImage IconSet::paperClip32()
{
    PixelCanvas c(32, 32);
    // A sheet with a folded corner and lines of text, with a drop shadow.
    c.fillRect(7, 7, 27, 30, 'G');
    c.fillRect(5, 5, 25, 28, 'w');
    c.frameRect(5, 5, 25, 28, 'k');
    c.fillRect(21, 5, 25, 9, '.');
    c.fillRect(26, 7, 27, 9, '.');
    c.vline(21, 5, 9, 'k');
    c.hline(21, 25, 9, 'k');
    c.line(21, 5, 25, 9, 'k');
    c.fillRect(22, 7, 22, 8, 's');
    c.hline(23, 23, 8, 's');
    c.set(22, 6, 's');
    c.fillRect(26, 10, 27, 10, 'G');
    for (int y = 12; y <= 25; y += 3)
        c.hline(14, y % 2 ? 22 : 20, y, 'G');
    c.hline(8, 19, 9, 'n');

    // The clip: one bent wire of steel, its left face catching the light.
    c.sprite(6, 0, {
        "..GGGG.....",
        ".GkkkkG....",
        "Gk....Gk...",
        "Gk....Gk...",
        "Gk....Gk.Gk",
        "Gk....Gk.Gk",
        "Gk.Gk.Gk.Gk",
        "Gk.Gk.Gk.Gk",
        "Gk.Gk.Gk.Gk",
        "Gk.Gk.Gk.Gk",
        "Gk.Gk.Gk.Gk",
        "Gk.Gk.Gk.Gk",
        "Gk.Gk.Gk.Gk",
        "Gk.Gk.Gk.Gk",
        "Gk.Gk.Gk.Gk",
        "Gk.GGGGk.Gk",
        "Gk..kkk..Gk",
        "Gk.......Gk",
        "Gk.......Gk",
        "Gk.......Gk",
        ".GGGGGGGGk.",
        "..kkkkkkk..",
    });
    return c.image();
}
