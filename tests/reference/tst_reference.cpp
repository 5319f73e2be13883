/*
 * Drives the term dictionary and the abbreviations window with key and mouse events, and checks
 * the vocabulary that fills the dictionary. A change of text in Edit1 searches List1 and empties
 * edit2; Enter or a double click then puts the selected term into Edit1 and the term with its
 * definition into edit2. Tests of a window's own behaviour build it on the stack, while those of
 * opening, closing and placing go through Single and execWith, whose check runs while the window
 * is open modally. Single keeps its window between calls, so cleanup() removes one that is left
 * over.
 */
#include "abbreviationswindow.h"
#include "dictionarywindow.h"
#include "draghandle.h"
#include "glossary.h"
#include "graphicalbutton.h"
#include "linebreaks.h"
#include "look.h"
#include "mouse.h"
#include "nextmodal.h"
#include "outlinerect.h"
#include "richtextbox.h"
#include "placement.h"
#include "single.h"
#include "twips.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;

class TestReference final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase() once before the first test and cleanup() after every test, for
    // a table after each of its rows.
    void initTestCase();
    void cleanup();

    void termsInStoredOrder_data();
    void termsInStoredOrder();
    void definitionsHaveTheirForm();

    void dictionaryWindow();
    void dictionaryLayout_data();
    void dictionaryLayout();
    void termSearch_data();
    void termSearch();
    void typingMovesTheCaretOnlyWhenFound();
    void opensInItsStoredState();
    void lookUpBeforeShowing_data();
    void lookUpBeforeShowing();
    void activationRunsTheSearch();
    void enterShowsTheDefinition_data();
    void enterShowsTheDefinition();
    void doubleClickShowsTheDefinition();
    void upAndDownGoToTheList_data();
    void upAndDownGoToTheList();
    void leftAndRightReturnToTheSearchBox_data();
    void leftAndRightReturnToTheSearchBox();
    void escapeDoesNothingCloseBoxUnloads();
    void opensCentredOnItsOpener();

    void abbreviationText_data();
    void abbreviationText();
    void abbreviationsLayout_data();
    void abbreviationsLayout();
    void abbreviationsWindow();
    void abbreviationsFitWithoutScrolling();
    void abbreviationsReadOnlyButCopyable();
    void abbreviationsClose_data();
    void abbreviationsClose();
    void abbreviationsOwnedAndCentred();

private:
    // Shows the window active, as opening it from another window does.
    static void showActive(QWidget* w);
    // Opens Single<W> modally, from opener when one is given, while check
    // looks at the open window and then closes it with its close box or its
    // own button.
    template <class W>
    static bool execWith(const std::function<void(W*)>& check, QWidget* opener = nullptr);
};

