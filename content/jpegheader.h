#pragma once

#include <QByteArrayView>
#include <QSize>

// What a JPEG file says about itself before its pixels: the markers from the
// start of the file to its first scan, read without decoding anything, so a
// store can check and size every photograph it holds in microseconds.
class JpegHeader final
{
public:
    // Reads the markers of jpeg; a file that is not a JPEG, or whose markers
    // run past its end, gives a header that is not readable.
    static JpegHeader read(QByteArrayView jpeg);

    // A start of image, one frame with a width and a height, and a scan after
    // it: what a decoder needs to begin.
    bool isReadable() const;
    // The JFIF marker comes first after the start of image.
    bool isJfif() const;
    // The frame is baseline sequential DCT (no progressive or extended scans)
    // in 8 bits a sample.
    bool isBaseline() const;
    int components() const;
    QSize size() const;
    // Whether jpeg, the file this header was read from, ends its scans with an
    // end-of-image marker rather than being cut off in them. Asked apart from
    // read(), which a store runs for every photograph at start-up: it reads
    // the file's last bytes, or all of its scans when something follows them.
    bool isCompleteIn(QByteArrayView jpeg) const;

private:
    bool m_readable = false;
    bool m_jfif = false;
    // Where the first scan's data begins.
    qsizetype m_scanData = 0;
    int m_frameMarker = 0;
    int m_precision = 0;
    int m_components = 0;
    QSize m_size;
};
