#include "rtfreader.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = RtfReader::plainText(rtf);

    // The reader writes into a buffer of the input's size: the text never
    // outgrows the input read so far.
    if (text.size() > rtf.size())
        std::abort();
    // NUL, raw or escaped, is never text.
    if (text.contains(QChar(u'\0')))
        std::abort();
    return 0;
}
