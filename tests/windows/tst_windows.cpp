#include "keyspanel.h"
#include "modality.h"
#include "nextmodal.h"
#include "placement.h"
#include "single.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <memory>

#ifdef MORPHEON_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdint>
#endif

using namespace Qt::StringLiterals;

class TestWindows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singleWindowLifecycle();
    void closedModalWindowGivesTheKeysBack();
    void keysGoBackToTheWindowItWasOpenedOver_data();
    void keysGoBackToTheWindowItWasOpenedOver();
    void minimisedModalWindowStaysMinimised();
    void windowSystemIsToldTheOpener_data();
    void windowSystemIsToldTheOpener();
    void windowTooLargeForTheScreenKeepsItsTitleBarOnIt_data();
    void windowTooLargeForTheScreenKeepsItsTitleBarOnIt();
#ifdef MORPHEON_HAVE_XCB
    void xEventForABlockedWindowBringsBackTheMinimisedOne_data();
    void xEventForABlockedWindowBringsBackTheMinimisedOne();
#endif
};

namespace {

class Probe final : public QWidget
{
public:
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    static inline int alive = 0;
};

enum class Opening { OpenModal, WithParent, KeysPanel, WithoutParent };

// The modal window a row opens over base: a keys panel, or a dialog with
// base as its parent or with none.
std::unique_ptr<QDialog> modalWindow(Opening opening, QWidget* base)
{
    if (opening == Opening::KeysPanel)
        return std::make_unique<KeysPanel>(QList<KeyRow>{{u"F1"_s, u"эта справка"_s}}, base);
    return std::make_unique<QDialog>(opening == Opening::WithParent ? base : nullptr);
}

#ifdef MORPHEON_HAVE_XCB
enum class XEvent { ButtonPress, FocusIn, FocusInFollowingThePointer, FocusOut };

// An event as the X server sends it, for window, as the native filters are
// handed it: 32 bytes.
union XEventBytes
{
    xcb_generic_event_t generic;
    xcb_button_press_event_t press;
    xcb_focus_in_event_t focus;
    std::uint8_t bytes[32];
};

XEventBytes xEvent(XEvent kind, std::uint32_t window)
{
    XEventBytes e{};
    switch (kind) {
    case XEvent::ButtonPress:
        e.press.response_type = XCB_BUTTON_PRESS;
        e.press.detail = 1;
        e.press.event = window;
        break;
    case XEvent::FocusIn:
    case XEvent::FocusInFollowingThePointer:
    case XEvent::FocusOut:
        e.focus.response_type = kind == XEvent::FocusOut ? XCB_FOCUS_OUT : XCB_FOCUS_IN;
        e.focus.detail = kind == XEvent::FocusInFollowingThePointer ? XCB_NOTIFY_DETAIL_POINTER
                                                                    : XCB_NOTIFY_DETAIL_NONLINEAR;
        e.focus.mode = XCB_NOTIFY_MODE_NORMAL;
        e.focus.event = window;
        break;
    }
    return e;
}
#endif

} // namespace

Q_DECLARE_METATYPE(Opening)
#ifdef MORPHEON_HAVE_XCB
Q_DECLARE_METATYPE(XEvent)
#endif

void TestWindows::singleWindowLifecycle()
{
    QVERIFY(!Single<Probe>::exists());
    Probe* first = Single<Probe>::get();
    QCOMPARE(Single<Probe>::get(), first);
    QCOMPARE(Probe::alive, 1);
    QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));

    first->show();
    first->close();
    QTRY_COMPARE(Probe::alive, 0);
    QVERIFY(!Single<Probe>::exists());

    Probe* second = Single<Probe>::get();
    QVERIFY(second);
    QCOMPARE(Probe::alive, 1);
    delete second;
}

// A window, a modal window over it and one more over that, closed one by
// one: each time the window underneath has the keys again, although nothing
// on this platform hands them on.
void TestWindows::closedModalWindowGivesTheKeysBack()
{
    Modality::install();
    QWidget base;
    base.show();
    QVERIFY(QTest::qWaitForWindowActive(&base));

    QDialog outer;
    QDialog inner;
    bool outerActive = false;
    bool innerActive = false;
    QWidget* afterInner = nullptr;
    const NextModal next([&](QWidget* modal) {
        outerActive = modal == &outer && QTest::qWaitForWindowActive(&outer);
        const NextModal over([&](QWidget* window) {
            innerActive = window == &inner && QTest::qWaitForWindowActive(&inner);
        });
        inner.exec();
        if (QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 2000))
            afterInner = QApplication::activeWindow();
    });
    outer.exec();
    QVERIFY(outerActive);
    QVERIFY(innerActive);
    QCOMPARE(afterInner, &outer);
    QTRY_COMPARE(QApplication::activeWindow(), &base);
}

