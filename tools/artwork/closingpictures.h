#pragma once

#include "rng.h"

#include <QImage>

#include <cstdint>

class QPainter;
class QPainterPath;

// The four small pictures of the closing screen, which advertise the slides
// and specimens of the full edition. They are painted at four times their
// size and averaged down. The slide pictures show a micrograph given by the
// caller, so that the tissue on them is the program's own.
class ClosingPictures
{
public:
    ClosingPictures(std::uint32_t seed, const QImage &tissue);

    QImage glassSlide();   // 100 × 75
    QImage microscopeField(); // 100 × 75
    QImage organOnTray();  // 100 × 75
    QImage specimenJar();  // 100 × 133

private:
    static constexpr int Scale = 4;

    QImage finish(const QImage &canvas);
    void drawHeart(QPainter &p);
    QPainterPath wobblyBlob(QPointF centre, double rx, double ry, double irregularity, int points);

    Rng m_rng;
    QImage m_tissue;
};
