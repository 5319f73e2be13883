#pragma once

#include "flatdrawing.h"

#include <QByteArray>
#include <QImage>
#include <QList>

// The application icon for the sizes the sixteen-colour pixel drawings do not
// cover (48 px and up, and the scalable file): the same folder, sheet of paper
// and pointing hand.
class ApplicationIcon final : public FlatDrawing
{
public:
    ApplicationIcon();

private:
    void outlinedHand();
};

// An ICO file holding every image given, each stored as PNG (Windows Vista and
// later read PNG entries at every size); Qt's own ICO writer stores one image.
QByteArray icoFile(const QList<QImage> &images);
