#include "contentstore.h"
#include "exact.h"
#include "graphicalbutton.h"
#include "imageelement.h"
#include "look.h"
#include "mouse.h"
#include "nextmodal.h"
#include "picturearea.h"
#include "single.h"
#include "twips.h"
#include "viewerwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct Geometry
{
    float left, top, width, height;
    bool stretch;
    bool operator==(const Geometry& o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height && stretch == o.stretch;
    }
};

char* toString(const Geometry& g)
{
    return qstrdup(qPrintable(u"(%1, %2, %3 x %4, stretch %5)"_s.arg(g.left, 0, 'g', 17)
                                  .arg(g.top, 0, 'g', 17)
                                  .arg(g.width, 0, 'g', 17)
                                  .arg(g.height, 0, 'g', 17)
                                  .arg(g.stretch)));
}

Geometry geometryOf(const ImageElement* e)
{
    return {e->left(), e->top(), e->width(), e->height(), e->stretch()};
}

// The 640 x 480 photograph as choosing it leaves it.
constexpr Geometry MicroNatural{-1792.5F, -1075.0F, 9600.0F, 7200.0F, false};

void wheel(QWidget* target, QPointF pos, int delta, Qt::MouseButtons buttons = {})
{
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), buttons, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

Q_DECLARE_METATYPE(Geometry)

// The viewer's inputs beyond its buttons and popup menu: the wheel, the keys
// of the picture area and the double click.
class TestViewerInput final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void wheelZoomsTowardPointer_data();
    void wheelZoomsTowardPointer();
    void wheelGathersPartialNotches();
    void wheelStopsAtTheBound();
    void holdEndsWhenItsReleaseGoesElsewhere_data();
    void holdEndsWhenItsReleaseGoesElsewhere();
    void keys_data();
    void keys();
    void keysNeedTheFocus();
    void fitShowsWholePhotograph_data();
    void fitShowsWholePhotograph();
    void doubleClickFitsAndBack();

private:
    void chooseMicro();

    QPointer<ViewerWindow> m_window;
};

void TestViewerInput::initTestCase()
{
    look::installFonts();
}

