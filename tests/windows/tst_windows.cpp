#include "modalactivation.h"
#include "nextmodal.h"
#include "single.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

using namespace Qt::StringLiterals;

class TestWindows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singleWindowLifecycle();
    void closedModalWindowGivesTheKeysBack();
};

namespace {

class Probe final : public QWidget
{
public:
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    static inline int alive = 0;
};

} // namespace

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
    ModalActivation::install();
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

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
