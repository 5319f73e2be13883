// Draws every picture and icon that the program ships, from one fixed seed, so
// that a rebuild writes the same files. Usage: morpheon-artwork <data folder>

#include "applicationicon.h"
#include "closingpictures.h"
#include "iconset.h"
#include "liverslice.h"
#include "micrograph.h"
#include "paperclipicon.h"
#include "rng.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <cstdint>
#include <cstdio>

namespace {

// The four picture seeds are drawn from this value, so changing it redraws the micro, macro and
// closing pictures. The icons take no seed from it.
constexpr std::uint32_t MasterSeed = 0x4D6F7270u;

bool saveJpeg(const QImage &image, const QString &path, int quality)
{
    // Baseline JFIF with three components: an RGB32 image, no progressive scan.
    QImageWriter writer(path, "jpg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool savePng(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "png");
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool saveBytes(const QByteArray &bytes, const QString &path)
{
    QFile file(path);
    // A short write counts as a failure too. The flush pushes buffered bytes out here, while the
    // error can still be reported; left to the destructor, a full disk would go unnoticed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: morpheon-artwork <output folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString pictures = root.filePath(QStringLiteral("pictures"));
    const QString icons = root.filePath(QStringLiteral("icons"));
    // mkpath also succeeds when the folder already exists, so a rebuild into the same place
    // passes. The four folders must exist before the first save, since the writers do not create
    // them.
    if (!QDir().mkpath(pictures) || !QDir().mkpath(icons) || !root.mkpath(QStringLiteral("micro")) || !root.mkpath(QStringLiteral("macro"))) {
        std::fprintf(stderr, "cannot create the folders under %s\n", argv[1]);
        return 1;
    }

    // Each picture draws from its own stream, so changing one leaves the others alone.
    Rng master(MasterSeed);
    // The order of these four draws decides which picture gets which seed. A new picture should
    // take its draw after the last one, or the seeds behind it shift and those pictures change.
    const std::uint32_t microSeed = master.next();
    const std::uint32_t macroSeed = master.next();
    const std::uint32_t slideTissueSeed = master.next();
    const std::uint32_t closingSeed = master.next();

    // The results are gathered with &=, which does not short-circuit: after a failed save the
    // remaining files are still written, and the exit code turns to 1 at the end.
    bool ok = true;
    Micrograph micrograph(microSeed, QSize(640, 480));
    ok &= saveJpeg(micrograph.render(), root.filePath(QStringLiteral("micro/00.jpg")), 85);

    LiverSlice liver(macroSeed, QSize(640, 613));
    ok &= saveJpeg(liver.render(), root.filePath(QStringLiteral("macro/00.jpg")), 88);

    Micrograph slideTissue(slideTissueSeed, QSize(640, 480));
    ClosingPictures closing(closingSeed, slideTissue.render());
    ok &= saveJpeg(closing.glassSlide(), pictures + QStringLiteral("/closing-micro-1.jpg"), 90);
    ok &= saveJpeg(closing.microscopeField(), pictures + QStringLiteral("/closing-micro-2.jpg"), 90);
    ok &= saveJpeg(closing.organOnTray(), pictures + QStringLiteral("/closing-macro-1.jpg"), 90);
    ok &= saveJpeg(closing.specimenJar(), pictures + QStringLiteral("/closing-macro-2.jpg"), 90);

    // The application icon: pixel drawings at 16, 24 and 32, the flat drawing
    // rendered afresh at every larger size, a scalable file and a Windows icon.
    const ApplicationIcon applicationIcon;
    QList<QImage> icoImages;
    // The file name comes from the width of the image itself, and the order of the calls below is
    // the order of the images in the Windows icon.
    const auto saveApplicationIcon = [&](const QImage &image, bool inIco) {
        ok &= savePng(image, icons + QStringLiteral("/app-%1.png").arg(image.width()));
        if (inIco)
            icoImages.append(image);
    };
    saveApplicationIcon(IconSet::application16(), true);
    saveApplicationIcon(IconSet::application24(), true);
    saveApplicationIcon(IconSet::application32(), true);
    // The 128 pixel size is saved as a PNG but left out of the Windows icon, which therefore holds
    // six images: 16, 24, 32, 48, 64 and 256.
    for (int size : {48, 64, 128, 256})
        saveApplicationIcon(applicationIcon.render(size), size != 128);
    ok &= saveBytes(applicationIcon.svg(), icons + QStringLiteral("/app.svg"));
    // This has to follow the saveApplicationIcon calls, because they fill icoImages.
    ok &= saveBytes(icoFile(icoImages), icons + QStringLiteral("/app.ico"));
    // The disc and the drag handle at 1, 1.5 and 2 device pixels per pixel.
    ok &= savePng(IconSet::compactDisc32(), icons + QStringLiteral("/cd-32.png"));
    ok &= savePng(IconSet::paperClip32(), icons + QStringLiteral("/clip-32.png"));
    const PaperClipIcon paperClip;
    // 32 × 1.5 = 48 and 32 × 2 = 64; the 32 pixel versions come from IconSet above.
    for (int size : {48, 64}) {
        ok &= savePng(IconSet::compactDisc(size), icons + QStringLiteral("/cd-%1.png").arg(size));
        ok &= savePng(paperClip.render(size), icons + QStringLiteral("/clip-%1.png").arg(size));
    }
    return ok ? 0 : 1;
}