namespace {

// The whole text of the pane for row 7: the term, " - " and the definition.
const QString Adhesion = u"адгезия - сращение серозных оболочек в исходе воспаления"_s;

// Types text key by key; QTest::keyClicks knows only Latin-1 letters.
void type(QWidget* target, const QString& text)
{
    // The box inserts the event's text and not its key, so small letters and capitals arrive as
    // written although both carry the capital's key code and no Shift.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace

void TestReference::initTestCase()
{
    // Done before any window is built, because the tests on fitting and scrolling depend on the
    // metrics of the fonts in use.
    look::installFonts();
}

void TestReference::cleanup()
{
    // A failed check must not leave a window behind for the next test.
    if (Single<DictionaryWindow>::exists())
        delete Single<DictionaryWindow>::get();
    if (Single<AbbreviationsWindow>::exists())
        delete Single<AbbreviationsWindow>::get();
}

void TestReference::showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    // On failure QVERIFY returns from this helper only. The failure is recorded, but the calling
    // test runs on.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

template <class W>
bool TestReference::execWith(const std::function<void(W*)>& check, QWidget* opener)
{
    bool ran = false;
    // The hook must be set before openModal(), which returns only after the window has closed. It
    // is a named local so that it lives through that whole time; a temporary would be gone at the
    // end of its own statement.
    const NextModal next([&](QWidget* modal) {
        if (auto* w = qobject_cast<W*>(modal)) {
            // Set before check runs, so the result says that a window of the wanted type did open,
            // not that its checks passed. A failed QVERIFY inside check leaves only the lambda and
            // is recorded on its own.
            ran = true;
            check(w);
        }
    });
    placement::openModal(Single<W>::get(), opener);
    return ran;
}

// ---- the vocabulary ----------------------------------------------------------

void TestReference::termsInStoredOrder_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("term");
    // The order is that of the list rows, and other tests rely on the numbers: 4 агония, 7
    // адгезия, 8 аденит, 11 аденокарцинома, 16 акромегалия. It is not strictly alphabetical, since
    // аденокарцинома comes after аденома and аденомиоз, so sorting would shift the rows.
    const QStringList terms = {
        u"абсцесс"_s, u"агаммаглобулинемия"_s, u"агглютинация"_s, u"агенезия"_s,  u"агония"_s,
        u"адамантинома"_s, u"адаптация"_s, u"адгезия"_s, u"аденит"_s, u"аденома"_s,
        u"аденомиоз"_s, u"аденокарцинома"_s, u"азотемия"_s, u"акантоз"_s, u"акантолиз"_s,
        u"актиномикоз"_s, u"акромегалия"_s,
    };
    for (int i = 0; i < terms.size(); ++i)
        QTest::addRow("%d", i) << i << terms.at(i);
}

void TestReference::termsInStoredOrder()
{
    QFETCH(int, position);
    QFETCH(QString, term);
    QCOMPARE(glossary::term(position), term);
    DictionaryWindow d;
    // The two lists run in parallel: the same row holds a term in List1 and its definition in
    // List2, which is how one leads to the other.
    QCOMPARE(d.List1->count(), glossary::Count);
    QCOMPARE(d.List2->count(), glossary::Count);
    QCOMPARE(d.List1->item(position)->text(), term);
    QCOMPARE(d.List2->item(position)->text(), glossary::definition(position));
}

void TestReference::definitionsHaveTheirForm()
{
    QCOMPARE(glossary::definition(7), u"сращение серозных оболочек в исходе воспаления"_s);
    // A position outside the vocabulary gives an empty string.
    QVERIFY(glossary::term(-1).isEmpty());
    QVERIFY(glossary::term(glossary::Count).isEmpty());
    QVERIFY(glossary::definition(glossary::Count).isEmpty());

    // The range а-я leaves out ё, which has a code of its own after я. The bounds are met exactly:
    // агония has 6 letters and агаммаглобулинемия 18.
    const QRegularExpression word(u"^[а-я]{6,18}$"_s);
    int notes = 0;
    for (int i = 0; i < glossary::Count; ++i) {
        const QString term = glossary::term(i);
        const QString def = glossary::definition(i);
        QVERIFY2(word.match(term).hasMatch(), qPrintable(term));
        // No term may be the beginning of another. The search takes the first match in list order,
        // so a whole term typed in could otherwise stop at a longer one listed before it.
        for (int j = 0; j < glossary::Count; ++j)
            QVERIFY(i == j || !term.startsWith(glossary::term(j)));
        QVERIFY2(def.size() >= 40 && def.size() <= 243, qPrintable(def));
        QVERIFY2(def.at(0).isLower(), qPrintable(def));
        QVERIFY2(!def.endsWith(u'.'), qPrintable(def));
        QVERIFY2(!def.contains(u'\r') && !def.contains(u'\n'), qPrintable(def));
        QCOMPARE(def.trimmed(), def);
        // A definition that ends in a bracket must also open one after a blank, and exactly nine
        // of them do. Adding or rewording an entry may change that count.
        if (def.endsWith(u')')) {
            ++notes;
            QVERIFY2(def.contains(u" ("_s), qPrintable(def));
        }
    }
    QCOMPARE(notes, 9);
}

// ---- the dictionary window ---------------------------------------------------

void TestReference::dictionaryWindow()
{
    DictionaryWindow d;
    QCOMPARE(d.objectName(), u"Dictionary"_s);
    QCOMPARE(d.windowTitle(), u"Словарь терминов"_s);
    QCOMPARE(d.size(), QSize(twips(6660), twips(6828)));
    QVERIFY(!d.windowIcon().isNull());
    QCOMPARE(d.palette().color(QPalette::Window), QColor(Qt::white));
    const Qt::WindowFlags flags = d.windowFlags();
    for (Qt::WindowType present : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint})
        QVERIFY(flags.testFlag(present));
    for (Qt::WindowType absent : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::FramelessWindowHint})
        QVERIFY(!flags.testFlag(absent));

    // The stored state: nothing typed, nothing selected, nothing shown.
    QVERIFY(d.Edit1->text().isEmpty());
    // Read before the window is shown, because showing it runs a search for the empty text, which
    // selects row 0.
    QCOMPARE(d.List1->currentRow(), -1);
    QVERIFY(d.List1->selectedItems().isEmpty());
    QVERIFY(d.edit2->text().isEmpty());
    QVERIFY(!d.List1->isSortingEnabled());
    QCOMPARE(d.List1->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(d.Edit1->toolTip(), u"Введите термин"_s);
    QCOMPARE(d.List1->toolTip(), u"Двойной щелчок для выбора"_s);
    QCOMPARE(d.Shape1->colour(), QColor(0x80, 0x80, 0xFF));
    QCOMPARE(d.Shape2->colour(), QColor(0xFF, 0x80, 0xFF));
    QVERIFY(!d.Shape1->isFilled() && !d.Shape2->isFilled());
    QCOMPARE(d.pic1->pos(), QPoint(0, twips(-60)));

    showActive(&d);
    QVERIFY(!d.List2->isVisible());
    // All the terms are in view at once.
    QCOMPARE(d.List1->verticalScrollBar()->maximum(), 0);
    QCOMPARE(d.List1->horizontalScrollBar()->maximum(), 0);
    for (int i = 0; i < d.List1->count(); ++i)
        QVERIFY(d.List1->viewport()->rect().contains(d.List1->visualItemRect(d.List1->item(i))));
    QCOMPARE(QApplication::focusWidget(), d.Edit1);
    // Tab order: the search box, the term list, the hidden list is passed
    // over, the definition pane.
    QTest::keyClick(d.Edit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.List1);
    QTest::keyClick(d.List1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.edit2);
    QTest::keyClick(d.edit2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.Edit1);
}

