/*
 * Checks the about window and the closing screen: their looks, what opens the web address, and
 * what closes each of them. Each test builds its own window, sends it mouse, key or close events,
 * and compares the outcome with fixed values; the layout tests take theirs from a _data function,
 * one row per control. Openings are caught by a recording opener or by a URL handler, so no
 * browser starts. Where input must have no effect, a text snapshot of the controls is taken before
 * and compared after. Fonts are installed before the first window is made.
 */
#include "aboutwindow.h"
#include "closingscreen.h"
#include "draghandle.h"
#include "focusmark.h"
#include "keyspanel.h"
#include "linklabel.h"
#include "look.h"
#include "mouse.h"
#include "nextmodal.h"
#include "outlinerect.h"
#include "recordingopener.h"
#include "ruleline.h"
#include "settings.h"
#include "single.h"
#include "twips.h"
#include "urlopener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop's browser: QDesktopServices hands it what it
// would have given the system.
class Browser final : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival and shared by all the schemes registered to this object, so an
    // address wrongly let through makes the list longer.
    QList<QUrl> urls;

public Q_SLOTS:
    // Has to stay a slot with this name and a single QUrl argument, because
    // QDesktopServices::setUrlHandler() finds it by the string "show".
    void show(const QUrl& url) { urls.append(url); }
};

// What a student sees of a window's controls, to tell that nothing changed.
QStringList snapshot(const QWidget* window)
{
    QStringList seen;
    // The first row holds the window's visibility only. Its position is left out, so tests that
    // care about movement compare pos() on their own.
    seen << QString::number(window->isVisible());
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        QString row = w->objectName() + u' ' + QString::number(w->isVisible());
        const QRect g = w->geometry();
        // A visible label Label7 at 10,20 sized 30 by 40 gives "Label7 1 10,20 30x40" and then its
        // text. Child positions are relative to the parent. Focus, fonts and colours are not
        // recorded, so a change in those passes unnoticed.
        row += u" %1,%2 %3x%4"_s.arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        if (const auto* label = qobject_cast<const QLabel*>(w))
            row += u' ' + label->text();
        seen << row;
    }
    return seen;
}

QString webAddress()
{
    return QString::fromUtf16(settings::WebAddress);
}

QColor textColour(const QWidget* w)
{
    // The colour comes from the palette, not from drawn pixels, so it tells what the label is set
    // to use.
    return w->palette().color(QPalette::WindowText);
}

} // namespace

// Qt Test runs the private slots in the order declared, with initTestCase() first. A slot ending
// in _data fills the table for the test of the same name, which then runs once per row.
class TestInfo final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void aboutWindow();
    void aboutLayout_data();
    void aboutLayout();
    void authorsParagraph();
    void linkOpensTheSiteAtEveryClick();
    void doubleClickOpensOnce_data();
    void doubleClickOpensOnce();
    void keysOpenTheAddress_data();
    void keysOpenTheAddress();
    void addressShowsWhenItHasTheKeys();
    void otherClicksOpenNothing_data();
    void otherClicksOpenNothing();
    void addressComesFromOneSetting_data();
    void addressComesFromOneSetting();
    void desktopOpenerTakesOnlyWebAddresses();
    void onlyTheCloseBoxClosesAbout();
    void cornerIconMovesAbout();

    void closingScreenWindow();
    void closingLayout_data();
    void closingLayout();
    void closingPictures_data();
    void closingPictures();
    void tenthTickCloses();
    void timerDrivesTheTicks();
    void inputChangesNothing();
};

void TestInfo::initTestCase()
{
    // Must come before any window is built, as the layout tests compare font families and measure
    // text with them.
    look::installFonts();
}

void TestInfo::aboutWindow()
{
    AboutWindow about;
    QCOMPARE(about.objectName(), u"about"_s);
    QCOMPARE(about.windowTitle(), u"О программе..."_s);
    QVERIFY(!about.windowIcon().isNull());
    QCOMPARE(about.size(), QSize(twips(6132), twips(4704)));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(about.autoFillBackground());
    const Qt::WindowFlags flags = about.windowFlags();
    QCOMPARE(about.windowType(), Qt::Dialog);
    // CustomizeWindowHint turns off the default title bar hints, so the title, system menu and
    // close box have to be asked for by name.
    for (Qt::WindowType present : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                   Qt::CustomizeWindowHint})
        QVERIFY(flags.testFlag(present));
    // With the customized title bar these stay off unless someone sets them; a frameless window
    // would lose the close box, the one way to close this window.
    for (Qt::WindowType absent : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::FramelessWindowHint})
        QVERIFY(!flags.testFlag(absent));

    // The corner icon lies wholly inside the window, in the very corner.
    QCOMPARE(about.findChild<DragHandle*>(u"pic1"_s), about.pic1);
    QCOMPARE(about.pic1->geometry(), QRect(0, 0, 32, 32));

    // Looking the control up by name and comparing it with the public member proves that both lead
    // to the same object.
    QCOMPARE(about.findChild<OutlineRect*>(u"Shape1"_s), about.Shape1);
    QCOMPARE(about.Shape1->geometry(), twipsRect(0, 0, 6135, 4695));
    QCOMPARE(about.Shape1->colour(), look::windowText());
    QVERIFY(!about.Shape1->isFilled());

    QCOMPARE(about.findChild<RuleLine*>(u"Line1"_s), about.Line1);
    // Each end is turned into pixels first, and the 1 counts the last pixel in: a line from pixel
    // 10 to pixel 14 covers 14 - 10 + 1 = 5.
    QCOMPARE(about.Line1->geometry(), QRect(twips(3240), twips(920), twips(6120) - twips(3240) + 1, 1));
    QCOMPARE(about.Line1->colour(), look::windowText());
}

