#pragma once

#include "noise.h"
#include "rng.h"

#include <QImage>
#include <QPointF>
#include <QSize>

#include <cstdint>
#include <vector>

// A gross photograph of a cut slice of liver with a pyogenic abscess: a wedge
// of red-brown lobular parenchyma that thins to a sharp lower border under a
// thin glistening capsule, gaping hepatic veins and portal tracts on the cut
// surface, and a cavity filled with thick, opaque, creamy pus that has partly
// run out over the cut surface, lined by a shaggy grey-yellow pyogenic
// membrane and walled by a grey-white fibrous capsule of uneven thickness
// with a hyperaemic rim; small satellite abscesses lie round it. A ruler in
// centimetres lies along the bottom edge. Each pixel gets a colour and a
// height; the heights are lit from the upper left as a moist surface. The
// layout is drawn for 640 × 613.
class LiverSlice
{
public:
    LiverSlice(std::uint32_t seed, QSize size);

    QImage render();

private:
    struct Abscess
    {
        QPointF centre;
        double radius = 0.0;
        double harmonic[6] = {};
        double phase[6] = {};
        double capsule = 12.0;
        double spill = 0.0;      // how far pus has run out over the cut surface
        double spillAngle = 0.0; // and in which direction
    };

    struct Vessel
    {
        QPointF centre;
        double rx = 0.0;
        double ry = 0.0;
        double angle = 0.0;
        bool portal = false;
    };

    struct Surface
    {
        double r = 0.0;
        double g = 0.0;
        double b = 0.0;
        double height = 0.0;
        double gloss = 0.0;
        double shininess = 40.0;
        double coverage = 0.0; // how much of the pixel is the cut surface
    };

    void shapeOutline();
    double sliceDepth(QPointF point) const;
    double sideThickness(double x) const;
    void paintRuler(QImage &image) const;
    double abscessDistance(const Abscess &abscess, QPointF point) const;
    void shapeScene();
    void paintSurface(int x, int y, Surface &s) const;
    void stampVessels(std::vector<Surface> &field) const;
    QImage light(const std::vector<Surface> &field) const;

    Rng m_rng;
    Noise m_noise;
    QSize m_size;
    QPointF m_sliceCentre;
    double m_sliceA = 0.0;
    double m_sliceB = 0.0;
    // Signed distance to the slice's outline, positive inside, sampled every
    // FieldStep pixels over the picture and a margin round it.
    static constexpr int FieldMargin = 48;
    static constexpr int FieldStep = 2;
    std::vector<float> m_depthField;
    int m_fieldWidth = 0;
    int m_fieldHeight = 0;
    std::vector<Abscess> m_abscesses;
    std::vector<Vessel> m_vessels;
};
