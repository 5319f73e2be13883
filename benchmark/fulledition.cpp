// make_full_edition DATA OUT: writes the photographs of a full edition, one
// for every micro- and macro-specimen the shipped data has none for, into
// OUT/micro/NN.jpg and OUT/macro/NN.jpg, for the benchmarks to load and start
// a program built over. Each is the store's shipped photograph (DATA/micro/
// 00.jpg, DATA/macro/00.jpg) mirrored, shifted round and tinted its own way,
// at its size and its JPEG quality: tissue-like detail everywhere, so each
// file is about as large as the shipped one. The same inputs give the same
// bytes.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QImage variant(const QImage& source, int n)
{
    // Moved by whole 16-pixel blocks, so the detail keeps the place in its
    // block it had and compresses as it did: flipped only along a side that
    // is made of whole blocks, shifted round by whole blocks.
    const int w = source.width();
    const int h = source.height();
    const QImage flipped = source.mirrored(w % 16 == 0 && n % 2 == 1, h % 16 == 0 && n / 2 % 2 == 1)
                               .convertToFormat(QImage::Format_RGB32);
    const int dx = (n * 7) % (w / 16) * 16;
    const int dy = (n * 5) % (h / 16) * 16;
    // Channel gains between 0.9 and 1.1, a different mix for each.
    const int gain[3] = {90 + (n * 13) % 21, 90 + (n * 29) % 21, 90 + (n * 7) % 21};
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(flipped.constScanLine((y + dy) % h));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = from[(x + dx) % w];
            to[x] = qRgb(qMin(255, qRed(p) * gain[0] / 100), qMin(255, qGreen(p) * gain[1] / 100),
                         qMin(255, qBlue(p) * gain[2] / 100));
        }
    }
    return out;
}

bool writeStore(const QDir& data, const QDir& out, const QString& store, int count, int quality)
{
    const QImage source(data.filePath(store + u"/00.jpg"_s));
    if (source.isNull()) {
        std::fprintf(stderr, "make_full_edition: cannot read %s/00.jpg\n", qPrintable(store));
        return false;
    }
    out.mkpath(store);
    for (int i = 1; i < count; ++i) {
        const QString path = out.filePath(u"%1/%2.jpg"_s.arg(store).arg(i, 2, 10, QChar(u'0')));
        // Baseline JFIF in three components, as the shipped ones are.
        QImageWriter writer(path, "jpg");
        writer.setQuality(quality);
        writer.setProgressiveScanWrite(false);
        writer.setOptimizedWrite(false);
        if (!writer.write(variant(source, i))) {
            std::fprintf(stderr, "make_full_edition: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Image plugins need an application object; no display.
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_full_edition DATA OUT\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // The qualities the shipped photographs were written with.
    const bool ok = writeStore(data, out, u"micro"_s, 25, 85) && writeStore(data, out, u"macro"_s, 33, 88);
    return ok ? 0 : 1;
}