void TestWindows::keysGoBackToTheWindowItWasOpenedOver_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<bool>("otherActive");
    QTest::addColumn<bool>("closedAtOnce");
    QTest::newRow("openModal, another window active") << Opening::OpenModal << true << false;
    QTest::newRow("openModal, closed before it had the keys") << Opening::OpenModal << false << true;
    QTest::newRow("parent, another window active") << Opening::WithParent << true << false;
    QTest::newRow("keys panel, closed before it had the keys") << Opening::KeysPanel << false << true;
}

// Wherever the keys were when the modal window opened, and whether or not it
// ever had them, its window has them again once it closes, with the focus
// where it was.
void TestWindows::keysGoBackToTheWindowItWasOpenedOver()
{
    QFETCH(Opening, opening);
    QFETCH(bool, otherActive);
    QFETCH(bool, closedAtOnce);
    Modality::install();
    QWidget base;
    base.setGeometry(40, 40, 300, 200);
    new QLineEdit(&base);
    auto* focused = new QLineEdit(&base);
    focused->move(0, 40);
    base.show();
    focused->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&base));
    QWidget other;
    if (otherActive) {
        other.setGeometry(500, 40, 200, 150);
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }

    const std::unique_ptr<QDialog> modal = modalWindow(opening, &base);
    bool hadTheKeys = closedAtOnce;
    const NextModal next([&](QWidget* shown) {
        if (!closedAtOnce)
            hadTheKeys = QTest::qWaitForWindowActive(shown);
    });
    if (opening == Opening::OpenModal)
        placement::openModal(modal.get(), &base);
    else
        modal->exec();
    QVERIFY(hadTheKeys);
    QTRY_COMPARE(QApplication::activeWindow(), &base);
    QCOMPARE(QApplication::focusWidget(), focused);
}

// Minimising is not closing: the window it blocks stays blocked, and nothing
// brings the minimised window back unasked. Closed from there, it hands the
// keys back as ever.
void TestWindows::minimisedModalWindowStaysMinimised()
{
    Modality::install();
    QWidget base;
    base.show();
    QVERIFY(QTest::qWaitForWindowActive(&base));

    QDialog modal;
    bool active = false;
    bool undone = true;
    const NextModal next([&](QWidget* shown) {
        active = QTest::qWaitForWindowActive(shown);
        shown->showMinimized();
        undone = QTest::qWaitFor(
            [&] { return !shown->isMinimized() || QApplication::activeWindow() == &base; }, 300);
    });
    placement::openModal(&modal, &base);
    QVERIFY(active);
    QVERIFY(!undone);
    QTRY_COMPARE(QApplication::activeWindow(), &base);
}

void TestWindows::windowSystemIsToldTheOpener_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<bool>("otherActive");
    QTest::newRow("openModal") << Opening::OpenModal << false;
    QTest::newRow("openModal, another window active") << Opening::OpenModal << true;
    QTest::newRow("no parent, opened from the active window") << Opening::WithoutParent << false;
    QTest::newRow("parent, another window active") << Opening::WithParent << true;
    QTest::newRow("keys panel") << Opening::KeysPanel << false;
}

// As the platform maps a modal window, it finds the window it is opened over
// as its transient parent, whichever window is active; once the window is on
// screen, its own state is as it was.
void TestWindows::windowSystemIsToldTheOpener()
{
    QFETCH(Opening, opening);
    QFETCH(bool, otherActive);
    Modality::install();
    QWidget base;
    base.setGeometry(40, 40, 300, 200);
    base.show();
    QVERIFY(QTest::qWaitForWindowActive(&base));
    QWidget other;
    if (otherActive) {
        other.setGeometry(500, 40, 200, 150);
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }

    const std::unique_ptr<QDialog> modal = modalWindow(opening, &base);
    modal->winId();
    QWindow* handle = modal->windowHandle();
    QVERIFY(handle);
    QWindow* const ownParent = handle->transientParent();

    // The window's show is the last Qt sends before the platform maps it.
    class MapWatch final : public QObject
    {
    public:
        QWindow* parentWhenMapped = nullptr;
        int shows = 0;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show) {
                parentWhenMapped = static_cast<QWindow*>(watched)->transientParent();
                ++shows;
            }
            return false;
        }
    } watch;
    handle->installEventFilter(&watch);
    QWindow* parentOnScreen = handle;
    const NextModal next([&](QWidget* shown) { parentOnScreen = shown->windowHandle()->transientParent(); });
    if (opening == Opening::OpenModal)
        placement::openModal(modal.get(), &base);
    else
        modal->exec();
    QCOMPARE(watch.shows, 1);
    QCOMPARE(watch.parentWhenMapped, base.windowHandle());
    QCOMPARE(parentOnScreen, ownParent);
}

