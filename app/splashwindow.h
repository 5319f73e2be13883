#pragma once

#include <QTimer>
#include <QWidget>

// The white card the program starts with. Its one-second timer loads the
// content on the first tick, while the card is on screen, and hands over to
// the main menu on the second.
class SplashWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SplashWindow)

public:
    explicit SplashWindow(QWidget* parent = nullptr);
    ~SplashWindow() override;

    // Milliseconds of timer ticks seen so far.
    qint16 counter() const;
    QTimer* timer();

public Q_SLOTS:
    void tick();

Q_SIGNALS:
    // Emitted after the main menu has been shown, just before the card closes.
    void mainMenuShown(QWidget* mainMenu);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QTimer m_timer;
    qint16 m_counter = 0;
    bool m_handedOver = false;
};
