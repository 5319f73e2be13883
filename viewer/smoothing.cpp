#include "smoothing.h"

namespace smoothing {

Qt::TransformationMode pictureTransformation(double scaleX, double scaleY, const QTransform& toDevice)
{
    // A rotation or shear never maps pixels one to one.
    if (toDevice.type() > QTransform::TxScale)
        return Qt::SmoothTransformation;
    const bool oneToOne = scaleX * toDevice.m11() == 1.0 && scaleY * toDevice.m22() == 1.0;
    return oneToOne ? Qt::FastTransformation : Qt::SmoothTransformation;
}

} // namespace smoothing
