#include "jpegheader.h"

#include <cstring>

namespace {

constexpr int StartOfImage = 0xD8;
constexpr int EndOfImage = 0xD9;
constexpr int StartOfScan = 0xDA;
constexpr int App0 = 0xE0;
constexpr int BaselineFrame = 0xC0;

// Every SOFn: C0–CF but for the Huffman (C4) and arithmetic (CC) tables and
// the reserved C8.
bool isFrame(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers without a length: the restarts and TEM.
bool standsAlone(int marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

int word(const unsigned char* at)
{
    return (at[0] << 8) | at[1];
}

} // namespace

JpegHeader JpegHeader::read(QByteArrayView jpeg)
{
    JpegHeader h;
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
    const qsizetype size = jpeg.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != StartOfImage)
        return h;

    bool first = true;
    bool frame = false;
    qsizetype pos = 2;
    while (true) {
        if (pos >= size || bytes[pos] != 0xFF)
            return h;
        while (pos < size && bytes[pos] == 0xFF) // fill bytes may pad a marker
            ++pos;
        if (pos >= size)
            return h;
        const int marker = bytes[pos++];
        if (standsAlone(marker))
            continue;
        if (marker == StartOfImage || marker == EndOfImage || pos + 2 > size)
            return h;
        const int length = word(bytes + pos);
        if (length < 2 || pos + length > size)
            return h;
        const unsigned char* segment = bytes + pos + 2;
        const int segmentLength = length - 2;

        if (first && marker == App0 && segmentLength >= 5 && std::memcmp(segment, "JFIF", 5) == 0)
            h.m_jfif = true;
        first = false;
        if (isFrame(marker)) {
            // One frame only: a hierarchical file is not one a viewer shows.
            if (frame || segmentLength < 6)
                return h;
            frame = true;
            h.m_frameMarker = marker;
            h.m_precision = segment[0];
            h.m_size = QSize(word(segment + 3), word(segment + 1));
            h.m_components = segment[5];
            if (segmentLength < 6 + 3 * h.m_components)
                return h;
        }
        pos += length;
        if (marker == StartOfScan)
            break;
    }
    if (!frame || h.m_size.isEmpty() || h.m_components == 0)
        return h;
    h.m_readable = true;
    h.m_scanData = pos;
    return h;
}

bool JpegHeader::isCompleteIn(QByteArrayView jpeg) const
{
    if (!m_readable || jpeg.size() < m_scanData)
        return false;
    // Entropy-coded data never holds FF D9, so its first one is the end of
    // the image. It is almost always the file's last two bytes: only a file
    // with something after it is searched, so a check of a whole store reads
    // no more than one page of each photograph.
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
    const qsizetype size = jpeg.size();
    if (bytes[size - 2] == 0xFF && bytes[size - 1] == EndOfImage)
        return true;
    for (qsizetype i = m_scanData; i + 1 < size; ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == EndOfImage)
            return true;
    return false;
}

bool JpegHeader::isReadable() const
{
    return m_readable;
}

bool JpegHeader::isJfif() const
{
    return m_jfif;
}

bool JpegHeader::isBaseline() const
{
    return m_frameMarker == BaselineFrame && m_precision == 8;
}

int JpegHeader::components() const
{
    return m_components;
}

QSize JpegHeader::size() const
{
    return m_size;
}

