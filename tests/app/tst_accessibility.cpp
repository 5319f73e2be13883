#include "abbreviationswindow.h"
#include "aboutwindow.h"
#include "accessibility.h"
#include "closingscreen.h"
#include "dictionarywindow.h"
#include "findbar.h"
#include "lectureswindow.h"
#include "listbox.h"
#include "listinput.h"
#include "look.h"
#include "mainmenu.h"
#include "picturearea.h"
#include "richtextbox.h"
#include "splashwindow.h"
#include "testswindow.h"
#include "viewerwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One accessibility event as a screen reader's bridge receives it.
struct Event
{
    QAccessible::Event type;
    QObject* object;
    int child;
    // What a notification that shows says.
    QString told;
};

QList<Event> g_events;

void record(QAccessibleEvent* event)
{
    QString told;
    if (event->type() == QAccessible::ObjectShow) {
        QAccessibleInterface* iface = event->accessibleInterface();
        if (iface && iface->role() == QAccessible::Notification)
            told = iface->text(QAccessible::Name);
    }
    g_events.append({event->type(), event->object(), event->child(), told});
}

// What the program has announced since the events were last cleared.
QStringList announced()
{
    QStringList told;
    for (const Event& e : std::as_const(g_events))
        if (!e.told.isEmpty())
            told.append(e.told);
    return told;
}

QList<Event> eventsOf(QAccessible::Event type)
{
    QList<Event> found;
    for (const Event& e : std::as_const(g_events))
        if (e.type == type)
            found.append(e);
    return found;
}

// Shown and made the active window; an X server without a window manager
// activates only on request.
bool showActive(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QString roleName(QAccessible::Role role)
{
    return QString::number(static_cast<int>(role), 16);
}

std::unique_ptr<QWidget> makeWindow(const QString& kind)
{
    if (kind == u"MainMenu")
        return std::make_unique<MainMenu>();
    if (kind == u"SplashWindow")
        return std::make_unique<SplashWindow>();
    if (kind == u"ClosingScreen")
        return std::make_unique<ClosingScreen>();
    if (kind == u"DictionaryWindow")
        return std::make_unique<DictionaryWindow>();
    if (kind == u"AbbreviationsWindow")
        return std::make_unique<AbbreviationsWindow>();
    if (kind == u"ViewerWindow")
        return std::make_unique<ViewerWindow>();
    if (kind == u"LecturesWindow")
        return std::make_unique<LecturesWindow>();
    if (kind == u"TestsWindow")
        return std::make_unique<TestsWindow>();
    if (kind == u"AboutWindow")
        return std::make_unique<AboutWindow>();
    return nullptr;
}

// Every element under iface that a screen reader would stop at and find no
// name for, that claims to show while it or its holder is hidden, or that
// only draws; with its path. Qt's own widgets may keep a hidden child in the
// tree as long as they report it invisible; the program's containers leave
// hidden children out.
void walk(QAccessibleInterface* iface, const QString& path, bool hidden, QStringList& faults)
{
    const int count = iface->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child) {
            faults.append(path + u"/#"_s + QString::number(i) + u": no interface"_s);
            continue;
        }
        // The frames, viewport and scroll bar holders of a scroll area are
        // Qt's own, and Qt reports them itself.
        if (child->object() && child->object()->objectName().startsWith(u"qt_"_s))
            continue;
        const QString here = path + u'/' + (child->object() ? child->object()->objectName() : QString())
                           + u'[' + roleName(child->role()) + u']';
        if (child->parent() == nullptr || child->parent()->object() != iface->object())
            faults.append(here + u": parent differs"_s);
        else if (iface->indexOfChild(child) != i)
            faults.append(here + u": index differs"_s);
        bool hiddenHere = hidden;
        if (auto* w = qobject_cast<QWidget*>(child->object())) {
            hiddenHere = hiddenHere || !w->isVisible();
            if (accessibility::isDecorative(w))
                faults.append(here + u": drawing only"_s);
            if (w->isHidden() && qobject_cast<QWidget*>(iface->object())
                && QString::fromLatin1(iface->object()->metaObject()->className()).at(0) != u'Q'
                && !iface->object()->inherits("QAbstractScrollArea"))
                faults.append(here + u": hidden child of the program's own container"_s);
        }
        if (hiddenHere && !child->state().invisible)
            faults.append(here + u": claims to show while hidden"_s);
        // Rows and cells of a list are named by their text; the scroll bars
        // and the parts of a scroll area are Qt's own.
        const QAccessible::Role role = child->role();
        const bool unnamedByNature = role == QAccessible::ScrollBar || role == QAccessible::ListItem
                                  || role == QAccessible::Cell || child->state().invisible;
        if (!unnamedByNature && child->text(QAccessible::Name).trimmed().isEmpty())
            faults.append(here + u": no name"_s);
        walk(child, here, hiddenHere, faults);
    }
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void windowTree_data();
    void windowTree();
    void dictionaryTypingKeepsTheBox();
    void dictionaryEnterSpeaksTheDefinition();
    void findCountIsTheDescription();
    void pictureTellsSpecimenAndZoom();
    void listRowChangeSendsFocus_data();
    void listRowChangeSendsFocus();
    void listFocusTellsTheEntry_data();
    void listFocusTellsTheEntry();
    void dictionaryAnnouncesFoundAndShown();
    void findAnnouncesCountAndLine();
    void findFieldIsFocusedBeforeItsCaretMoves();
    void cardsAnnounceThemselves_data();
    void cardsAnnounceThemselves();
};

