#pragma once

#include "monkeyprinterdialog.h"
#include "recordingopener.h"

#include <QObject>
#include <QPoint>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <vector>

class QWidget;
class QWindow;

// Starts the program as main() does, inside the running application, and
// drives it with pseudo-random input from a seed: one event a step, to the
// window a student could reach (the open popup menu, else the modal window,
// else the active one). After every step it checks what must always hold. When
// the program ends, by Exit or by a window-system close, it starts it again,
// until the events are sent; then it closes every window the way a student can
// and lets the program end.
//
// The same seed sends the same events: the splash card's and the closing
// screen's timers are stopped as they appear and the monkey calls their tick
// slot itself, so no wall-clock second decides what happens.
class Monkey final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Monkey)

public:
    // folder: a temporary folder for the printouts.
    Monkey(quint32 seed, qint64 events, const QString& folder);
    ~Monkey() override;

    void run();

    quint32 seed() const;
    qint64 sent() const;
    int starts() const;
    // Empty while all holds; otherwise the first break, with seed and step.
    QString failure() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    void step();
    void act(QWidget* window);
    void sendRandomEvent(QWidget* window);
    void sendKey(QWindow* window);
    void sendWord(QWindow* window);
    void sendWheel(QWidget* window, QPoint at);
    void closeRequest(QWidget* window);

    QWidget* target() const;
    QPoint pickPoint(const QWidget* window);
    QPoint anywhere(const QWidget* window);
    int below(int bound);
    bool chance(int percent);

    void check();
    void checkWindows();
    void checkPanes();
    void checkPrints();
    void fail(const QString& what);

    QRandomGenerator m_random;
    const quint32 m_seed;
    const qint64 m_events;
    qint64 m_sent = 0;
    qint64 m_step = 0;
    int m_starts = 0;
    int m_windowless = 0;
    qint64 m_finishingSteps = 0;
    QString m_failure;

    QTimer m_timer;
    // Numbers each window shown; a window remembers its number.
    quint64 m_shown = 0;
    // The number reached when each send under way began, innermost last.
    std::vector<quint64> m_sends;

    PrintLog m_print;
    RecordingOpener m_opener;
    QStringList m_lectures;   // the lecture store's plain texts, once loaded
    QString m_tickets;        // the tests window's document as loaded
    QtMessageHandler m_previousHandler = nullptr;
};