void TestReference::dictionaryLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("whiteBase");
    QTest::newRow("Shape1") << u"Shape1"_s << twipsRect(135, 480, 6360, 4335) << false;
    QTest::newRow("Edit1") << u"Edit1"_s << twipsRect(240, 600, 6135, 285) << true;
    QTest::newRow("List1") << u"List1"_s << twipsRect(240, 960, 6135, 3696) << true;
    // List2 lies over the right end of List1: 5280 + 1092 is 6372 against 240 + 6135, 6375. It has
    // to stay hidden, or it would cover the terms and take their clicks.
    QTest::newRow("List2") << u"List2"_s << twipsRect(5280, 960, 1092, 3696) << false;
    QTest::newRow("Shape2") << u"Shape2"_s << twipsRect(135, 4920, 6360, 1695) << false;
    QTest::newRow("edit2") << u"edit2"_s << twipsRect(240, 5040, 6132, 1452) << true;
}

void TestReference::dictionaryLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, whiteBase);
    DictionaryWindow d;
    // Direct children only, so that each geometry is in the window's own coordinates, as the table
    // has it. A size of 1 also shows that no two children share the name.
    const QList<QWidget*> found = d.findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->geometry(), geometry);
    if (whiteBase)
        QCOMPARE(found.first()->palette().color(QPalette::Base), QColor(Qt::white));
}

void TestReference::termSearch_data()
{
    // The box is given "before" and then "text", both from code, which is a
    // change as typing is.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    // The box has to hold something first, since emptying an empty box is no change and starts no
    // search. Every term begins with the empty text, so the first one is taken.
    QTest::newRow("empty selects the first") << u"агония"_s << QString() << 0;
    QTest::newRow("capitals") << QString() << u"АДЕН"_s << 8;
    QTest::newRow("mixed case") << QString() << u"АдЕнОк"_s << 11;
    QTest::newRow("аден: first in list order") << QString() << u"аден"_s << 8;
    // "аденок" goes past аденит, аденома and аденомиоз, rows 8 to 10, and stops at 11.
    QTest::newRow("аденок passes аденома, аденомиоз") << QString() << u"аденок"_s << 11;
    QTest::newRow("аденом") << QString() << u"аденом"_s << 9;
    QTest::newRow("аденоми") << QString() << u"аденоми"_s << 10;
    QTest::newRow("акр: the last term") << QString() << u"акр"_s << 16;
    QTest::newRow("агамма, as the word is spelt") << QString() << u"агамма"_s << 1;
    // "агония" has selected row 4 beforehand, so a 4 after a text that nothing begins with shows
    // that the failed search left the selection alone.
    QTest::newRow("агаммо, a misspelling") << u"агония"_s << u"агаммо"_s << 4;
    QTest::newRow("a whole term") << QString() << u"аденокарцинома"_s << 11;
    QTest::newRow("no match keeps the selection") << u"агония"_s << u"х"_s << 4;
    QTest::newRow("no match, nothing selected") << QString() << u"х"_s << -1;
    // The typed text must be the beginning of the term, not the other way round, so one letter too
    // many finds nothing.
    QTest::newRow("longer than a term") << u"агония"_s << u"адгезияы"_s << 4;
    QTest::newRow("trailing blank") << u"агония"_s << u"адгезия "_s << 4;
    QTest::newRow("leading blank") << u"агония"_s << u" аден"_s << 4;
    QTest::newRow("no collation: ё is not е") << u"агония"_s << u"адё"_s << 4;
    QTest::newRow("Latin look-alike") << u"агония"_s << u"aбсцесс"_s << 4; // Latin "a"
}

void TestReference::termSearch()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(int, row);
    DictionaryWindow d;
    if (!before.isEmpty())
        d.Edit1->setText(before);
    // Text is put into the pane so that finding it empty afterwards proves that the search cleared
    // it, with or without a match.
    d.edit2->setText(u"определение"_s);
    d.Edit1->setText(text);

    QCOMPARE(d.List1->currentRow(), row);
    const QList<QListWidgetItem*> selected = d.List1->selectedItems();
    QCOMPARE(selected.size(), row < 0 ? 0 : 1);
    if (row >= 0)
        QCOMPARE(d.List1->row(selected.first()), row);
    QVERIFY(d.edit2->text().isEmpty());
    QCOMPARE(d.Edit1->text(), text);
    QVERIFY(!d.Edit1->hasSelectedText());

    // The same text again is no change, so no search: the pane keeps its text.
    d.edit2->setText(u"определение"_s);
    d.Edit1->setText(text);
    QCOMPARE(d.edit2->text(), u"определение"_s);
}

