#pragma once

#include "borderlesspanel.h"
#include "keyrow.h"
#include "selftestsession.h"
#include "ticketcards.h"

#include <QList>

#include <memory>

class GraphicalButton;
class ListBox;
class PrinterDialog;
class QLabel;
class QShortcut;
class QStackedWidget;
class RichTextBox;

// "Самопроверка": active recall on the examination tickets. A first screen
// chooses the tickets and the order; then one card at a time, its answer
// hidden until the student asks for it and marks whether it was known; the
// cards not known come back (SelfTestSession) until the summary, which can
// be printed framed by the banner and gone through again with only the cards
// that needed repeating. Nothing outlives the window: closing it ends the
// session.
class SelfTestWindow final : public BorderlessPanel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelfTestWindow)

public:
    // Prints on dialog, which stays the caller's and must outlive the window.
    SelfTestWindow(const QList<TicketCard>& cards, PrinterDialog* dialog, QWidget* parent = nullptr);
    ~SelfTestWindow() override;

    static QList<KeyRow> keyRows();

    // The summary as it is printed: the figures, then each card that needed
    // repeating with its answer.
    QString summaryText() const;
    const SelfTestSession* session() const;

    QLabel* const Caption;
    QStackedWidget* const Pages;

    // First screen.
    QWidget* const StartPage;
    ListBox* const Tickets;
    GraphicalButton* const InOrder;
    GraphicalButton* const Shuffled;
    GraphicalButton* const Start;

    // One card.
    QWidget* const CardPage;
    QLabel* const Heading;
    QLabel* const Question;
    QLabel* const Answer;
    QLabel* const Hint;
    GraphicalButton* const Reveal;
    GraphicalButton* const NotKnown;
    GraphicalButton* const Known;
    GraphicalButton* const TakeBack;
    QLabel* const Progress;

    // The end.
    QWidget* const SummaryPage;
    QLabel* const Figures;
    RichTextBox* const Repeated;
    GraphicalButton* const Print;
    GraphicalButton* const Again;
    GraphicalButton* const Restart;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin(const QList<int>& cards, bool shuffle);
    void beginChosen();
    void beginAgain();
    void showFirstScreen();
    void showCard(bool revealed);
    void reveal();
    void mark(bool known);
    void takeBack();
    void showSummary();
    void printSummary();
    void updateKeys();

    QList<TicketCard> m_cards;
    PrinterDialog* m_cmd1;
    // The deck of this round: positions in m_cards, in the session's numbers.
    QList<int> m_deck;
    std::unique_ptr<SelfTestSession> m_session;
    bool m_revealed = false;
    QShortcut* m_takeBackKey;
};