void TestViewerInput::init()
{
    m_window = Single<ViewerWindow>::get();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestViewerInput::cleanup()
{
    if (m_window)
        m_window->close();
    QTRY_VERIFY(!Single<ViewerWindow>::exists());
}

void TestViewerInput::chooseMicro()
{
    m_window->ListMicro->setCurrentRow(0);
    QCOMPARE(geometryOf(m_window->imMain), MicroNatural);
}

void TestViewerInput::wheelZoomsTowardPointer_data()
{
    // The pointer in pixels of the area, whole notches (+ in, - out), and the
    // element after them, from an independent double-then-float computation.
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<int>("notches");
    QTest::addColumn<Geometry>("expected");
    QTest::newRow("in at the middle of the picture")
        << QPointF(200.5, 168) << 1 << Geometry{-2272.5F, -1434.5F, 10560.0F, 7920.0F, true};
    QTest::newRow("in at the corner") << QPointF(0, 0) << 1 << Geometry{-1971.75F, -1182.5F, 10560.0F, 7920.0F, true};
    QTest::newRow("out at the far corner")
        << QPointF(401, 336) << -1 << Geometry{-1011.75F, -463.5F, 8640.0F, 6480.0F, true};
    QTest::newRow("in three times at pixel 37, 201")
        << QPointF(37, 201) << 3
        << Geometry{-2569.5224609375F, -2428.7900390625F, 12777.599609375F, 9583.2001953125F, true};
    QTest::newRow("out three times at 300, 300")
        << QPointF(300, 300) << -3
        << Geometry{-87.232421875F, 435.82516479492188F, 6998.39990234375F, 5248.7998046875F, true};
}

void TestViewerInput::wheelZoomsTowardPointer()
{
    QFETCH(QPointF, pointer);
    QFETCH(int, notches);
    QFETCH(Geometry, expected);
    chooseMicro();
    for (int i = 0; i < std::abs(notches); ++i)
        wheel(m_window->PictMain, pointer, notches > 0 ? 120 : -120);
    QCOMPARE(geometryOf(m_window->imMain), expected);
}

void TestViewerInput::wheelGathersPartialNotches()
{
    chooseMicro();
    PictureArea* area = m_window->PictMain;
    const QPointF corner(0, 0);
    // A fine wheel: three eighths of a notch do nothing until they add up.
    wheel(area, corner, 45);
    wheel(area, corner, 45);
    QCOMPARE(geometryOf(m_window->imMain), MicroNatural);
    wheel(area, corner, 45);
    COMPARE_EXACT(m_window->imMain->width(), 10560.0F);
    // 15 left over; turning back drops it, so 105 the other way is no notch.
    wheel(area, corner, -105);
    COMPARE_EXACT(m_window->imMain->width(), 10560.0F);
    wheel(area, corner, -15);
    COMPARE_EXACT(m_window->imMain->width(), 9504.0F);
    // Two notches in one event are two steps.
    wheel(area, corner, 240);
    COMPARE_EXACT(m_window->imMain->width(), 11499.8408203125F);
    // Not while a press holds the picture for a drag.
    const Geometry held = geometryOf(m_window->imMain);
    testmouse::press(area, QPointF(100, 100), Qt::LeftButton);
    wheel(area, QPointF(100, 100), 120, Qt::LeftButton);
    QCOMPARE(geometryOf(m_window->imMain), held);
}

void TestViewerInput::wheelStopsAtTheBound()
{
    chooseMicro();
    for (int i = 0; i < 700; ++i)
        wheel(m_window->PictMain, QPointF(200, 100), 120);
    const Geometry top = geometryOf(m_window->imMain);
    QVERIFY(top.width <= ImageElement::MaxExtent && top.width > ImageElement::MaxExtent / 1.1F);
    wheel(m_window->PictMain, QPointF(10, 300), 120);
    QCOMPARE(geometryOf(m_window->imMain), top);
    // The buttons are refused at the same place.
    m_window->zoomIn();
    QCOMPARE(geometryOf(m_window->imMain), top);
    wheel(m_window->PictMain, QPointF(10, 300), -120);
    QVERIFY(m_window->imMain->width() < top.width);
}

void TestViewerInput::holdEndsWhenItsReleaseGoesElsewhere_data()
{
    // What comes first once the release has gone elsewhere: each tells on
    // its own that no button is held.
    QTest::addColumn<bool>("moveFirst");
    QTest::newRow("the wheel") << false;
    QTest::newRow("a move beside the picture") << true;
}

void TestViewerInput::holdEndsWhenItsReleaseGoesElsewhere()
{
    QFETCH(bool, moveFirst);
    chooseMicro();
    PictureArea* area = m_window->PictMain;
    area->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(area->hasFocus());
    // Fitted, the picture leaves a black band above it.
    QTest::keyClick(area, Qt::Key_F);
    const Geometry fitted = geometryOf(m_window->imMain);
    const QPointF band(200, 2);
    QVERIFY(band.y() * TwipsPerPixel < fitted.top);

    // F1 while the left button holds the picture: the keys panel opens over
    // the viewer, and the release goes to it.
    testmouse::press(area, QPointF(100, 100), Qt::LeftButton);
    bool released = false;
    const NextModal keysPanel([&released](QWidget* panel) {
        QCOMPARE(panel->objectName(), u"keysPanel"_s);
        testmouse::send(panel, QEvent::MouseButtonRelease, QPointF(10, 10), Qt::LeftButton, {});
        released = true;
    });
    QTest::keyClick(area, Qt::Key_F1);
    QVERIFY(released);

    // No button is held any more: the wheel zooms again, and beside the
    // picture the area's own pointer shows.
    const auto moveBeside = [&] {
        testmouse::move(area, band, Qt::NoButton);
        QCOMPARE(area->cursor().shape(), Qt::ArrowCursor);
    };
    if (moveFirst) {
        moveBeside();
        QCOMPARE(geometryOf(m_window->imMain), fitted);
    }
    wheel(area, QPointF(100, 100), 120);
    QVERIFY(m_window->imMain->width() > fitted.width);
    if (!moveFirst)
        moveBeside();
}

void TestViewerInput::keys_data()
{
    // Keys typed into the focused picture area, from the micro photograph at
    // its natural size. Zoom keys keep the area's middle (3007.5, 2525) still,
    // which is the picture's middle here; arrows look a tenth of the area
    // (601.5 x 505 twips) further, Shift one pixel.
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<Geometry>("expected");
    const Geometry in{-2272.5F, -1435.0F, 10560.0F, 7920.0F, true};
    const Geometry out{-1312.5F, -715.0F, 8640.0F, 6480.0F, true};
    QTest::newRow("+") << QKeySequence(Qt::Key_Plus) << in;
    QTest::newRow("Shift+=") << QKeySequence(Qt::SHIFT | Qt::Key_Plus) << in;
    QTest::newRow("=") << QKeySequence(Qt::Key_Equal) << in;
    QTest::newRow("Ctrl++") << QKeySequence(Qt::CTRL | Qt::Key_Plus) << in;
    QTest::newRow("Ctrl+=") << QKeySequence(Qt::CTRL | Qt::Key_Equal) << in;
    QTest::newRow("-") << QKeySequence(Qt::Key_Minus) << out;
    QTest::newRow("Ctrl+-") << QKeySequence(Qt::CTRL | Qt::Key_Minus) << out;
    QTest::newRow("+ then -") << QKeySequence(Qt::Key_Plus, Qt::Key_Minus)
                              << Geometry{-1744.5F, -1039.0F, 9504.0F, 7128.0F, true};
    QTest::newRow("Left") << QKeySequence(Qt::Key_Left) << Geometry{-1191.0F, -1075.0F, 9600.0F, 7200.0F, false};
    QTest::newRow("Right") << QKeySequence(Qt::Key_Right) << Geometry{-2394.0F, -1075.0F, 9600.0F, 7200.0F, false};
    QTest::newRow("Up") << QKeySequence(Qt::Key_Up) << Geometry{-1792.5F, -570.0F, 9600.0F, 7200.0F, false};
    QTest::newRow("Down, Down") << QKeySequence(Qt::Key_Down, Qt::Key_Down)
                                << Geometry{-1792.5F, -2085.0F, 9600.0F, 7200.0F, false};
    QTest::newRow("Shift+Left, Shift+Up") << QKeySequence(Qt::SHIFT | Qt::Key_Left, Qt::SHIFT | Qt::Key_Up)
                                          << Geometry{-1777.5F, -1060.0F, 9600.0F, 7200.0F, false};
    // Home is the centre command: the size stays, zoomed or not.
    QTest::newRow("Right, +, Home") << QKeySequence(Qt::Key_Right, Qt::Key_Plus, Qt::Key_Home)
                                    << Geometry{-2272.5F, -1435.0F, 10560.0F, 7920.0F, true};
    // 1 is the natural size again, as choosing the photograph leaves it.
    QTest::newRow("+, Left, 1") << QKeySequence(Qt::Key_Plus, Qt::Key_Left, Qt::Key_1) << MicroNatural;
    const Geometry fitted{0.0F, 269.375F, 6015.0F, 4511.25F, true};
    QTest::newRow("F") << QKeySequence(Qt::Key_F) << fitted;
    QTest::newRow("Cyrillic А, the same key") << QKeySequence(0x0410) << fitted;
    QTest::newRow("F, 1") << QKeySequence(Qt::Key_F, Qt::Key_1) << MicroNatural;
    // Keys that mean nothing here change nothing.
    QTest::newRow("Ctrl+1, Alt+Left, Ctrl+F")
        << QKeySequence(Qt::CTRL | Qt::Key_1, Qt::ALT | Qt::Key_Left, Qt::CTRL | Qt::Key_F) << MicroNatural;
}

void TestViewerInput::keys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(Geometry, expected);
    chooseMicro();
    PictureArea* area = m_window->PictMain;
    area->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(area->hasFocus());
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination k = keys[i];
        if (k.key() <= Qt::Key_AsciiTilde || k.key() >= Qt::Key_Escape) {
            QTest::keyClick(area, k.key(), k.keyboardModifiers());
        } else {
            // QTest types Latin keys only.
            QKeyEvent press(QEvent::KeyPress, k.key(), k.keyboardModifiers(), QString(QChar(int(k.key()))));
            QCoreApplication::sendEvent(area, &press);
        }
    }
    QCOMPARE(geometryOf(m_window->imMain), expected);
    // The press point belongs to the mouse alone.
    const PressPoint press = ViewerWindow::imPress();
    QTest::keyClick(area, Qt::Key_Plus);
    COMPARE_EXACT(ViewerWindow::imPress().x, press.x);
}

