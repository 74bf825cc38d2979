// Shapes the program draws itself (rectangles, rounded rectangles, ellipses):
// solid, gradient or picture fill clipped to the outline, an optional border,
// written as a GIF whose outside corners are transparent.
#pragma once

#include "common/gwCommonFunc.h"
#include "graphics/GifWriter.h"
#include "model/dwWebComponent.h"

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

// Windows-style multiply-then-divide: a * b / c in 64 bits, rounded to the
// nearest integer with halves away from zero; -1 when c is 0 or the result
// does not fit in an int.
int MulDiv(int a, int b, int c);

// Paints gradient pattern 1, 2, 3, 4, 6, 9, 10, 11 or 12 with colour a at its
// start and b at its end into rect of the canvas. The pattern is drawn into a
// picture of its own and copied onto the canvas, so the canvas's clip
// applies. Other pattern numbers paint nothing.
void GradientFill(QPainter& canvas, int pattern, TColor a, TColor b, const QRect& rect);

// The gradient pattern and colour order of a fill style 1 .. 18: odd styles
// start with the from colour, even styles with the to colour. Pattern 0 for
// styles out of range.
struct GradientStyle {
    int pattern = 0;
    bool swapColors = false;
};
GradientStyle GradientStyleOf(int fillStyle);

enum ShapeKind : int { skRectangle = 0, skRoundRect = 1, skEllipse = 2 };

class TWebShape {
public:
    int Width = 100;
    int Height = 60;
    int Radius = 20;
    int FillStyle = 0; // 0 solid, -1 picture, 1 .. 18 gradient
    TColor FromColor = clWhite;
    TColor ToColor = RGBColor(128, 128, 128);
    bool HasBorder = false;
    int BorderWidth = 1;
    TColor BorderColor = clBlack;
    int ShapeType = skRectangle;
    QString FillImage; // the picture of a picture fill ("fillimage")
    int FillMode = 0;  // a picture fill: 0 tiled, otherwise stretched ("fillmode")

    // Reads the shape attributes of a shape, rounded rectangle or ellipse
    // component; the component is kept for "previewfile". Drawing reads only
    // what is read here, so a shape may be drawn on another thread while the
    // document changes.
    void LoadFromComponent(const TXMLWebComponent& component);
    const TXMLWebComponent& Component() const { return m_component; }

    // The colour of transparent pixels: magenta, blue when the from colour is
    // magenta, and white when the colour so chosen is the border colour.
    TColor KeyColor() const;

    // Draws the shape and writes it as a GIF at path (replacing the file).
    // A rectangle with picture fill is not drawn: its "previewfile" is set to
    // its "fillimage", nothing is written and the result is true. Otherwise
    // the result is false after the file is written. Throws
    // std::runtime_error with a readable text when the fill picture cannot be
    // read or the GIF cannot be written. Pictures of the work folder are
    // written in GifWriter::Mode::Scratch.
    bool RenderShape(const QString& path, GifWriter::Mode mode = GifWriter::Mode::Durable);

    // The picture RenderShape writes (24 bits), and whether its KeyColor
    // pixels are transparent (rounded rectangles and ellipses).
    QImage RenderImage(bool* transparent = nullptr) const;

private:
    TXMLWebComponent m_component;
};
