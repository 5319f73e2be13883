#pragma once

#include <QTransform>
#include <Qt>

// How the picture's pixels become device pixels. Where each picture pixel
// falls on exactly one device pixel, the picture is copied as it is, sharp.
// Anywhere else (a zoom, or a screen whose device pixels are not its logical
// pixels, as at a scale of 1.5 or 2) it is filtered: nearest-neighbour would
// repeat whole source pixels in visible blocks.
namespace smoothing {

// scaleX, scaleY: logical pixels per picture pixel; toDevice: the painter's
// device transform, which carries the device pixel ratio.
Qt::TransformationMode pictureTransformation(double scaleX, double scaleY, const QTransform& toDevice);

} // namespace smoothing
