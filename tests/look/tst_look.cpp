/*
 * Checks the basics the windows share for their look: the conversion of twips to pixels, the font
 * families really in use and the sharing of icons. The fonts are installed once before the tests,
 * because the font rows and the default application font are read after that. A data function
 * fills the table and its partner runs once for each row.
 */
#include "look.h"
#include "twips.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLook final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void twipsToPixels_data();
    void twipsToPixels();
    void fontsCarryCyrillic_data();
    void fontsCarryCyrillic();
    void iconsAreDecodedOnce();
};

void TestLook::initTestCase()
{
    look::installFonts();
}

void TestLook::twipsToPixels_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("one pixel") << 15.0 << 1;
    QTest::newRow("half rounds away") << 7.5 << 1;
    QTest::newRow("handle offset") << -60.0 << -4;
    QTest::newRow("negative half") << -7.5 << -1;
    // 5772 / 15 is 384.8 and rounds up to 385; in the next row 10356 / 15 is 690.4 and rounds
    // down.
    QTest::newRow("splash width") << 5772.0 << 385;
    QTest::newRow("viewer width") << 10356.0 << 690;
}

void TestLook::twipsToPixels()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    // The leading :: is needed because the fetched local variable hides the function of the same
    // name.
    QCOMPARE(::twips(twips), pixels);
}

void TestLook::fontsCarryCyrillic_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::newRow("Arial") << look::font(look::Face::Arial, 8.4, true) << u"Morpheon Sans"_s;
    QTest::newRow("Arial Black") << look::font(look::Face::ArialBlack, 9.6) << u"Roboto"_s;
    QTest::newRow("MS Sans Serif") << look::font(look::Face::MsSansSerif, 7.8, true) << u"Roboto"_s;
    QTest::newRow("default interface font") << QApplication::font() << u"Roboto"_s;
}

void TestLook::fontsCarryCyrillic()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    // QFontInfo names the family the font system really picked, so a silent substitute shows up
    // here.
    QCOMPARE(QFontInfo(font).family(), family);
    const QFontMetrics metrics(font);
    for (const QChar c : u"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАЯЁ–"_s)
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
}

void TestLook::iconsAreDecodedOnce()
{
    // Every window and drag handle shares the drawings, not a copy of its own.
    QCOMPARE(look::windowIcon().cacheKey(), look::windowIcon().cacheKey());
    QCOMPARE(look::iconSet(u"clip"_s).cacheKey(), look::iconSet(u"clip"_s).cacheKey());
    QVERIFY(look::iconSet(u"clip"_s).cacheKey() != look::windowIcon().cacheKey());
    QCOMPARE(look::iconSet(u"clip"_s).availableSizes(), QList<QSize>({QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
    QCOMPARE(look::windowIcon().availableSizes().size(), 5);
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
