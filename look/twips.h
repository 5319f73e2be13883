#pragma once

#include <QRect>

#include <cmath>

// Every layout of the program is written in twips (1/1440 inch); Qt lays out
// in device-independent pixels, 96 to the inch, so 15 twips make one pixel and
// high-DPI screens scale the result for free.
constexpr double TwipsPerPixel = 15.0;

constexpr int twips(double t)
{
    const double px = t / TwipsPerPixel;
    return static_cast<int>(px < 0 ? px - 0.5 : px + 0.5);
}

constexpr QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

constexpr double pixelsToTwips(double px)
{
    return px * TwipsPerPixel;
}