void TestInfo::aboutLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("alignment");

    using look::Face;
    // Held as int because the column is declared int: a row value must have exactly its column's
    // type, and a Qt::Alignment would not match. The cast in the Label5 row is there for the same
    // reason.
    const int left = Qt::AlignLeft | Qt::AlignTop;
    const int centred = Qt::AlignHCenter | Qt::AlignTop;
    QTest::newRow("Label2") << u"Label2"_s << twipsRect(3240, 120, 4095, 375) << u"патологическая"_s
                            << look::font(Face::ArialBlack, 14.4, true) << QColor(0x40, 0x40, 0x40) << left;
    QTest::newRow("Label3") << u"Label3"_s << twipsRect(3240, 480, 2775, 375) << u"анатомия"_s
                            << look::font(Face::ArialBlack, 14.4) << QColor(Qt::black) << left;
    QTest::newRow("Label5") << u"Label5"_s << twipsRect(3480, 960, 2535, 255) << u"Материалы к экзамену"_s
                            << look::font(Face::Arial, 8.4, true) << look::buttonText()
                            << int(Qt::AlignRight | Qt::AlignTop);
    // The expected text comes from the same function the program offers, so this row checks only
    // that the label shows it; authorsParagraph() checks the wording.
    QTest::newRow("Label6") << u"Label6"_s << twipsRect(240, 1440, 5772, 2292) << AboutWindow::authorsParagraph()
                            << look::font(Face::MsSansSerif, 7.8, true) << QColor(0, 0, 0xFF) << centred;
    // The publisher line and the address below are read from the settings, so changing a setting
    // does not break these rows.
    QTest::newRow("Label1") << u"Label1"_s << twipsRect(0, 3960, 6135, 255)
                            << QString::fromUtf16(settings::PublisherLine) << look::font(Face::Arial, 8.4, true)
                            << look::buttonText() << centred;
    QTest::newRow("Label7") << u"Label7"_s << twipsRect(2160, 4200, 1980, 195) << webAddress()
                            << look::font(Face::MsSansSerif, 7.8, false, true) << QColor(0, 0, 0xFF) << centred;
}

void TestInfo::aboutLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(QColor, colour);
    QFETCH(int, alignment);

    AboutWindow about;
    // All matches are collected, since findChild() would silently return one of them if two labels
    // shared a name.
    const QList<QLabel*> found = about.findChildren<QLabel*>(name);
    QCOMPARE(found.size(), 1);
    QLabel* label = found.first();
    QCOMPARE(label->geometry(), geometry);
    QCOMPARE(label->text(), text);
    // Some expected texts come from the settings; an empty one would match an empty label and the
    // row would prove nothing.
    QVERIFY(!text.isEmpty());
    // Family, size, weight and underline are compared one by one, so a difference in other font
    // properties does not fail the row.
    QCOMPARE(label->font().family(), font.family());
    QCOMPARE(label->font().pointSizeF(), font.pointSizeF());
    QCOMPARE(label->font().weight(), font.weight());
    QCOMPARE(label->font().underline(), font.underline());
    QCOMPARE(textColour(label), colour);
    QCOMPARE(int(label->alignment()), alignment);
    // An unfilled label lets the window's white, or whatever lies behind it, show through.
    QVERIFY(!label->autoFillBackground());
}

void TestInfo::authorsParagraph()
{
    const QString paragraph = AboutWindow::authorsParagraph();
    QCOMPARE(paragraph.size(), 539);
    // The first count is in UTF-16 units, this one in code points. Equal counts mean that no
    // character takes a surrogate pair.
    QCOMPARE(paragraph.toUcs4().size(), 539);
    // Four sentences.
    QVERIFY(paragraph.endsWith(u'.'));
    // Four sentences have three inner ends, each a full stop with a space, and one final stop: 3
    // and 4. An abbreviation with a dot would upset the second count.
    QCOMPARE(paragraph.count(u". "_s), 3);
    QCOMPARE(paragraph.count(u'.'), 4);
    QVERIFY(!paragraph.contains(u"  "_s));
    for (const QString& word : {u"полноту"_s, u"экзамену по патологической анатомии"_s, u"препараты"_s,
                                u"пояснения"_s, u"напечатаны"_s})
        QVERIFY2(paragraph.contains(word), qPrintable(word));

    AboutWindow about;
    QVERIFY(about.Label6->wordWrap());
    // Plain text keeps Qt from guessing that the paragraph is rich text and interpreting
    // characters in it as markup.
    QCOMPARE(about.Label6->textFormat(), Qt::PlainText);
    // Wrapped at word boundaries, the whole paragraph fits its box.
    const QRect needed = about.Label6->fontMetrics().boundingRect(
        about.Label6->contentsRect(), int(about.Label6->alignment()) | Qt::TextWordWrap, paragraph);
    // Only the height is checked: wrapping holds the width, so a longer paragraph or a larger font
    // shows up as extra lines below the box.
    QVERIFY2(needed.height() <= about.Label6->height(), qPrintable(QString::number(needed.height())));
}

