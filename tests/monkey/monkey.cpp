/*
 * Drives the whole program with random input from one seeded generator, until the event budget is
 * spent or a rule breaks. run() starts the program and its event loop; a zero-interval single-shot
 * timer then calls step(), which checks the state, picks the window that would take input and has
 * act() send it one event. Once the budget is spent, act() ticks the timed windows and closes the
 * others, so the program has to end by itself. An application-wide event filter numbers windows as
 * they are shown and fits them with test doubles. Problems go to fail(), which ends the run.
 */
#include "monkey.h"

#include "aboutwindow.h"
#include "closingscreen.h"
#include "contentstore.h"
#include "imageelement.h"
#include "lectureswindow.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "settings.h"
#include "splashwindow.h"
#include "startup.h"
#include "testswindow.h"
#include "titlelist.h"
#include "viewerwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeySequence>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A message handler is a plain function without an object, so it finds its Monkey here. One
// pointer means one Monkey at a time.
Monkey* current = nullptr;

// Messages Qt itself gives under the offscreen platform, each with its reason.
// Nothing of the program's own belongs here.
struct Allowed
{
    const char* start;
    const char* reason;
};
constexpr Allowed AllowedMessages[] = {
    {"This plugin does not support", "the offscreen platform has no window manager to ask for window properties"},
};

bool allowed(const QString& message)
{
    for (const Allowed& a : AllowedMessages)
        if (message.startsWith(QLatin1StringView(a.start)))
            return true;
    return false;
}

// The event kinds with their weights out of 100.
enum class Kind { LeftClick, RightClick, MiddleClick, DoubleClick, Drag, Wheel, Key, Word, Close };
// The weights must add up to 100, the range of the roll in sendRandomEvent(). A roll of 25 passes
// the 23 of LeftClick, leaves 2 and lands on RightClick. If the sum fell short, the rolls left
// over would count as Close.
constexpr struct
{
    Kind kind;
    int weight;
} Kinds[] = {
    {Kind::LeftClick, 23}, {Kind::RightClick, 8}, {Kind::MiddleClick, 3}, {Kind::DoubleClick, 8}, {Kind::Drag, 8},
    {Kind::Wheel, 8},      {Kind::Key, 33},       {Kind::Word, 6},        {Kind::Close, 3},
};

struct KeyPress
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text;
};
const KeyPress Keys[] = {
    {Qt::Key_Tab, Qt::NoModifier, u"\t"},
    {Qt::Key_Backtab, Qt::ShiftModifier, u""},
    {Qt::Key_Return, Qt::NoModifier, u"\r"},
    {Qt::Key_Enter, Qt::KeypadModifier, u"\r"},
    {Qt::Key_Escape, Qt::NoModifier, u"\x1b"},
    {Qt::Key_Space, Qt::NoModifier, u" "},
    {Qt::Key_Left, Qt::NoModifier, u""},
    {Qt::Key_Right, Qt::NoModifier, u""},
    {Qt::Key_Up, Qt::NoModifier, u""},
    {Qt::Key_Down, Qt::NoModifier, u""},
    {Qt::Key_Home, Qt::NoModifier, u""},
    {Qt::Key_End, Qt::NoModifier, u""},
    {Qt::Key_PageUp, Qt::NoModifier, u""},
    {Qt::Key_PageDown, Qt::NoModifier, u""},
    {Qt::Key_Backspace, Qt::NoModifier, u"\b"},
    {Qt::Key_Delete, Qt::NoModifier, u"\x7f"},
    {Qt::Key_A, Qt::ControlModifier, u"\x01"},
    {Qt::Key_C, Qt::ControlModifier, u"\x03"},
    {Qt::Key_V, Qt::ControlModifier, u"\x16"},
    {Qt::Key_F, Qt::ControlModifier, u"\x06"},
    {Qt::Key_F3, Qt::NoModifier, u""},
    {Qt::Key_F3, Qt::ShiftModifier, u""},
};

const QString Latin = u"abcdefghijklmnopqrstuvwxyz"_s;
const QString Cyrillic = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_s;

// Several steps in a row with no window on screen while the program still
// runs mean that it never ends: no step can bring a window back.
constexpr int WindowlessLimit = 20;
// Closing every window takes a few steps a window, and the closing screen ten.
constexpr qint64 FinishingLimit = 500;

