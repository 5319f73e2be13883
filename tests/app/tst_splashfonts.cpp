#include "splashwindow.h"
#include "startup.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QResource>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Whether one of Qt's image format plugins is loaded into this process.
bool imagePluginLoaded()
{
#ifdef Q_OS_WIN
    // The program ships the JPEG plugin alone.
    return GetModuleHandleW(L"qjpeg.dll") != nullptr;
#else
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("/imageformats/");
#endif
}

} // namespace

// Start-up in two halves: the splash card shows with only its own faces
// registered, and the rest (the other faces, the default font, the window
// icon) follows. A process of its own, since fonts once registered stay.
class TestSplashFonts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontsAreStoredForUseInPlace_data();
    void fontsAreStoredForUseInPlace();
    void splashDrawsWithItsOwnFacesAlone();
};

void TestSplashFonts::fontsAreStoredForUseInPlace_data()
{
    QTest::addColumn<QString>("file");
    for (const char* file : {"MorpheonSans-Regular.ttf", "MorpheonSans-Bold.ttf", "Roboto-Regular.ttf",
                             "Roboto-Bold.ttf", "Roboto-Black.ttf"})
        QTest::newRow(file) << u":/fonts/"_s + QString::fromLatin1(file);
}

void TestSplashFonts::fontsAreStoredForUseInPlace()
{
    // Compressed, a font would be unpacked into a copy of its own.
    QFETCH(QString, file);
    const QResource font(file);
    QVERIFY(font.isValid());
    QCOMPARE(font.compressionAlgorithm(), QResource::NoCompression);
    QVERIFY(font.size() > 100000);
}

void TestSplashFonts::splashDrawsWithItsOwnFacesAlone()
{
    // A system that has Roboto of its own already offers every style.
    const bool systemRoboto = QFontDatabase::styles(u"Roboto"_s).contains(u"Regular"_s);
    // As the program starts; the card's faces are registered once it is shown.
    prepareSplash();
    showSplash();
    SplashWindow* splash = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* card = qobject_cast<SplashWindow*>(w))
            splash = card;
    QVERIFY(splash && splash->isVisible());
    // Its tick would read the photographs, and with them the image plugins.
    splash->timer()->stop();

    const auto labels = splash->findChildren<QLabel*>();
    int texts = 0;
    for (const QLabel* label : labels) {
        if (label->text().isEmpty())
            continue;
        ++texts;
        // The face asked for, not a neighbouring weight emboldened.
        const QFontInfo shown(label->font());
        const QString style = label->font().weight() == QFont::Black ? u"Black"_s
            : label->font().weight() == QFont::Bold                   ? u"Bold"_s
                                                                      : u"Regular"_s;
        QCOMPARE(shown.family(), label->font().family());
        QVERIFY2(shown.styleName() == style, qPrintable(label->objectName() + u" in "_s + shown.styleName()));
    }
    QCOMPARE(texts, 5);
    // The faces the card does not draw wait until it has been painted.
    if (!systemRoboto)
        QVERIFY(!QFontDatabase::styles(u"Roboto"_s).contains(u"Regular"_s));
    QVERIFY(QGuiApplication::windowIcon().isNull());

    QTRY_VERIFY(!QGuiApplication::windowIcon().isNull());
    for (const QString& style : {u"Regular"_s, u"Bold"_s, u"Black"_s})
        QVERIFY2(QFontDatabase::styles(u"Roboto"_s).contains(style), qPrintable(style));
    QCOMPARE(QApplication::font().family(), u"Roboto"_s);
    QVERIFY(!splash->windowIcon().isNull());

    // Reading the icons, and drawing the disc, loads no image format plugin;
    // an image read the usual way loads them all, which takes a while.
    QVERIFY(!splash->findChild<QWidget*>(u"Image1"_s)->grab().isNull());
    QVERIFY(!imagePluginLoaded());
    QVERIFY(!QImage(u":/icons/cd-32.png"_s).isNull());
    QVERIFY(imagePluginLoaded());
}

QTEST_MAIN(TestSplashFonts)
#include "tst_splashfonts.moc"
