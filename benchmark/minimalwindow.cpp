// The yardstick for bench_startup: the smallest Qt Widgets program that shows
// a window like the splash card, a label of the same size. With
// --quit-when-painted it ends once the label has been painted.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

class Label final : public QLabel
{
public:
    explicit Label(bool quitWhenPainted)
        : QLabel(u"Морфеон"_s)
        , m_quitWhenPainted(quitWhenPainted)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (m_quitWhenPainted)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool m_quitWhenPainted;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Label label(argc > 1 && std::strcmp(argv[1], "--quit-when-painted") == 0);
    label.setAlignment(Qt::AlignCenter);
    label.resize(385, 217); // the splash card's size
    label.show();
    return QApplication::exec();
}