void TestReference::typingMovesTheCaretOnlyWhenFound()
{
    DictionaryWindow d;
    showActive(&d);
    // The search run on showing has found the empty text at the first term.
    QCOMPARE(d.List1->currentRow(), 0);

    // Each key is a search of its own: "А" finds row 0, "АД" row 5, and "АДЕ" and "АДЕН" row 8.
    type(d.Edit1, u"АДЕН"_s);
    QCOMPARE(d.List1->currentRow(), 8);
    QCOMPARE(d.Edit1->cursorPosition(), 4);

    // Typed in front: nothing begins with it, the caret stays after the "х".
    QTest::keyClick(d.Edit1, Qt::Key_Home);
    type(d.Edit1, u"х"_s);
    QCOMPARE(d.Edit1->text(), u"хАДЕН"_s);
    QCOMPARE(d.List1->currentRow(), 8);
    QCOMPARE(d.Edit1->cursorPosition(), 1);

    // Deleting it finds "аденит" again and puts the caret at the end.
    QTest::keyClick(d.Edit1, Qt::Key_Backspace);
    // The deletion itself leaves the caret at 0; the successful search moves it to 4.
    QCOMPARE(d.Edit1->cursorPosition(), 4);

    // Edited in the middle: "аденк" finds nothing; an "о" typed before the
    // "к" finds "аденокарцинома" and sends the caret to the end.
    d.Edit1->setText(u"аденк"_s);
    QTest::keyClick(d.Edit1, Qt::Key_Left);
    QCOMPARE(d.Edit1->cursorPosition(), 4);
    // The caret stands at 4, so plain typing would leave it at 5. The 6 checked below comes from
    // the search that succeeded.
    type(d.Edit1, u"о"_s);
    QCOMPARE(d.Edit1->text(), u"аденок"_s);
    QCOMPARE(d.List1->currentRow(), 11);
    QCOMPARE(d.Edit1->cursorPosition(), 6);
    QVERIFY(!d.Edit1->hasSelectedText());
}

void TestReference::opensInItsStoredState()
{
    // Another window of the program is active first, so that the dictionary gets its activation
    // from inside the program, as it does when opened from a menu window.
    QWidget menu;
    showActive(&menu);
    QVERIFY(!Single<DictionaryWindow>::exists());
    const bool ran = execWith<DictionaryWindow>([&](DictionaryWindow* d) {
        QVERIFY(d->isModal());
        QVERIFY(QTest::qWaitForWindowActive(d));
        QVERIFY(d->Edit1->text().isEmpty());
        QCOMPARE(d->List1->currentRow(), 0);
        QCOMPARE(d->List1->selectedItems().size(), 1);
        QVERIFY(d->edit2->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), d->Edit1);
    });
    QVERIFY(ran);
    QVERIFY(!Single<DictionaryWindow>::exists());

    // The search runs once on being shown, not again for the activation that
    // follows; each search empties the pane, which the spy counts.
    DictionaryWindow* d = Single<DictionaryWindow>::get();
    QSignalSpy emptied(d->edit2, &QPlainTextEdit::textChanged);
    // Starts at -1, so that a check that never ran cannot pass for a count. It is taken while the
    // window is open, because the window is gone once execWith returns.
    int atShow = -1;
    QVERIFY(execWith<DictionaryWindow>([&](DictionaryWindow* open) {
        QVERIFY(QTest::qWaitForWindowActive(open));
        // Lets activation events still waiting be handled, so that a second search would be
        // counted.
        QCoreApplication::processEvents();
        atShow = static_cast<int>(emptied.count());
    }));
    QCOMPARE(atShow, 1);
}

void TestReference::lookUpBeforeShowing_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("afterEnter");
    QTest::addColumn<QString>("pane");
    QTest::newRow("a term") << u"абсцесс"_s << 0 << u"абсцесс"_s
                            << u"абсцесс - "_s + glossary::definition(0);
    QTest::newRow("the last term") << u"акромегалия"_s << 16 << u"акромегалия"_s
                                                   << u"акромегалия - "_s + glossary::definition(16);
    // The search ignores case, and Enter replaces what was typed with the term as the vocabulary
    // spells it.
    QTest::newRow("a beginning in capitals") << u"Аденок"_s << 11 << u"аденокарцинома"_s
                                             << u"аденокарцинома - "_s + glossary::definition(11);
    // Nothing is selected, so Enter puts the empty text in, which selects the first term.
    QTest::newRow("no term begins with it") << u"хвост"_s << -1 << QString()
                                            << u"абсцесс - "_s + glossary::definition(0);
    // An empty word changes nothing in the box, so row 0 is selected only when the window is
    // shown.
    QTest::newRow("nothing selected in the pane") << QString() << 0 << u"абсцесс"_s
                                                  << u"абсцесс - "_s + glossary::definition(0);
}

