#pragma once

#include <QList>
#include <QString>

// The question-and-answer cards of the examination tickets, read from the
// plain text of the tests document: a heading "БИЛЕТ n" opens a ticket, a
// line "k." after a blank line (or right under the heading) opens question k,
// the question runs to its closing "?" or "." and the answer from there to the
// next blank line. Whatever does not follow that form is passed over, so a
// changed document gives the cards that can still be read, and never fails.
struct TicketCard
{
    int ticket = 0;
    int number = 0;
    QString question;
    // The answer's hard-wrapped lines run together into one paragraph.
    QString answer;
};

class TicketCards final
{
public:
    TicketCards() = delete;

    static QList<TicketCard> parse(const QString& plainText);
};
