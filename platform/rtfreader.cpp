#include "rtfreader.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Code page 1251 from 0x80 on. The program's documents are all 1251, so the
// reader never looks at \ansicpg: RTF that names another code page still
// reads as 1251. 0x98 has no character in 1251; Windows gives U+0098.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

enum ByteClass : std::uint8_t { Text, Ignored, Open, Close, Backslash };

struct Tables
{
    std::array<char16_t, 256> cp1251 {};
    std::array<std::uint8_t, 256> byteClass {};
    std::array<std::int8_t, 256> hex {};
};

constexpr Tables makeTables()
{
    Tables t;
    for (int b = 0; b < 256; ++b) {
        t.cp1251[b] = b < 0x80 ? char16_t(b) : kCp1251High[b - 0x80];
        t.byteClass[b] = Text;
        t.hex[b] = -1;
    }
    // The source's own line ends are not text; a NUL byte is not either.
    t.byteClass['\r'] = Ignored;
    t.byteClass['\n'] = Ignored;
    t.byteClass[0] = Ignored;
    t.byteClass['{'] = Open;
    t.byteClass['}'] = Close;
    t.byteClass['\\'] = Backslash;
    for (int d = 0; d < 10; ++d)
        t.hex['0' + d] = std::int8_t(d);
    for (int d = 0; d < 6; ++d) {
        t.hex['a' + d] = std::int8_t(10 + d);
        t.hex['A' + d] = std::int8_t(10 + d);
    }
    return t;
}

constexpr Tables kTables = makeTables();

