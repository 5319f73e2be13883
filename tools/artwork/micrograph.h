#pragma once

#include "noise.h"
#include "rng.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSize>

#include <cstdint>
#include <vector>

class QPainter;

// An H&E-stained section through the wall of a stomach with a moderately
// differentiated adenocarcinoma, at medium power. On the left a strip of
// normal foveolar mucosa (surface cells capped with pale mucin, foveolae,
// pale antral glands, lamina propria with its cells) passes into the tumour:
// crowded atypical glands of every size and shape in a scant stroma, their
// tall cells with visible cytoplasm and borders, pleomorphic nuclei with
// nucleoli and a few atypical mitoses. Below the mucosa the thin muscularis
// mucosae runs across the field; under the tumour glands breach it and invade
// the loose submucosa with its vessels, small angulated glands in a pale
// fibroblastic (desmoplastic) stroma whose deepest point, the invasion front,
// lies in the middle of the field. A strip of muscularis propria closes the
// field below. The layout is drawn for 640 × 480; the picture is painted at
// twice that and averaged down.
class Micrograph
{
public:
    Micrograph(std::uint32_t seed, QSize size);

    QImage render();

private:
    static constexpr int Samples = 180;
    static constexpr int Supersample = 2;

    struct Hole
    {
        QPointF centre;
        double radius = 0.0;
        std::vector<double> shape; // radius multiplier per sample
    };

    struct Gland
    {
        QPointF centre;
        double radius = 0.0;
        double wall = 12.0;
        std::vector<double> outer; // outline radius per sample angle
        std::vector<double> inner; // lumen radius per sample angle; 0 where solid
        std::vector<Hole> holes;   // cribriform spaces
        bool cribriform = false;
        bool retracted = false;
        bool debris = false;
        bool mucin = false;
        bool invading = false; // a small gland in the submucosa
        bool normal = false;   // a benign antral gland of the residual mucosa
        QColor cytoplasm;
    };

    enum class Zone { Lumen, Mucosa, Tumour, MuscularisMucosae, Submucosa, Muscle };

    // The borders between the layers, as a height at each x; the normal
    // mucosa ends at a column that wanders a little with the height.
    double surfaceAt(double x) const;
    double transitionAt(double y) const;
    double mucosaeTopAt(double x) const;
    double mucosaeBottomAt(double x) const;
    double frontAt(double x) const; // deepest reach of the invasion
    double muscleTopAt(double x) const;
    bool mucosaeBreached(QPointF point) const;
    Zone zoneAt(QPointF point) const;
    double muscleAngle(QPointF point) const;
    bool inDesmoplasia(QPointF point) const;

    bool clearOfGlands(QPointF c, double r, double scale, double gap) const;
    void placeGlands();
    void placeNormalGlands();
    void placeInvadingGlands();
    void shapeGlands();
    double outerAt(const Gland &gland, double angle) const;
    double innerAt(const Gland &gland, double angle) const;
    bool insideGland(QPointF point, double margin) const;
    QPainterPath outline(const Gland &gland, double grow) const;
    QPainterPath lumen(const Gland &gland) const;
    QPainterPath holePath(const Hole &hole) const;
    QPainterPath blob(double rx, double ry, double irregularity);
    double flowAngle(QPointF point) const;

    void paintStromaBase(QImage &canvas) const;
    void paintFibres(QPainter &painter);
    void paintStromalCells(QPainter &painter);
    void paintVessels(QPainter &painter);
    void paintMuscle(QPainter &painter);
    void paintMuscleNuclei(QPainter &painter, Zone zone, int tries, double chance);
    void paintDesmoplasia(QPainter &painter);
    void paintMucosa(QPainter &painter);
    void paintMitoses(QPainter &painter);
    void paintRegularNucleus(QPainter &painter, QPointF centre, double angleDegrees, double length, double width);
    void paintBuds(QPainter &painter);
    void paintGland(QPainter &painter, const Gland &gland);
    void paintGlandNuclei(QPainter &painter, const Gland &gland);
    void paintNucleus(QPainter &painter, QPointF centre, double angleDegrees, double length, double width);
    void paintLymphocyte(QPainter &painter, QPointF centre);
    void finish(QImage &image);

    Rng m_rng;
    Noise m_noise;
    QSize m_size;
    std::vector<Gland> m_glands;
    double m_nucleusShade = 0.0; // per gland: some are darker, some paler
};
