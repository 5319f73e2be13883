#include "monkey.h"
#include "monkeycommit.h"
#include "startup.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

#ifdef MORPHEON_MONKEY_SANITIZED
constexpr qint64 DefaultEvents = 5000;
#else
constexpr qint64 DefaultEvents = 20000;
#endif

// The seed where the source is no git checkout.
constexpr quint32 FixedSeed = 1;

struct Seed
{
    quint32 value = 0;
    QString from; // for the log: where the seed came from
    QString error;
};

// What MORPHEON_MONKEY_SEED asks for: nothing, the commit's seed; "random",
// a new one; a number, that one again.
Seed chooseSeed(const QString& asked, const QByteArray& commit)
{
    if (asked.isEmpty()) {
        // The commit's first eight hex digits, which anyone can read off it.
        bool ok = false;
        const quint32 value = commit.left(8).toUInt(&ok, 16);
        if (commit.size() >= 8 && ok)
            return {value, u"from commit %1; MORPHEON_MONKEY_SEED=random for another"_s.arg(QString::fromLatin1(commit)), {}};
        return {FixedSeed, u"fixed, as the source is no git checkout; MORPHEON_MONKEY_SEED=random for another"_s, {}};
    }
    if (asked == u"random"_s)
        return {QRandomGenerator::global()->generate(), u"random, as asked"_s, {}};
    bool ok = false;
    const quint32 value = asked.toUInt(&ok);
    if (!ok)
        return {0, {}, u"MORPHEON_MONKEY_SEED is neither \"random\" nor a number from 0 to 4294967295"_s};
    return {value, u"as asked"_s, {}};
}

} // namespace

// The whole program under random input, from a seed that the commit under
// test gives unless MORPHEON_MONKEY_SEED asks for a random one or replays a
// run; MORPHEON_MONKEY_EVENTS sets its length.
class TestMonkey final : public QObject
{
    Q_OBJECT

public:
    static void initMain();

private Q_SLOTS:
    void initTestCase();
    void foundSeeds_data();
    void foundSeeds();
    void seedChoice_data();
    void seedChoice();
    void randomSeedOnlyWhenAsked();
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

void TestMonkey::seedChoice_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QByteArray>("commit");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("seed");
    const QByteArray commit = "9fc87ef0d1c2b3a4958676a5b4c3d2e1f0a9b8c7";
    QTest::newRow("the commit's") << QString() << commit << true << 0x9fc87ef0U;
    QTest::newRow("no checkout") << QString() << QByteArray() << true << FixedSeed;
    QTest::newRow("a replay") << u"4294967295"_s << commit << true << 4294967295U;
    QTest::newRow("a replay of 0") << u"0"_s << commit << true << 0U;
    QTest::newRow("a number too large") << u"4294967296"_s << commit << false << 0U;
    QTest::newRow("a negative number") << u"-1"_s << commit << false << 0U;
    QTest::newRow("a word") << u"randomly"_s << commit << false << 0U;
}

void TestMonkey::seedChoice()
{
    QFETCH(QString, asked);
    QFETCH(QByteArray, commit);
    QFETCH(bool, valid);
    QFETCH(quint32, seed);
    const Seed chosen = chooseSeed(asked, commit);
    QCOMPARE(chosen.error.isEmpty(), valid);
    if (valid)
        QCOMPARE(chosen.value, seed);
    // The same commit, the same seed.
    QCOMPARE(chooseSeed(asked, commit).value, chosen.value);
}

void TestMonkey::randomSeedOnlyWhenAsked()
{
    const QByteArray commit = "9fc87ef0d1c2b3a4958676a5b4c3d2e1f0a9b8c7";
    const Seed first = chooseSeed(u"random"_s, commit);
    QVERIFY(first.error.isEmpty());
    // Two draws alike, once in four billion times.
    QVERIFY(chooseSeed(u"random"_s, commit).value != first.value);
}

void TestMonkey::randomRun()
{
    const Seed seed = chooseSeed(qEnvironmentVariable("MORPHEON_MONKEY_SEED"), MORPHEON_MONKEY_COMMIT);
    QVERIFY2(seed.error.isEmpty(), qPrintable(seed.error));
    std::printf("monkey: seed %u, %s\n", seed.value, qPrintable(seed.from));
    std::fflush(stdout);
    bool ok = true;
    const QString eventsText = qEnvironmentVariable("MORPHEON_MONKEY_EVENTS");
    const qint64 events = eventsText.isEmpty() ? DefaultEvents : eventsText.toLongLong(&ok);
    QVERIFY2(ok && events > 0, "MORPHEON_MONKEY_EVENTS is not a positive number");

    const QString failure = runMonkey(seed.value, events);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(TestMonkey)

#include "tst_monkey.moc"
