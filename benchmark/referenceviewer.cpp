// The yardstick for bench_zoom: the plainest image viewer a Qt programmer
// would write, a QGraphicsView with one smoothly scaled pixmap. It shows the
// first micro-specimen's photograph at its natural size, centred, in a view
// as large as the specimen viewer's picture area, and each wheel notch
// zooms by the viewer's factors (1.1 in, 0.9 out) about the pointer.
#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWheelEvent>

namespace {

class View final : public QGraphicsView
{
public:
    explicit View(QGraphicsScene* scene)
        : QGraphicsView(scene)
    {
    }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        // Whole notches only; finer wheels gather theirs.
        m_rotation += event->angleDelta().y();
        for (; m_rotation >= 120; m_rotation -= 120)
            scale(1.1, 1.1);
        for (; m_rotation <= -120; m_rotation += 120)
            scale(0.9, 0.9);
        event->accept();
    }

private:
    int m_rotation = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QGraphicsScene scene;
    QGraphicsPixmapItem* photo = scene.addPixmap(QPixmap(QStringLiteral(":/micro/00.jpg")));
    photo->setTransformationMode(Qt::SmoothTransformation);

    View view(&scene);
    view.setWindowTitle(QStringLiteral("QGraphicsView"));
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setBackgroundBrush(Qt::black);
    view.setRenderHint(QPainter::SmoothPixmapTransform);
    view.setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view.setFixedSize(401, 337); // the picture area: 6015 × 5050 twips
    view.centerOn(photo);
    view.show();
    return QApplication::exec();
}