constexpr bool isLetter(std::uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isDigit(std::uint8_t c)
{
    return c >= '0' && c <= '9';
}

enum class Word : std::uint8_t {
    Unknown,
    Paragraph,
    Tab,
    EnDash,
    EmDash,
    LeftQuote,
    RightQuote,
    LeftDoubleQuote,
    RightDoubleQuote,
    Bullet,
    Unicode,
    UnicodeSkip,
    Binary,
    Destination,
};

struct WordEntry
{
    std::string_view name;
    Word word;
};

// The words the program's documents use come first. A destination's group
// holds no body text: tables, document properties, pictures, field codes,
// headers, footers and notes.
constexpr WordEntry kWords[] = {
    {"par", Word::Paragraph},
    {"tab", Word::Tab},
    {"endash", Word::EnDash},
    {"u", Word::Unicode},
    {"uc", Word::UnicodeSkip},
    // A line break inside a paragraph; plain text knows no softer break, so
    // it is CR LF like a paragraph mark.
    {"line", Word::Paragraph},
    {"emdash", Word::EmDash},
    {"lquote", Word::LeftQuote},
    {"rquote", Word::RightQuote},
    {"ldblquote", Word::LeftDoubleQuote},
    {"rdblquote", Word::RightDoubleQuote},
    {"bullet", Word::Bullet},
    {"bin", Word::Binary},
    {"fonttbl", Word::Destination},
    {"colortbl", Word::Destination},
    {"stylesheet", Word::Destination},
    {"info", Word::Destination},
    {"pict", Word::Destination},
    {"objdata", Word::Destination},
    {"fldinst", Word::Destination},
    {"header", Word::Destination},
    {"headerl", Word::Destination},
    {"headerr", Word::Destination},
    {"headerf", Word::Destination},
    {"footer", Word::Destination},
    {"footerl", Word::Destination},
    {"footerr", Word::Destination},
    {"footerf", Word::Destination},
    {"footnote", Word::Destination},
    {"annotation", Word::Destination},
    {"listtable", Word::Destination},
    {"listoverridetable", Word::Destination},
    {"revtbl", Word::Destination},
    {"rsidtbl", Word::Destination},
    {"filetbl", Word::Destination},
    {"xmlnstbl", Word::Destination},
    {"themedata", Word::Destination},
    {"colorschememapping", Word::Destination},
    {"latentstyles", Word::Destination},
    {"datastore", Word::Destination},
    {"generator", Word::Destination},
    {"nonshppict", Word::Destination},
    {"bkmkstart", Word::Destination},
    {"bkmkend", Word::Destination},
    {"xe", Word::Destination},
    {"tc", Word::Destination},
    {"author", Word::Destination},
    {"operator", Word::Destination},
    {"title", Word::Destination},
    {"subject", Word::Destination},
    {"keywords", Word::Destination},
    {"comment", Word::Destination},
    {"doccomm", Word::Destination},
    {"company", Word::Destination},
};

constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
constexpr std::size_t kLongestWord = 18; // "colorschememapping"

// The word table bucketed by length: a control word is compared with the few
// words of its own length only.
struct WordIndex
{
    std::array<std::uint8_t, kWordCount> entries {};
    std::array<std::uint8_t, kLongestWord + 2> start {};
};

constexpr WordIndex makeWordIndex()
{
    WordIndex index;
    std::size_t next = 0;
    for (std::size_t length = 0; length <= kLongestWord; ++length) {
        index.start[length] = std::uint8_t(next);
        for (std::size_t i = 0; i < kWordCount; ++i) {
            if (kWords[i].name.size() == length)
                index.entries[next++] = std::uint8_t(i);
        }
    }
    index.start[kLongestWord + 1] = std::uint8_t(next);
    return index;
}

constexpr WordIndex kWordIndex = makeWordIndex();
static_assert(kWordIndex.start[kLongestWord + 1] == kWordCount, "a word is longer than kLongestWord");

Word lookup(const std::uint8_t* name, std::size_t length)
{
    if (length > kLongestWord)
        return Word::Unknown;
    for (std::size_t i = kWordIndex.start[length]; i < kWordIndex.start[length + 1]; ++i) {
        const WordEntry& e = kWords[kWordIndex.entries[i]];
        if (std::uint8_t(e.name[0]) == name[0] && std::memcmp(e.name.data(), name, length) == 0)
            return e.word;
    }
    return Word::Unknown;
}

// Numeric parameters are clamped here; RTF's own never come near it, and the
// digits of a longer one are read (linear time) but cannot overflow.
constexpr std::int64_t kParameterLimit = 1'000'000'000;

struct GroupState
{
    int unicodeSkip = 1; // \ucN: characters after \uN that stand for it
    bool skip = false;   // inside a destination without body text
};

class Parser
{
public:
    Parser(const std::uint8_t* begin, const std::uint8_t* end, QChar* out)
        : m_p(begin)
        , m_end(end)
        , m_out(out)
        , m_outEnd(out + (end - begin))
    {
    }

    // Returns the end of the text written.
    QChar* run()
    {
        while (m_p < m_end) {
            const std::uint8_t c = *m_p++;
            switch (kTables.byteClass[c]) {
            case Text:
                if (m_fallback > 0) {
                    --m_fallback;
                } else if (!m_state.skip) {
                    put(kTables.cp1251[c]);
                    while (m_p < m_end && kTables.byteClass[*m_p] == Text)
                        put(kTables.cp1251[*m_p++]);
                }
                break;
            case Ignored:
                break;
            case Open:
                m_fallback = 0;
                m_stack.push_back(m_state);
                break;
            case Close:
                // A fallback never reaches past its group. An extra '}' has
                // no group to close and is ignored.
                m_fallback = 0;
                if (!m_stack.empty()) {
                    m_state = m_stack.back();
                    m_stack.pop_back();
                }
                break;
            case Backslash:
                control();
                break;
            }
        }
        return m_out;
    }

private:
    // Every way of producing text consumes at least as many input bytes as
    // it writes characters (\par: 4 bytes, 2; \'hh: 4 bytes, 1; \uN: 3 or
    // more, 1), so the output never outgrows a buffer of the input's size.
    void put(char16_t c)
    {
        Q_ASSERT(m_out < m_outEnd);
        *m_out++ = QChar(c);
    }

    void text(char16_t c)
    {
        if (!m_state.skip && c != 0)
            put(c);
    }

    void paragraph()
    {
        if (!m_state.skip) {
            put(u'\r');
            put(u'\n');
        }
    }

    // After \uN, the next \ucN characters are its stand-in for readers that
    // know no Unicode; an escape, a control word or a control symbol counts
    // as one of them, like a plain character.
    bool takenByFallback()
    {
        if (m_fallback == 0)
            return false;
        --m_fallback;
        return true;
    }

    void control()
    {
        if (m_p == m_end)
            return;
        const std::uint8_t c = *m_p;
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++m_p;
        if (c == '\'') {
            escape();
            return;
        }
        if (takenByFallback())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            text(c);
            break;
        case '~':
            text(u'\u00A0');
            break;
        case '_':
            text(u'\u2011');
            break;
        case '\r':
        case '\n':
            // A backslash before a source line end is a paragraph mark.
            paragraph();
            break;
        case '*':
            // A destination this reader may not know: nothing of it is text.
            m_state.skip = true;
            break;
        default:
            // \- (optional hyphen) and the other control symbols give nothing.
            break;
        }
    }

    // \'hh. A broken escape (no or one hex digit) gives nothing; whatever
    // follows it is read as usual.
    void escape()
    {
        const int high = m_p < m_end ? kTables.hex[*m_p] : -1;
        if (high < 0) {
            takenByFallback();
            return;
        }
        ++m_p;
        const int low = m_p < m_end ? kTables.hex[*m_p] : -1;
        if (low < 0) {
            takenByFallback();
            return;
        }
        ++m_p;
        if (!takenByFallback())
            text(kTables.cp1251[high * 16 + low]);
    }

    void controlWord()
    {
        const std::uint8_t* name = m_p;
        while (m_p < m_end && isLetter(*m_p))
            ++m_p;
        const auto length = std::size_t(m_p - name);

        bool hasParameter = false;
        int parameter = 0;
        const std::uint8_t* q = m_p;
        const bool negative = q < m_end && *q == '-';
        if (negative)
            ++q;
        if (q < m_end && isDigit(*q)) {
            std::int64_t value = 0;
            for (; q < m_end && isDigit(*q); ++q) {
                if (value < kParameterLimit)
                    value = value * 10 + (*q - '0');
            }
            value = std::min(value, kParameterLimit);
            hasParameter = true;
            parameter = int(negative ? -value : value);
            m_p = q;
        }
        // One space ends a control word and is not text; any other delimiter
        // is read as usual ("-" without digits included).
        if (m_p < m_end && *m_p == ' ')
            ++m_p;

        const Word word = lookup(name, length);
        if (word == Word::Binary) {
            // Raw bytes follow; they are never read as RTF, not even as the
            // stand-in of a \uN.
            if (hasParameter && parameter > 0)
                m_p += std::min<std::ptrdiff_t>(parameter, m_end - m_p);
            takenByFallback();
            return;
        }
        if (takenByFallback())
            return;

        switch (word) {
        case Word::Paragraph:
            paragraph();
            break;
        case Word::Tab:
            text(u'\t');
            break;
        case Word::EnDash:
            text(u'\u2013');
            break;
        case Word::EmDash:
            text(u'\u2014');
            break;
        case Word::LeftQuote:
            text(u'\u2018');
            break;
        case Word::RightQuote:
            text(u'\u2019');
            break;
        case Word::LeftDoubleQuote:
            text(u'\u201C');
            break;
        case Word::RightDoubleQuote:
            text(u'\u201D');
            break;
        case Word::Bullet:
            text(u'\u2022');
            break;
        case Word::Unicode:
            if (hasParameter) {
                // A signed 16-bit value: characters above 32767 are written
                // negative (some writers write them unsigned). Anything else
                // is no character, but its stand-in is skipped all the same.
                if (parameter >= -32768 && parameter <= 0xFFFF)
                    text(char16_t(parameter < 0 ? parameter + 65536 : parameter));
                m_fallback = m_state.unicodeSkip;
            }
            break;
        case Word::UnicodeSkip:
            if (hasParameter)
                m_state.unicodeSkip = std::max(parameter, 0);
            break;
        case Word::Destination:
            m_state.skip = true;
            break;
        case Word::Binary:
        case Word::Unknown:
            // Formatting and every word this reader does not know.
            break;
        }
    }

    const std::uint8_t* m_p;
    const std::uint8_t* const m_end;
    QChar* m_out;
    QChar* const m_outEnd;
    GroupState m_state;
    int m_fallback = 0;
    // The states of the enclosing groups. It lives on the heap and grows by
    // one small entry per unclosed '{', so any depth is safe.
    std::vector<GroupState> m_stack;
};

} // namespace

QString RtfReader::plainText(QByteArrayView rtf)
{
    if (rtf.isEmpty())
        return {};
    QString out(rtf.size(), Qt::Uninitialized);
    const auto* begin = reinterpret_cast<const std::uint8_t*>(rtf.data());
    Parser parser(begin, begin + rtf.size(), out.data());
    const qsizetype length = parser.run() - out.constData();
    if (length == 0)
        return {};
    out.resize(length);
    // The header and the control words make the text much shorter than its
    // RTF. The program's documents are small and their text is read anew on
    // each use, so only a large surplus is worth a copy.
    if (out.capacity() - length > 32 * 1024)
        out.squeeze();
    return out;
}
