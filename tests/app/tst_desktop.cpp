#include "abbreviationswindow.h"
#include "aboutwindow.h"
#include "closingscreen.h"
#include "dictionarywindow.h"
#include "graphicalbutton.h"
#include "iconpicture.h"
#include "lectureswindow.h"
#include "mainmenu.h"
#include "nextmodal.h"
#include "settings.h"
#include "single.h"
#include "splashwindow.h"
#include "startup.h"
#include "testswindow.h"
#include "titlelist.h"
#include "viewerwindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

// The program on a student's desktop: its windows under a dark desktop
// theme and through a screen reader, the names it gives the desktop, and its
// Russian standard dialogs.
// The program's own start-up runs once, over a deliberately dark palette.
class TestDesktop final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void identifiesItselfToTheDesktop();
    void splashDiscIsDrawnForEachPixelRatio_data();
    void splashDiscIsDrawnForEachPixelRatio();
    void standardDialogsSpeakRussian_data();
    void standardDialogsSpeakRussian();
    void textsStayReadableUnderADarkTheme_data();
    void textsStayReadableUnderADarkTheme();
    void screenReadersAnnounceEveryControl_data();
    void screenReadersAnnounceEveryControl();
};

namespace {

using Check = std::function<QStringList(QWidget* window)>;

// A dark theme as common desktops set it: near-white text, highlight text
// and bases on a dark window.
QPalette darkDesktopPalette()
{
    QPalette p(QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    p.setColor(QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
    p.setColor(QPalette::ToolTipBase, QColor(0x31, 0x36, 0x3b));
    p.setColor(QPalette::ToolTipText, QColor(0xf0, 0xf0, 0xf0));
    return p;
}

// Shows the window a row names, in the state a student sees it, runs check
// on it and closes it again; returns what check found wrong.
QStringList inspect(const QString& name, const Check& check)
{
    if (name == u"notice") {
        // Modal: the check runs inside its event loop.
        MainMenu menu;
        QStringList problems{u"the notice did not open"_s};
        const NextModal next([&](QWidget* box) {
            problems = QTest::qWaitForWindowExposed(box) ? check(box) : QStringList{u"not exposed"_s};
        });
        menu.button(MainMenu::Questions)->click();
        return problems;
    }

    QPointer<QWidget> window;
    if (name == u"Form1")
        window = new SplashWindow;
    else if (name == u"Form2")
        window = new MainMenu;
    else if (name == u"Form3")
        window = Single<ViewerWindow>::get();
    else if (name == u"Dictionary")
        window = Single<DictionaryWindow>::get();
    else if (name == u"Sokrash")
        window = Single<AbbreviationsWindow>::get();
    else if (name == u"Lekcii")
        window = Single<LecturesWindow>::get();
    else if (name == u"Tests")
        window = Single<TestsWindow>::get();
    else if (name == u"about")
        window = Single<AboutWindow>::get();
    else if (name == u"EndLog")
        window = new ClosingScreen;
    if (!window)
        return {u"no such window"_s};
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return {u"not exposed"_s};

    if (auto* viewer = qobject_cast<ViewerWindow*>(window)) {
        viewer->ListMicro->setCurrentRow(0);
    } else if (auto* dictionary = qobject_cast<DictionaryWindow*>(window)) {
        dictionary->Edit1->setText(u"ги"_s);
        QTest::keyClick(dictionary->Edit1, Qt::Key_Return);
    } else if (auto* lectures = qobject_cast<LecturesWindow*>(window)) {
        lectures->List1->setCurrentRow(9);
    } else if (auto* tests = qobject_cast<TestsWindow*>(window)) {
        tests->List1->setCurrentRow(0);
    }
    const QStringList problems = check(window);
    // The splash, the menu and the closing screen end the program when
    // closed, and the closing screen refuses before its time.
    delete window;
    return problems;
}

void addWindowRows()
{
    QTest::addColumn<QString>("window");
    for (const QString& name : {u"Form1"_s, u"Form2"_s, u"notice"_s, u"Form3"_s, u"Dictionary"_s, u"Sokrash"_s,
                                u"Lekcii"_s, u"Tests"_s, u"about"_s, u"EndLog"_s})
        QTest::newRow(qPrintable(name)) << name;
}

double luminance(QRgb rgb)
{
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

// The highest contrast ratio between the commonest colour of the image, its
// background, and any other pixel: 1 where text is the background's colour.
double textContrast(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const double lb = luminance(background);
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double l = luminance(it.key());
        best = std::max(best, (std::max(l, lb) + 0.05) / (std::min(l, lb) + 0.05));
    }
    return best;
}

// Every text the window shows, cut from what is on screen, against its
// background: labels, button captions, list entries one by one, the search
// box, the reading panes and a frame's caption.
QStringList unreadableTexts(QWidget* window)
{
    // Large text by the usual accessibility measure needs 3; light text on
    // light ground comes out well under 1.5.
    constexpr double MinimumContrast = 2.5;
    const QImage shot = window->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    QStringList problems;
    const auto require = [&](const QWidget* w, const QRect& area, const QString& what) {
        const QRectF inWindow(QPointF(w->mapTo(window, area.topLeft())), QSizeF(area.size()));
        const QRect pixels = QRectF(inWindow.topLeft() * ratio, inWindow.size() * ratio).toRect() & shot.rect();
        if (pixels.isEmpty())
            return;
        const double contrast = textContrast(shot.copy(pixels));
        if (contrast < MinimumContrast)
            problems << u"%1: contrast %2"_s.arg(what).arg(contrast, 0, 'f', 2);
    };

    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        const QString name = w->objectName();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->text().isEmpty())
                require(w, w->rect(), name + u" label"_s);
        } else if (qobject_cast<QAbstractButton*>(w)) {
            // Inside the bevel and the focus rectangle.
            require(w, w->rect().adjusted(5, 4, -5, -4), name + u" caption"_s);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            // Entries in full view: a sliver cut by the list's edge shows
            // only the faint fringes of its glyphs.
            for (int i = 0; i < list->count(); ++i) {
                const QRect entry = list->visualItemRect(list->item(i));
                if (list->viewport()->rect().contains(entry))
                    require(list->viewport(), entry, u"%1 entry %2"_s.arg(name).arg(i));
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!edit->text().isEmpty())
                require(w, w->rect().adjusted(3, 3, -3, -3), name + u" text"_s);
        } else if (auto* pane = qobject_cast<QPlainTextEdit*>(w)) {
            if (!pane->toPlainText().isEmpty())
                require(pane->viewport(), pane->viewport()->rect(), name + u" text"_s);
        } else if (auto* pane = qobject_cast<QTextEdit*>(w)) {
            if (!pane->toPlainText().isEmpty())
                require(pane->viewport(), pane->viewport()->rect(), name + u" text"_s);
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            require(w, frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame),
                    name + u" caption"_s);
        }
    }
    return problems;
}