void TestInfo::linkOpensTheSiteAtEveryClick()
{
    AboutWindow about;
    RecordingOpener opener;
    // Set before the first click, or the address would go to the desktop. It is passed by address,
    // so the opener has to live for as long as clicks may come.
    about.setUrlOpener(&opener);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QStringList before = snapshot(&about);
    // Taken only once the window is exposed, so that its placing on the screen is not mistaken for
    // a move caused by the click.
    const QPoint place = about.pos();

    // The pointer is the ordinary one over the address.
    QVERIFY(!about.Label7->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(about.Label7->cursor().shape(), Qt::ArrowCursor);

    const QUrl expected(u"https://"_s + webAddress());
    QTest::mouseClick(about.Label7, Qt::LeftButton);
    QCOMPARE(opener.urls, QList<QUrl>{expected});
    // A browser that does not start leaves the window as it is too.
    opener.answer = false;
    // The click lands near the label's corner instead of its centre, where Qt Test clicks by
    // default, so the label's whole area has to answer.
    QTest::mouseClick(about.Label7, Qt::LeftButton, {}, QPoint(2, 2));
    // The extra parentheses are needed: the preprocessor would split the macro's arguments at the
    // comma inside the braces.
    QCOMPARE(opener.urls, (QList<QUrl>{expected, expected}));
    // Compared as text as well, to pin down the exact spelling of the address that is handed over.
    QCOMPARE(opener.urls.first().toString(), u"https://"_s + webAddress());

    QCOMPARE(snapshot(&about), before);
    QCOMPARE(about.pos(), place);
    QVERIFY(about.isVisible());
}

void TestInfo::doubleClickOpensOnce_data()
{
    // P press, R release, D double click, all with the left button on the
    // address. The window system reports a double click's second press as a
    // press followed by a double click; a test's double click comes alone.
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("openings");
    // The first P and R make a whole click and account for the one opening; the P, D and R after
    // them must add none.
    QTest::newRow("double click") << u"PRPDR"_s << 1;
    QTest::newRow("double click, second press alone") << u"PRDR"_s << 1;
    // The seventh event ends a new, complete click: PR opens once, PDR adds nothing, the last PR
    // opens again, two in all.
    QTest::newRow("triple click") << u"PRPDRPR"_s << 2;
    // The small r is a release off the address. The opening still comes from the first click
    // alone.
    QTest::newRow("double click, second release off the address") << u"PRPDr"_s << 1;
}

void TestInfo::doubleClickOpensOnce()
{
    QFETCH(QString, events);
    QFETCH(int, openings);
    AboutWindow about;
    RecordingOpener opener;
    about.setUrlOpener(&opener);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    LinkLabel* link = about.Label7;
    const QPointF on = link->rect().center();
    // Twenty pixels past the right and bottom edges. The event still goes to the link, as Qt sends
    // a release to the widget that took the press.
    const QPointF off(link->width() + 20, link->height() + 20);
    for (const QChar e : events) {
        if (e == u'P')
            testmouse::press(link, on, Qt::LeftButton);
        else if (e == u'D')
            testmouse::send(link, QEvent::MouseButtonDblClick, on, Qt::LeftButton, Qt::LeftButton);
        else
            testmouse::send(link, QEvent::MouseButtonRelease, e == u'R' ? on : off, Qt::LeftButton, {});
    }
    // Counted after the whole sequence, so an opening at any wrong event raises the number.
    QCOMPARE(opener.urls.size(), openings);
    QVERIFY(about.isVisible());
}

void TestInfo::keysOpenTheAddress_data()
{
    // Each key pressed once, or held down: a press, repeats, a release.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("openings");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 1;
    // The keypad's Enter is a key code of its own and carries the keypad modifier, so a check for
    // no modifiers at all would refuse it.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false << 1;
    // The repeats of a held key must not open the site again: one press, three repeats and one
    // release count as one.
    QTest::newRow("Enter held") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << 1;
    QTest::newRow("Space held") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << 1;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false << 0;
    // Esc must neither open the address nor close the window; the test checks after every row that
    // the window is still visible.
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << 0;
}

void TestInfo::keysOpenTheAddress()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, held);
    QFETCH(int, openings);
    AboutWindow about;
    RecordingOpener opener;
    about.setUrlOpener(&opener);
    about.show();
    about.activateWindow();
    // Waits for activation and not just exposure, because the application has a focus widget only
    // while one of its windows is active.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    // Taken before Tab moves the focus. The comparison at the end still holds because the snapshot
    // does not record focus.
    const QStringList before = snapshot(&about);

    // The window opens with the address unmarked; Tab brings the keys to it,
    // and Tab again keeps them there, the only control that takes them.
    QVERIFY(QApplication::focusWidget() != about.Label7);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), about.Label7);
    QTest::keyClick(about.Label7, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), about.Label7);
    QVERIFY(opener.urls.isEmpty());

    const auto k = Qt::Key(key);
    const auto m = Qt::KeyboardModifiers(modifiers);
    if (held) {
        QTest::sendKeyEvent(QTest::KeyAction::Press, about.Label7, k, QString(), m);
        for (int repeat = 0; repeat < 3; ++repeat) {
            // Built by hand because QTest::sendKeyEvent() has no way to mark a press as an
            // auto-repeat, which is what the last argument does.
            QKeyEvent again(QEvent::KeyPress, k, m, QString(), true);
            QApplication::sendEvent(about.Label7, &again);
        }
        QTest::sendKeyEvent(QTest::KeyAction::Release, about.Label7, k, QString(), m);
    } else {
        QTest::keyClick(about.Label7, k, m);
    }
    QCOMPARE(opener.urls.size(), openings);
    // The rows that expect no opening leave the list empty, and first() may not be called on an
    // empty list.
    if (openings > 0)
        QCOMPARE(opener.urls.first(), QUrl(u"https://"_s + webAddress()));
    QVERIFY(about.isVisible());
    QCOMPARE(snapshot(&about), before);
}

