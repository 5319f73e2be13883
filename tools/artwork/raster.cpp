/*
 * Runs photographic finishing passes over images whose scan lines are read as 32-bit QRgb pixels.
 * Most passes change the image in place; the blurred copy and the block average return a new one.
 * Blurring is split into a horizontal and a vertical pass with one shared kernel, and the edge
 * softening mixes such a blurred copy back in. Softening and vignetting measure radius from the
 * image centre as a fraction of the half-diagonal and ease it through the same smooth step. Colour
 * results that are not plain averages are rounded and clamped to a byte.
 */
#include "raster.h"

#include "rng.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<float> kernelFor(double sigma)
{
    // Three deviations on each side hold nearly all of the bell curve; a sigma of 1.5 gives radius
    // 5 and 11 weights. The minimum of 1 keeps neighbours in play for tiny sigmas.
    const int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3.0)));
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2.0 * sigma * sigma));
        kernel[static_cast<std::size_t>(i + radius)] = static_cast<float>(w);
        sum += w;
    }
    // Weights must add up to 1, or the blur would brighten or darken flat areas.
    for (float &w : kernel)
        w = static_cast<float>(w / sum);
    return kernel;
}

int clampByte(double v)
{
    // Rounding comes before clamping, so 254.5 becomes 255 and -3.6 becomes 0.
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

} // namespace

double Raster::smoothstep(double edge0, double edge1, double x)
{
    // The two edges must differ, since their distance is the divisor. Values outside them are held
    // at 0 or 1.
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

void Raster::gaussianBlur(QImage &image, double sigma)
{
    // The kernel divides by sigma squared, so zero must not reach it; the image is left as it was.
    if (sigma <= 0.0)
        return;
    const int w = image.width();
    const int h = image.height();
    const std::vector<float> kernel = kernelFor(sigma);
    // The kernel length is odd, so integer halving gives back the radius: 11 / 2 = 5.
    const int radius = static_cast<int>(kernel.size() / 2);

    // Four planes, edges clamped; blurring alpha too keeps ARGB32 consistent.
    std::vector<float> planes(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            float *p = &planes[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = qRed(line[x]);
            p[1] = qGreen(line[x]);
            p[2] = qBlue(line[x]);
            p[3] = qAlpha(line[x]);
        }
    }
    // The horizontal pass writes to a second buffer because later pixels in the row still need the
    // unblurred neighbours. Two passes cost 2 × (2 × radius + 1) samples a pixel instead of the
    // square of that width.
    std::vector<float> temp(planes.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                // Samples beyond the border repeat the edge pixel, so the borders do not darken.
                const int sx = std::clamp(x + k, 0, w - 1);
                const float *p = &planes[(static_cast<std::size_t>(y) * w + sx) * 4];
                const float kw = kernel[static_cast<std::size_t>(k + radius)];
                for (int c = 0; c < 4; ++c)
                    acc[c] += p[c] * kw;
            }
            std::copy(acc, acc + 4, &temp[(static_cast<std::size_t>(y) * w + x) * 4]);
        }
    }
    // The vertical pass reads the horizontal result as floats; rounding to bytes happens just
    // once, at the end.
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int sy = std::clamp(y + k, 0, h - 1);
                const float *p = &temp[(static_cast<std::size_t>(sy) * w + x) * 4];
                const float kw = kernel[static_cast<std::size_t>(k + radius)];
                for (int c = 0; c < 4; ++c)
                    acc[c] += p[c] * kw;
            }
            line[x] = qRgba(clampByte(acc[0]), clampByte(acc[1]), clampByte(acc[2]), clampByte(acc[3]));
        }
    }
}

QImage Raster::blurred(const QImage &image, double sigma)
{
    // A deep copy, so the in-place blur leaves the caller's image alone.
    QImage copy = image.copy();
    gaussianBlur(copy, sigma);
    return copy;
}

void Raster::softenEdges(QImage &image, double sigma, double inner, double outer)
{
    // Taken before the loop starts, so the mix never feeds on pixels already softened.
    const QImage soft = blurred(image, sigma);
    const double cx = image.width() / 2.0;
    const double cy = image.height() / 2.0;
    const double half = std::hypot(cx, cy);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const QRgb *softLine = reinterpret_cast<const QRgb *>(soft.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The half pixel measures from pixel centres, which keeps the falloff symmetrical
            // about the middle of the image.
            const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / half;
            const double t = smoothstep(inner, outer, r);
            if (t <= 0.0)
                continue;
            const QRgb a = line[x];
            const QRgb b = softLine[x];
            line[x] = qRgba(clampByte(qRed(a) + (qRed(b) - qRed(a)) * t),
                            clampByte(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                            clampByte(qBlue(a) + (qBlue(b) - qBlue(a)) * t),
                            qAlpha(a));
        }
    }
}

void Raster::addGrain(QImage &image, Rng &rng, double luminance, double chroma)
{
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Three draws per pixel, row by row: changing their number or order changes the grain
            // for a given seed and everything drawn from the generator later.
            const double l = rng.normal(0.0, luminance);
            const double cr = rng.normal(0.0, chroma);
            const double cb = rng.normal(0.0, chroma);
            const QRgb p = line[x];
            // Luminance noise moves all channels together, while green takes half of the opposite
            // colour shift. With l = 2, cr = 4 and cb = -2, red gains 6, green 1 and blue 0.
            line[x] = qRgba(clampByte(qRed(p) + l + cr), clampByte(qGreen(p) + l - 0.5 * (cr + cb)),
                            clampByte(qBlue(p) + l + cb), qAlpha(p));
        }
    }
}

void Raster::vignette(QImage &image, double strength, double start, double end)
{
    const double cx = image.width() / 2.0;
    const double cy = image.height() / 2.0;
    const double half = std::hypot(cx, cy);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / half;
            // With strength 0.4 and a step value of 0.5 the factor is 0.8, so a channel of 200
            // becomes 160.
            const double f = 1.0 - strength * smoothstep(start, end, r);
            const QRgb p = line[x];
            line[x] = qRgba(clampByte(qRed(p) * f), clampByte(qGreen(p) * f), clampByte(qBlue(p) * f), qAlpha(p));
        }
    }
}

QImage Raster::downsample(const QImage &image, int factor)
{
    // Integer division drops leftover columns and rows: a width of 10 at factor 4 gives 2 pixels
    // and ignores the last two columns.
    const int w = image.width() / factor;
    const int h = image.height() / factor;
    QImage out(w, h, image.format());
    const int n = factor * factor;
    for (int y = 0; y < h; ++y) {
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < factor; ++sy) {
                const QRgb *src = reinterpret_cast<const QRgb *>(image.constScanLine(y * factor + sy));
                for (int sx = 0; sx < factor; ++sx) {
                    const QRgb p = src[x * factor + sx];
                    acc[0] += qRed(p);
                    acc[1] += qGreen(p);
                    acc[2] += qBlue(p);
                    acc[3] += qAlpha(p);
                }
            }
            // Adding half the divisor rounds to nearest: a sum of 43 over 4 pixels gives 45 / 4 =
            // 11, where plain division would give 10.
            dst[x] = qRgba((acc[0] + n / 2) / n, (acc[1] + n / 2) / n, (acc[2] + n / 2) / n, (acc[3] + n / 2) / n);
        }
    }
    return out;
}