void TestAccessibility::initTestCase()
{
    look::installFonts();
    QAccessible::installUpdateHandler(record);
    // Run with the accessibility bus, the bridge comes up once it has
    // connected; without it only the trees are checked.
    if (qEnvironmentVariableIsSet("MORPHEON_ACCESSIBILITY_BRIDGE"))
        QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "the accessibility bridge does not start", 10000);
}

void TestAccessibility::init()
{
    g_events.clear();
}

void TestAccessibility::windowTree_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<int>("role");
    QTest::newRow("main menu") << u"MainMenu"_s << u"    Морфеон"_s << u"Морфеон"_s << int(QAccessible::Window);
    QTest::newRow("splash") << u"SplashWindow"_s << u"Form1"_s << u"Морфеон – заставка"_s << int(QAccessible::Window);
    QTest::newRow("closing screen") << u"ClosingScreen"_s << u"EndLog"_s << u"Морфеон – завершение работы"_s
                                    << int(QAccessible::Window);
    QTest::newRow("dictionary") << u"DictionaryWindow"_s << u"Словарь терминов"_s << u"Словарь терминов"_s
                                << int(QAccessible::Dialog);
    QTest::newRow("abbreviations") << u"AbbreviationsWindow"_s << QString() << QString() << int(QAccessible::Dialog);
    QTest::newRow("viewer") << u"ViewerWindow"_s << QString() << QString() << int(QAccessible::Dialog);
    QTest::newRow("lectures") << u"LecturesWindow"_s << QString() << QString() << int(QAccessible::Dialog);
    QTest::newRow("tests") << u"TestsWindow"_s << QString() << QString() << int(QAccessible::Dialog);
    QTest::newRow("about") << u"AboutWindow"_s << QString() << QString() << int(QAccessible::Dialog);
}