// What a screen reader announces for w.
QString accessibleName(QWidget* w)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Every control a student can reach with the keys or read must announce a
// name in words, not symbols; and the window must announce each of expected.
QStringList unnamedControls(QWidget* window, const QStringList& expected)
{
    QStringList problems;
    QStringList names;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        const bool reachable = w->focusPolicy() != Qt::NoFocus;
        // Qt's own parts of a standard dialog (its icon) are Qt's to name.
        const bool ours = !w->objectName().startsWith(u"qt_"_s);
        const bool informative = ours && (qobject_cast<QLabel*>(w) || qobject_cast<IconPicture*>(w));
        if (!reachable && !informative)
            continue;
        const QString name = accessibleName(w);
        names << name;
        if (!name.contains(QRegularExpression(u"\\p{L}"_s)))
            problems << u"%1 (%2) is announced as \"%3\""_s.arg(w->objectName(),
                                                                 QString::fromLatin1(w->metaObject()->className()), name);
    }
    for (const QString& name : expected)
        if (!names.contains(name))
            problems << u"nothing is announced as \"%1\""_s.arg(name);
    return problems;
}

} // namespace

void TestDesktop::initTestCase()
{
    QApplication::setPalette(darkDesktopPalette());
    prepareApplication();
}

void TestDesktop::identifiesItselfToTheDesktop()
{
    // The installed desktop entry is named after the application id.
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromUtf16(settings::AppId));
    QCOMPARE(QCoreApplication::applicationName(), u"Морфеон"_s);
    QCOMPARE(QGuiApplication::applicationDisplayName(), u"Морфеон"_s);
    // Title bars show the windows' own captions: a display name set on its
    // own, rather than following the application name, Qt appends to each.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(u"Probe"_s);
    const QString displayed = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(name);
    QCOMPARE(displayed, u"Probe"_s);
    QVERIFY(!QCoreApplication::organizationName().isEmpty());
    QVERIFY(!QCoreApplication::organizationDomain().isEmpty());
    QVERIFY(!QGuiApplication::windowIcon().isNull());
}

