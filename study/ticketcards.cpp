#include "ticketcards.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The document numbers its tickets and questions from 1 to a dozen or so; a
// number past this is a line that only looks like one.
constexpr int MaxNumber = 999;

int numberFrom(const QString& digits)
{
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n >= 1 && n <= MaxNumber ? n : 0;
}

// A question is over at a line that ends it, or where an enumeration of the
// answer ("а) …") begins on the next line.
bool endsQuestion(const QString& line)
{
    return line.endsWith(u'?') || line.endsWith(u'.') || line.endsWith(u'!') || line.endsWith(u':')
        || line.endsWith(u'…');
}

bool startsEnumeration(const QString& line)
{
    static const QRegularExpression item(u"^[а-яё]\\)"_s);
    return item.match(line).hasMatch();
}

// Lines broken for the pane's width, joined back with single spaces.
QString joined(const QStringList& lines, qsizetype from, qsizetype to)
{
    QStringList parts;
    for (qsizetype i = from; i < to; ++i)
        parts.append(lines.at(i));
    return parts.join(u' ').simplified();
}

} // namespace

QList<TicketCard> TicketCards::parse(const QString& plainText)
{
    static const QRegularExpression breaks(u"\r\n|\n\r|\r|\n"_s);
    static const QRegularExpression heading(u"^БИЛЕТ\\s*(\\d*)\\s*$"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression questionStart(u"^(\\d+)\\.\\s*(.*)$"_s);

    QList<TicketCard> cards;
    int ticket = 0;
    // The lines of one question with its answer, up to a blank line.
    QStringList block;

    const auto takeBlock = [&] {
        if (block.isEmpty())
            return;
        const QStringList lines = block;
        block.clear();
        const QRegularExpressionMatch start = questionStart.match(lines.first());
        const int number = start.hasMatch() ? numberFrom(start.captured(1)) : 0;
        // Questions outside a readable ticket have no place to be shown in.
        if (ticket == 0 || number == 0)
            return;
        QStringList text = lines;
        text[0] = start.captured(2);
        qsizetype questionEnd = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool last = i + 1 == text.size();
            if (endsQuestion(text.at(i)) || (!last && startsEnumeration(text.at(i + 1)))) {
                questionEnd = i + 1;
                break;
            }
        }
        // A question that never closes is taken to be its first line.
        if (questionEnd < 0)
            questionEnd = 1;
        TicketCard card{ticket, number, joined(text, 0, questionEnd), joined(text, questionEnd, text.size())};
        if (!card.question.isEmpty() && !card.answer.isEmpty())
            cards.append(card);
    };

    for (const QString& raw : plainText.split(breaks)) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            takeBlock();
            continue;
        }
        const QRegularExpressionMatch h = heading.match(line);
        if (h.hasMatch()) {
            takeBlock();
            // A heading whose number cannot be read ends the ticket before
            // it, so its questions are not taken for that ticket's.
            ticket = numberFrom(h.captured(1));
            continue;
        }
        block.append(line);
    }
    takeBlock();
    return cards;
}