// Each window is spoken by its name and role, its title kept as it is, and
// nothing in it is hidden, drawing only, or nameless.
void TestAccessibility::windowTree()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, spoken);
    QFETCH(int, role);
    std::unique_ptr<QWidget> window = makeWindow(kind);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Where no name is given, the title is spoken as it stands.
    if (title.isNull())
        title = spoken = window->windowTitle();
    QCOMPARE(window->windowTitle(), title);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window.get());
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), spoken);
    QVERIFY(!spoken.trimmed().isEmpty());
    QCOMPARE(int(iface->role()), role);
    QStringList faults;
    walk(iface, kind, false, faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Typing in the search box keeps what a screen reader says on the box: the
// term list moves with no focus event, and the box tells the term found.
void TestAccessibility::dictionaryTypingKeepsTheBox()
{
    DictionaryWindow d;
    QVERIFY(showActive(&d));
    QVERIFY(d.Edit1->hasFocus());
    g_events.clear();
    testinput::typeText(d.Edit1, u"аден"_s);
    QCOMPARE(d.Edit1->text(), u"аден"_s);
    QVERIFY(d.List1->selectedIndex() >= 0);
    const QString found = d.List1->item(d.List1->selectedIndex())->text();
    QVERIFY(found.startsWith(u"аден"_s, Qt::CaseInsensitive));

    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(d.Edit1);
    QCOMPARE(box->text(QAccessible::Description), found);
    // Qt sends its events only to an active bridge.
    if (QAccessible::isActive()) {
        for (const Event& e : eventsOf(QAccessible::Focus))
            QVERIFY2(e.object == d.Edit1, qPrintable(u"focus event on "_s + e.object->objectName()));
        bool told = false;
        for (const Event& e : eventsOf(QAccessible::DescriptionChanged))
            told = told || e.object == d.Edit1;
        QVERIFY(told);
    }
    QVERIFY(QApplication::focusWidget() == d.Edit1);
}

// Enter shows the definition: the hidden definitions list takes no focus
// event, and the box and the pane both give the text shown.
void TestAccessibility::dictionaryEnterSpeaksTheDefinition()
{
    DictionaryWindow d;
    QVERIFY(showActive(&d));
    testinput::typeText(d.Edit1, u"аден"_s);
    g_events.clear();
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    const QString shown = d.edit2->toPlainText();
    QVERIFY(!shown.isEmpty());
    for (const Event& e : std::as_const(g_events))
        QVERIFY2(e.object != d.List2, qPrintable(u"event %1 from the hidden definitions list"_s.arg(int(e.type), 0, 16)));
    for (const Event& e : eventsOf(QAccessible::Focus))
        QVERIFY2(e.object == d.Edit1, qPrintable(u"focus event on "_s + e.object->objectName()));
    QCOMPARE(d.List2->currentRow(), d.List1->selectedIndex());
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(d.Edit1);
    QCOMPARE(box->text(QAccessible::Description), shown);
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(d.edit2);
    QVERIFY(pane->textInterface());
    QCOMPARE(pane->textInterface()->text(0, pane->textInterface()->characterCount()), shown);
    QCOMPARE(QAccessible::queryAccessibleInterface(d.List1)->text(QAccessible::Description), shown);

    // Typing again clears the pane: the list tells no definition any more,
    // the box the new term.
    testinput::typeText(d.Edit1, u"о"_s);
    QVERIFY(d.edit2->toPlainText().isEmpty());
    QVERIFY(QAccessible::queryAccessibleInterface(d.List1)->text(QAccessible::Description) != shown);
    QCOMPARE(box->text(QAccessible::Description), d.List1->item(d.List1->selectedIndex())->text());
}

// The count drawn over the find field is its description, and the pane's
// caret, which a screen reader reads the line at, stands at the match.
void TestAccessibility::findCountIsTheDescription()
{
    RichTextBox pane;
    pane.resize(400, 300);
    pane.setPlainText(u"Гастрит острый.\nГастрит хронический.\nЯзва."_s);
    auto* bar = new FindBar(&pane);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    bar->open();
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(field);

    testinput::typeText(bar, u"гастрит"_s);
    QCOMPARE(bar->status(), u"1 из 2"_s);
    QCOMPARE(field->text(QAccessible::Description), u"1 из 2"_s);
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(field->text(QAccessible::Description), u"2 из 2"_s);
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(&pane);
    QVERIFY(text && text->textInterface());
    int start = -1;
    int end = -1;
    const QString line = text->textInterface()->textAtOffset(text->textInterface()->cursorPosition(),
                                                              QAccessible::LineBoundary, &start, &end);
    QCOMPARE(line.trimmed(), u"Гастрит хронический."_s);

    testinput::typeText(bar, u"ъ"_s);
    QCOMPARE(field->text(QAccessible::Description), u"Не найдено"_s);
}

// The picture is an image; the specimen chosen and its zoom come first in
// its description, told anew when the zoom changes.
void TestAccessibility::pictureTellsSpecimenAndZoom()
{
    ViewerWindow v;
    QVERIFY(showActive(&v));
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(v.PictMain);
    QVERIFY(picture);
    QCOMPARE(picture->role(), QAccessible::Graphic);
    const QString name = picture->text(QAccessible::Name);
    const QString help = picture->text(QAccessible::Description);

    v.ListMicro->setCurrentRow(0);
    const QString specimen = v.ListMicro->item(0)->text();
    const int before = v.PictMain->zoomPercent();
    QCOMPARE(picture->text(QAccessible::Description), u"%1, %2 %. %3"_s.arg(specimen).arg(before).arg(help));
    g_events.clear();
    v.zoomIn();
    const int after = v.PictMain->zoomPercent();
    // Both are rounded: one step is a tenth more, give or take a point.
    QVERIFY2(qAbs(after - qRound(before * ImageElement::ZoomInFactor)) <= 1,
             qPrintable(u"%1 % then %2 %"_s.arg(before).arg(after)));
    QCOMPARE(picture->text(QAccessible::Description), u"%1, %2 %. %3"_s.arg(specimen).arg(after).arg(help));
    QCOMPARE(picture->text(QAccessible::Name), name);
    if (QAccessible::isActive()) {
        bool told = false;
        for (const Event& e : eventsOf(QAccessible::DescriptionChanged))
            told = told || e.object == v.PictMain;
        QVERIFY(told);
    }
}

void TestAccessibility::listRowChangeSendsFocus_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");
    QTest::newRow("first Down") << QList<int>{Qt::Key_Down} << 0;
    QTest::newRow("first Space") << QList<int>{Qt::Key_Space} << 0;
    QTest::newRow("first End") << QList<int>{Qt::Key_End} << 4;
    QTest::newRow("Down, Down") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 1;
    QTest::newRow("Down, End, Up") << QList<int>{Qt::Key_Down, Qt::Key_End, Qt::Key_Up} << 3;
}