QString describe(const QWidget* w)
{
    if (!w)
        return u"none"_s;
    return u"%1 \"%2\""_s.arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// Reads the number eventFilter() stamps on a window at each show. Zero stands for no widget or one
// not stamped yet, so a stamped window compares higher than either.
quint64 shownNumber(const QWidget* w)
{
    return w ? w->property("monkeyShown").toULongLong() : 0;
}

// The topmost window that runs an event loop of its own.
QWidget* loopWindow()
{
    // A popup comes first because it takes the input even while a modal window is open beneath it.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::activeModalWidget();
}

// With MORPHEON_MONKEY_TRACE set, every step is written out as it is taken.
const bool Tracing = qEnvironmentVariableIsSet("MORPHEON_MONKEY_TRACE");

void trace(qint64 step, const QString& what, const QWidget* window)
{
    if (Tracing)
        std::printf("monkey step %lld: %s on %s\n", static_cast<long long>(step), qPrintable(what),
                    qPrintable(describe(window)));
}

// QTest passes its delay on as the key event's repeat count, so a count of
// one needs a delay of one.
constexpr int OneKey = 1;

} // namespace

Monkey::Monkey(quint32 seed, qint64 events, const QString& folder)
    : m_random(seed)
    , m_seed(seed)
    , m_events(events)
{
    m_print.folder = folder;
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &Monkey::step);

    QFile tickets(TestsWindow::ticketsResource());
    if (tickets.open(QIODevice::ReadOnly))
        m_tickets = RichTextDocument(tickets.readAll()).text();

    current = this;
    m_previousHandler = qInstallMessageHandler(&Monkey::handleMessage);
    qApp->installEventFilter(this);
}

Monkey::~Monkey()
{
    qApp->removeEventFilter(this);
    qInstallMessageHandler(m_previousHandler);
    current = nullptr;
}

quint32 Monkey::seed() const
{
    return m_seed;
}

qint64 Monkey::sent() const
{
    return m_sent;
}

int Monkey::starts() const
{
    return m_starts;
}

QString Monkey::failure() const
{
    return m_failure;
}

// Debug and info messages go straight to the earlier handler. A warning or worse is dropped if
// allowed; otherwise it fails the run and is then passed on as well.
void Monkey::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!current)
        return;
    const bool serious = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    // The allowed ones would only crowd the output of a long run.
    if (serious && allowed(message))
        return;
    if (serious)
        current->fail(u"Qt reported: "_s + message);
    if (current->m_previousHandler)
        current->m_previousHandler(type, context, message);
}

void Monkey::run()
{
    std::printf("monkey: seed %u, %lld events (MORPHEON_MONKEY_SEED=%u MORPHEON_MONKEY_EVENTS=%lld replay this run)\n",
                m_seed, static_cast<long long>(m_events), m_seed, static_cast<long long>(m_events));
    std::fflush(stdout);
    // What an earlier run in this process left must not steer this one, or a
    // seed would not replay on its own.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->clear();
    // Random closing can end the program early, so it is started again until the budget is spent.
    // The test on m_starts gives a first start even when the budget is zero.
    while (m_failure.isEmpty() && (m_starts == 0 || m_sent < m_events)) {
        ++m_starts;
        // Each start of the program begins with no press on a picture.
        ViewerWindow::imPress() = PressPoint();
        m_finishingSteps = 0;
        m_windowless = 0;
        showSplash();
        m_timer.start();
        QApplication::exec();
        m_timer.stop();
        // Windows closed last may only be marked for deletion, and with the event loop gone they
        // have to be deleted by hand before the look at what is left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Guarded pointers, because deleting one window also deletes the windows it is parent of,
        // which may come later in the list.
        QList<QPointer<QWidget>> left;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                left.append(w);
        if (!left.isEmpty() && m_failure.isEmpty())
            fail(u"the program ended with %1 still on screen"_s.arg(describe(left.first())));
        // After a failure the windows of the broken run go, so that the next
        // test starts from nothing.
        for (const QPointer<QWidget>& w : std::as_const(left))
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // No further step will look at what the last one did, so the final state is checked here.
        check();
    }
    std::printf("monkey: %lld events, seed %u\n", static_cast<long long>(m_sent), m_seed);
    std::fflush(stdout);
}