void TestInfo::addressShowsWhenItHasTheKeys()
{
    AboutWindow about;
    about.show();
    about.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    LinkLabel* link = about.Label7;

    // A dotted mark, black on the white window, round the address's text.
    const focusmark::Mark mark = focusmark::of(link, link);
    QVERIFY2(!mark.bounds.isEmpty(), "no focus mark");
    QVERIFY(mark.blackAndWhite);
    const int textWidth = link->fontMetrics().horizontalAdvance(link->text());
    // The mark may be up to 4 pixels wider than the text: for a text of 100 pixels, anything from
    // 100 to 104 passes. A mark round the whole label would fail whenever the label is wider than
    // that.
    QVERIFY2(mark.bounds.width() >= textWidth && mark.bounds.width() <= textWidth + 4,
             qPrintable(u"%1 pixels round a text of %2"_s.arg(mark.bounds.width()).arg(textWidth)));
    QCOMPARE(mark.bounds.center().x(), link->rect().center().x());
    QVERIFY(link->rect().contains(mark.bounds));
    // The length of the mark's outline in pixels. Bounds of 104 by 14 give 2 * 118 = 236, and at
    // least 236 * 2 / 5 = 94 dots are wanted, a little under one pixel in two.
    const int outline = 2 * (mark.bounds.width() + mark.bounds.height());
    QVERIFY2(mark.dots >= outline * 2 / 5, qPrintable(u"%1 dots round %2 pixels"_s.arg(mark.dots).arg(outline)));

    // A click opens the site and leaves the keys where they were.
    RecordingOpener opener;
    about.setUrlOpener(&opener);
    // The focus is taken away first, so that focus found after the click could only have come from
    // the click.
    link->clearFocus();
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(opener.urls.size(), 1);
    QVERIFY(!link->hasFocus());

    // The keys panel lists the way there.
    QList<KeyRow> rows;
    // Set up before F1 is pressed. If something other than the keys panel comes up, rows stays
    // empty and the check below fails.
    const NextModal next([&rows](QWidget* modal) {
        if (auto* panel = qobject_cast<KeysPanel*>(modal))
            rows = panel->rows();
    });
    QTest::keyClick(&about, Qt::Key_F1);
    // One single row has to name all three keys; finding them spread over several rows is not
    // enough.
    QVERIFY(std::any_of(rows.cbegin(), rows.cend(), [](const KeyRow& row) {
        return row.keys.contains(u"Tab"_s) && row.keys.contains(u"Enter"_s) && row.keys.contains(u"Пробел"_s);
    }));
}

void TestInfo::otherClicksOpenNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("releaseOutside");
    QTest::newRow("right button on the address") << u"Label7"_s << int(Qt::RightButton) << false;
    QTest::newRow("middle button on the address") << u"Label7"_s << int(Qt::MiddleButton) << false;
    // The press alone must not open anything; the release has to come on the address too.
    QTest::newRow("pressed on the address, released off it") << u"Label7"_s << int(Qt::LeftButton) << true;
    QTest::newRow("the paragraph") << u"Label6"_s << int(Qt::LeftButton) << false;
    QTest::newRow("the publisher line") << u"Label1"_s << int(Qt::LeftButton) << false;
    QTest::newRow("the heading") << u"Label2"_s << int(Qt::LeftButton) << false;
    QTest::newRow("the window") << u"about"_s << int(Qt::LeftButton) << false;
}

