#include "rtfreader.h"

#include "codepage.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

namespace {

enum ByteClass : std::uint8_t { Text, Ignored, Open, Close, Backslash };

struct Tables
{
    std::array<std::uint8_t, 256> byteClass {};
    std::array<std::int8_t, 256> hex {};
};

constexpr Tables makeTables()
{
    Tables t;
    for (int b = 0; b < 256; ++b) {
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
    FontTable,
    Font,
    FontCharset,
    FontCodePage,
    DefaultFont,
    DocumentCodePage,
    Plain,
    Cell,
    Row,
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
    {"f", Word::Font},
    {"plain", Word::Plain},
    {"fcharset", Word::FontCharset},
    {"cpg", Word::FontCodePage},
    {"deff", Word::DefaultFont},
    {"ansicpg", Word::DocumentCodePage},
    {"cell", Word::Cell},
    {"row", Word::Row},
    {"fonttbl", Word::FontTable},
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

// Fonts are looked up by number in a plain array. Writers number them from 0
// (Word's theme fonts sit near 31500); a font past the limit has no charset
// of its own.
constexpr int kFontLimit = 1 << 15;

constexpr bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

constexpr bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Stand-ins for a code page in the group state and the font list.
constexpr std::uint8_t kDocumentCodePage = 0xFE; // the font names none: \ansicpg's applies
constexpr std::uint8_t kDefaultFont = 0xFF;      // whatever \deff's font says

enum class Destination : std::uint8_t {
    Body,      // text is text
    FontTable, // fonts and their charsets, no text
    Skip,      // nothing of it matters
};

// What a group inherits from its parent and gets back at its '}'.
struct GroupState
{
    std::uint16_t unicodeSkip = 1; // \ucN: characters after \uN that stand for it
    std::uint8_t codePage = kDefaultFont; // the current font's: a CodePage id or one of the two below
    Destination destination = Destination::Body;

    friend bool operator==(const GroupState& a, const GroupState& b)
    {
        return a.unicodeSkip == b.unicodeSkip && a.codePage == b.codePage && a.destination == b.destination;
    }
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
        updateTable();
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
                } else if (m_state.destination == Destination::Body) {
                    text((*m_table)[c]);
                    while (m_p < m_end && kTables.byteClass[*m_p] == Text)
                        put((*m_table)[*m_p++]);
                }
                break;
            case Ignored:
                break;
            case Open:
                m_fallback = 0;
                openGroup();
                break;
            case Close:
                // A fallback never reaches past its group.
                m_fallback = 0;
                closeGroup();
                break;
            case Backslash:
                control();
                break;
            }
        }
        if (m_highSurrogate != 0)
            put(u'\uFFFD'); // left waiting at the end
        return m_out;
    }

