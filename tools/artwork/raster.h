#pragma once

#include <QImage>

class Rng;
class Noise;

// Whole-image passes that make a painted picture look photographed: blur,
// sensor grain, lens fall-off. They work on RGB32 and ARGB32 images.
class Raster
{
public:
    static void gaussianBlur(QImage &image, double sigma);
    static QImage blurred(const QImage &image, double sigma);
    // Mixes the blurred copy in towards the corners: a soft focus at the edge
    // of the field. inner and outer are radii as fractions of the half-diagonal.
    static void softenEdges(QImage &image, double sigma, double inner, double outer);
    static void addGrain(QImage &image, Rng &rng, double luminance, double chroma);
    // Darkens towards the edge along a circle of the given radius fraction.
    static void vignette(QImage &image, double strength, double start, double end);
    // Averages blocks of factor × factor pixels, for supersampled drawings.
    static QImage downsample(const QImage &image, int factor);
    static double smoothstep(double edge0, double edge1, double x);
};