void TestViewerInput::keysNeedTheFocus()
{
    chooseMicro();
    // A click on the picture takes the focus there; before it the list has
    // the arrows.
    QListWidget* list = m_window->ListMicro;
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(geometryOf(m_window->imMain), MicroNatural);
    QTest::mouseClick(m_window->PictMain, Qt::LeftButton, {}, QPoint(100, 100));
    QTRY_VERIFY(m_window->PictMain->hasFocus());
    QTest::keyClick(m_window->PictMain, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 0);
    COMPARE_EXACT(m_window->imMain->top(), -1580.0F);
}

void TestViewerInput::fitShowsWholePhotograph_data()
{
    QTest::addColumn<bool>("macro");
    QTest::addColumn<Geometry>("expected");
    QTest::newRow("micro 0, wider than the area")
        << false << Geometry{0.0F, 269.375F, 6015.0F, 4511.25F, true};
    QTest::newRow("macro 0, nearly square")
        << true << Geometry{371.28466796875F, 0.0F, 5272.4306640625F, 5050.0F, true};
}

void TestViewerInput::fitShowsWholePhotograph()
{
    QFETCH(bool, macro);
    QFETCH(Geometry, expected);
    ViewerWindow* w = m_window;
    if (macro)
        w->Option2->click();
    (macro ? w->ListMacro : w->ListMicro)->setCurrentRow(0);
    w->zoomIn();
    w->PictMain->setFocus();
    QTest::keyClick(w->PictMain, Qt::Key_F);
    QCOMPARE(geometryOf(w->imMain), expected);

    // On screen the whole picture shows, shrunk: over the fitted rectangle
    // the mean colour is the photograph's own, and beside it the area is black.
    const auto mean = [](const QImage& image, const QRect& r) {
        double sum[3] = {};
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                sum[0] += qRed(p);
                sum[1] += qGreen(p);
                sum[2] += qBlue(p);
            }
        const double n = double(r.width()) * r.height();
        return std::array<double, 3>{sum[0] / n, sum[1] / n, sum[2] / n};
    };
    const QImage picture = w->imMain->picture();
    const QImage shown = w->PictMain->grab().toImage();
    const QRect fitted(int(std::ceil(expected.left / TwipsPerPixel)), int(std::ceil(expected.top / TwipsPerPixel)),
                       int(expected.width / TwipsPerPixel) - 1, int(expected.height / TwipsPerPixel) - 1);
    const std::array<double, 3> onScreen = mean(shown, fitted.intersected(shown.rect()));
    const std::array<double, 3> own = mean(picture, picture.rect());
    for (size_t c = 0; c < 3; ++c)
        QVERIFY2(std::abs(onScreen[c] - own[c]) < 3, qPrintable(u"channel %1: %2, %3"_s.arg(c).arg(onScreen[c]).arg(own[c])));
    if (macro) {
        QCOMPARE(shown.pixel(2, 168), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(398, 168), qRgb(0, 0, 0));
    } else {
        QCOMPARE(shown.pixel(200, 2), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(200, 334), qRgb(0, 0, 0));
    }
}