void TestDesktop::splashDiscIsDrawnForEachPixelRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("drawing");
    QTest::newRow("1") << 1.0 << u":/icons/cd-32.png"_s;
    QTest::newRow("1.5") << 1.5 << u":/icons/cd-48.png"_s;
    QTest::newRow("2") << 2.0 << u":/icons/cd-64.png"_s;
}

void TestDesktop::splashDiscIsDrawnForEachPixelRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(QString, drawing);
    SplashWindow splash;
    auto* disc = splash.findChild<IconPicture*>(u"Image1"_s);
    QVERIFY(disc);
    QImage painted(QSize(32, 32) * ratio, QImage::Format_ARGB32);
    painted.fill(Qt::transparent);
    painted.setDevicePixelRatio(ratio);
    disc->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    painted.setDevicePixelRatio(1);
    // The drawing made for that size, not a scaled one. Premultiplied on the
    // way, a half-transparent edge pixel may come out one level off; a scaled
    // drawing differs by far more.
    const QImage expected = QImage(drawing).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(painted.size(), expected.size());
    int worst = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = painted.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    QVERIFY2(worst <= 1, qPrintable(u"a channel differs by %1 levels"_s.arg(worst)));
}

void TestDesktop::standardDialogsSpeakRussian_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("russian");
    QTest::newRow("print dialog title") << u"QPrintDialog"_s << u"Print"_s << u"Печать"_s;
    QTest::newRow("cancel button") << u"QPlatformTheme"_s << u"Cancel"_s << u"Отмена"_s;
}

void TestDesktop::standardDialogsSpeakRussian()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, russian);
    QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(source)), russian);
}

void TestDesktop::textsStayReadableUnderADarkTheme_data()
{
    addWindowRows();
}

void TestDesktop::textsStayReadableUnderADarkTheme()
{
    QFETCH(QString, window);
    const QStringList problems = inspect(window, unreadableTexts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
}

void TestDesktop::screenReadersAnnounceEveryControl_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("names");
    const QString handle = u"Переместить окно"_s;
    QTest::newRow("Form1") << u"Form1"_s << QStringList{u"Компакт-диск"_s, u"патологическая"_s, u"анатомия"_s};
    QTest::newRow("Form2") << u"Form2"_s
                           << QStringList{u"Препараты"_s, u"Словарь"_s, u"Тесты"_s, u"Вопросы к экзамену"_s,
                                          u"Лекции"_s, u"О программе..."_s, u"Выход"_s};
    QTest::newRow("notice") << u"notice"_s << QStringList{};
    QTest::newRow("Form3") << u"Form3"_s
                           << QStringList{u"Микропрепараты"_s, u"Макропрепараты"_s, u"Ближе"_s, u"Дальше"_s,
                                          u"Центрировать"_s, u"Словарь"_s, u"Сокращения"_s,
                                          u"Список микропрепаратов"_s, u"Изображение препарата"_s,
                                          u"Описание препарата"_s, handle};
    QTest::newRow("Dictionary") << u"Dictionary"_s
                                << QStringList{u"Поиск термина"_s, u"Список терминов"_s, u"Определение термина"_s,
                                               handle};
    QTest::newRow("Sokrash") << u"Sokrash"_s << QStringList{u"Закрыть"_s, u"Список сокращений"_s, handle};
    QTest::newRow("Lekcii") << u"Lekcii"_s
                            << QStringList{u"Список лекций"_s, u"Текст лекции"_s, u"Печать"_s, u"Словарь"_s,
                                           u"Сокращения"_s, handle};
    QTest::newRow("Tests") << u"Tests"_s << QStringList{u"Список тестов"_s, u"Текст теста"_s, u"Печать"_s, handle};
    QTest::newRow("about") << u"about"_s << QStringList{QString::fromUtf16(settings::WebAddress), handle};
    QTest::newRow("EndLog") << u"EndLog"_s
                            << QStringList{u"Предметное стекло с препаратом"_s, u"Препарат под микроскопом"_s,
                                           u"Почка на лотке"_s, u"Препарат в банке"_s};
}

void TestDesktop::screenReadersAnnounceEveryControl()
{
    QFETCH(QString, window);
    QFETCH(QStringList, names);
    const QStringList problems = inspect(window, [&](QWidget* w) { return unnamedControls(w, names); });
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
