/*
 * Takes a student through ticket questions on three stacked pages: the choice of tickets, one card
 * at a time, and the summary. begin() keeps the chosen cards' indexes in m_deck and starts a
 * SelfTestSession over positions in that deck, so a session's number leads to its card through
 * m_deck and then m_cards. reveal(), mark() and takeBack() change the step or the session and
 * redraw through showCard(), which goes on to showSummary() once the session is finished. The
 * first page has no session, and m_revealed decides whether a mark counts.
 */
#include "selftestwindow.h"

#include "draghandle.h"
#include "graphicalbutton.h"
#include "keyspanel.h"
#include "listbox.h"
#include "look.h"
#include "outlinerect.h"
#include "printerdialog.h"
#include "printwithbanner.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "twips.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QShortcut>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace {

// Where a card comes from, as the card, the summary and its copy name it.
QString place(const TicketCard& card)
{
    return u"Билет %1 · вопрос %2"_s.arg(card.ticket).arg(card.number);
}

// Both are in twips, like the places worked out from them below.
constexpr int PanelWidth = 8400;
constexpr int PanelHeight = 6360;

// "1 вопрос", "3 вопроса", "10 вопросов".
QString questions(int n)
{
    // The last digit picks the form, except for 11 to 14: 21 gives "вопрос" and 3 "вопроса", while
    // 11 and 112 give "вопросов".
    const int tens = n % 100;
    const int ones = n % 10;
    const char16_t* word = u"вопросов";
    if (ones == 1 && tens != 11)
        word = u"вопрос";
    else if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        word = u"вопроса";
    return u"%1 %2"_s.arg(n).arg(QString::fromUtf16(word));
}

// An enumeration run together ("а) ...; б) ...") shown one item a line.
QString listed(const QString& answer)
{
    // The lookahead leaves the letter and bracket in place, so only the space before an item turns
    // into a line break and a semicolon inside an item is left alone. The letter ё lies outside
    // the range а-я and has to be named separately.
    static const QRegularExpression item(u"; (?=[а-яё]\\) )"_s);
    return QString(answer).replace(item, u";\n"_s);
}

QLabel* text(QWidget* parent, const QString& objectName, const QFont& font, const QColor& colour)
{
    // The rectangle is empty because a layout places the label. Plain text is set explicitly,
    // since a QLabel otherwise guesses the format and could read a "<" in a question as markup.
    QLabel* label = look::label(parent, objectName, QString(), QRect(), font, colour);
    label->setTextFormat(Qt::PlainText);
    return label;
}

GraphicalButton* button(QWidget* parent, const QString& objectName, const QString& caption, int widthTwips,
                        const QString& toolTip)
{
    auto* b = new GraphicalButton(parent, objectName, caption, twipsRect(0, 0, widthTwips, 330),
                                  look::font(look::Face::Arial, 8.4), QColor(look::Periwinkle), toolTip);
    // Keeps the layouts from stretching or squeezing the button away from the size given in twips.
    b->setFixedSize(b->size());
    return b;
}

QLabel* heading(QWidget* parent, const QString& caption)
{
    return look::label(parent, QString(), caption, QRect(), look::font(look::Face::MsSansSerif, 7.8, true),
                       QColor(look::Periwinkle));
}

QVBoxLayout* pageLayout(QWidget* page)
{
    // Constructed with the page as its parent, the layout is installed on it and owned by it.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(twips(120));
    return layout;
}

} // namespace