void TestReference::lookUpBeforeShowing()
{
    QFETCH(QString, word);
    QFETCH(int, row);
    QFETCH(QString, afterEnter);
    QFETCH(QString, pane);

    QWidget viewer;
    showActive(&viewer);
    // What the viewer's look-up does: set the text and the caret, then show.
    Single<DictionaryWindow>::get()->Edit1->setText(word);
    QVERIFY(Single<DictionaryWindow>::exists());
    QVERIFY(!Single<DictionaryWindow>::get()->isVisible());
    // For an empty word no search has run yet, so the row expected later cannot be checked here.
    if (!word.isEmpty())
        QCOMPARE(Single<DictionaryWindow>::get()->List1->currentRow(), row);
    Single<DictionaryWindow>::get()->Edit1->setCursorPosition(static_cast<int>(word.size()));

    QVERIFY(execWith<DictionaryWindow>([&](DictionaryWindow* d) {
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Showing runs the search again, and it must leave the word, the caret and the row as they
        // were set. With "хвост" the row stays -1 and does not fall back to the first term.
        QCOMPARE(d->Edit1->text(), word);
        QCOMPARE(d->Edit1->cursorPosition(), word.size());
        QCOMPARE(d->List1->currentRow(), row);
        if (row >= 0) {
            const QRect item = d->List1->visualItemRect(d->List1->item(row));
            QVERIFY(d->List1->viewport()->rect().contains(item));
        }
        QTest::keyClick(d->Edit1, Qt::Key_Return);
        QCOMPARE(d->Edit1->text(), afterEnter);
        QCOMPARE(d->edit2->text(), pane);
        QCOMPARE(d->Edit1->cursorPosition(), afterEnter.size());
    }));
    QVERIFY(!Single<DictionaryWindow>::exists());
    // Reopened, it starts from the stored state again.
    QVERIFY(Single<DictionaryWindow>::get()->Edit1->text().isEmpty());
}

void TestReference::activationRunsTheSearch()
{
    QWidget other;
    other.resize(100, 100);
    DictionaryWindow d;
    showActive(&d);
    // The box is still empty here: Enter goes by the row selected in the list and not by the text
    // in the box.
    d.List1->setCurrentRow(7);
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    QCOMPARE(d.edit2->text(), Adhesion);

    // Away to another program and back: not an activation of this window.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&d);
    QVERIFY(d.isActiveWindow());
    QCOMPARE(d.edit2->text(), Adhesion);

    // Away to another window of the program and back: the search runs.
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(!d.isActiveWindow());
    QApplication::setActiveWindow(&d);
    QVERIFY(d.isActiveWindow());
    // The box holds "адгезия", put there by Enter, so the new search empties the pane and finds
    // row 7 again.
    QVERIFY(d.edit2->text().isEmpty());
    QCOMPARE(d.List1->currentRow(), 7);
}

void TestReference::enterShowsTheDefinition_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("inList");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("term");
    QTest::newRow("in the box") << u"адг"_s << false << int(Qt::Key_Return) << u"адгезия"_s;
    QTest::newRow("keypad Enter") << u"адг"_s << false << int(Qt::Key_Enter) << u"адгезия"_s;
    // "адг" selects row 7, and the "х" that finds nothing leaves it selected, so Enter still shows
    // адгезия.
    QTest::newRow("after a failed search") << u"адгх"_s << false << int(Qt::Key_Return) << u"адгезия"_s;
    QTest::newRow("in the list") << u"акр"_s << true << int(Qt::Key_Return) << u"акромегалия"_s;
}

