#pragma once

#include "readingwindow.h"

#include <QStringList>

#include <vector>

class QMenu;
class RichTextDocument;

// "Тесты": six titles of test sets and a reading pane. The window keeps its
// own test store, loaded afresh each time the window is made, so whatever
// printing did to a document is gone at the next opening. The store's one
// document, the examination tickets with answers, is the sixth title's
// material; the other titles show the demo placeholder and cannot be printed.
// While the tickets are shown, Ctrl+T or "Самопроверка…" in the pane's popup
// menu (a right press, or the menu keys at the caret) opens the self-test on
// them.
class TestsWindow final : public ReadingWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestsWindow)

public:
    explicit TestsWindow(QWidget* parent = nullptr);
    ~TestsWindow() override;

    static QStringList titles();
    // The test store element a title shows and prints, -1 for none.
    static int storeIndex(int titleIndex);
    // The examination tickets with answers, the store's one document; a
    // publisher replaces the file.
    static QString ticketsResource();

    // Element index of the test store; null when there is none.
    RichTextDocument* rtb1(int index);

    // The reading pane's popup menu, shown on a right press or by the menu
    // keys while the tickets are shown.
    QMenu* const selfTestMenu;

    // Opens the self-test on the tickets over this window and returns when it
    // has closed; does nothing unless the tickets are shown.
    void openSelfTest();

protected:
    RichTextDocument* document(int titleIndex) override;

private:
    void showSelfTestMenu(const QPoint& globalPos);

    std::vector<RichTextDocument> m_rtb1;
};