bool Monkey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow())
        return false;
    // Each show takes a new, higher number, also when the same window comes back. step() and
    // target() rely on this order.
    w->setProperty("monkeyShown", ++m_shown);

    // The seams are in before the window takes its first input.
    if (auto* lectures = qobject_cast<LecturesWindow*>(w)) {
        if (!dynamic_cast<MonkeyPrinterDialog*>(lectures->cmd1()))
            lectures->setPrinterDialog(std::make_unique<MonkeyPrinterDialog>(lectures, m_print));
    } else if (auto* tests = qobject_cast<TestsWindow*>(w)) {
        if (!dynamic_cast<MonkeyPrinterDialog*>(tests->cmd1()))
            tests->setPrinterDialog(std::make_unique<MonkeyPrinterDialog>(tests, m_print));
    } else if (auto* about = qobject_cast<AboutWindow*>(w)) {
        about->setUrlOpener(&m_opener);
    } else if (auto* splash = qobject_cast<SplashWindow*>(w)) {
        // With its own timer stopped the splash moves on when act() ticks it, so the pace of the
        // machine does not decide the course of a run.
        splash->timer()->stop();
    } else if (auto* closing = qobject_cast<ClosingScreen*>(w)) {
        closing->Timer1->stop();
    }
    return false;
}

// Takes one step, or puts it off. The timer is single-shot, so a path that should go on has to
// start it again; a path that returns after a failure leaves it stopped.
void Monkey::step()
{
    if (!m_failure.isEmpty())
        return;
    if (!m_sends.empty()) {
        // Fired inside a send. Only inside the event loop of a window that
        // send opened may the next step run; anywhere else it would cut into
        // the send, between a press and its release.
        QWidget* loop = loopWindow();
        // m_sends holds, for each send still under way, the value of m_shown when it began. If
        // that was 3, a modal window numbered 4 was opened during the send and may be driven now;
        // one numbered 3 or less was there before, so the step waits and tries again.
        if (!loop || shownNumber(loop) <= m_sends.back()) {
            m_timer.start();
            return;
        }
        // The press that opened the window is still held in QTest's books.
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
    }

    // The event loop runs timers before the window system's events, so a
    // window shown by the last step may not be active yet: a student is never
    // that quick.
    QCoreApplication::processEvents();
    if (!m_failure.isEmpty())
        return;
    // Runs before m_step is raised, so a broken state is reported under the number of the step
    // that led to it.
    check();
    if (!m_failure.isEmpty())
        return;

    QWidget* window = target();
    if (!window) {
        if (++m_windowless > WindowlessLimit)
            fail(u"no window is left on screen, yet the program keeps running"_s);
        else
            m_timer.start();
        return;
    }
    m_windowless = 0;
    if (m_sent >= m_events && ++m_finishingSteps > FinishingLimit) {
        fail(u"the program does not end when every window is closed"_s);
        return;
    }

    ++m_step;
    // Before the send: a window it opens runs its own event loop, in which
    // the next step has to run.
    m_timer.start();
    // The mark has to be taken before the send, so that a window opened by it gets a higher
    // number. Nested steps push and pop their own marks inside act(), which leaves this one on top
    // again at the end. The window may be deleted by then and is not touched afterwards.
    m_sends.push_back(m_shown);
    act(window);
    m_sends.pop_back();
}

QWidget* Monkey::target() const
{
    if (QWidget* loop = loopWindow())
        return loop;
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    // Otherwise the window shown last.
    QWidget* latest = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && shownNumber(w) > shownNumber(latest))
            latest = w;
    return latest;
}

void Monkey::act(QWidget* window)
{
    const bool finishing = m_sent >= m_events;
    // The two timed windows: the monkey is their clock.
    if (auto* splash = qobject_cast<SplashWindow*>(window)) {
        // While events remain, the splash is ticked in about 60 of 100 steps and gets random input
        // in the rest. When finishing, the || skips the draw and the step is a tick.
        if (finishing || chance(60)) {
            trace(m_step, u"tick"_s, window);
            splash->tick();
            return;
        }
    } else if (auto* closing = qobject_cast<ClosingScreen*>(window)) {
        if (finishing || chance(50)) {
            trace(m_step, u"tick"_s, window);
            closing->tick();
            return;
        }
    }
    if (finishing) {
        trace(m_step, u"close request"_s, window);
        closeRequest(window);
    } else
        sendRandomEvent(window);
}