void TestReference::enterShowsTheDefinition()
{
    QFETCH(QString, typed);
    QFETCH(bool, inList);
    QFETCH(int, key);
    QFETCH(QString, term);
    DictionaryWindow d;
    showActive(&d);
    type(d.Edit1, typed);
    // The cast gives both arms a common type, which the conditional operator needs when the
    // pointers are to different classes.
    QWidget* target = inList ? static_cast<QWidget*>(d.List1) : d.Edit1;
    if (inList)
        d.List1->setFocus();

    // The press alone shows nothing, nor does a held key's repeat; the
    // release does.
    QTest::keyPress(target, Qt::Key(key));
    // The last argument marks the release as an auto-repeat, such as a held key produces. The
    // handler has to tell it from the real release, or holding Enter would run it over and over.
    QKeyEvent repeated(QEvent::KeyRelease, key, Qt::NoModifier, u"\r"_s, true);
    QCoreApplication::sendEvent(target, &repeated);
    QVERIFY(d.edit2->text().isEmpty());
    QTest::keyRelease(target, Qt::Key(key));

    const int row = d.List1->currentRow();
    QCOMPARE(d.List1->item(row)->text(), term);
    // The row in the hidden list must follow the visible one, since the definitions stand there.
    QCOMPARE(d.List2->currentRow(), row);
    QCOMPARE(d.Edit1->text(), term);
    QCOMPARE(d.edit2->text(), term + u" - "_s + glossary::definition(row));
    QCOMPARE(d.Edit1->cursorPosition(), term.size());
    QVERIFY(!d.Edit1->hasSelectedText());
    // Enter leaves the focus where the key was pressed, in the box or in the list.
    QCOMPARE(QApplication::focusWidget(), target);

    // Any edit afterwards empties the pane, found or not.
    QTest::keyClick(d.Edit1, Qt::Key_Backspace);
    QVERIFY(d.edit2->text().isEmpty());
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    QVERIFY(!d.edit2->text().isEmpty());
    type(d.Edit1, u"щ"_s);
    QVERIFY(d.edit2->text().isEmpty());
}

void TestReference::doubleClickShowsTheDefinition()
{
    DictionaryWindow d;
    showActive(&d);
    QListWidget* list = d.List1;
    // The rectangle is in viewport coordinates, so the mouse events below go to the viewport and
    // not to the list itself.
    const QPoint adhesion = list->visualItemRect(list->item(7)).center();

    // A single click only selects.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, adhesion);
    QCOMPARE(list->currentRow(), 7);
    QVERIFY(d.Edit1->text().isEmpty());
    QVERIFY(d.edit2->text().isEmpty());

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, adhesion);
    QCOMPARE(d.Edit1->text(), u"адгезия"_s);
    QCOMPARE(d.Edit1->cursorPosition(), 7);
    QCOMPARE(d.edit2->text(), Adhesion);
    // The definition is shown as one unbroken paragraph; any wrapping is left to the pane.
    QVERIFY(!d.edit2->text().contains(u'\n') && !d.edit2->text().contains(u'\r'));
    QCOMPARE(d.List2->currentRow(), 7);
    QCOMPARE(QApplication::focusWidget(), list);
}

void TestReference::upAndDownGoToTheList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers();
    QTest::newRow("Up") << int(Qt::Key_Up) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestReference::upAndDownGoToTheList()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    DictionaryWindow d;
    showActive(&d);
    type(d.Edit1, u"адг"_s);
    QCOMPARE(d.List1->currentRow(), 7);

    // The first press only hands the focus over. Had it reached the list as well, the row would
    // already be 8 or 6.
    QTest::keyClick(d.Edit1, Qt::Key(key), modifiers);
    QCOMPARE(QApplication::focusWidget(), d.List1);
    QCOMPARE(d.List1->currentRow(), 7);
    QCOMPARE(d.Edit1->text(), u"адг"_s);

    // The next press is the list's own.
    QTest::keyClick(d.List1, Qt::Key(key));
    QCOMPARE(d.List1->currentRow(), key == Qt::Key_Down ? 8 : 6);
    QVERIFY(d.edit2->text().isEmpty());
}

void TestReference::leftAndRightReturnToTheSearchBox_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Left") << int(Qt::Key_Left);
    QTest::newRow("Right") << int(Qt::Key_Right);
}

void TestReference::leftAndRightReturnToTheSearchBox()
{
    QFETCH(int, key);
    DictionaryWindow d;
    showActive(&d);
    type(d.Edit1, u"аде"_s);
    d.List1->setFocus();
    // The selection leaves the caret at 2, so the 3 found below proves that it was sent to the end
    // and the selection dropped.
    d.Edit1->setSelection(0, 2);

    // The focus moves on the release. If it moved on the press, the release would go to the search
    // box instead.
    QTest::keyPress(d.List1, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), d.List1);
    QTest::keyRelease(d.List1, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), d.Edit1);
    QCOMPARE(d.Edit1->cursorPosition(), 3);
    QVERIFY(!d.Edit1->hasSelectedText());
    QCOMPARE(d.Edit1->text(), u"аде"_s);
    QCOMPARE(d.List1->currentRow(), 8);

    // In the search box the same key keeps its ordinary meaning.
    QTest::keyClick(d.Edit1, Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), d.Edit1);
    QCOMPARE(d.Edit1->cursorPosition(), 2);
}

void TestReference::escapeDoesNothingCloseBoxUnloads()
{
    QVERIFY(execWith<DictionaryWindow>([](DictionaryWindow* d) {
        // Tried in the box and in the list, since a key goes first to the widget that has the
        // focus.
        QTest::keyClick(d->Edit1, Qt::Key_Escape);
        d->List1->setFocus();
        QTest::keyClick(d->List1, Qt::Key_Escape);
        QVERIFY(d->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), d);
    }));
    // Closed with the close box, it is gone and the next one is fresh.
    QVERIFY(!Single<DictionaryWindow>::exists());
}

