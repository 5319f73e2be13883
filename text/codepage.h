#pragma once

#include <array>
#include <cstdint>

// The single-byte Windows code pages that RTF documents name with \ansicpg
// and \fcharset, as tables from byte to UTF-16. Multi-byte code pages (932,
// 936, 949, 950, 1361) are known by number but have no table.
class CodePage final
{
public:
    using Table = std::array<char16_t, 256>;

    CodePage() = delete;

    // A small id for the code page `number`, which table() turns back into
    // its table: 0 when it has no table (ASCII below 0x80, U+FFFD above).
    static std::uint8_t id(int number);
    static const Table& table(std::uint8_t id);
    // The code page a font's \fcharset stands for, or 0 when the charset
    // names none (the document's code page applies then).
    static int forCharset(int charset);
};