// Every change of the current row by the keys is a focus event on that row;
// a change made while the focus is elsewhere is none.
void TestAccessibility::listRowChangeSendsFocus()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    if (!QAccessible::isActive())
        QSKIP("Qt sends accessibility events only to an active bridge");
    QWidget window;
    auto* list = new ListBox(&window);
    list->setAccessibleName(u"Препараты"_s);
    auto* other = new QLineEdit(&window);
    other->move(0, 200);
    for (int i = 0; i < 5; ++i)
        list->addItem(u"Препарат %1"_s.arg(i));
    QVERIFY(showActive(&window));
    other->setFocus();
    QVERIFY(other->hasFocus());
    g_events.clear();
    list->setCurrentRow(2);
    list->setCurrentRow(-1);
    list->clearSelection();
    for (const Event& e : eventsOf(QAccessible::Focus))
        QVERIFY2(e.object != list, qPrintable(u"focus event on row %1 while the focus is elsewhere"_s.arg(e.child)));

    list->setFocus();
    QVERIFY(list->hasFocus());
    for (int key : keys) {
        g_events.clear();
        const int before = list->currentRow();
        QTest::keyClick(list, Qt::Key(key));
        if (list->currentRow() == before)
            continue;
        bool focused = false;
        for (const Event& e : eventsOf(QAccessible::Focus))
            focused = focused || (e.object == list && e.child == list->currentRow());
        QVERIFY2(focused, qPrintable(u"no focus event for row %1"_s.arg(list->currentRow())));
    }
    QCOMPARE(list->currentRow(), row);
}

void TestAccessibility::listFocusTellsTheEntry_data()
{
    QTest::addColumn<int>("chosen");
    QTest::newRow("nothing chosen") << -1;
    QTest::newRow("third chosen") << 2;
}

// Taking the focus, the list tells last of the entry the keys act on, so a
// screen reader speaks that entry and not the bare list with its count.
void TestAccessibility::listFocusTellsTheEntry()
{
    QFETCH(int, chosen);
    if (!QAccessible::isActive())
        QSKIP("Qt sends accessibility events only to an active bridge");
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* list = new ListBox(&window);
    list->setAccessibleName(u"Препараты"_s);
    list->move(0, 40);
    for (int i = 0; i < 5; ++i)
        list->addItem(u"Препарат %1"_s.arg(i));
    if (chosen >= 0)
        list->setCurrentRow(chosen);
    QVERIFY(showActive(&window));
    other->setFocus();
    g_events.clear();
    QTest::keyClick(other, Qt::Key_Tab);
    QVERIFY(list->hasFocus());
    const int row = chosen >= 0 ? chosen : 0;
    QTRY_VERIFY(!eventsOf(QAccessible::Focus).isEmpty() && eventsOf(QAccessible::Focus).constLast().child == row);
    QCOMPARE(eventsOf(QAccessible::Focus).constLast().object, list);
    QCOMPARE(list->selectedIndex(), chosen);
}