void TestInfo::otherClicksOpenNothing()
{
    QFETCH(QString, target);
    QFETCH(int, button);
    QFETCH(bool, releaseOutside);

    AboutWindow about;
    RecordingOpener opener;
    about.setUrlOpener(&opener);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QStringList before = snapshot(&about);

    // findChild() searches below the window and never returns the window itself, so that target is
    // picked out by its name.
    QWidget* w = target == about.objectName() ? static_cast<QWidget*>(&about) : about.findChild<QWidget*>(target);
    QVERIFY(w);
    const auto b = Qt::MouseButton(button);
    const QPoint inside = target == about.objectName() ? QPoint(200, 300) : w->rect().center();
    if (releaseOutside) {
        QTest::mousePress(w, b, {}, inside);
        QTest::mouseRelease(w, b, {}, QPoint(w->width() + 20, w->height() + 20));
    } else {
        // A plain click and a double click are both tried, so neither kind of event may open the
        // address.
        QTest::mouseClick(w, b, {}, inside);
        QTest::mouseDClick(w, b, {}, inside);
    }
    QVERIFY(opener.urls.isEmpty());
    QCOMPARE(snapshot(&about), before);

    // Whatever went before, the next click on the address opens it.
    QTest::mouseClick(about.Label7, Qt::LeftButton);
    // Guards against leftovers: a press given up outside the label, or a click with another
    // button, must not swallow this one. The list was empty, so exactly one opening is right.
    QCOMPARE(opener.urls.size(), 1);
}

void TestInfo::addressComesFromOneSetting_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");
    QTest::newRow("the program's") << webAddress() << u"https://"_s + webAddress();
    QTest::newRow("another host") << u"atlas.example.net"_s << u"https://atlas.example.net"_s;
    // The path and its closing slash have to come through unchanged.
    QTest::newRow("with a path") << u"example.org/morpheon/"_s << u"https://example.org/morpheon/"_s;
}

void TestInfo::addressComesFromOneSetting()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);

    AboutWindow about(address);
    RecordingOpener opener;
    about.setUrlOpener(&opener);
    QCOMPARE(about.Label7->text(), address);
    QCOMPARE(AboutWindow::siteUrl(address), QUrl(opened));
    // The window is never shown here; Qt Test delivers the click straight to the label.
    QTest::mouseClick(about.Label7, Qt::LeftButton);
    QCOMPARE(opener.urls.size(), 1);
    // Checked as text, since this is the form the row spells out, including any path.
    QCOMPARE(opener.urls.first().toString(), opened);
    QCOMPARE(opener.urls.first().scheme(), u"https"_s);
}

void TestInfo::desktopOpenerTakesOnlyWebAddresses()
{
    Browser browser;
    // The schemes that must be refused get a handler as well. A wrong handover then lands in the
    // list, where it is counted, instead of starting some program on the desktop.
    QDesktopServices::setUrlHandler(u"https"_s, &browser, "show");
    QDesktopServices::setUrlHandler(u"ftp"_s, &browser, "show");
    QDesktopServices::setUrlHandler(u"morpheon"_s, &browser, "show");

    {
        // An about window with no opener of its own hands the address to the desktop.
        AboutWindow about;
        QTest::mouseClick(about.Label7, Qt::LeftButton);
        QCOMPARE(browser.urls, QList<QUrl>{QUrl(u"https://"_s + webAddress())});
    }

    DesktopUrlOpener opener;
    // Refused are other schemes, even though a handler stands ready for them, and https with no
    // host after it.
    for (const QString& other : {u"ftp://example.org/"_s, u"morpheon://example.org"_s, u"https://"_s, u""_s})
        QVERIFY2(!opener.open(QUrl(other)), qPrintable(other));
    // Still the one address from the about window above, so the refusals did not merely return
    // false but handed nothing over.
    QCOMPARE(browser.urls.size(), 1);
    QVERIFY(opener.open(QUrl(u"https://example.org/a"_s)));
    QCOMPARE(browser.urls.last(), QUrl(u"https://example.org/a"_s));

    // URL handlers belong to the whole process and not to this test, so they are taken off before
    // the browser object goes.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QDesktopServices::unsetUrlHandler(u"ftp"_s);
    QDesktopServices::unsetUrlHandler(u"morpheon"_s);
}

