// What a keystroke in the reading pane's find field costs, against a stock
// QTextEdit whose find loop runs QTextDocument::find over the whole document
// and highlights every match with an extra selection, as a text view built
// from Qt's parts alone would.
//
// Both get the same text in a text area of the same size and font, and the
// same keystrokes: a word typed letter by letter, then a Backspace for every
// letter, each followed by the repaint it causes. Its first letters are the
// hard part: "о" alone is found hundreds of times in the lecture and well
// over a thousand times in the tickets.
//
// The figure is process CPU time per keystroke (the machine may be shared);
// run it with repetitions, interleaved, for the spread:
//   bench_find --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
// Under callgrind, the instructions of one keystroke are those of
// typeAndErase() divided by its call count and by twice the word's length:
//   valgrind --tool=callgrind --toggle-collect='*typeAndErase*' bench_find
//       --benchmark_filter=referenceFind/lecture --benchmark_min_time=0.05

#include "findbar.h"
#include "lectureswindow.h"
#include "look.h"
#include "readingwindow.h"
#include "richtextbox.h"
#include "testswindow.h"
#include "titlelist.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int LectureWithText = 9;
constexpr int TicketsTitle = 5;
const QString Word = u"опухоль"_s;

void sendKey(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// One round: the word typed and taken back, each key painted before the
// next. Not inlined, so that callgrind can count it alone.
[[gnu::noinline]] void typeAndErase(QWidget* field, const QString& word)
{
    for (const QChar c : word) {
        sendKey(field, Qt::Key_unknown, QString(c));
        QCoreApplication::processEvents();
    }
    for (qsizetype i = 0; i < word.size(); ++i) {
        sendKey(field, Qt::Key_Backspace, QString());
        QCoreApplication::processEvents();
    }
}

void clickRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    const QPointF at = list->visualItemRect(item).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &release);
}

// The program's window with a title chosen and its find field open.
struct Program
{
    std::unique_ptr<ReadingWindow> window;
    FindBar* field = nullptr;
};

Program program(bool lectures)
{
    Program p;
    if (lectures)
        p.window = std::make_unique<LecturesWindow>();
    else
        p.window = std::make_unique<TestsWindow>();
    p.window->show();
    QCoreApplication::processEvents();
    clickRow(p.window->List1, lectures ? LectureWithText : TicketsTitle);
    p.field = p.window->findChild<FindBar*>();
    if (!p.field || p.window->RichTextBox1->document()->isEmpty())
        qFatal("no text to find in");
    p.field->open();
    QCoreApplication::processEvents();
    if (!p.field->hasFocus())
        qFatal("the find field has no focus");
    return p;
}

// The yardstick: a read-only QTextEdit and a line edit under it, with the
// find loop of Qt's documentation. The caret goes to the first match from
// where it stood and is kept in view, the count is shown beside the field.
class Reference final : public QWidget
{
public:
    explicit Reference(const RichTextBox* like)
        : m_edit(new QTextEdit(this))
        , m_field(new QLineEdit(this))
        , m_count(new QLabel(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(m_edit);
        layout->addWidget(m_field);
        layout->addWidget(m_count);
        m_edit->setReadOnly(true);
        m_edit->setFont(like->font());
        m_edit->setTabStopDistance(like->tabStopDistance());
        m_edit->setPlainText(like->document()->toPlainText());
        // A text area of the pane's own size: the pane's is shorter by its
        // find field, which lies over it.
        m_edit->setFixedSize(like->width(), like->viewport()->height() + 2 * like->frameWidth());
        connect(m_field, &QLineEdit::textEdited, this, &Reference::find);
    }

    QLineEdit* field() const { return m_field; }

private:
    void find(const QString& needle)
    {
        QList<QTextEdit::ExtraSelection> marks;
        QTextDocument* document = m_edit->document();
        if (!needle.isEmpty()) {
            for (QTextCursor c = document->find(needle); !c.isNull(); c = document->find(needle, c)) {
                QTextEdit::ExtraSelection mark;
                mark.cursor = c;
                mark.format.setBackground(QColor(0xFF, 0xF0, 0x80));
                marks.append(mark);
            }
        }
        m_edit->setExtraSelections(marks);
        if (marks.isEmpty()) {
            m_count->setText(needle.isEmpty() ? QString() : u"Не найдено"_s);
            return;
        }
        const int origin = m_edit->textCursor().selectionStart();
        qsizetype first = 0;
        while (first < marks.size() && marks[first].cursor.selectionStart() < origin)
            ++first;
        if (first == marks.size())
            first = 0;
        QTextCursor caret(document);
        caret.setPosition(marks[first].cursor.selectionStart());
        m_edit->setTextCursor(caret);
        m_edit->ensureCursorVisible();
        m_count->setText(u"%1 из %2"_s.arg(first + 1).arg(marks.size()));
    }

    QTextEdit* m_edit;
    QLineEdit* m_field;
    QLabel* m_count;
};

void run(benchmark::State& state, QWidget* field)
{
    typeAndErase(field, Word);
    for (auto _ : state)
        typeAndErase(field, Word);
    state.counters["keystrokes"] = static_cast<double>(2 * Word.size());
}

void programFind(benchmark::State& state, bool lectures)
{
    Program p = program(lectures);
    run(state, p.field);
    // Taken back to the empty field, so every round starts alike.
    if (!p.field->text().isEmpty() || !p.window->RichTextBox1->extraSelections().isEmpty())
        state.SkipWithError("the field did not come back empty");
}

void referenceFind(benchmark::State& state, bool lectures)
{
    // The program's own pane, only to give the reference its text and size.
    Program p = program(lectures);
    Reference reference(p.window->RichTextBox1);
    p.window.reset();
    reference.show();
    // Its field has the focus, as the program's has, and is drawn so.
    reference.activateWindow();
    reference.field()->setFocus();
    QCoreApplication::processEvents();
    if (!reference.field()->hasFocus())
        state.SkipWithError("the reference's field has no focus");
    run(state, reference.field());
}

BENCHMARK_CAPTURE(programFind, lecture, true)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(referenceFind, lecture, true)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(programFind, tickets, false)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(referenceFind, tickets, false)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// After the usual table: CPU per keystroke, as the median and the range of
// the repetitions, and the program against the reference on each text
// (goal: at most 1.0).
class GoalReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const auto keys = run.counters.find("keystrokes");
            if (keys == run.counters.end() || keys->second.value <= 0)
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            m_perKey[name].push_back(run.GetAdjustedCPUTime() / keys->second.value);
            m_unit = benchmark::GetTimeUnitString(run.time_unit);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nCPU per keystroke, median [range] over the repetitions, the program against the\n"
                    "stock QTextEdit (goal: at most 1.0):\n");
        for (const char* text : {"lecture", "tickets"}) {
            const auto mine = m_perKey.find(std::string("programFind/") + text);
            const auto stock = m_perKey.find(std::string("referenceFind/") + text);
            if (mine == m_perKey.end() || stock == m_perKey.end())
                continue;
            const Spread a = spread(mine->second);
            const Spread b = spread(stock->second);
            std::printf("  %-8s %.3f [%.3f-%.3f] %s against %.3f [%.3f-%.3f] %s  x%.2f\n", text, a.median, a.low,
                        a.high, m_unit.c_str(), b.median, b.low, b.high, m_unit.c_str(), a.median / b.median);
        }
    }

private:
    struct Spread
    {
        double median, low, high;
    };

    static Spread spread(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        return {median, values.front(), values.back()};
    }

    std::map<std::string, std::vector<double>> m_perKey;
    std::string m_unit;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    look::installFonts();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
