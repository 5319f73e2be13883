#pragma once

#include <array>
#include <cstdint>

// The single-byte code pages that RTF documents name with \ansicpg, \cpg,
// \fcharset, \pc, \pca and \mac (Windows 874 and 1250-1258, DOS 437, 850
// and 866, Macintosh 10000 and 10007, and the Symbol font's 42), as tables
// from byte to UTF-16. Multi-byte code pages (932, 936, 949, 950, 1361) are
// not supported: they are known by number but have no table.
class CodePage final
{
public:
    using Table = std::array<char16_t, 256>;

    // The Symbol font's code page, as Windows numbers it. It is the one
    // table whose lower half is not ASCII.
    static constexpr int Symbol = 42;

    CodePage() = delete;

    // A small id for the code page `number`, which table() turns back into
    // its table: 0 when it has no table (ASCII below 0x80, U+FFFD above).
    static std::uint8_t id(int number);
    static const Table& table(std::uint8_t id);
    // The code page a font's \fcharset stands for, or 0 when the charset
    // names none (the document's code page applies then).
    static int forCharset(int charset);
};