void TestInfo::onlyTheCloseBoxClosesAbout()
{
    // The window comes from Single and not from the stack, because closing it is expected to
    // destroy it.
    QPointer<AboutWindow> about = Single<AboutWindow>::get();
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    // Opens centred on the screen.
    const QRect screen = about->screen()->availableGeometry();
    // The frame is measured, title bar included. One pixel is allowed because the centre of an
    // even width is rounded to a whole pixel.
    QVERIFY(qAbs(about->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(about->frameGeometry().center().y() - screen.center().y()) <= 1);

    // A plain QDialog closes on Esc, and Enter may press a default button; here neither may have
    // an effect.
    QTest::keyClick(about, Qt::Key_Escape);
    QTest::keyClick(about, Qt::Key_Return);
    QVERIFY(about->isVisible());
    QCOMPARE(about->result(), int(QDialog::Rejected));

    // The close box, as the window system delivers it.
    QVERIFY(about->windowHandle()->close());
    // Waits with the event loop running, as the window need not be gone at the moment close()
    // returns.
    QTRY_VERIFY(!Single<AboutWindow>::exists());
}

void TestInfo::cornerIconMovesAbout()
{
    AboutWindow about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QPoint start = about.pos();
    testmouse::press(about.pic1, QPointF(4, 5), Qt::LeftButton);
    // The pointer goes from 4,5 to 34,-15 within the icon's own coordinates, and the window must
    // follow by the difference, 30 right and 20 up. The end point lies above the icon, so the drag
    // has to go on outside it.
    testmouse::move(about.pic1, QPointF(4 + 30, 5 - 20), Qt::LeftButton);
    QCOMPARE(about.pos(), start + QPoint(30, -20));
}

void TestInfo::closingScreenWindow()
{
    ClosingScreen screen;
    QCOMPARE(screen.objectName(), u"EndLog"_s);
    QCOMPARE(screen.size(), QSize(twips(7572), twips(7476)));
    QCOMPARE(screen.minimumSize(), screen.maximumSize());
    QCOMPARE(screen.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(screen.autoFillBackground());
    // No border and no task-bar button.
    QVERIFY(screen.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(screen.windowType(), Qt::SplashScreen);
    // Yet it counts as a window of the program: while it is open the program
    // runs on, and its closing ends the program.
    screen.show();
    // Qt sets this attribute by default only on widgets of type Qt::Window, so a splash-type
    // window has to have it set explicitly.
    QVERIFY(screen.testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(screen.isWindow());
    // A window with a transient parent is not counted when Qt decides whether the last window has
    // closed.
    QVERIFY(!screen.windowHandle()->transientParent());

    QCOMPARE(screen.findChild<QTimer*>(u"Timer1"_s), screen.Timer1);
    // One tick a second; with the tenth tick closing the screen, it stays for about ten seconds.
    QCOMPARE(screen.Timer1->interval(), 1000);
    QVERIFY(screen.Timer1->isActive());
    QVERIFY(!screen.Timer1->isSingleShot());
    // The cast gives both sides one type, which QCOMPARE demands.
    QCOMPARE(screen.counter(), qint16(0));

    // Centred on the screen.
    const QRect area = screen.screen()->availableGeometry();
    // The plain geometry is enough here, since a frameless window has no title bar to count in.
    QVERIFY(qAbs(screen.geometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(screen.geometry().center().y() - area.center().y()) <= 1);
}

void TestInfo::closingLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QColor>("colour");

    using look::Face;
    const QFont heading = look::font(Face::MsSansSerif, 9.6, true);
    const QFont small = look::font(Face::MsSansSerif, 7.8, true);
    const QColor text = look::buttonText();
    // The same sentence stands under both the slide and the specimen headings, in Label4 and
    // Label5.
    const QString note =
        u"Данный перечень включает все препараты, вошедшие в итоговый экзамен по патологической анатомии."_s;

    QTest::newRow("Label1") << u"Label1"_s << twipsRect(480, 120, 6855, 375) << u"В полной версии Морфеон"_s
                            << look::font(Face::ArialBlack, 12, true) << QColor(0xC0, 0, 0xC0);
    QTest::newRow("Label2") << u"Label2"_s << twipsRect(2760, 840, 4605, 735)
                            << u"Более 25 микропрепаратов цифрового качества с подробным описанием и пояснениями."_s
                            << heading << text;
    QTest::newRow("Label4") << u"Label4"_s << twipsRect(2760, 1680, 4605, 615) << note << small << text;
    QTest::newRow("Label3") << u"Label3"_s << twipsRect(2760, 3120, 4605, 555)
                            << u"Более 25 макропрепаратов цифрового качества с описанием и пояснениями."_s << heading
                            << text;
    QTest::newRow("Label5") << u"Label5"_s << twipsRect(2760, 3720, 4605, 615) << note << small << text;
    QTest::newRow("Label6") << u"Label6"_s << twipsRect(360, 5280, 1005, 315) << u"А также:"_s << heading << text;
    // The list lines are given from top to bottom and not by number, which is why Label10, at
    // 6000, comes before Label9, at 6240.
    QTest::newRow("Label7") << u"Label7"_s << twipsRect(1440, 5535, 4605, 240)
                            << u"- лекции по наиболее сложным разделам курса;"_s << small << text;
    QTest::newRow("Label8") << u"Label8"_s << twipsRect(1440, 5760, 4605, 240)
                            << u"- тесты для подготовки к каждому занятию;"_s << small << text;
    QTest::newRow("Label10") << u"Label10"_s << twipsRect(1440, 6000, 4605, 240)
                             << u"- экзаменационные тестовые задания;"_s << small << text;
    QTest::newRow("Label9") << u"Label9"_s << twipsRect(1440, 6240, 5085, 240)
                            << u"- полный словарь патолого-анатомических терминов;"_s << small << text;
    QTest::newRow("Label11") << u"Label11"_s << twipsRect(1440, 6480, 4605, 240)
                             << u"- перечень экзаменационных вопросов;"_s << small << text;
    QTest::newRow("Label12") << u"Label12"_s << twipsRect(1440, 6720, 4965, 240)
                             << u"- новые классификации патологических состояний."_s << small << text;

    // The frames: the window's own and the three boxes.
    const QFont none;
    // The frames share the labels' table, so they fill the text and font columns with empty
    // values; the test asks that the text be empty and does not look at the font.
    QTest::newRow("Shape1") << u"Shape1"_s << twipsRect(0, 0, 7575, 7455) << QString() << none << look::windowText();
    // The three boxes have one size and even gaps: 600 + 2175 ends at 2775 and the next starts at
    // 2880, 105 further; 2880 + 2175 ends at 5055, again 105 before 5160.
    QTest::newRow("Shape2") << u"Shape2"_s << twipsRect(120, 600, 7335, 2175) << QString() << none
                            << QColor(0x80, 0x80, 0xFF);
    QTest::newRow("Shape3") << u"Shape3"_s << twipsRect(120, 2880, 7335, 2175) << QString() << none
                            << QColor(0x80, 0x80, 0xFF);
    QTest::newRow("Shape4") << u"Shape4"_s << twipsRect(120, 5160, 7335, 2175) << QString() << none
                            << QColor(0x80, 0x80, 0xFF);
}

void TestInfo::closingLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(QColor, colour);

    ClosingScreen screen;
    const QList<QWidget*> found = screen.findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* w = found.first();
    QCOMPARE(w->geometry(), geometry);
    if (auto* shape = qobject_cast<OutlineRect*>(w)) {
        // Catches a row whose name finds a frame although the row describes a label.
        QVERIFY(text.isEmpty());
        QCOMPARE(shape->colour(), colour);
        QVERIFY(!shape->isFilled());
        return;
    }
    auto* label = qobject_cast<QLabel*>(w);
    // Whatever is not a frame has to be a label; the checks below would otherwise go through a
    // null pointer.
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().family(), font.family());
    QCOMPARE(label->font().pointSizeF(), font.pointSizeF());
    QCOMPARE(label->font().weight(), font.weight());
    QCOMPARE(textColour(label), colour);
    QVERIFY(!label->autoFillBackground());
}

void TestInfo::closingPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("behind"); // the picture it lies in front of
    QTest::newRow("Image4") << u"Image4"_s << u":/pictures/closing-micro-1.jpg"_s << QSize(100, 75)
                            << twipsRect(360, 840, 1500, 1215) << QString();
    // Image4 reaches to 1860,2055 and this one starts at 1080,1440, so they overlap by 780 by 615
    // twips.
    QTest::newRow("Image3") << u"Image3"_s << u":/pictures/closing-micro-2.jpg"_s << QSize(100, 75)
                            << twipsRect(1080, 1440, 1500, 1215) << u"Image4"_s;
    QTest::newRow("Image2") << u"Image2"_s << u":/pictures/closing-macro-1.jpg"_s << QSize(100, 75)
                            << twipsRect(360, 3000, 1515, 1215) << QString();
    // This picture is taller than it is wide, yet its box is as wide and low as the others, so it
    // is shown out of proportion.
    QTest::newRow("Image1") << u"Image1"_s << u":/pictures/closing-macro-2.jpg"_s << QSize(100, 133)
                            << twipsRect(1080, 3720, 1515, 1215) << u"Image2"_s;
}

void TestInfo::closingPictures()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QSize, pictureSize);
    QFETCH(QRect, geometry);
    QFETCH(QString, behind);

    const QImage stored(file);
    // A name missing from the resources gives a null image, and the message then tells which file
    // it was.
    QVERIFY2(!stored.isNull(), qPrintable(file));
    QCOMPARE(stored.size(), pictureSize);

    ClosingScreen screen;
    auto* image = screen.findChild<QLabel*>(name);
    QVERIFY(image);
    QCOMPARE(image->geometry(), geometry);
    // The label keeps the picture at its stored size; the stretching happens only when it is
    // drawn.
    QCOMPARE(image->pixmap().size(), pictureSize);
    // Both are brought to one pixel format first, so only the picture itself can make them differ.
    QCOMPARE(image->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             stored.convertToFormat(QImage::Format_RGB32));
    // Drawn stretched to its box: the picture fills it edge to edge.
    QVERIFY(image->hasScaledContents());
    const QImage drawn = image->grab().toImage();
    // Holds at a device pixel ratio of 1, where a grabbed image has one pixel for each widget
    // pixel.
    QCOMPARE(drawn.size(), geometry.size());
    const QImage expected = stored.scaled(geometry.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // One pixel in from two opposite corners, and the middle: a picture that did not reach its
    // box's edges would show at the corners.
    for (const QPoint p : {QPoint(1, 1), QPoint(geometry.width() - 2, geometry.height() - 2),
                           QPoint(geometry.width() / 2, geometry.height() / 2)}) {
        const QColor got = drawn.pixelColor(p);
        const QColor want = expected.pixelColor(p);
        // The differences of the three channels are added up, so 20 in each just passes. Some room
        // is needed because drawing and QImage::scaled() need not smooth in the same way.
        QVERIFY2(qAbs(got.red() - want.red()) + qAbs(got.green() - want.green()) + qAbs(got.blue() - want.blue())
                     <= 60,
                 qPrintable(u"%1,%2"_s.arg(p.x()).arg(p.y())));
    }

    if (!behind.isEmpty()) {
        // Later siblings are drawn in front of earlier ones.
        const QObjectList children = screen.children();
        auto* back = screen.findChild<QLabel*>(behind);
        QVERIFY(back);
        // Without an overlap the intersection below would be empty and its centre would mean
        // nothing.
        QVERIFY(image->geometry().intersects(back->geometry()));
        QVERIFY(children.indexOf(image) > children.indexOf(back));
        // What the student sees where they overlap is the front picture.
        const QImage whole = screen.grab().toImage();
        const QRect overlap = image->geometry() & back->geometry();
        const QPoint p = overlap.center();
        // The point is in window coordinates while the grabbed picture starts at its own corner:
        // for a picture at 70,90 the window's 100,110 is its 30,20.
        QCOMPARE(whole.pixelColor(p), drawn.pixelColor(p - image->pos()));
    }
}

