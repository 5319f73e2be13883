/*
 * Runs the queue of a self-test: the front card is the current one, and a mark either settles its
 * outcome or puts it back further on. What a mark can change lives in one State, so mark() saves a
 * copy of it first and takeBack() restores that copy whole. The known, repeated and remaining
 * figures are counted afresh from the state, so they stay right after both.
 */
#include "selftestsession.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <random>

SelfTestSession::SelfTestSession(std::vector<int> order)
    : m_total(static_cast<int>(order.size()))
{
    // The per-card vectors are indexed by card number, so they need the highest number plus one:
    // the order 2, 0, 1 gives 3. An empty order gives 0 and a session finished from the start.
    int size = 0;
    for (int card : order)
        size = std::max(size, card + 1);
    m_state.misses.assign(static_cast<size_t>(size), 0);
    m_state.outcomes.assign(static_cast<size_t>(size), Outcome::Unseen);
    m_state.shown = order.empty() ? 0 : 1;
    m_state.queue = std::move(order);
}

bool SelfTestSession::finished() const
{
    return m_state.queue.empty();
}

int SelfTestSession::current() const
{
    return finished() ? -1 : m_state.queue.front();
}

bool SelfTestSession::currentIsRepeat() const
{
    return !finished() && m_state.misses[static_cast<size_t>(current())] > 0;
}

int SelfTestSession::shownCount() const
{
    return m_state.shown;
}

int SelfTestSession::total() const
{
    return m_total;
}

void SelfTestSession::markKnown()
{
    mark(true);
}

void SelfTestSession::markNotKnown()
{
    mark(false);
}

void SelfTestSession::mark(bool known)
{
    if (finished())
        return;
    // Saved before anything changes, and only for a mark that counts.
    m_history.push_back(m_state);
    State& s = m_state;
    const int card = s.queue.front();
    s.queue.erase(s.queue.begin());
    int& misses = s.misses[static_cast<size_t>(card)];
    Outcome& outcome = s.outcomes[static_cast<size_t>(card)];
    if (known) {
        outcome = misses == 0 ? Outcome::KnownAtOnce : Outcome::KnownAfterRepeat;
    } else if (misses < MaxRepeats) {
        // Misses go 1, 2, 3 with the card put back each time; a fourth "not known" takes the other
        // branch, so a card is shown at most four times.
        ++misses;
        // Back after a few other cards, or after all there are if fewer.
        const auto at = std::min<size_t>(RepeatGap, s.queue.size());
        // With A just removed from A B C D E, the queue becomes B C D A E; with only B left it
        // becomes B A.
        s.queue.insert(s.queue.begin() + static_cast<std::ptrdiff_t>(at), card);
    } else {
        outcome = Outcome::NotKnown;
    }
    // The next card is a first showing unless it has been missed before.
    if (!s.queue.empty() && s.misses[static_cast<size_t>(s.queue.front())] == 0)
        ++s.shown;
}

bool SelfTestSession::canTakeBack() const
{
    return !m_history.empty();
}

void SelfTestSession::takeBack()
{
    if (m_history.empty())
        return;
    m_state = std::move(m_history.back());
    m_history.pop_back();
}

int SelfTestSession::known() const
{
    return knownAtOnce() + knownAfterRepeat();
}

int SelfTestSession::toRepeat() const
{
    return static_cast<int>(std::count_if(m_state.queue.cbegin(), m_state.queue.cend(),
                                          [this](int card) { return m_state.misses[static_cast<size_t>(card)] > 0; }));
}

int SelfTestSession::left() const
{
    // Of ten cards with the first one marked not known, toRepeat() gives 1 and this gives 9, the
    // current card included.
    return static_cast<int>(m_state.queue.size()) - toRepeat();
}

int SelfTestSession::knownAtOnce() const
{
    return static_cast<int>(std::count(m_state.outcomes.cbegin(), m_state.outcomes.cend(), Outcome::KnownAtOnce));
}

int SelfTestSession::knownAfterRepeat() const
{
    return static_cast<int>(
        std::count(m_state.outcomes.cbegin(), m_state.outcomes.cend(), Outcome::KnownAfterRepeat));
}

int SelfTestSession::notKnown() const
{
    return static_cast<int>(std::count(m_state.outcomes.cbegin(), m_state.outcomes.cend(), Outcome::NotKnown));
}

SelfTestSession::Outcome SelfTestSession::outcome(int card) const
{
    if (card < 0 || static_cast<size_t>(card) >= m_state.outcomes.size())
        return Outcome::Unseen;
    return m_state.outcomes[static_cast<size_t>(card)];
}

// In ascending card number, not in the order of showing. A miss stays counted after the card is
// known, so such cards are listed too.
QList<int> SelfTestSession::repeated() const
{
    QList<int> cards;
    for (size_t card = 0; card < m_state.misses.size(); ++card)
        if (m_state.misses[card] > 0)
            cards.append(static_cast<int>(card));
    return cards;
}

std::vector<int> inOrder(int count)
{
    // A negative count gives an empty order; converted to size_t unchecked it would become a huge
    // size.
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

std::vector<int> shuffled(int count)
{
    std::vector<int> order = inOrder(count);
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    return order;
}
