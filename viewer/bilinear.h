#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

// The bilinear filter the picture area samples its picture with, written out
// rather than left to the painter: separable, so that each source row is
// filtered across once and reused by every output row between it and the
// next, and in loops the compiler vectorises. Every channel comes out within
// 1/255 of the exact filter (a little over half a level at most): positions
// are worked out in double for each device pixel on its own, and weights and
// the rows filtered across are kept in fixed point well below a level. A large
// part is sampled in bands of rows on the global thread pool as well as the
// calling thread, as the painter spreads a large fill: what a zoom step waits
// for before it shows is then a band, not the whole view.
//
// A device pixel shows the picture where its centre falls on it, pixel centres
// at half-way points, the picture's edge pixels repeated beyond them; pixels
// of the element are those from its corner to its far edges, each rounded to
// the nearest pixel as the painter rounds a scaled rectangle. Elsewhere they
// show the background.
namespace bilinear {

// Where the picture lies, in device pixels of the area: its corner and its
// size, which may be far larger than an int can count.
struct Placement
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The format the filter reads: four bytes a pixel, premultiplied where the
// picture has alpha. The picture itself, shared, when it is one already.
QImage screenFormat(const QImage& picture);

// Samples picture, in screenFormat(), onto the device pixels part of the area,
// into image, whose pixel (0, 0) is the area's device pixel origin; the
// background (opaque) under it. A translucent picture is blended over the
// background.
void resample(QImage& image, const QPoint& origin, const QRect& part, const QImage& picture, const Placement& at,
              QRgb background);

} // namespace bilinear
