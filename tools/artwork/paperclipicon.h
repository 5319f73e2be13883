#pragma once

#include "flatdrawing.h"

// The drag handle's icon for the sizes above its 32-pixel drawing: a sheet of
// paper with a folded corner, lines of text and a drop shadow, held by a
// paper clip of one bent steel wire.
class PaperClipIcon final : public FlatDrawing
{
public:
    PaperClipIcon();
};