void Monkey::sendRandomEvent(QWidget* window)
{
    // The pointer is guarded because a click or key can delete the window in the middle of an
    // event. Without a window handle nothing is sent and the event is not counted.
    QPointer<QWindow> handle = window->windowHandle();
    if (!handle)
        return;
    int roll = below(100);
    Kind kind = Kind::Close;
    for (const auto& k : Kinds) {
        if (roll < k.weight) {
            kind = k.kind;
            break;
        }
        roll -= k.weight;
    }
    // Drawn for each kind although only the clicks use it. A draw added, dropped or moved shifts
    // the later ones and changes what a seed replays.
    const Qt::KeyboardModifiers modifiers = chance(10) ? (chance(50) ? Qt::ControlModifier : Qt::ShiftModifier)
                                                       : Qt::NoModifier;
    // Counted before the send, since a send that opens a modal window runs further steps inside
    // it, and these compare the count with the budget.
    ++m_sent;
    const auto click = [&](const QString& name, Qt::MouseButton button, bool twice) {
        const QPoint at = pickPoint(window);
        trace(m_step, u"%1 at %2,%3 (%4)"_s.arg(name).arg(at.x()).arg(at.y()).arg(modifiers.toInt()), window);
        if (twice)
            QTest::mouseDClick(handle, button, modifiers, at);
        else
            QTest::mouseClick(handle, button, modifiers, at);
    };
    switch (kind) {
    case Kind::LeftClick:
        click(u"left click"_s, Qt::LeftButton, false);
        break;
    case Kind::RightClick:
        click(u"right click"_s, Qt::RightButton, false);
        break;
    case Kind::MiddleClick:
        click(u"middle click"_s, Qt::MiddleButton, false);
        break;
    case Kind::DoubleClick:
        click(u"double click"_s, Qt::LeftButton, true);
        break;
    case Kind::Drag: {
        QPoint at = pickPoint(window);
        trace(m_step, u"drag from %1,%2"_s.arg(at.x()).arg(at.y()), window);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
        const int moves = 1 + below(3);
        // A move may hide or delete the window, so both are tested again before the next one.
        for (int i = 0; i < moves && handle && handle->isVisible(); ++i) {
            // Half the moves are short, up to 40 pixels either way; the others jump anywhere in
            // the window. The result is then held inside: x = 830 in a window 800 wide becomes
            // 799.
            at = chance(50) ? at + QPoint(below(81) - 40, below(81) - 40) : anywhere(window);
            at.setX(qBound(0, at.x(), handle->width() - 1));
            at.setY(qBound(0, at.y(), handle->height() - 1));
            QTest::mouseMove(handle, at);
        }
        // With the window gone the release has no receiver, so the button is cleared in QTest's
        // own record; otherwise it would count as held during later events.
        if (handle && handle->isVisible())
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
        else
            QTestPrivate::qtestMouseButtons = Qt::NoButton;
        break;
    }
    case Kind::Wheel:
        sendWheel(window, pickPoint(window));
        break;
    case Kind::Key:
        sendKey(handle);
        break;
    case Kind::Word:
        sendWord(handle);
        break;
    case Kind::Close:
        trace(m_step, u"close request"_s, window);
        closeRequest(window);
        break;
    }
}

void Monkey::sendKey(QWindow* window)
{
    if (chance(35)) {
        // A letter, now and then a capital.
        const QString& alphabet = chance(50) ? Latin : Cyrillic;
        const QChar letter = alphabet.at(below(static_cast<int>(alphabet.size())));
        const bool capital = chance(20);
        const QString text = capital ? QString(letter.toUpper()) : QString(letter);
        trace(m_step, u"key "_s + text, QApplication::activeWindow());
        // Qt numbers Latin letter keys by their upper-case code, so both a and A go out as Key_A;
        // the text and the Shift modifier carry the difference.
        QTest::sendKeyEvent(QTest::Click, window, static_cast<Qt::Key>(letter.toUpper().unicode()), text,
                            capital ? Qt::ShiftModifier : Qt::NoModifier, OneKey);
        return;
    }
    const KeyPress& k = Keys[below(static_cast<int>(std::size(Keys)))];
    trace(m_step, QKeySequence(k.key | k.modifiers).toString(), QApplication::activeWindow());
    QTest::sendKeyEvent(QTest::Click, window, k.key, QString::fromUtf16(k.text), k.modifiers, OneKey);
}

void Monkey::sendWord(QWindow* window)
{
    const QString& alphabet = chance(50) ? Latin : Cyrillic;
    // Two to seven letters, which together count as one event in the budget. A letter may close
    // the window, so the handle is tested before each one.
    const int length = 2 + below(6);
    trace(m_step, u"a word of %1 letters"_s.arg(length), QApplication::activeWindow());
    QPointer<QWindow> handle = window;
    for (int i = 0; i < length && handle && handle->isVisible(); ++i) {
        const QChar letter = alphabet.at(below(static_cast<int>(alphabet.size())));
        QTest::sendKeyEvent(QTest::Click, handle, static_cast<Qt::Key>(letter.toUpper().unicode()), QString(letter),
                            Qt::NoModifier, OneKey);
    }
}

