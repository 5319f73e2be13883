#pragma once

#include <QWidget>

class OutlineRect;
class QLabel;
class QTimer;

// The closing screen "EndLog": what the full edition holds, on screen for ten
// seconds after Exit, and then the program ends. The student can neither
// close it nor shorten the wait. Shown modeless by the main menu just before
// the menu closes:
//     auto* s = new ClosingScreen;
//     s->setAttribute(Qt::WA_DeleteOnClose);
//     s->show();
class ClosingScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClosingScreen)

public:
    // Ticks of Timer1 that the screen stays for.
    static constexpr qint16 TicksShown = 10;

    explicit ClosingScreen(QWidget* parent = nullptr);
    ~ClosingScreen() override;

    // Timer ticks seen so far.
    qint16 counter() const;

    OutlineRect* const Shape1;
    QLabel* const Label1;
    OutlineRect* const Shape2; // first box: micro-specimens
    QLabel* const Image4;
    QLabel* const Image3; // in front of Image4
    QLabel* const Label2;
    QLabel* const Label4;
    OutlineRect* const Shape3; // second box: macro-specimens
    QLabel* const Image2;
    QLabel* const Image1; // in front of Image2
    QLabel* const Label3;
    QLabel* const Label5;
    OutlineRect* const Shape4; // third box: the rest of the full edition
    QLabel* const Label6;
    QLabel* const Label7;
    QLabel* const Label8;
    QLabel* const Label10;
    QLabel* const Label9;
    QLabel* const Label11;
    QLabel* const Label12;
    QTimer* const Timer1;

public Q_SLOTS:
    // Once a second from creation; the tenth closes the screen, and the
    // program ends with it.
    void tick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    qint16 m_counter = 0;
    bool m_closing = false;
};