private:
    // The group stack costs a bit per level; a level keeps its parent's state
    // in m_savedStates only once it really changes it, and every level inside
    // a skipped destination is only counted, since nothing there can change
    // what the reader writes. So no depth of braces costs more than about a
    // byte per input byte.
    void openGroup()
    {
        if (m_state.destination == Destination::Skip)
            ++m_skippedLevels;
        else
            m_changedLevels.push_back(false);
    }

    void closeGroup()
    {
        if (m_skippedLevels > 0) {
            --m_skippedLevels;
            return;
        }
        // An extra '}' has no group to close and is ignored.
        if (m_changedLevels.empty())
            return;
        if (m_changedLevels.back()) {
            m_state = m_savedStates.back();
            m_savedStates.pop_back();
            updateTable();
        }
        m_changedLevels.pop_back();
    }

    void setState(const GroupState& state)
    {
        if (state == m_state)
            return;
        if (!m_changedLevels.empty() && !m_changedLevels.back()) {
            m_savedStates.push_back(m_state);
            m_changedLevels.back() = true;
        }
        m_state = state;
        updateTable();
    }

    // \'hh and raw 8-bit bytes read in the current font's code page, else in
    // the document's \ansicpg, else in 1251, the program's own.
    void updateTable()
    {
        std::uint8_t id = m_state.codePage;
        if (id == kDefaultFont)
            id = fontCodePage(m_defaultFont);
        if (id == kDocumentCodePage)
            id = m_documentCodePage;
        m_table = &CodePage::table(id);
    }

    std::uint8_t fontCodePage(int font) const
    {
        return font >= 0 && std::size_t(font) < m_fontCodePages.size() ? m_fontCodePages[std::size_t(font)]
                                                                         : kDocumentCodePage;
    }

    // \fcharsetN or \cpgN of the font being defined; 0 names none.
    void defineFontCodePage(int number)
    {
        if (m_definedFont < 0 || m_definedFont >= kFontLimit)
            return;
        const auto index = std::size_t(m_definedFont);
        if (index >= m_fontCodePages.size())
            m_fontCodePages.resize(index + 1, kDocumentCodePage);
        m_fontCodePages[index] = number == 0 ? kDocumentCodePage : CodePage::id(number);
        updateTable();
    }

    // Every way of producing text consumes at least as many input bytes as
    // it writes characters (\par: 4 bytes, 2; \'hh: 4 bytes, 1; \uN: 3 or
    // more, 1; a held high surrogate and what ends it: 2 from 4 or more), so
    // the output never outgrows a buffer of the input's size.
    void put(char16_t c)
    {
        Q_ASSERT(m_out < m_outEnd);
        *m_out++ = QChar(c);
    }

    // The one way text is written apart from the run of plain bytes. A high
    // surrogate waits for its low half, which may come in another group;
    // anything else that is written first leaves it lone. A lone half of
    // either kind is U+FFFD. 0 writes nothing but still ends a wait.
    void text(char16_t c)
    {
        if (m_state.destination != Destination::Body)
            return;
        if (m_highSurrogate != 0) {
            if (isLowSurrogate(c)) {
                put(m_highSurrogate);
                put(c);
                m_highSurrogate = 0;
                return;
            }
            put(u'\uFFFD');
            m_highSurrogate = 0;
        }
        if (isHighSurrogate(c))
            m_highSurrogate = c;
        else if (isLowSurrogate(c))
            put(u'\uFFFD');
        else if (c != 0)
            put(c);
    }

    void paragraph()
    {
        if (m_state.destination != Destination::Body)
            return;
        text(u'\r');
        text(u'\n');
        m_paragraphEnd = m_out;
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
            skipDestination();
            break;
        default:
            // \- (optional hyphen) and the other control symbols give nothing.
            break;
        }
    }

    void skipDestination()
    {
        GroupState state = m_state;
        state.destination = Destination::Skip;
        setState(state);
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
            text((*m_table)[high * 16 + low]);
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
        // Inside a skipped destination no word can matter.
        if (m_state.destination == Destination::Skip)
            return;

        GroupState state = m_state;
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
        case Word::Cell:
            // Cells are tab-separated, rows are lines. A cell's end mark
            // stands for its last paragraph mark, and the row takes back the
            // tab after its last cell.
            if (m_state.destination == Destination::Body) {
                if (m_paragraphEnd == m_out) {
                    m_out -= 2;
                    m_paragraphEnd = nullptr;
                }
                text(u'\t');
                m_cellEnd = m_out;
            }
            break;
        case Word::Row:
            if (m_state.destination == Destination::Body && m_cellEnd == m_out) {
                --m_out;
                m_cellEnd = nullptr;
            }
            paragraph();
            m_paragraphEnd = nullptr; // a row's end is no cell's paragraph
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
            // No writer needs a stand-in longer than a few characters; the
            // clamp only keeps the saved state small.
            if (hasParameter) {
                state.unicodeSkip = std::uint16_t(std::clamp(parameter, 0, 0xFFFF));
                setState(state);
            }
            break;
        case Word::Destination:
            skipDestination();
            break;
        case Word::FontTable:
            state.destination = Destination::FontTable;
            setState(state);
            break;
        case Word::Font:
            if (!hasParameter)
                break;
            if (m_state.destination == Destination::FontTable) {
                m_definedFont = parameter;
            } else {
                state.codePage = fontCodePage(parameter);
                setState(state);
            }
            break;
        case Word::FontCharset:
            if (hasParameter && m_state.destination == Destination::FontTable)
                defineFontCodePage(CodePage::forCharset(parameter));
            break;
        case Word::FontCodePage:
            if (hasParameter && m_state.destination == Destination::FontTable)
                defineFontCodePage(parameter);
            break;
        case Word::Plain:
            // Character formatting back to the defaults, the font included.
            state.codePage = kDefaultFont;
            setState(state);
            break;
        case Word::DefaultFont:
            if (hasParameter) {
                m_defaultFont = parameter;
                updateTable();
            }
            break;
        case Word::DocumentCodePage:
            if (hasParameter) {
                m_documentCodePage = CodePage::id(parameter);
                updateTable();
            }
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
    // Where the last paragraph mark and the last cell's tab ended, for the
    // cell and row marks that follow them directly.
    const QChar* m_paragraphEnd = nullptr;
    const QChar* m_cellEnd = nullptr;
    GroupState m_state;
    int m_fallback = 0;
    char16_t m_highSurrogate = 0;

    // One bit per open group outside skipped destinations: whether it
    // changed the state it inherited, which then waits in m_savedStates.
    std::vector<bool> m_changedLevels;
    // A deque grows without copying, so a deep document never holds two
    // copies of its saved states at once.
    std::deque<GroupState> m_savedStates;
    std::size_t m_skippedLevels = 0;

    std::uint8_t m_documentCodePage = CodePage::id(1251);
    int m_defaultFont = 0;
    int m_definedFont = -1;
    std::vector<std::uint8_t> m_fontCodePages;
    const CodePage::Table* m_table = nullptr;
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
