#include "bilinear.h"

#if QT_CONFIG(thread)
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bilinear {

namespace {

// Channels are bytes in memory order, whatever the byte order of the machine:
// a loop over a row's channels treats them all alike.
constexpr size_t Channels = 4;
// A loop works on the channels of eight pixels at a time, copied in and out of
// small local arrays: with a fixed count and nothing aliased, compilers
// vectorise it also where they would not vectorise a loop of unknown length
// (GCC at -O2), and it needs no intrinsics. Eight, not four: GCC at -O3
// unrolls a loop of sixteen whole and then leaves it scalar.
constexpr size_t BlockPixels = 8;
constexpr size_t Block = Channels * BlockPixels;

// Fixed point. A row filtered across holds a channel in 1/128 in 16 bits;
// weights are in 1/32768 and applied as the high half of a 16-bit product,
// one instruction wherever there are vectors. Each product's high half loses
// less than one 1/128, each weight less than 1/65536 of a pixel: with the
// final rounding, a channel is within 0.55 of the exact filter.
constexpr int RowBits = 7;
constexpr int RowUnit = 1 << RowBits;

std::int16_t weightOf(double fraction)
{
    return static_cast<std::int16_t>(std::min(std::lround(fraction * 32768), 32767L));
}

std::int16_t highHalf(std::int16_t a, std::int16_t b)
{
    return static_cast<std::int16_t>((std::int32_t{a} * b) >> 16);
}

// An edge of the element in device pixels, rounded half away from zero, as
// the painter rounds a scaled rectangle.
double roundedEdge(double v)
{
    return v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
}

// One axis of the output: the device pixels of the part that the element
// covers, [first, last), and for each of them the two source pixels its
// centre lies between and the weight of the second.
struct Axis
{
    int first = 0;
    int last = 0;
    std::vector<int> from;
    std::vector<int> to;
    std::vector<std::int16_t> weight;
};

// partFirst, partLength: the part along this axis; corner, extent: the
// element's; size: the picture's, in its own pixels. The position of each
// device pixel is worked out on its own, from its own index, so that it comes
// out the same whatever part it is sampled in.
Axis axisOf(int partFirst, int partLength, double corner, double extent, int size)
{
    Axis a;
    const double partEnd = double(partFirst) + partLength;
    a.first = static_cast<int>(std::clamp(roundedEdge(corner), double(partFirst), partEnd));
    a.last = static_cast<int>(std::clamp(roundedEdge(corner + extent), double(a.first), partEnd));
    const auto count = static_cast<size_t>(a.last - a.first);
    // Whole blocks, the pixels beyond the last reading the first source pixel.
    const size_t padded = (count + BlockPixels - 1) / BlockPixels * BlockPixels;
    a.from.assign(padded, 0);
    a.to.assign(padded, 0);
    a.weight.assign(padded, 0);
    const double last = size - 1;
    for (size_t k = 0; k < count; ++k) {
        const double centre = double(a.first) + double(k) + 0.5;
        const double u = std::clamp((centre - corner) * size / extent - 0.5, 0.0, last);
        const int i = static_cast<int>(u);
        a.from[k] = i;
        a.to[k] = std::min(i + 1, size - 1);
        a.weight[k] = weightOf(u - i);
    }
    return a;
}

// Filters the covered part of one source row across, into out: whole blocks.
// weights holds each column's weight once for each of its channels. An opaque
// picture's fourth byte is taken as opaque whatever it holds, as the painter
// takes it.
void filterAcross(const uchar* row, const Axis& columns, const std::int16_t* weights, std::uint32_t opaque,
                  std::int16_t* out)
{
    const auto* pixels = reinterpret_cast<const QRgb*>(row);
    for (size_t p = 0; p < columns.from.size(); p += BlockPixels) {
        uchar a[Block];
        uchar b[Block];
        for (size_t j = 0; j < BlockPixels; ++j) {
            const QRgb left = pixels[columns.from[p + j]] | opaque;
            const QRgb right = pixels[columns.to[p + j]] | opaque;
            std::memcpy(a + Channels * j, &left, Channels);
            std::memcpy(b + Channels * j, &right, Channels);
        }
        std::int16_t w[Block];
        std::memcpy(w, weights + Channels * p, sizeof w);
        std::int16_t filtered[Block];
        for (size_t k = 0; k < Block; ++k) {
            const auto difference = static_cast<std::int16_t>((b[k] - a[k]) * RowUnit);
            filtered[k] = static_cast<std::int16_t>(a[k] * RowUnit + 2 * highHalf(difference, w[k]));
        }
        std::memcpy(out + Channels * p, filtered, sizeof filtered);
    }
}

uchar blendOne(std::int16_t top, std::int16_t bottom, std::int16_t weight)
{
    const auto difference = static_cast<std::int16_t>(bottom - top);
    return static_cast<uchar>((top + 2 * highHalf(difference, weight) + RowUnit / 2) >> RowBits);
}

// Blends count channels of two rows filtered across into out, the row of the
// output between them; weight is the lower row's.
void blendDown(const std::int16_t* top, const std::int16_t* bottom, std::int16_t weight, uchar* out, size_t count)
{
    size_t k = 0;
    for (; k + Block <= count; k += Block) {
        std::int16_t t[Block];
        std::int16_t b[Block];
        std::memcpy(t, top + k, sizeof t);
        std::memcpy(b, bottom + k, sizeof b);
        uchar blended[Block];
        for (size_t j = 0; j < Block; ++j)
            blended[j] = blendOne(t[j], b[j], weight);
        std::memcpy(out + k, blended, sizeof blended);
    }
    for (; k < count; ++k)
        out[k] = blendOne(top[k], bottom[k], weight);
}

// x * a / 255 on each channel, as the painter's source-over works it out.
QRgb byteMul(QRgb x, uint a)
{
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

void fill(QRgb* pixels, int count, QRgb colour)
{
    std::fill(pixels, pixels + std::max(count, 0), colour);
}

// Everything the rows of one resample share, read only while they are sampled.
struct Job
{
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    QPoint origin;
    QRect part;
    const uchar* source = nullptr;
    qsizetype sourceBytesPerLine = 0;
    Axis columns;
    Axis rows;
    std::vector<std::int16_t> weights;
    bool translucent = false;
    QRgb under = 0;
};

// Samples the rows [first, last) of the job's part. Rows are independent of
// one another, so that any band of them may be sampled on any thread.
void resampleRows(const Job& job, int first, int last)
{
    const QRect& part = job.part;
    const Axis& columns = job.columns;
    const Axis& rows = job.rows;
    const auto covered = static_cast<size_t>(columns.last - columns.first);
    // The two source rows last filtered across, reused while the output rows
    // lie between them; rows are asked for in order, top to bottom.
    std::vector<std::int16_t> filtered[2];
    int held[2] = {-1, -1};
    const auto across = [&](int sourceRow) -> const std::int16_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == sourceRow)
                return filtered[k].data();
        const int k = held[0] < held[1] ? 0 : 1;
        held[k] = sourceRow;
        filtered[k].resize(job.weights.size());
        filterAcross(job.source + sourceRow * job.sourceBytesPerLine, columns, job.weights.data(),
                     job.translucent ? 0 : 0xff000000, filtered[k].data());
        return filtered[k].data();
    };

    for (int y = first; y < last; ++y) {
        auto* line = reinterpret_cast<QRgb*>(job.bits + (y - job.origin.y()) * job.bytesPerLine) - job.origin.x();
        if (y < rows.first || y >= rows.last || covered == 0) {
            fill(line + part.left(), part.width(), job.under);
            continue;
        }
        fill(line + part.left(), columns.first - part.left(), job.under);
        fill(line + columns.last, part.right() + 1 - columns.last, job.under);
        const auto r = static_cast<size_t>(y - rows.first);
        const std::int16_t* top = across(rows.from[r]);
        const std::int16_t* bottom = across(rows.to[r]);
        QRgb* out = line + columns.first;
        blendDown(top, bottom, rows.weight[r], reinterpret_cast<uchar*>(out), Channels * covered);
        if (job.translucent)
            for (size_t x = 0; x < covered; ++x)
                out[x] += byteMul(job.under, 255 - qAlpha(out[x]));
    }
}

// The least a band holds: about 0.1 ms of sampling. Smaller bands cost more
// in waking threads and in moving their rows between the cores' caches than
// they save; the view at scale 2 comes to four bands, at scale 1 to one.
constexpr qsizetype BandPixels = 128 * 1024;

// Samples the job's rows in bands spread over the global thread pool, one band
// on the calling thread, as the painter spreads a large fill; the same pixels
// as in one pass, since no row depends on another.
void resampleInBands(const Job& job)
{
    const int top = job.part.top();
    const int height = job.part.height();
#if QT_CONFIG(thread)
    QThreadPool* const pool = QThreadPool::globalInstance();
    const qsizetype pixels = qsizetype{job.part.width()} * height;
    const int bands = static_cast<int>(std::min<qsizetype>({pixels / BandPixels, height, pool->maxThreadCount()}));
    // A band waiting from a pool thread for other bands could wait on itself.
    if (bands > 1 && !pool->contains(QThread::currentThread())) {
        QSemaphore done;
        for (int band = 1; band < bands; ++band) {
            const int first = top + height * band / bands;
            const int last = top + height * (band + 1) / bands;
            pool->start([&job, &done, first, last] {
                resampleRows(job, first, last);
                done.release();
            });
        }
        resampleRows(job, top, top + height / bands);
        done.acquire(bands - 1);
        return;
    }
#endif
    resampleRows(job, top, top + height);
}

} // namespace

QImage screenFormat(const QImage& picture)
{
    const QImage::Format format
        = picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return picture.format() == format ? picture : picture.convertToFormat(format);
}

void resample(QImage& image, const QPoint& origin, const QRect& part, const QImage& picture, const Placement& at,
              QRgb background)
{
    if (part.isEmpty())
        return;
    Job job;
    // Taken once here: scanLine() on another thread would detach the image.
    job.bits = image.bits();
    job.bytesPerLine = image.bytesPerLine();
    job.origin = origin;
    job.part = part;
    job.source = picture.constBits();
    job.sourceBytesPerLine = picture.bytesPerLine();
    job.under = qPremultiply(background);
    job.translucent = picture.hasAlphaChannel();
    job.columns = axisOf(part.left(), part.width(), at.left, at.width, picture.width());
    job.rows = axisOf(part.top(), part.height(), at.top, at.height, picture.height());
    job.weights.resize(Channels * job.columns.weight.size());
    for (size_t k = 0; k < job.columns.weight.size(); ++k)
        std::fill_n(job.weights.begin() + static_cast<std::ptrdiff_t>(Channels * k), Channels,
                    job.columns.weight[k]);
    resampleInBands(job);
}

} // namespace bilinear
