#include "lectureswindow.h"
#include "look.h"
#include "qtprinterdialog.h"
#include "single.h"
#include "testswindow.h"
#include "titlelist.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Building a printer loads the system's printing stack (Qt's CUPS plugin and
// everything it links); a student who only reads must not pay for it. A
// process of its own, so that nothing printed before hides the load.
class TestPrinterLoad final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingLoadsNoPrintingStack();
};

namespace {

// Whether a print support plugin is mapped into this process.
bool printPluginLoaded()
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("/printsupport/");
}

template<typename Window>
void readAndClose(int row)
{
    Window* w = Single<Window>::get();
    w->show();
    w->List1->setCurrentRow(row);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->close();
    QTRY_VERIFY(!Single<Window>::exists());
}

} // namespace

void TestPrinterLoad::readingLoadsNoPrintingStack()
{
    look::installFonts();
    QVERIFY(!printPluginLoaded());
    readAndClose<LecturesWindow>(9);
    readAndClose<TestsWindow>(0);
    QVERIFY(!printPluginLoaded());

    // The probe sees the load once a printer is built, as Печать does.
    QtPrinterDialog dialog;
    QVERIFY(!printPluginLoaded());
    QVERIFY(dialog.printer());
    QVERIFY(printPluginLoaded());
}

QTEST_MAIN(TestPrinterLoad)
#include "tst_printerload.moc"