void TestViewerInput::doubleClickFitsAndBack()
{
    chooseMicro();
    PictureArea* area = m_window->PictMain;
    const QPointF at(150, 120);
    // The first press is an ordinary press: the press point, nothing else.
    testmouse::press(area, at, Qt::LeftButton);
    COMPARE_EXACT(ViewerWindow::imPress().x, 150 * 15 + 1792.5F);
    COMPARE_EXACT(ViewerWindow::imPress().y, 120 * 15 + 1075.0F);
    QCOMPARE(geometryOf(m_window->imMain), MicroNatural);
    testmouse::send(area, QEvent::MouseButtonRelease, at, Qt::LeftButton, {});
    testmouse::send(area, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    const Geometry fitted{0.0F, 269.375F, 6015.0F, 4511.25F, true};
    QCOMPARE(geometryOf(m_window->imMain), fitted);
    // The second press counts as a press on the fitted picture: a drag that
    // follows moves it by the pointer's way, with no jump.
    testmouse::move(area, at + QPointF(4, -2), Qt::LeftButton);
    QCOMPARE(geometryOf(m_window->imMain), (Geometry{60.0F, 239.375F, 6015.0F, 4511.25F, true}));
    testmouse::move(area, at, Qt::LeftButton);
    testmouse::send(area, QEvent::MouseButtonRelease, at, Qt::LeftButton, {});
    QCOMPARE(geometryOf(m_window->imMain), fitted);

    // Fitted, a second double click is the natural size, centred.
    testmouse::press(area, at, Qt::LeftButton);
    testmouse::send(area, QEvent::MouseButtonRelease, at, Qt::LeftButton, {});
    testmouse::send(area, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    testmouse::send(area, QEvent::MouseButtonRelease, at, Qt::LeftButton, {});
    QCOMPARE(geometryOf(m_window->imMain), MicroNatural);

    // Over the black band beside a fitted picture there is no picture to
    // click; and the right button never fits.
    QTest::keyClick(area, Qt::Key_F);
    testmouse::send(area, QEvent::MouseButtonDblClick, QPointF(200, 5), Qt::LeftButton, Qt::LeftButton);
    testmouse::send(area, QEvent::MouseButtonRelease, QPointF(200, 5), Qt::LeftButton, {});
    QCOMPARE(geometryOf(m_window->imMain), fitted);
    m_window->centrePicture();
    m_window->zoomIn();
    const Geometry zoomed = geometryOf(m_window->imMain);
    // Should the right button open the menu, it is closed so the test goes on.
    const NextModal menu([](QWidget*) {}, NextModal::Kind::Popup);
    testmouse::send(area, QEvent::MouseButtonDblClick, at, Qt::RightButton, Qt::RightButton);
    QCOMPARE(geometryOf(m_window->imMain), zoomed);
}

QTEST_MAIN(TestViewerInput)
#include "tst_viewerinput.moc"
