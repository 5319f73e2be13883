#pragma once

#include <QList>

#include <vector>

// One run through a deck of cards, apart from any window. The cards are
// shown in the given order; a card marked "not known" goes back into the
// queue RepeatGap cards later (sooner when fewer are left), and comes back
// until it is known, at most MaxRepeats times: a card not known at its last
// repetition is set aside as not known, so that every session ends. Each mark
// can be taken back, in the reverse order, up to the first card.
class SelfTestSession final
{
public:
    static constexpr int RepeatGap = 3;
    static constexpr int MaxRepeats = 3;

    enum class Outcome { Unseen, KnownAtOnce, KnownAfterRepeat, NotKnown };

    // order: the card numbers 0 ... n - 1, each once, in the order to show
    // them.
    explicit SelfTestSession(std::vector<int> order);

    bool finished() const;
    // The card shown now, -1 once finished.
    int current() const;
    // Whether the current card has been marked not known before.
    bool currentIsRepeat() const;
    // How many cards have been shown for the first time, the current one
    // included: the 12 of "12 of 100".
    int shownCount() const;
    int total() const;

    void markKnown();
    void markNotKnown();
    bool canTakeBack() const;
    // Takes back the last mark: its card is the current one again.
    void takeBack();

    // The progress line's three figures; with the cards set aside they add up
    // to total(), the current card counted where it stands.
    int known() const;
    int toRepeat() const;
    int left() const;

    int knownAtOnce() const;
    int knownAfterRepeat() const;
    int notKnown() const;
    Outcome outcome(int card) const;
    // The cards that were marked not known at least once, by their numbers.
    QList<int> repeated() const;

private:
    struct State
    {
        std::vector<int> queue; // front: the current card
        std::vector<int> misses; // per card
        std::vector<Outcome> outcomes; // per card
        int shown = 0;
    };

    void mark(bool known);

    int m_total;
    State m_state;
    std::vector<State> m_history;
};

// The numbers 0 ... count - 1, in the tickets' order or shuffled.
std::vector<int> inOrder(int count);
std::vector<int> shuffled(int count);