// What changes away from the focus is announced: a term newly found while
// typing, the definition on Enter; opening the window announces nothing,
// and a letter that finds the same term says it once.
void TestAccessibility::dictionaryAnnouncesFoundAndShown()
{
    if (!QAccessible::isActive())
        QSKIP("Qt sends accessibility events only to an active bridge");
    DictionaryWindow d;
    QVERIFY(showActive(&d));
    QVERIFY(announced().isEmpty());
    testinput::typeText(d.Edit1, u"аден"_s);
    QCOMPARE(announced(), (QStringList{u"адамантинома"_s, u"аденит"_s}));
    QCOMPARE(QApplication::focusWidget(), d.Edit1);
    g_events.clear();
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    QCOMPARE(announced(), QStringList{d.edit2->toPlainText()});
    QVERIFY(d.edit2->toPlainText().startsWith(u"аденит - "_s));
    QCOMPARE(QApplication::focusWidget(), d.Edit1);
}

// Each search and step announces the count and the line the match is on;
// a word that is not there, that it is not found.
void TestAccessibility::findAnnouncesCountAndLine()
{
    if (!QAccessible::isActive())
        QSKIP("Qt sends accessibility events only to an active bridge");
    RichTextBox pane;
    pane.resize(400, 300);
    pane.setPlainText(u"Гастрит острый.\nЯзва.\nГастрит хронический."_s);
    auto* bar = new FindBar(&pane);
    QVERIFY(showActive(&pane));
    bar->open();
    g_events.clear();
    testinput::typeText(bar, u"хрон"_s);
    QCOMPARE(announced().constLast(), u"1 из 1. Гастрит хронический."_s);
    testinput::typeText(bar, u"ъ"_s);
    QCOMPARE(announced().constLast(), u"Не найдено"_s);
    bar->setText(QString());
    testinput::typeText(bar, u"гастрит"_s);
    g_events.clear();
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(announced(), QStringList{u"2 из 2. Гастрит хронический."_s});
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(announced().constLast(), u"С начала · 1 из 2. Гастрит острый."_s);
}

// A screen reader takes a field whose caret moves while it has the focus
// for the focus without saying so; the field's focus must be told first.
void TestAccessibility::findFieldIsFocusedBeforeItsCaretMoves()
{
    if (!QAccessible::isActive())
        QSKIP("Qt sends accessibility events only to an active bridge");
    RichTextBox pane;
    pane.resize(400, 300);
    pane.setPlainText(u"Гастрит острый."_s);
    auto* bar = new FindBar(&pane);
    QVERIFY(showActive(&pane));
    bar->open();
    bar->setText(u"гастрит"_s);
    bar->dismiss();
    g_events.clear();
    QTest::keyClick(&pane, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->hasFocus());
    QCOMPARE(bar->selectedText(), u"гастрит"_s);
    int focus = -1;
    int firstText = -1;
    for (int i = 0; i < g_events.size(); ++i) {
        if (g_events[i].object != bar)
            continue;
        const QAccessible::Event t = g_events[i].type;
        if (t == QAccessible::Focus && focus < 0)
            focus = i;
        if ((t == QAccessible::TextCaretMoved || t == QAccessible::TextSelectionChanged) && firstText < 0)
            firstText = i;
    }
    QVERIFY(focus >= 0);
    QVERIFY2(firstText < 0 || focus < firstText, "the caret moved before the field was told focused");
}

// The splash card and the closing screen never take the focus, so nothing
// else would tell a screen reader that they have come.
void TestAccessibility::cardsAnnounceThemselves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("splash card") << u"SplashWindow"_s << u"Морфеон – заставка"_s;
    QTest::newRow("closing screen") << u"ClosingScreen"_s << u"Морфеон – завершение работы"_s;
}

void TestAccessibility::cardsAnnounceThemselves()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    if (!QAccessible::isActive())
        QSKIP("Qt sends accessibility events only to an active bridge");
    const std::unique_ptr<QWidget> card = makeWindow(kind);
    card->show();
    QVERIFY(QTest::qWaitForWindowExposed(card.get()));
    QCOMPARE(announced(), QStringList{name});
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
