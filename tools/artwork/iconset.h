#pragma once

#include <QImage>

// The program's icons, in the sixteen-colour style of its time: the
// application icon (a folder, a sheet of paper and a pointing hand) at 32, 24
// and 16 pixels, the compact disc of the splash window and the paper clip of the
// windows' drag handle, each drawn pixel by pixel. The disc is also sampled
// afresh at larger sizes, for screens with more device pixels.
class IconSet
{
public:
    static QImage application32();
    static QImage application24();
    static QImage application16();
    static QImage compactDisc32();
    static QImage compactDisc(int size);
    static QImage paperClip32();
};
