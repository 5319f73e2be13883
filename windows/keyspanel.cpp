/*
 * Lays out a list of key rows as a two-column grid under a caption and sizes the panel to fit it.
 * install() ties a window's F1 to a panel built afresh for each press, so nothing is kept between
 * openings but the list of rows. The frame, handle and "X" from the base class stay outside the
 * grid, so the constructor sets their stacking and the frame's size by hand.
 */
#include "keyspanel.h"

#include "draghandle.h"
#include "graphicalbutton.h"
#include "look.h"
#include "outlinerect.h"
#include "twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QShortcut>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace {

// An action wraps within this many pixels, so a long one stays readable.
constexpr int ActionWidth = 250;

QLabel* cell(QWidget* parent, const QString& text, const QFont& font, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    // Without this QLabel guesses the format, and a text that looks like markup would lose
    // characters.
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

} // namespace

KeysPanel::KeysPanel(const QList<KeyRow>& rows, QWidget* parent)
    : BorderlessPanel(parent)
    , Caption(new QLabel(u"Клавиши"_s, this))
    , m_rows(rows)
{
    setObjectName(u"keysPanel"_s);
    setWindowTitle(u"Клавиши"_s);
    Exit->setToolTip(u"Закрыть"_s);

    Caption->setObjectName(u"Caption"_s);
    Caption->setFont(look::font(look::Face::Arial, 9.6, true));
    QPalette caption = Caption->palette();
    caption.setColor(QPalette::WindowText, QColor(look::Periwinkle));
    Caption->setPalette(caption);

    // Below the handle: the caption, then the keys in bold beside what they do.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(twips(360), twips(120), twips(360), twips(300));
    grid->setHorizontalSpacing(twips(240));
    grid->setVerticalSpacing(twips(45));
    grid->addWidget(Caption, 0, 0, 1, 2, Qt::AlignHCenter);
    grid->setRowMinimumHeight(0, twips(420));
    const QFont plain = look::font(look::Face::MsSansSerif, 7.8);
    const QFont bold = look::font(look::Face::MsSansSerif, 7.8, true);
    int line = 1;
    for (const KeyRow& row : rows) {
        // A row with an empty action is a heading and spans both columns.
        if (row.action.isEmpty()) {
            QLabel* heading = cell(this, row.keys, bold, QColor(look::Periwinkle));
            grid->addWidget(heading, line, 0, 1, 2);
            if (line > 1)
                grid->setRowMinimumHeight(line, heading->sizeHint().height() + twips(120));
            heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        } else {
            grid->addWidget(cell(this, row.keys, bold, look::windowText()), line, 0, Qt::AlignLeft | Qt::AlignTop);
            QLabel* action = cell(this, row.action, plain, look::windowText());
            action->setWordWrap(true);
            action->setFixedWidth(ActionWidth);
            grid->addWidget(action, line, 1, Qt::AlignLeft | Qt::AlignTop);
        }
        ++line;
    }
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Lays the grid out now, so that rect() below is the final size and not the default one.
    grid->activate();
    Shape1->setGeometry(rect());
    Shape1->lower();
    // The handle and the "X" over everything the layout placed.
    pic1->raise();
    // Raised after the handle, or the handle would cover it.
    Exit->raise();
    Exit->setFocus();
}

KeysPanel::~KeysPanel() = default;

void KeysPanel::install(QWidget* window, const QList<KeyRow>& rows)
{
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    // The copy is captured by value, since the caller's list may be gone when F1 is pressed. Four
    // rows passed in give a panel of five, F1 last.
    QList<KeyRow> all = rows;
    all.append({u"F1"_s, u"эта справка"_s});
    connect(f1, &QShortcut::activated, window, [window, all] {
        // Lives on the stack: exec() returns once the panel is closed, and the panel goes with it.
        KeysPanel panel(all, window);
        panel.exec();
    });
}

QList<KeyRow> KeysPanel::rows() const
{
    return m_rows;
}

KeyRow KeysPanel::tabRow()
{
    return {u"Tab, Shift+Tab"_s, u"к следующему или предыдущему элементу окна"_s};
}

KeyRow KeysPanel::buttonsRow()
{
    return {u"Enter, Пробел"_s, u"нажать кнопку в рамке фокуса"_s};
}

KeyRow KeysPanel::copyRow()
{
    return {u"Ctrl+C"_s, u"копировать выделенный текст"_s};
}

KeyRow KeysPanel::dragHandleRow()
{
    return {u"Скрепка в углу"_s, u"перетащите ее, чтобы передвинуть окно"_s};
}

// Resizes the frame before the base class centres the panel.
void KeysPanel::showEvent(QShowEvent* event)
{
    // The frame follows the size the rows gave the panel.
    if (!event->spontaneous())
        Shape1->setGeometry(rect());
    BorderlessPanel::showEvent(event);
}
