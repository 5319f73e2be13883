#pragma once

#include <QWidget>

#include <array>

class GraphicalButton;

// The hub of the program: seven buttons that open the sections of the
// textbook, show the notice about the missing one, or leave the program.
class MainMenu final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainMenu)

public:
    enum Button { Specimens, Dictionary, Tests, Questions, Lectures, About, Exit, ButtonCount };

    explicit MainMenu(QWidget* parent = nullptr);
    ~MainMenu() override;

    GraphicalButton* button(int index) const;

    // The notice behind "Вопросы к экзамену": three lines joined by a lone CR.
    static QString noticeText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buttonClicked(int index);
    void showNotice();
    void leave();

private:
    std::array<GraphicalButton*, ButtonCount> m_buttons{};
    bool m_leaving = false;
};
