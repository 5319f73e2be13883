#include "rtfreader.h"

#include "codepage.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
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
    Character,
    CodePageWord,
    Hidden,
    Caps,
    FootnoteMark,
    ListText,
    ListLevel,
    Document,
};

struct WordEntry
{
    std::string_view name;
    Word word;
    int value = 0; // the character of a Character, the code page of a CodePageWord
};

// The words the program's documents use come first. A destination's group
// holds no body text: tables, document properties, pictures, field codes,
// headers, footers, notes and their separators, and the copy of nested
// tables kept for readers that know none.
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
    {"nestcell", Word::Cell},
    {"nestrow", Word::Row},
    {"emspace", Word::Character, 0x2003},
    {"enspace", Word::Character, 0x2002},
    {"qmspace", Word::Character, 0x2005},
    {"zwj", Word::Character, 0x200D},
    {"zwnj", Word::Character, 0x200C},
    {"ltrmark", Word::Character, 0x200E},
    {"rtlmark", Word::Character, 0x200F},
    {"mac", Word::CodePageWord, 10000},
    {"pc", Word::CodePageWord, 437},
    {"pca", Word::CodePageWord, 850},
    {"v", Word::Hidden},
    {"caps", Word::Caps},
    {"chftn", Word::FootnoteMark},
    {"listtext", Word::ListText},
    {"pntext", Word::ListText},
    {"ilvl", Word::ListLevel},
    {"rtf", Word::Document},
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
    {"ftnsep", Word::Destination},
    {"ftnsepc", Word::Destination},
    {"aftnsep", Word::Destination},
    {"aftnsepc", Word::Destination},
    {"ftncn", Word::Destination},
    {"aftncn", Word::Destination},
    {"nonesttables", Word::Destination},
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

constexpr WordEntry kUnknownWord {{}, Word::Unknown};

const WordEntry& lookup(const std::uint8_t* name, std::size_t length)
{
    if (length > kLongestWord)
        return kUnknownWord;
    for (std::size_t i = kWordIndex.start[length]; i < kWordIndex.start[length + 1]; ++i) {
        const WordEntry& e = kWords[kWordIndex.entries[i]];
        if (std::uint8_t(e.name[0]) == name[0] && std::memcmp(e.name.data(), name, length) == 0)
            return e;
    }
    return kUnknownWord;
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
    bool hidden = false;   // \v: not shown, so not text
    bool caps = false;     // \caps: shown in capitals
    bool listLabel = false; // inside \listtext or \pntext, a list item's label

    friend bool operator==(const GroupState& a, const GroupState& b)
    {
        return a.unicodeSkip == b.unicodeSkip && a.codePage == b.codePage && a.destination == b.destination
            && a.hidden == b.hidden && a.caps == b.caps && a.listLabel == b.listLabel;
    }
};

const CodePage::Table& kSymbolTable = CodePage::table(CodePage::id(CodePage::Symbol));

class Parser
{
public:
    Parser(const std::uint8_t* begin, const std::uint8_t* end, QChar* out)
        : m_begin(begin)
        , m_p(begin)
        , m_end(end)
        , m_outBegin(out)
        , m_out(out)
        , m_outEnd(out + (end - begin))
    {
        updateTable();
    }