void TestInfo::tenthTickCloses()
{
    // Created on the heap because it deletes itself on closing; the QPointer turns null when that
    // happens.
    QPointer<ClosingScreen> screen = new ClosingScreen;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->show();
    for (int i = 1; i <= 9; ++i) {
        // Called directly rather than by the timer. No events are processed inside the loop, so
        // the timer cannot slip in a tick of its own.
        screen->tick();
        QCOMPARE(screen->counter(), qint16(i));
    }
    // Gives a close or deletion asked for too early the chance to take effect before the checks
    // that the screen is still there.
    QCoreApplication::processEvents();
    QVERIFY(screen);
    QVERIFY(screen->isVisible());
    QVERIFY(screen->Timer1->isActive());

    screen->tick();
    // The screen is closed but still exists: deletion on close waits for the event loop, so its
    // members can be read up to the wait below.
    QCOMPARE(screen->counter(), qint16(10));
    QVERIFY(!screen->isVisible());
    QVERIFY(!screen->Timer1->isActive());
    QTRY_VERIFY(screen.isNull());
}

void TestInfo::timerDrivesTheTicks()
{
    QPointer<ClosingScreen> screen = new ClosingScreen;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->show();
    // The same timer, only faster, so no test waits ten seconds.
    screen->Timer1->setInterval(5);
    // The test never calls tick() itself, so only the timer can bring the closing about. Ten ticks
    // of 5 ms take some 50 ms, far below the time QTRY_VERIFY waits.
    QTRY_VERIFY(screen.isNull());
}

