#include "abbreviationswindow.h"

#include "graphicalbutton.h"
#include "keyspanel.h"
#include "linebreaks.h"
#include "look.h"
#include "outlinerect.h"
#include "twips.h"

#include <QtMath>
#include <QFontMetricsF>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t Abbreviations[] =
    u"СТ – соединительная ткань\r\n"
    u"АГ – артериальная гипертензия\r\n"
    u"ГБ – гипертоническая болезнь\r\n"
    u"Мф – макрофаги\r\n"
    u"Лф – лимфоциты\r\n"
    u"ПК – плазматические клетки\r\n"
    u"НК – недостаточность кровообращения\r\n"
    u"ИМ – инфаркт миокарда\r\n"
    u"СД – сахарный диабет\r\n"
    u"ГМК – гладкомышечные клетки\r\n";

constexpr int LineCount = 10;

} // namespace

AbbreviationsWindow::AbbreviationsWindow(QWidget* parent)
    : BorderlessPanel(parent)
    , Text1(new QTextEdit(this))
{
    setObjectName(u"Sokrash"_s);
    setWindowTitle(u"Сокращения"_s);
    setFixedSize(twips(3912), twips(2892));
    Shape1->setGeometry(twipsRect(0, 0, 3915, 2895));

    Text1->setObjectName(u"Text1"_s);
    Text1->setAccessibleName(u"Список сокращений"_s);
    Text1->setGeometry(twipsRect(360, 600, 3255, 2055));
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A read-only box still has a caret and lets the student select and copy.
    Text1->setReadOnly(true);
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setTabChangesFocus(true);
    Text1->setAcceptRichText(false);
    Text1->setUndoRedoEnabled(false);
    look::paintBase(Text1, look::highlightText());

    // Ten lines on screen: the break that ends the last line would only add an
    // empty line that the box has no room for.
    QString shown = LineBreaks::toDisplay(abbreviationText());
    if (shown.endsWith(u'\n'))
        shown.chop(1);
    Text1->setPlainText(shown);
    // The box was sized for the desktop's 8 pt interface font, whose lines are
    // 13 pixels apart; the shipped face is taller, so its lines are drawn
    // closer, never further apart than its own spacing, to keep all ten in
    // view without scrolling.
    QTextDocument* doc = Text1->document();
    doc->setDocumentMargin(2);
    const qreal room = (Text1->height() - 2 * doc->documentMargin()) / LineCount;
    const qreal pitch = qMin(QFontMetricsF(Text1->font()).lineSpacing(), qreal(qFloor(room)));
    QTextBlockFormat lines;
    lines.setLineHeight(pitch, QTextBlockFormat::FixedHeight);
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(lines);
    Text1->moveCursor(QTextCursor::Start);

    setTabOrder(Text1, Exit);
    Text1->setFocus();

    KeysPanel::install(this, {
                                 {u"Esc, «X»"_s, u"закрыть"_s},
                                 KeysPanel::tabRow(),
                                 KeysPanel::buttonsRow(),
                                 KeysPanel::copyRow(),
                                 KeysPanel::dragHandleRow(),
                             });
}

AbbreviationsWindow::~AbbreviationsWindow() = default;

QString AbbreviationsWindow::abbreviationText()
{
    return QString::fromUtf16(Abbreviations);
}