void TestReference::opensCentredOnItsOpener()
{
    QWidget owner;
    owner.setGeometry(40, 60, 700, 640);
    showActive(&owner);
    QVERIFY(execWith<DictionaryWindow>([&](DictionaryWindow* d) {
        // geometry() leaves out the window frame, so it is the client areas whose centres must
        // agree.
        QCOMPARE(d->geometry().center(), owner.geometry().center());
        // The handle moves the window with it.
        const QPoint before = d->pos();
        // Both points are in the handle's own coordinates: from (10, 10) to (25, 14) the window
        // has to move by (15, 4).
        testmouse::press(d->pic1, QPointF(10, 10), Qt::LeftButton);
        testmouse::move(d->pic1, QPointF(25, 14), Qt::LeftButton);
        QCOMPARE(d->pos(), before + QPoint(15, 4));
    }, &owner));
}

// ---- the abbreviations window ------------------------------------------------

void TestReference::abbreviationText_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    const QStringList lines = {
        u"СТ – соединительная ткань"_s,
        u"АГ – артериальная гипертензия"_s,
        u"ГБ – гипертоническая болезнь"_s,
        u"Мф – макрофаги"_s,
        u"Лф – лимфоциты"_s,
        u"ПК – плазматические клетки"_s,
        u"НК – недостаточность кровообращения"_s,
        u"ИМ – инфаркт миокарда"_s,
        u"СД – сахарный диабет"_s,
        u"ГМК – гладкомышечные клетки"_s,
    };
    for (int i = 0; i < lines.size(); ++i)
        QTest::addRow("%d", i + 1) << i << lines.at(i);
}

void TestReference::abbreviationText()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    const QString all = AbbreviationsWindow::abbreviationText();
    // The ten lines have 239 characters, and ten CR LF pairs add 20.
    QCOMPARE(all.size(), 259);
    QVERIFY(all.endsWith(u"\r\n"_s));
    // Equal counts of pairs, of CR and of LF mean that no CR or LF stands alone.
    QCOMPARE(all.count(u"\r\n"_s), 10);
    QCOMPARE(all.count(u'\r'), 10);
    QCOMPARE(all.count(u'\n'), 10);
    QCOMPARE(all.split(u"\r\n"_s).at(line), text);

    // On screen every break is a line of its own, with no stray glyph; the
    // last break adds no empty eleventh line.
    AbbreviationsWindow w;
    QCOMPARE(w.Text1->document()->blockCount(), 10);
    QCOMPARE(w.Text1->document()->findBlockByNumber(line).text(), text);
    // toPlainText() puts one LF between blocks and none after the last, so the closing one is
    // added before comparing.
    QCOMPARE(w.Text1->toPlainText() + u'\n', LineBreaks::toDisplay(all));
}

void TestReference::abbreviationsLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Shape1") << u"Shape1"_s << twipsRect(0, 0, 3915, 2895);
    // The size of the handle is in pixels and not in twips, and its top lies above the window's
    // edge.
    QTest::newRow("pic1") << u"pic1"_s << QRect(0, twips(-60), 32, 32);
    QTest::newRow("Exit") << u"Exit"_s << twipsRect(240, 0, 255, 195);
    QTest::newRow("Text1") << u"Text1"_s << twipsRect(360, 600, 3255, 2055);
}

void TestReference::abbreviationsLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    AbbreviationsWindow w;
    const QList<QWidget*> found = w.findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->geometry(), geometry);
}

void TestReference::abbreviationsWindow()
{
    AbbreviationsWindow w;
    QCOMPARE(w.objectName(), u"Sokrash"_s);
    QCOMPARE(w.size(), QSize(twips(3912), twips(2892)));
    QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w.windowType(), Qt::Dialog);
    QCOMPARE(w.Shape1->colour(), QColor(0x80, 0x80, 0xFF));
    QVERIFY(!w.Shape1->isFilled());
    QCOMPARE(w.Exit->text(), u"X"_s);
    QCOMPARE(w.Exit->faceColour(), QColor(Qt::white));
    QCOMPARE(w.Exit->font().pointSizeF(), 7.8);
    QVERIFY(w.Exit->font().bold());
    // The family is compared with what look::font gives and not with a fixed name, so the test
    // does not depend on which family that is.
    QCOMPARE(w.Exit->font().family(), look::font(look::Face::MsSansSerif, 7.8).family());
    // "X" lies over the right part of the handle; the left part stays free.
    QCOMPARE(w.childAt(twips(300), twips(60)), w.Exit);
    QCOMPARE(w.childAt(5, 10), w.pic1);

    // The text box has the focus, Tab goes on to "X" and back.
    showActive(&w);
    QCOMPARE(QApplication::focusWidget(), w.Text1);
    QTest::keyClick(w.Text1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Exit);
    QTest::keyClick(w.Exit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Text1);
}

