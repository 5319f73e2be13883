#include "findbar.h"
#include "listinput.h"
#include "look.h"
#include "richtextbox.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Far more lines than the pane shows: 300 short lines with two matches of
// "ел" each ("ёлка", "ель."), and every 25th line followed by a paragraph
// that wraps over many lines, with 40 matches of "ел" and of "абзац".
QString fixture()
{
    QString text;
    for (int i = 0; i < 300; ++i) {
        text += u"Строка %1: ёлка и ель.\r\n"_s.arg(i);
        if (i % 25 == 0)
            text += u"Длинный абзац, ель "_s.repeated(40) + u"\r\n"_s;
    }
    return text;
}

enum class Scroll { None, Top, End, LinesDown, PagesUp, WheelDown, Wider };

} // namespace

Q_DECLARE_METATYPE(Scroll)

// The find field marks only the matches in and near the pane's lines in
// sight; these tests hold it to what the student sees: every match in sight
// marked at every scroll position, the current one wherever it is, and the
// count of all of them.
class TestFindMarks final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void marksFollowTheView_data();
    void marksFollowTheView();
    void newTextUnderTheMarks_data();
    void newTextUnderTheMarks();

private:
    // What is wrong with the marks as the pane shows them now; empty if
    // nothing is.
    QString fault() const;

    std::unique_ptr<QWidget> m_window;
    RichTextBox* m_pane = nullptr;
    FindBar* m_bar = nullptr;
};

void TestFindMarks::initTestCase()
{
    look::installFonts();
}

void TestFindMarks::init()
{
    m_window = std::make_unique<QWidget>();
    // Room for the pane to grow.
    m_window->resize(720, 340);
    m_pane = new RichTextBox(m_window.get());
    m_pane->setGeometry(10, 10, 300, 320);
    m_bar = new FindBar(m_pane);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_pane->setText(fixture());
}

void TestFindMarks::cleanup()
{
    m_window.reset();
}

QString TestFindMarks::fault() const
{
    const QList<int> matches = m_bar->matches();
    const int length = static_cast<int>(m_bar->text().size());
    const QList<QTextEdit::ExtraSelection> marks = m_pane->extraSelections();
    const auto isMatch = [&matches](int start) { return std::binary_search(matches.cbegin(), matches.cend(), start); };
    QList<int> marked;
    for (const QTextEdit::ExtraSelection& mark : marks) {
        const int start = mark.cursor.selectionStart();
        if (!isMatch(start) || mark.cursor.selectionEnd() - start != length)
            return u"a mark at %1 that is no match"_s.arg(start);
        marked.append(start);
    }
    // The current match is marked wherever it is, and only it in its colour.
    const int currentStart = m_bar->currentMatch() < 0 ? -1 : matches.at(m_bar->currentMatch());
    const qsizetype currentMark = marked.indexOf(currentStart);
    if (currentStart >= 0 && currentMark < 0)
        return u"the current match at %1 is not marked"_s.arg(currentStart);
    for (qsizetype i = 0; currentMark >= 0 && i < marks.size(); ++i)
        if (i != currentMark && marks[i].format.background() == marks[currentMark].format.background())
            return u"the mark at %1 looks current"_s.arg(marked[i]);

    // Every match of which a pixel row is in the text area is marked. The
    // lines in sight are found by the pane's own hit test, then each match
    // near them by the rectangles of its first and last character.
    const QRect area = m_pane->viewport()->rect();
    const int top = m_pane->cursorForPosition(area.topLeft()).block().position();
    const QTextBlock last = m_pane->cursorForPosition(area.bottomRight()).block();
    const int bottom = last.position() + last.length();
    QTextCursor c(m_pane->document());
    for (const int start : matches) {
        if (start + length < top || start > bottom)
            continue;
        c.setPosition(start);
        const QRect first = m_pane->cursorRect(c);
        c.setPosition(start + length);
        const QRect end = m_pane->cursorRect(c);
        const bool inSight = (first.bottom() >= area.top() && first.top() <= area.bottom())
                             || (end.bottom() >= area.top() && end.top() <= area.bottom());
        if (inSight && !marked.contains(start))
            return u"the match at %1 is in sight and not marked"_s.arg(start);
    }
    return {};
}

void TestFindMarks::marksFollowTheView_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("count");
    // Enter pressed so many times before the scroll; -1 for Shift+Enter once.
    QTest::addColumn<int>("steps");
    QTest::addColumn<Scroll>("scroll");

    QTest::newRow("typed, at the top") << u"ел"_s << 1080 << 0 << Scroll::None;
    QTest::newRow("line by line to the end") << u"ел"_s << 1080 << 0 << Scroll::LinesDown;
    QTest::newRow("the wheel to the end") << u"ел"_s << 1080 << 0 << Scroll::WheelDown;
    QTest::newRow("from the last, page by page to the top") << u"ел"_s << 1080 << -1 << Scroll::PagesUp;
    QTest::newRow("current in the middle, the view at the end") << u"ел"_s << 1080 << 500 << Scroll::End;
    QTest::newRow("current in the middle, the view at the top") << u"ел"_s << 1080 << 500 << Scroll::Top;
    QTest::newRow("in wrapped lines only, line by line") << u"абзац"_s << 480 << 3 << Scroll::LinesDown;
    QTest::newRow("wrapped anew, more lines in sight") << u"ел"_s << 1080 << 3 << Scroll::Wider;
    QTest::newRow("a few, line by line") << u"ель."_s << 300 << 0 << Scroll::LinesDown;
    QTest::newRow("not found") << u"ёжик"_s << 0 << 0 << Scroll::End;
}

