#pragma once

#include <QImage>

#include <initializer_list>

// A small indexed image in the classic sixteen-colour palette plus a fully
// transparent entry, drawn pixel by pixel: no antialiasing, no colour that the
// palette lacks. Colours are named by one character:
//   .  transparent    k black   m maroon  g green   o olive   n navy
//   p  purple         t teal    s silver  G grey    r red     l lime
//   y  yellow         b blue    f fuchsia a aqua    w white
class PixelCanvas
{
public:
    PixelCanvas(int width, int height);

    // The palette entry a colour character names, for drawings that share it.
    static QRgb rgb(char colour);

    void set(int x, int y, char colour);
    char at(int x, int y) const;
    void fillRect(int x0, int y0, int x1, int y1, char colour);   // inclusive corners
    void frameRect(int x0, int y0, int x1, int y1, char colour);
    void hline(int x0, int x1, int y, char colour);
    void vline(int x, int y0, int y1, char colour);
    void line(int x0, int y0, int x1, int y1, char colour);
    // Rows of colour characters; '.' leaves the canvas as it is.
    void sprite(int x, int y, std::initializer_list<const char *> rows);

    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};