    // Returns the end of the text written.
    QChar* run()
    {
        // The document ends with the group that \rtf opened; whatever follows
        // its closing brace is not part of it.
        while (m_p < m_end && !m_documentClosed) {
            const std::uint8_t c = *m_p++;
            switch (kTables.byteClass[c]) {
            case Text:
                if (m_fallback > 0) {
                    --m_fallback;
                } else if (writing() && !m_state.caps && !m_state.listLabel) {
                    text((*m_table)[c]);
                    while (m_p < m_end && kTables.byteClass[*m_p] == Text)
                        put((*m_table)[*m_p++]);
                } else if (writing()) {
                    text((*m_table)[c]);
                    while (m_p < m_end && kTables.byteClass[*m_p] == Text)
                        text((*m_table)[*m_p++]);
                } else if (m_state.destination == Destination::FontTable) {
                    fontNameByte(c);
                    while (m_p < m_end && kTables.byteClass[*m_p] == Text)
                        fontNameByte(*m_p++);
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
        const bool wasLabel = m_state.listLabel;
        if (m_changedLevels.back()) {
            m_state = m_savedStates.back();
            m_savedStates.pop_back();
            updateTable();
        }
        m_changedLevels.pop_back();
        if (wasLabel && !m_state.listLabel)
            endLabel();
        if (m_changedLevels.size() < m_documentDepth)
            m_documentClosed = true;
    }

    // Whether text read now is text of the document.
    bool writing() const
    {
        return m_state.destination == Destination::Body && !m_state.hidden;
    }

    // How many characters may be written beyond what the input read so far
    // has written: every input byte pays for at most one character, and a
    // held high surrogate may still cost one.
    std::ptrdiff_t room() const
    {
        return (m_p - m_begin) - (m_out - m_outBegin) - (m_highSurrogate != 0 ? 1 : 0);
    }

    // The name of a font being defined is compared with "Symbol", the one
    // name that decides a font's code page.
    void fontNameByte(std::uint8_t c)
    {
        static constexpr std::string_view symbol = "Symbol";
        if (m_nameMatched < 0)
            return;
        if (c == ';') {
            if (std::size_t(m_nameMatched) == symbol.size())
                defineFontCodePage(CodePage::Symbol);
            m_nameMatched = -1;
        } else if (c == ' ' && (m_nameMatched == 0 || std::size_t(m_nameMatched) == symbol.size())) {
            // spaces around the name
        } else if (std::size_t(m_nameMatched) < symbol.size() && c == std::uint8_t(symbol[std::size_t(m_nameMatched)])) {
            ++m_nameMatched;
        } else {
            m_nameMatched = -1;
        }
    }

    // A list item's label is written as the item's own text export gives
    // it: indented by four spaces for each list level, then the label
    // without its white space, then one space. An empty label (a numbered
    // heading's) gives nothing.
    void startLabel()
    {
        m_labelStart = m_out;
        m_labelEnd = nullptr;
    }

    void endLabel()
    {
        if (m_labelStart == nullptr || m_labelStart > m_out)
            return;
        while (m_out > m_labelStart && m_out[-1] == QChar(u' '))
            --m_out;
        if (m_out == m_labelStart) {
            m_labelStart = nullptr;
            return;
        }
        if (room() > 0)
            put(u' ');
        indentLabel(1);
        m_labelEnd = m_out;
    }

    // The level of a list item comes after its label: the label moves right
    // if nothing has been written since. The extra spaces are paid for by
    // the label's group, so never more than it leaves room for.
    void indentLabel(int levels)
    {
        if (m_labelStart == nullptr)
            return;
        const std::ptrdiff_t shift = std::min<std::ptrdiff_t>(4 * std::ptrdiff_t(levels), room());
        if (shift <= 0)
            return;
        std::memmove(static_cast<void*>(m_labelStart + shift), m_labelStart, std::size_t(m_out - m_labelStart) * sizeof(QChar));
        std::fill(m_labelStart, m_labelStart + shift, QChar(u' '));
        m_out += shift;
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

    // Nearly every way of producing text consumes at least as many input
    // bytes as it writes characters (\par: 4 bytes, 2; \'hh: 4 bytes, 1; \uN:
    // 3 or more, 1; a held high surrogate and what ends it: 2 from 4 or more;
    // a Symbol or capital character: one for one). The rest (a list label's
    // indent and space, a footnote's number) write only what room() allows,
    // so the output never outgrows a buffer of the input's size.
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
        if (!writing())
            return;
        if (m_state.listLabel) {
            // A label's tab is the space after it; white space before it is
            // none of it.
            if (c == u'\t')
                c = u' ';
            if (c == u' ' && m_out == m_labelStart)
                return;
        }
        if (m_state.caps && !isHighSurrogate(c) && !isLowSurrogate(c)) {
            // The simple mapping, one character for one: "ß" stays "ß".
            const char32_t upper = QChar::toUpper(char32_t(c));
            if (upper <= 0xFFFF && !isHighSurrogate(char16_t(upper)) && !isLowSurrogate(char16_t(upper)))
                c = char16_t(upper);
        }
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
        if (!writing())
            return;
        if (m_state.listLabel) {
            // A label written without a group of its own ends with its
            // paragraph at the latest.
            GroupState state = m_state;
            state.listLabel = false;
            setState(state);
            endLabel();
        }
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
            // Two are read all the same: a field's result, which some
            // writers mark so, and the properties of a nested table, which
            // hold the mark that ends its row.
            if (!followedBy("\\fldrslt") && !followedBy("\\nesttableprops"))
                skipDestination();
            break;
        default:
            // \- (optional hyphen) and the other control symbols give nothing.
            break;
        }
    }

    bool followedBy(std::string_view word) const
    {
        const auto left = std::size_t(m_end - m_p);
        if (left < word.size() || std::memcmp(m_p, word.data(), word.size()) != 0)
            return false;
        return left == word.size() || !isLetter(m_p[word.size()]);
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

        const WordEntry& entry = lookup(name, length);
        const Word word = entry.word;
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
            if (writing()) {
                if (m_paragraphEnd == m_out) {
                    m_out -= 2;
                    m_paragraphEnd = nullptr;
                }
                text(u'\t');
                m_cellEnd = m_out;
            }
            break;
        case Word::Row:
            if (writing() && m_cellEnd == m_out) {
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
                if (parameter >= -32768 && parameter <= 0xFFFF) {
                    auto c = char16_t(parameter < 0 ? parameter + 65536 : parameter);
                    // A Symbol font's characters written as the private-use
                    // characters U+F020..U+F0FF that stand for its bytes.
                    if (c >= 0xF020 && c <= 0xF0FF && m_table == &kSymbolTable)
                        c = (*m_table)[c - 0xF000];
                    text(c);
                }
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
                m_nameMatched = 0;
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
            state.hidden = false;
            state.caps = false;
            setState(state);
            break;
        case Word::Character:
            text(char16_t(entry.value));
            break;
        case Word::CodePageWord:
            m_documentCodePage = CodePage::id(entry.value);
            updateTable();
            break;
        case Word::Hidden:
            state.hidden = !hasParameter || parameter != 0;
            setState(state);
            break;
        case Word::Caps:
            state.caps = !hasParameter || parameter != 0;
            setState(state);
            break;
        case Word::FootnoteMark:
            // The note's number, counted in the body; the note itself is a
            // destination and is left out.
            if (writing()) {
                ++m_footnotes;
                char digits[24];
                const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(m_footnotes));
                if (length > 0 && room() >= length) {
                    for (int i = 0; i < length; ++i)
                        text(char16_t(digits[i]));
                }
            }
            break;
        case Word::ListText:
            if (writing() && !m_state.listLabel) {
                state.listLabel = true;
                setState(state);
                startLabel();
            }
            break;
        case Word::ListLevel:
            if (hasParameter && m_labelEnd != nullptr && m_labelEnd == m_out)
                indentLabel(std::clamp(parameter, 0, 8));
            m_labelEnd = nullptr;
            m_labelStart = nullptr;
            break;
        case Word::Document:
            // The group \rtf stands in opens the document.
            if (m_documentDepth == 0 && !m_changedLevels.empty())
                m_documentDepth = m_changedLevels.size();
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

    const std::uint8_t* const m_begin;
    const std::uint8_t* m_p;
    const std::uint8_t* const m_end;
    QChar* const m_outBegin;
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
    int m_nameMatched = -1; // letters of "Symbol" the defined font's name matches, -1 for none
    const CodePage::Table* m_table = nullptr;

    // The document's group depth (0 until \rtf) and whether it has closed.
    std::size_t m_documentDepth = 0;
    bool m_documentClosed = false;
    std::int64_t m_footnotes = 0;
    // The label of the last list item, while its level may still move it.
    QChar* m_labelStart = nullptr;
    QChar* m_labelEnd = nullptr;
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