// The pages are built once here and afterwards only refilled and switched, so the connections and
// event filters made below last as long as the window. dialog may be null; printSummary() then
// does nothing.
SelfTestWindow::SelfTestWindow(const QList<TicketCard>& cards, PrinterDialog* dialog, QWidget* parent)
    : BorderlessPanel(parent)
    , Caption(look::label(this, u"Caption"_s, u"Самопроверка"_s, twipsRect(600, 90, PanelWidth - 1200, 300),
                          look::font(look::Face::Arial, 9.6, true), QColor(look::Periwinkle), Qt::AlignHCenter | Qt::AlignTop))
    , Pages(new QStackedWidget(this))
    , StartPage(new QWidget(Pages))
    , Tickets(new ListBox(StartPage))
    , InOrder(button(StartPage, u"InOrder"_s, u"По порядку"_s, 1680, u"Вопросы в порядке билетов"_s))
    , Shuffled(button(StartPage, u"Shuffled"_s, u"Вперемешку"_s, 1680, u"Вопросы в случайном порядке"_s))
    , Start(button(StartPage, u"Start"_s, u"Начать"_s, 1680, u"Начать самопроверку"_s))
    , CardPage(new QWidget(Pages))
    , Heading(text(CardPage, u"Heading"_s, look::font(look::Face::MsSansSerif, 7.8, true), QColor(look::Periwinkle)))
    , Question(text(CardPage, u"Question"_s, look::font(look::Face::Arial, 10.8, true), look::windowText()))
    , Answer(text(CardPage, u"Answer"_s, look::font(look::Face::Arial, 9.6), look::windowText()))
    , Hint(text(CardPage, u"Hint"_s, look::font(look::Face::Arial, 8.4), QColor(0x80, 0x80, 0x80)))
    , Reveal(button(CardPage, u"Reveal"_s, u"Показать ответ"_s, 2400, u"Показать ответ (Пробел или Enter)"_s))
    , NotKnown(button(CardPage, u"NotKnown"_s, u"←  Не знал"_s, 1920, u"Не знал (← или 2)"_s))
    , Known(button(CardPage, u"Known"_s, u"Знал  →"_s, 1920, u"Знал (→ или 1)"_s))
    , TakeBack(button(CardPage, u"TakeBack"_s, u"Вернуть"_s, 1200, u"Вернуть последнюю отметку (Backspace)"_s))
    , Progress(text(CardPage, u"Progress"_s, look::font(look::Face::MsSansSerif, 7.8), look::windowText()))
    , SummaryPage(new QWidget(Pages))
    , Figures(text(SummaryPage, u"Figures"_s, look::font(look::Face::Arial, 9.6, true), look::windowText()))
    , Repeated(new RichTextBox(SummaryPage))
    , Print(button(SummaryPage, u"Print"_s, u"Печать"_s, 1455, u"Печать"_s))
    , Again(button(SummaryPage, u"Again"_s, u"Еще раз"_s, 1455, u"Еще раз, только вопросы, которые пришлось повторять"_s))
    , Restart(button(SummaryPage, u"Restart"_s, u"Сначала"_s, 1455, u"К выбору билетов"_s))
    , m_cards(cards)
    , m_cmd1(dialog)
    , m_takeBackKey(new QShortcut(QKeySequence(Qt::Key_Backspace), this))
{
    setObjectName(u"SelfTest"_s);
    setWindowTitle(u"Самопроверка"_s);
    // The size is fixed before Shape1 is placed, because the frame takes its geometry from rect().
    setFixedSize(twips(PanelWidth), twips(PanelHeight));
    Shape1->setGeometry(rect());
    Exit->setToolTip(u"Закрыть"_s);

    Pages->setObjectName(u"Pages"_s);
    // Leaves 360 twips at either side, 480 above for the caption and 300 below, which makes a page
    // 7680 by 5580 twips.
    Pages->setGeometry(twipsRect(360, 480, PanelWidth - 720, PanelHeight - 480 - 300));

    // ---- First screen: which tickets, in which order.
    StartPage->setObjectName(u"StartPage"_s);
    {
        auto* page = new QHBoxLayout(StartPage);
        page->setContentsMargins(0, 0, 0, 0);
        page->setSpacing(twips(360));

        auto* left = new QVBoxLayout;
        left->setSpacing(twips(60));
        QLabel* ticketsHeading = heading(StartPage, u"Билеты"_s);
        left->addWidget(ticketsHeading);
        Tickets->setObjectName(u"Tickets"_s);
        Tickets->setAccessibleName(u"Билеты"_s);
        look::paintBase(Tickets, look::highlightText());
        Tickets->setFixedWidth(twips(3000));
        ticketsHeading->setBuddy(Tickets);
        left->addWidget(Tickets, 1);
        page->addLayout(left);

        auto* right = new QVBoxLayout;
        right->setSpacing(twips(60));
        QLabel* intro = look::label(
            StartPage, u"Intro"_s,
            u"Прочтите вопрос и ответьте на него про себя. Затем откройте ответ и отметьте честно, знали ли "
            u"вы его.\n\nВопрос, который вы не знали, вернется через несколько карточек, и так до трех раз, "
            u"пока вы его не ответите. В конце — итог и список вопросов, которые пришлось повторять."_s,
            QRect(), look::font(look::Face::Arial, 8.4), look::windowText());
        intro->setTextFormat(Qt::PlainText);
        right->addWidget(intro);
        right->addSpacing(twips(240));
        right->addWidget(heading(StartPage, u"Порядок вопросов"_s));
        auto* order = new QHBoxLayout;
        order->setSpacing(twips(60));
        InOrder->makeOptionButton();
        Shuffled->makeOptionButton();
        // Shows the default order. The run itself asks only whether Shuffled is checked.
        InOrder->setChecked(true);
        order->addWidget(InOrder);
        order->addWidget(Shuffled);
        order->addStretch(1);
        right->addLayout(order);
        right->addStretch(1);
        auto* go = new QHBoxLayout;
        go->addStretch(1);
        go->addWidget(Start);
        right->addLayout(go);
        page->addLayout(right, 1);
    }

    // "All", then each ticket as the document has them.
    Tickets->addItem(u"Все билеты — %1"_s.arg(questions(int(m_cards.size()))));
    // Each ticket number is taken once, at its first appearance, so the cards of a ticket need not
    // stand together and the list keeps the order of the cards.
    QList<int> ticketNumbers;
    for (const TicketCard& card : m_cards)
        if (!ticketNumbers.contains(card.ticket))
            ticketNumbers.append(card.ticket);
    for (int ticket : ticketNumbers) {
        const auto count = std::count_if(m_cards.cbegin(), m_cards.cend(),
                                         [ticket](const TicketCard& c) { return c.ticket == ticket; });
        // Given the list as its parent, the new item appends itself to it and belongs to it.
        auto* item = new QListWidgetItem(u"Билет %1 — %2"_s.arg(ticket).arg(questions(int(count))), Tickets);
        // beginChosen() reads the ticket from here and not from the row's text. The first row
        // carries no number and reads as 0, meaning all tickets, so 0 cannot serve as a ticket
        // number.
        item->setData(Qt::UserRole, ticket);
    }
    Tickets->setCurrentRow(0);
    // Enter in the list reaches beginChosen() without this button, so begin() turns away an empty
    // deck as well.
    Start->setEnabled(!m_cards.isEmpty());

    // ---- One card.
    CardPage->setObjectName(u"CardPage"_s);
    {
        QVBoxLayout* page = pageLayout(CardPage);
        Heading->setAccessibleName(u"Карточка"_s);
        Question->setAccessibleName(u"Вопрос"_s);
        Answer->setAccessibleName(u"Ответ"_s);
        Progress->setAccessibleName(u"Ход самопроверки"_s);
        Hint->setText(u"Ответьте про себя, затем откройте ответ."_s);
        // Copyable, as the reading panes' text is.
        Question->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
        page->addWidget(Heading);
        page->addWidget(Question);
        // At a height of one pixel the outline becomes a line between the question and the answer.
        auto* rule = new OutlineRect(QColor(look::Periwinkle), CardPage);
        rule->setFixedHeight(1);
        page->addWidget(rule);
        page->addWidget(Answer);
        page->addWidget(Hint);
        // Takes up the free height, so the buttons stay at the bottom when the answer is short or
        // not yet shown.
        page->addStretch(1);
        // One row for the buttons of both steps, so nothing moves on reveal.
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(twips(240));
        buttons->addStretch(1);
        buttons->addWidget(Reveal);
        buttons->addWidget(NotKnown);
        buttons->addWidget(Known);
        buttons->addStretch(1);
        page->addLayout(buttons);
        page->addSpacing(twips(120));
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(Progress, 1);
        bottom->addWidget(TakeBack);
        page->addLayout(bottom);
        Question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Answer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Progress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    // ---- The end.
    SummaryPage->setObjectName(u"SummaryPage"_s);
    {
        QVBoxLayout* page = pageLayout(SummaryPage);
        Figures->setAccessibleName(u"Итог"_s);
        page->addWidget(heading(SummaryPage, u"Итог"_s));
        page->addWidget(Figures);
        page->addWidget(heading(SummaryPage, u"Пришлось повторять"_s));
        Repeated->setObjectName(u"Repeated"_s);
        Repeated->setAccessibleName(u"Вопросы, которые пришлось повторять"_s);
        look::paintBase(Repeated, look::highlightText());
        page->addWidget(Repeated, 1);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(twips(120));
        buttons->addWidget(Print);
        buttons->addStretch(1);
        buttons->addWidget(Again);
        buttons->addWidget(Restart);
        page->addLayout(buttons);
    }

    // Pages are switched by pointer, so their order here has no meaning, but each has to be in the
    // stack before it can be made current.
    Pages->addWidget(StartPage);
    Pages->addWidget(CardPage);
    Pages->addWidget(SummaryPage);
    // The handle and the "X" over everything else.
    Shape1->lower();
    pic1->raise();
    Exit->raise();

    connect(Start, &QPushButton::clicked, this, &SelfTestWindow::beginChosen);
    // Enter in the list starts, as Enter on "Начать" does.
    connect(Tickets, &QListWidget::itemActivated, this, &SelfTestWindow::beginChosen);
    connect(Reveal, &QPushButton::clicked, this, &SelfTestWindow::reveal);
    // clicked carries a bool of its own, the checked state. Connected directly to mark(), it would
    // be taken for the student's answer, so the lambdas drop it and pass the right one.
    connect(Known, &QPushButton::clicked, this, [this] { mark(true); });
    connect(NotKnown, &QPushButton::clicked, this, [this] { mark(false); });
    connect(TakeBack, &QPushButton::clicked, this, &SelfTestWindow::takeBack);
    connect(Print, &QPushButton::clicked, this, &SelfTestWindow::printSummary);
    connect(Again, &QPushButton::clicked, this, &SelfTestWindow::beginAgain);
    connect(Restart, &QPushButton::clicked, this, &SelfTestWindow::showFirstScreen);

    // The marks are read before a focused button takes an arrow to move the
    // focus, and before the answer is in view they mark nothing.
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        b->installEventFilter(this);
    // A click that selects text to copy gives the label the keys.
    Question->installEventFilter(this);
    Answer->installEventFilter(this);
    // A shortcut works wherever the focus is in the window, so Backspace needs no case in
    // eventFilter(). updateKeys() turns it off while there is no mark to take back.
    connect(m_takeBackKey, &QShortcut::activated, this, &SelfTestWindow::takeBack);

    KeysPanel::install(this, keyRows());
    // Comes last because it moves the focus to the list and sets the state of the shortcut, both
    // of which must exist by then.
    showFirstScreen();
}

SelfTestWindow::~SelfTestWindow() = default;

QList<KeyRow> SelfTestWindow::keyRows()
{
    // These rows describe keys and bind none. The card's keys are handled in eventFilter() and by
    // m_takeBackKey, so a change there needs one here too.
    return {
        {u"Выбор билетов"_s, {}},
        {u"↑ ↓, Home, End"_s, u"выбрать все билеты или один"_s},
        {u"Enter"_s, u"начать"_s},
        {u"Карточка"_s, {}},
        {u"Пробел, Enter"_s, u"показать ответ"_s},
        {u"→ или 1"_s, u"знал"_s},
        {u"← или 2"_s, u"не знал: вопрос вернется через несколько карточек"_s},
        {u"Backspace"_s, u"вернуть последнюю отметку"_s},
        {u"Окно"_s, {}},
        {u"Esc, «X»"_s, u"закрыть и закончить самопроверку"_s},
        KeysPanel::tabRow(),
        KeysPanel::buttonsRow(),
        KeysPanel::dragHandleRow(),
    };
}

// Null on the first page. The pointer must not be kept, because a new run or a return to the first
// page destroys the session.
const SelfTestSession* SelfTestWindow::session() const
{
    return m_session.get();
}

void SelfTestWindow::showFirstScreen()
{
    // The session and the deck go together, as the session's numbers mean nothing except as
    // positions in this deck.
    m_session.reset();
    m_deck.clear();
    Pages->setCurrentWidget(StartPage);
    Tickets->setFocus();
    updateKeys();
}

void SelfTestWindow::beginChosen()
{
    const QListWidgetItem* chosen = Tickets->currentItem();
    // No current row gives 0 like the "all" row does, since toInt() on an empty QVariant returns
    // 0.
    const int ticket = chosen ? chosen->data(Qt::UserRole).toInt() : 0;
    QList<int> deck;
    // The deck holds indexes into m_cards, not ticket or question numbers: a ticket whose cards
    // lie at 5, 6 and 7 gives the deck 5, 6, 7.
    for (int i = 0; i < m_cards.size(); ++i)
        if (ticket == 0 || m_cards[i].ticket == ticket)
            deck.append(i);
    begin(deck, Shuffled->isChecked());
}

void SelfTestWindow::beginAgain()
{
    if (!m_session)
        return;
    // The repeated cards are turned back into indexes into m_cards while the old m_deck is still
    // there; begin() replaces it. With the deck 5, 6, 7 and repeated cards 0 and 2, the new deck
    // is 5, 7, so each further round can only keep or narrow the choice.
    QList<int> deck;
    for (int card : m_session->repeated())
        deck.append(m_deck.at(card));
    begin(deck, Shuffled->isChecked());
}

void SelfTestWindow::begin(const QList<int>& cards, bool shuffle)
{
    // A session without cards would count as finished at once and lead straight to an empty
    // summary, so the page in view stays instead.
    if (cards.isEmpty())
        return;
    m_deck = cards;
    const int n = int(m_deck.size());
    // The session gets the positions 0 to n - 1, shuffled or not, and never the indexes in m_deck:
    // it sizes its per-card tables by the highest number it is given.
    m_session = std::make_unique<SelfTestSession>(shuffle ? shuffled(n) : inOrder(n));
    Pages->setCurrentWidget(CardPage);
    showCard(false);
}

// Redraws the whole card page from the session, so a caller changes the session first and then
// calls this. It needs a session to exist.
void SelfTestWindow::showCard(bool revealed)
{
    // Has to come before current() is used as an index, because a finished session returns -1
    // there.
    if (m_session->finished()) {
        showSummary();
        return;
    }
    m_revealed = revealed;
    // Two steps from the session to the card: position 1 in the deck 5, 6, 7 is m_cards[6].
    const TicketCard& card = m_cards.at(m_deck.at(m_session->current()));
    // A repeated card shows a word in place of the count, because shownCount() grows only with
    // first showings and would still give the number of another card.
    Heading->setText(place(card) + u" · "_s
                     + (m_session->currentIsRepeat()
                            ? u"повторение"_s
                            : u"%1 из %2"_s.arg(m_session->shownCount()).arg(m_session->total())));
    Question->setText(card.question);
    // Until the reveal the label is empty and not merely hidden, so the accessible description
    // copied from it below does not give the answer away.
    Answer->setText(revealed ? listed(card.answer) : QString());
    // Visibility is settled before the focus is set below, since a hidden button cannot hold it,
    // and hiding the focused one would move the focus elsewhere.
    Hint->setVisible(!revealed);
    Reveal->setVisible(!revealed);
    Known->setVisible(revealed);
    NotKnown->setVisible(revealed);
    Progress->setText(u"Знал: %1 · повторить: %2 · осталось: %3"_s.arg(m_session->known())
                          .arg(m_session->toRepeat())
                          .arg(m_session->left()));
    // A screen reader speaks the text under the name.
    Heading->setAccessibleDescription(Heading->text());
    Question->setAccessibleDescription(Question->text());
    Answer->setAccessibleDescription(Answer->text());
    Progress->setAccessibleDescription(Progress->text());
    // The button's half of the rule; updateKeys() applies the same test to the Backspace shortcut.
    TakeBack->setEnabled(m_session->canTakeBack());
    // Space and Enter go on with the button in front: reveal, then "Знал".
    (revealed ? Known : Reveal)->setFocus();
    updateKeys();
}

void SelfTestWindow::reveal()
{
    // Off the card page there may be no session for showCard() to read, and an answer already open
    // needs no second redraw.
    if (Pages->currentWidget() == CardPage && !m_revealed)
        showCard(true);
}

void SelfTestWindow::mark(bool known)
{
    // Being on the card page also guarantees a session: begin() creates it before showing the
    // page, and showFirstScreen() leaves the page when it drops it.
    if (Pages->currentWidget() != CardPage || !m_revealed)
        return;
    if (known)
        m_session->markKnown();
    else
        m_session->markNotKnown();
    // The next card opens with its answer closed. After the last mark the same call leads to the
    // summary.
    showCard(false);
}

void SelfTestWindow::takeBack()
{
    // Works from the summary too, because a finished session keeps its history: the last card
    // marked can be reopened and marked differently.
    if (!m_session || !m_session->canTakeBack())
        return;
    // A state is saved only while a card is waiting to be marked, so there is a current card after
    // this and showCard() does not go to the summary.
    m_session->takeBack();
    // The card comes back as it was marked: with its answer in view.
    Pages->setCurrentWidget(CardPage);
    showCard(true);
}

void SelfTestWindow::showSummary()
{
    const SelfTestSession& s = *m_session;
    // With the queue empty each card has its outcome, so the last three figures add up to the
    // total: of 10 cards, say, 6 at once, 3 after a repeat and 1 not known.
    Figures->setText(u"Знал сразу: %1 из %2 · после повторения: %3 · не знал: %4"_s.arg(s.knownAtOnce())
                         .arg(s.total())
                         .arg(s.knownAfterRepeat())
                         .arg(s.notKnown()));
    Figures->setAccessibleDescription(Figures->text());
    QStringList lines;
    // Takes in each card missed at least once, including those known in the end; only the cards
    // set aside get the "не знал" ending.
    for (int card : s.repeated()) {
        const TicketCard& c = m_cards.at(m_deck.at(card));
        const bool notKnown = s.outcome(card) == SelfTestSession::Outcome::NotKnown;
        lines.append(place(c) + u". "_s + c.question + (notKnown ? u" — не знал"_s : QString()));
    }
    Repeated->setText(lines.isEmpty() ? u"Все вопросы — с первого раза."_s : lines.join(u"\r\n"_s));
    // Without repeated cards beginAgain() would build an empty deck, which begin() ignores, so the
    // button is off and the focus goes to Restart.
    Again->setEnabled(!lines.isEmpty());
    Pages->setCurrentWidget(SummaryPage);
    (Again->isEnabled() ? Again : Restart)->setFocus();
    updateKeys();
}

// Takes the figures from the label, so showSummary() must have filled it; showCard() sees to that
// as soon as the session finishes. Unlike the summary page, this text also gives the answers, as
// they are stored and not split by listed().
QString SelfTestWindow::summaryText() const
{
    if (!m_session || !m_session->finished())
        return QString();
    const SelfTestSession& s = *m_session;
    QStringList lines = {u"Самопроверка по экзаменационным билетам"_s, Figures->text()};
    const QList<int> repeated = s.repeated();
    if (!repeated.isEmpty()) {
        // The empty string becomes a blank line when the lines are joined.
        lines += {QString(), u"Пришлось повторять:"_s};
        for (int card : repeated) {
            const TicketCard& c = m_cards.at(m_deck.at(card));
            const bool notKnown = s.outcome(card) == SelfTestSession::Outcome::NotKnown;
            lines += {QString(), place(c) + (notKnown ? u" (не знал)"_s : QString()), c.question, c.answer};
        }
    }
    return lines.join(u"\r\n"_s);
}

void SelfTestWindow::printSummary()
{
    if (!m_cmd1 || !m_session || !m_session->finished())
        return;
    // A temporary document is enough: PrintWithBanner changes and restores the text of whatever it
    // is given, and nothing here needs it after printing.
    RichTextDocument document;
    document.setText(summaryText());
    m_cmd1->setDocumentName(u"Самопроверка"_s);
    reportPrintResult(this, PrintWithBanner(document, *m_cmd1));
}

// Sees the keys of the buttons and of the two text labels before they do; returning true keeps a
// key from them.
bool SelfTestWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && Pages->currentWidget() == CardPage) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys on the number pad carry KeypadModifier, which is masked out so that its digits and
        // arrows count as well. With Ctrl, Alt or Shift held the key keeps its usual meaning.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Right:
            case Qt::Key_1:
                mark(true);
                // The key is swallowed even when mark() ignored it because the answer is still
                // closed; passed on, the arrow could move the focus to another button.
                return true;
            case Qt::Key_Left:
            case Qt::Key_2:
                mark(false);
                return true;
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // From a label, the button in front, as from the button.
                if (watched == Question || watched == Answer) {
                    (m_revealed ? Known : Reveal)->click();
                    return true;
                }
                // On a button the key goes on to that button, so Space on "Вернуть" takes back a
                // mark and does not open the answer.
                break;
            default:
                break;
            }
        }
    }
    return BorderlessPanel::eventFilter(watched, event);
}

void SelfTestWindow::updateKeys()
{
    // Depends on the page, the session and its history, so it has to run after each change to
    // them; showFirstScreen(), showCard() and showSummary() end with it. On the summary the
    // shortcut stays on, so the last mark can still be taken back there.
    m_takeBackKey->setEnabled(Pages->currentWidget() != StartPage && m_session && m_session->canTakeBack());
}