void TestReference::abbreviationsFitWithoutScrolling()
{
    AbbreviationsWindow w;
    w.show();
    QTextEdit* text = w.Text1;
    QCOMPARE(text->frameShape(), QFrame::NoFrame);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->palette().color(QPalette::Base), look::highlightText());
    QCOMPARE(text->font(), QApplication::font());

    // Every line is one line on screen, and all ten lie inside the box, so
    // going to the very end scrolls nothing.
    QVERIFY(text->document()->size().height() <= text->viewport()->height());
    QCOMPARE(text->verticalScrollBar()->maximum(), 0);
    QCOMPARE(text->horizontalScrollBar()->maximum(), 0);
    text->moveCursor(QTextCursor::End);
    text->ensureCursorVisible();
    QCOMPARE(text->verticalScrollBar()->value(), 0);
    // A line too long for the box would wrap and give its block a second layout line.
    for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next())
        QVERIFY2(b.layout()->lineCount() == 1, qPrintable(b.text()));
    // Drawn closer than the face's own spacing, never so close that lines overlap.
    const QRectF first = text->document()->documentLayout()->blockBoundingRect(text->document()->begin());
    // The line height may be at most 2 pixels less than the font's.
    QVERIFY(first.height() >= QFontMetricsF(text->font()).height() - 2);
}

void TestReference::abbreviationsReadOnlyButCopyable()
{
    AbbreviationsWindow w;
    showActive(&w);
    QCOMPARE(QApplication::focusWidget(), w.Text1);
    const QString shown = w.Text1->toPlainText();
    // Typing, Delete and Backspace must all leave the text as it was, while the keys for moving,
    // selecting and copying go on working.
    type(w.Text1, u"abc"_s);
    QTest::keyClick(w.Text1, Qt::Key_Delete);
    QTest::keyClick(w.Text1, Qt::Key_Backspace);
    QCOMPARE(w.Text1->toPlainText(), shown);

    // The keyboard selects: the first line with Shift+End, then copies it.
    QTest::keyClick(w.Text1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(w.Text1, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(w.Text1->textCursor().selectedText(), u"СТ – соединительная ткань"_s);
    // Emptied first, so that text left from earlier cannot pass for the copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(w.Text1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), u"СТ – соединительная ткань"_s);
}

void TestReference::abbreviationsClose_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape in the text") << u"escape text"_s;
    QTest::newRow("Escape on X") << u"escape button"_s;
    QTest::newRow("click X") << u"click"_s;
    QTest::newRow("Space on X") << u"space"_s;
}

void TestReference::abbreviationsClose()
{
    QFETCH(QString, how);
    int clicks = 0;
    QVERIFY(execWith<AbbreviationsWindow>([&](AbbreviationsWindow* w) {
        // Every way of closing must go through the button's click, Escape included, so one count
        // serves all the rows. With w as the context the connection ends with the window.
        connect(w->Exit, &QPushButton::clicked, w, [&] { ++clicks; });
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (how == u"escape text") {
            QTest::keyClick(w->Text1, Qt::Key_Escape);
        } else if (how == u"escape button") {
            w->Exit->setFocus();
            QTest::keyClick(w->Exit, Qt::Key_Escape);
        } else if (how == u"click") {
            QTest::mouseClick(w->Exit, Qt::LeftButton);
        } else {
            w->Exit->setFocus();
            QTest::keyClick(w->Exit, Qt::Key_Space);
        }
        // The window is hidden at this point but still exists, so w may be used; it is destroyed
        // by the time execWith returns.
        QVERIFY(!w->isVisible());
    }));
    QCOMPARE(clicks, 1);
    QVERIFY(!Single<AbbreviationsWindow>::exists());
}

void TestReference::abbreviationsOwnedAndCentred()
{
    QWidget owner;
    owner.setGeometry(300, 200, 600, 500);
    showActive(&owner);
    QVERIFY(execWith<AbbreviationsWindow>([&](AbbreviationsWindow* w) {
        QCOMPARE(w->geometry().center(), owner.geometry().center());
        QVERIFY(w->windowHandle());
        // The transient parent is what ties the two native windows together and lets the window
        // system keep this one above its owner.
        QCOMPARE(w->windowHandle()->transientParent(), owner.windowHandle());
        // Its handle is the only way to move it.
        const QPoint before = w->pos();
        // The press is on the left part of the handle, which "X" does not cover. The move to (-4,
        // 50) leaves the handle on purpose: the drag must go on, by (-10, 30).
        testmouse::press(w->pic1, QPointF(6, 20), Qt::LeftButton);
        testmouse::move(w->pic1, QPointF(-4, 50), Qt::LeftButton);
        QCOMPARE(w->pos(), before + QPoint(-10, 30));
    }, &owner));
}

// These tests need widgets, fonts, focus and a clipboard, so this macro creates a QApplication
// before it runs them.
QTEST_MAIN(TestReference)
#include "tst_reference.moc"