void TestInfo::inputChangesNothing()
{
    QPointer<ClosingScreen> screen = new ClosingScreen;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    // One tick first, so the counter stands at 1 and a reset to 0 by some input would be noticed.
    screen->tick();
    const QStringList before = snapshot(screen);
    const QPoint place = screen->pos();

    // The screen itself, two of its texts and a picture are tried, as a child could handle or pass
    // on input differently from the window.
    for (QWidget* w : {static_cast<QWidget*>(screen.data()), static_cast<QWidget*>(screen->Label1),
                       static_cast<QWidget*>(screen->Image3), static_cast<QWidget*>(screen->Label12)}) {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            QTest::mouseClick(w, b);
            QTest::mouseDClick(w, b);
        }
        testmouse::press(w, QPointF(3, 3), Qt::LeftButton);
        // A drag of 37 pixels each way; the position compared below must not have followed it.
        testmouse::move(w, QPointF(40, 40), Qt::LeftButton);
    }
    QTest::keyClick(screen, Qt::Key_Escape);
    QTest::keyClick(screen, Qt::Key_Return);
    QTest::keyClick(screen, Qt::Key_Space);
    QTest::keyClick(screen, Qt::Key_F4, Qt::AltModifier);
    QTest::keyClick(screen, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClicks(screen, u"exit q"_s);
    // The window system's close request, and a close from code.
    QVERIFY(!screen->windowHandle()->close());
    // Both calls report false because the screen refuses the close. That refusal must let the
    // tenth tick's own closing through, which the end of the test checks.
    QVERIFY(!screen->close());
    QCoreApplication::processEvents();

    QVERIFY(screen);
    QCOMPARE(snapshot(screen), before);
    QCOMPARE(screen->pos(), place);
    QCOMPARE(screen->counter(), qint16(1));
    QVERIFY(screen->Timer1->isActive());

    // The wait is not shortened either: still ten ticks in all.
    for (int i = 2; i <= 9; ++i)
        screen->tick();
    // One tick before the input and eight here make nine, so the screen must still be up; the next
    // one is the tenth.
    QVERIFY(screen->isVisible());
    screen->tick();
    QTRY_VERIFY(screen.isNull());
}

// Supplies main() with an application object. The .moc file has to be included after it because
// the classes with Q_OBJECT are declared in this source file and not in a header.
QTEST_MAIN(TestInfo)
#include "tst_info.moc"