#ifdef MORPHEON_HAVE_XCB
void TestWindows::xEventForABlockedWindowBringsBackTheMinimisedOne_data()
{
    QTest::addColumn<XEvent>("event");
    QTest::addColumn<bool>("blockedWindow");
    QTest::addColumn<bool>("back");
    QTest::newRow("press on the blocked window") << XEvent::ButtonPress << true << true;
    QTest::newRow("keys given to the blocked window") << XEvent::FocusIn << true << true;
    QTest::newRow("focus following the pointer in") << XEvent::FocusInFollowingThePointer << true << false;
    QTest::newRow("keys taken from the blocked window") << XEvent::FocusOut << true << false;
    QTest::newRow("keys given to a window not blocked") << XEvent::FocusIn << false << false;
}

// The window manager may hand the keys to the window a minimised modal one
// blocks, or the student press on it, and Qt passes neither on: the X
// server's own event brings the modal window back, restored and active. What
// asks for nothing leaves it minimised.
void TestWindows::xEventForABlockedWindowBringsBackTheMinimisedOne()
{
    QFETCH(XEvent, event);
    QFETCH(bool, blockedWindow);
    QFETCH(bool, back);
    Modality::install();
    QWidget base;
    base.show();
    QVERIFY(QTest::qWaitForWindowActive(&base));
    // A window of its own, its own modal window over it: the first one's is
    // not blocked by it.
    QWidget other;
    other.setGeometry(500, 40, 200, 150);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    QDialog modal(&base);
    modal.setWindowModality(Qt::WindowModal);
    bool minimised = false;
    bool cameBack = false;
    const NextModal next([&](QWidget* shown) {
        if (!QTest::qWaitForWindowActive(shown))
            return;
        shown->showMinimized();
        minimised = shown->isMinimized();
        const QWidget* to = blockedWindow ? &base : &other;
        XEventBytes e = xEvent(event, static_cast<std::uint32_t>(to->windowHandle()->winId()));
        qintptr result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &e.generic, &result);
        cameBack = QTest::qWaitFor([&] { return !shown->isMinimized() && shown->isActiveWindow(); }, back ? 2000 : 300);
    });
    modal.exec();
    QVERIFY(minimised);
    QCOMPARE(cameBack, back);
}
#endif

void TestWindows::windowTooLargeForTheScreenKeepsItsTitleBarOnIt_data()
{
    QTest::addColumn<bool>("onOwner");
    // How far the window reaches beyond the screen's available area each
    // way; a negative or zero one fits.
    QTest::addColumn<int>("widthOver");
    QTest::addColumn<int>("heightOver");
    for (bool onOwner : {false, true}) {
        const QByteArray opening = onOwner ? "on its owner, " : "on the screen, ";
        QTest::newRow(opening + "fits") << onOwner << -300 << -200;
        QTest::newRow(opening + "exactly as large") << onOwner << 0 << 0;
        QTest::newRow(opening + "too wide") << onOwner << 120 << -200;
        QTest::newRow(opening + "too tall") << onOwner << -300 << 1;
        QTest::newRow(opening + "too large both ways") << onOwner << 500 << 400;
    }
}

// A window that fits is centred; one that does not starts at the available
// area's left or top edge, the way it does not fit, and stays centred the
// other way.
void TestWindows::windowTooLargeForTheScreenKeepsItsTitleBarOnIt()
{
    QFETCH(bool, onOwner);
    QFETCH(int, widthOver);
    QFETCH(int, heightOver);
    QWidget owner;
    owner.setGeometry(150, 120, 200, 100);
    const QRect area = owner.screen()->availableGeometry();
    QVERIFY(area.isValid());

    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(area.width() + widthOver, area.height() + heightOver);
    if (onOwner)
        placement::centreOnOwner(&window, &owner);
    else
        placement::centreOnScreen(&window);

    const QRect placed = window.geometry();
    const QPoint centre = onOwner ? owner.frameGeometry().center() : area.center();
    QCOMPARE(placed.size(), QSize(area.width() + widthOver, area.height() + heightOver));
    if (widthOver > 0)
        QCOMPARE(placed.left(), area.left());
    else
        QVERIFY2(qAbs(placed.center().x() - centre.x()) <= 1, qPrintable(QString::number(placed.center().x())));
    if (heightOver > 0)
        QCOMPARE(placed.top(), area.top());
    else
        QVERIFY2(qAbs(placed.center().y() - centre.y()) <= 1, qPrintable(QString::number(placed.center().y())));
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