// QTest has no wheel, so the event goes to the widget under the point, as the
// application would route it, and travels up from there if not taken.
void Monkey::sendWheel(QWidget* window, QPoint at)
{
    QWidget* under = window->childAt(at);
    QWidget* receiver = under ? under : window;
    const QPointF local = receiver->mapFrom(window, QPointF(at));
    // Qt measures wheel turns in eighths of a degree; 120 is the 15 degrees of one usual notch.
    const int notch = chance(50) ? 120 : -120;
    const QPoint angle = chance(15) ? QPoint(notch, 0) : QPoint(0, notch);
    const Qt::KeyboardModifiers modifiers = chance(20) ? Qt::ControlModifier : Qt::NoModifier;
    trace(m_step, u"wheel %1,%2 at %3,%4"_s.arg(angle.x()).arg(angle.y()).arg(at.x()).arg(at.y()), window);
    QWheelEvent wheel(local, receiver->mapToGlobal(local), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(receiver, &wheel);
}

// What Alt+F4 or the close box asks of a window, through the window system.
void Monkey::closeRequest(QWidget* window)
{
    if (QWindow* handle = window->windowHandle())
        handle->close();
}

QPoint Monkey::pickPoint(const QWidget* window)
{
    QList<QWidget*> candidates;
    // findChildren() also returns dialogs that have this window as parent; comparing window()
    // leaves them and their contents out.
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->window() == window && child->isVisible() && child->isEnabled() && !child->rect().isEmpty())
            candidates.append(child);
    if (candidates.isEmpty() || chance(15))
        return anywhere(window);
    const QWidget* child = candidates.at(below(static_cast<int>(candidates.size())));
    // A child can reach beyond the window's edge, so the mapped point is brought back inside. It
    // may still fall on another widget lying above the chosen one.
    QPoint at = child->mapTo(window, QPoint(below(child->width()), below(child->height())));
    at.setX(qBound(0, at.x(), window->width() - 1));
    at.setY(qBound(0, at.y(), window->height() - 1));
    // QTest takes the null point for the window's centre.
    return at.isNull() ? QPoint(1, 1) : at;
}

QPoint Monkey::anywhere(const QWidget* window)
{
    const QPoint at(below(window->width()), below(window->height()));
    return at.isNull() ? QPoint(1, 1) : at;
}

// Gives 0 to bound - 1. A bound of 1 or less gives 0 without a draw, so a width of zero is
// accepted too.
int Monkey::below(int bound)
{
    return bound > 1 ? static_cast<int>(m_random.bounded(static_cast<quint32>(bound))) : 0;
}

bool Monkey::chance(int percent)
{
    return below(100) < percent;
}

// The first failure is kept, as later ones may only follow from it. Once m_failure is set, step()
// does nothing more and run() starts the program no further time.
void Monkey::fail(const QString& what)
{
    if (!m_failure.isEmpty())
        return;
    m_failure = u"seed %1, step %2: %3"_s.arg(m_seed).arg(m_step).arg(what);
    m_timer.stop();
    // Every event loop returns, the modal windows' too.
    QCoreApplication::exit(1);
}

void Monkey::check()
{
    checkWindows();
    // While the printer dialog is up the document holds the framed text.
    if (m_print.open)
        return;
    checkPrints();
    checkPanes();
}

void Monkey::checkWindows()
{
    QHash<QByteArray, int> kinds;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        const QByteArray kind = w->metaObject()->className();
        if (++kinds[kind] > 1)
            return fail(u"two windows of the kind %1 are open"_s.arg(QString::fromLatin1(kind)));
        if (w->inherits("QPrintDialog") || w->inherits("QFileDialog"))
            return fail(u"a real %1 came up"_s.arg(describe(w)));
        if (auto* viewer = qobject_cast<ViewerWindow*>(w)) {
            const ImageElement* e = viewer->imMain;
            const float values[] = {e->left(), e->top(), e->width(), e->height()};
            bool sound = true;
            for (float v : values)
                sound = sound && std::isfinite(v) && std::fabs(v) <= ImageElement::MaxExtent;
            sound = sound && e->width() >= ImageElement::MinExtent && e->height() >= ImageElement::MinExtent;
            if (!sound)
                return fail(u"the image element is at %1, %2, size %3 × %4 twips"_s.arg(e->left())
                                .arg(e->top())
                                .arg(e->width())
                                .arg(e->height()));
        }
    }
    QWidget* modal = QApplication::activeModalWidget();
    // A modal window blocks the others, so it should be the active one. An open popup takes over
    // the input for a while and lifts the rule.
    if (modal && !QApplication::activePopupWidget() && QApplication::activeWindow() != modal)
        fail(u"the modal %1 is open but %2 is active"_s.arg(describe(modal), describe(QApplication::activeWindow())));
}

