#include "monkey.h"
#include "startup.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

#ifdef MORPHEON_MONKEY_SANITIZED
constexpr qint64 DefaultEvents = 5000;
#else
constexpr qint64 DefaultEvents = 20000;
#endif

} // namespace

// The whole program under random input. MORPHEON_MONKEY_SEED replays a run,
// MORPHEON_MONKEY_EVENTS sets its length.
class TestMonkey final : public QObject
{
    Q_OBJECT

public:
    static void initMain();

private Q_SLOTS:
    void initTestCase();
    void foundSeeds_data();
    void foundSeeds();
    void randomRun();

private:
    static QString runMonkey(quint32 seed, qint64 events);
};

// Qt Test stops a test function after five minutes; a long run is given time
// in proportion to its events, several times what the sanitizer build needs.
void TestMonkey::initMain()
{
    constexpr qint64 MillisecondsPerEvent = 10;
    const qint64 events = qEnvironmentVariable("MORPHEON_MONKEY_EVENTS").toLongLong();
    const qint64 timeout = events * MillisecondsPerEvent;
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT") && timeout > 300000)
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(timeout));
}

void TestMonkey::initTestCase()
{
    // As the program does: the rest comes once the first splash card is on screen.
    prepareSplash();
}

QString TestMonkey::runMonkey(quint32 seed, qint64 events)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return u"no temporary folder"_s;
    Monkey monkey(seed, events, folder.path());
    monkey.run();
    if (!monkey.failure().isEmpty())
        return monkey.failure();
    if (monkey.sent() < events)
        return u"seed %1: only %2 of %3 events were sent"_s.arg(seed).arg(monkey.sent()).arg(events);
    return QString();
}

// Seeds that once found a fault, each with the events it took to show.
void TestMonkey::foundSeeds_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<qint64>("events");
    // The splash card closed by the window system left the program running
    // with no window; later in the run a double click on Exit started two
    // closing screens.
    QTest::newRow("splash closed, Exit clicked twice") << 5U << qint64(30);
    // A window closed over a modal one left no window active.
    QTest::newRow("abbreviations closed over the viewer") << 2U << qint64(100);
    QTest::newRow("dictionary closed over the lectures") << 3U << qint64(100);
}

void TestMonkey::foundSeeds()
{
    QFETCH(quint32, seed);
    QFETCH(qint64, events);
    const QString failure = runMonkey(seed, events);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestMonkey::randomRun()
{
    bool ok = true;
    const QString seedText = qEnvironmentVariable("MORPHEON_MONKEY_SEED");
    const quint32 seed = seedText.isEmpty() ? QRandomGenerator::global()->generate() : seedText.toUInt(&ok);
    QVERIFY2(ok, "MORPHEON_MONKEY_SEED is not a number from 0 to 4294967295");
    const QString eventsText = qEnvironmentVariable("MORPHEON_MONKEY_EVENTS");
    const qint64 events = eventsText.isEmpty() ? DefaultEvents : eventsText.toLongLong(&ok);
    QVERIFY2(ok && events > 0, "MORPHEON_MONKEY_EVENTS is not a positive number");

    const QString failure = runMonkey(seed, events);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(TestMonkey)

#include "tst_monkey.moc"