void TestFindMarks::marksFollowTheView()
{
    QFETCH(QString, needle);
    QFETCH(int, count);
    QFETCH(int, steps);
    QFETCH(Scroll, scroll);

    m_bar->open();
    testinput::typeText(m_bar, needle);
    if (steps < 0)
        QTest::keyClick(m_bar, Qt::Key_Return, Qt::ShiftModifier);
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(m_bar, Qt::Key_Return);

    // Every match counts, marked or not.
    QCOMPARE(m_bar->matches().size(), count);
    if (count == 0) {
        QCOMPARE(m_bar->status(), u"Не найдено"_s);
        QVERIFY(m_pane->extraSelections().isEmpty());
        return;
    }
    const int current = steps < 0 ? count - 1 : steps;
    QCOMPARE(m_bar->currentMatch(), current);
    QVERIFY(m_bar->status().endsWith(u"%1 из %2"_s.arg(current + 1).arg(count)));
    // The caret is at the current match, in sight.
    QCOMPARE(m_pane->textCursor().position(), m_bar->matches().at(current));
    QVERIFY(m_pane->viewport()->rect().contains(m_pane->cursorRect().center()));
    QCOMPARE(fault(), QString());
    // Not every one of a thousand matches is marked: that is what made each
    // key cost a repaint area per match.
    if (count > 1000)
        QVERIFY(m_pane->extraSelections().size() < count / 4);

    QScrollBar* bar = m_pane->verticalScrollBar();
    QVERIFY(bar->maximum() > 10 * bar->pageStep());
    const auto everyStep = [&](auto step, auto done) {
        for (int guard = 0; !done() && guard < 10000; ++guard) {
            step();
            const QString wrong = fault();
            if (!wrong.isEmpty())
                return u"at %1: %2"_s.arg(bar->value()).arg(wrong);
        }
        return done() ? QString() : u"stopped at %1"_s.arg(bar->value());
    };
    const auto atEnd = [bar] { return bar->value() == bar->maximum(); };
    switch (scroll) {
    case Scroll::None:
        break;
    case Scroll::Top:
        bar->setValue(0);
        break;
    case Scroll::End:
        bar->setValue(bar->maximum());
        break;
    case Scroll::LinesDown:
        bar->setValue(0);
        QCOMPARE(everyStep([bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, atEnd), QString());
        break;
    case Scroll::PagesUp:
        QCOMPARE(everyStep([bar] { bar->triggerAction(QAbstractSlider::SliderPageStepSub); },
                           [bar] { return bar->value() == 0; }),
                 QString());
        break;
    case Scroll::WheelDown: {
        QWidget* area = m_pane->viewport();
        const QPointF at = QRectF(area->rect()).center();
        QCOMPARE(everyStep(
                     [area, at] {
                         QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                           Qt::NoModifier, Qt::NoScrollPhase, false);
                         QCoreApplication::sendEvent(area, &wheel);
                     },
                     atEnd),
                 QString());
        break;
    }
    case Scroll::Wider:
        // The lines wrap anew and hold more of the text; the scroll bar may
        // stay where it is.
        m_pane->resize(m_pane->width() + 400, m_pane->height());
        break;
    }
    QCOMPARE(fault(), QString());
    QCOMPARE(m_bar->currentMatch(), current);
    QCOMPARE(m_bar->matches().size(), count);

    // The next match is found from the current one, wherever the view was.
    QTest::keyClick(m_bar, Qt::Key_F3);
    QCOMPARE(m_bar->currentMatch(), (current + 1) % count);
    QVERIFY(m_pane->viewport()->rect().contains(m_pane->cursorRect().center()));
    QCOMPARE(fault(), QString());
}

void TestFindMarks::newTextUnderTheMarks_data()
{
    QTest::addColumn<bool>("atTheEnd");
    QTest::newRow("the view at the top") << false;
    QTest::newRow("the view at the end") << true;
}

// Another title chosen while the field is open: the old text goes, and with
// it the scroll position, while the marks still stand for the old matches.
// Nothing may be marked past the new text's end, and the search ends.
void TestFindMarks::newTextUnderTheMarks()
{
    QFETCH(bool, atTheEnd);
    m_bar->open();
    testinput::typeText(m_bar, u"ел"_s);
    if (atTheEnd)
        m_pane->verticalScrollBar()->setValue(m_pane->verticalScrollBar()->maximum());
    QVERIFY(!m_pane->extraSelections().isEmpty());
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    m_pane->setText(u"Нет в демо версии.\r\n"_s);
    QVERIFY(m_bar->isHidden());
    QVERIFY(m_bar->matches().isEmpty());
    QVERIFY(m_pane->extraSelections().isEmpty());
}

QTEST_MAIN(TestFindMarks)
#include "tst_findmarks.moc"