void Monkey::checkPanes()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (auto* lectures = qobject_cast<LecturesWindow*>(w)) {
            const int i = lectures->List1->selectedIndex();
            // No selection gives an empty string, which is a value, so the pane must be empty. The
            // placeholder is expected only for a chosen title whose text is absent.
            const std::optional<QString> text = i < 0 ? QString() : ContentStore::lectures().text(i);
            if (lectures->RichTextBox1->text() != text.value_or(ContentStore::lectures().placeholder()))
                return fail(u"the lectures pane does not show the text of title %1"_s.arg(i));
        } else if (auto* tests = qobject_cast<TestsWindow*>(w)) {
            const int i = tests->List1->selectedIndex();
            const RichTextDocument* document = tests->rtb1(TestsWindow::storeIndex(i));
            // The same three cases as above, taken from the tests window's own document: no
            // choice, a document, or the placeholder when there is none.
            const QString expected = i < 0 ? QString() : document ? document->text() : ContentStore::lectures().placeholder();
            if (tests->RichTextBox1->text() != expected)
                return fail(u"the tests pane does not show the text of title %1"_s.arg(i));
        } else if (auto* viewer = qobject_cast<ViewerWindow*>(w)) {
            const QString shown = viewer->text1->text();
            const int micro = viewer->ListMicro->selectedIndex();
            const int macro = viewer->ListMacro->selectedIndex();
            // The description may come from either list, and both may have a selection, so
            // matching one is enough. An empty description passes whatever is chosen.
            if (!shown.isEmpty() && (micro < 0 || shown != ContentStore::micro().text(micro))
                && (macro < 0 || shown != ContentStore::macro().text(macro)))
                return fail(u"the description is that of no chosen specimen (micro %1, macro %2)"_s.arg(micro).arg(macro));
        }
    }
}

void Monkey::checkPrints()
{
    ContentStore& store = ContentStore::lectures();
    // The reference texts are taken once, at the first check that finds the store loaded. A title
    // without a document is kept as an empty string so that the indexes stay in step with the
    // store.
    if (m_lectures.isEmpty() && store.isLoaded()) {
        for (int i = 0; i < store.count(); ++i) {
            const RichTextDocument* document = store.document(i);
            m_lectures.append(document ? document->text() : QString());
        }
    }

    // Taking the list out and leaving an empty one means each print is judged once.
    const QList<PrintLog::Outcome> done = std::exchange(m_print.done, {});
    for (const PrintLog::Outcome& outcome : done) {
        const QFileInfo pdf(outcome.pdf);
        const bool printed = pdf.exists() && pdf.size() > 0;
        if (outcome.answer == PrintLog::Answer::Cancel && pdf.exists())
            return fail(u"a cancelled print wrote %1"_s.arg(pdf.fileName()));
        if (outcome.answer != PrintLog::Answer::Cancel && !printed)
            return fail(u"a print answered %1 wrote nothing"_s.arg(static_cast<int>(outcome.answer)));
        QFile::remove(outcome.pdf);
    }
    // The document holds framed text while the printer dialog is up, so after a print the texts
    // are compared with the references to see that the frame is gone again.
    if (!done.isEmpty()) {
        for (int i = 0; i < m_lectures.size(); ++i) {
            const RichTextDocument* document = store.document(i);
            if ((document ? document->text() : QString()) != m_lectures.at(i))
                return fail(u"printing changed lecture %1 in the store"_s.arg(i));
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tests = qobject_cast<TestsWindow*>(w))
                if (tests->rtb1(0) && tests->rtb1(0)->text() != m_tickets)
                    return fail(u"printing changed the tests window's document"_s);
    }

    // The about window may open this one address. The recorded ones are taken out for the
    // comparison, so none is judged twice.
    const QUrl site = AboutWindow::siteUrl(QString::fromUtf16(settings::WebAddress));
    for (const QUrl& url : std::exchange(m_opener.urls, {}))
        if (url != site)
            return fail(u"the about window opened %1"_s.arg(url.toString()));
}
