// How a shape is filled, as the fill effects dialog edits it: a two-colour
// gradient (group and variant of the 18 fill styles) or a picture, tiled or
// stretched. Reading and writing the fill attributes of a shape component,
// and drawing the component's design-time picture afterwards.
#pragma once

#include "common/gwCommonFunc.h"
#include "model/dwWebComponent.h"

#include <QString>

constexpr int kFillGroupCount = 5;
constexpr int kFillVariantCount = 4;
constexpr int kFillStylePicture = -1;
constexpr int kDefaultGradientStyle = 5;

// fill style = group * 4 + variant + 1 (group 0 .. 4, variant 0 .. 3).
constexpr int FillStyleOf(int group, int variant) {
    return group * 4 + variant + 1;
}
// The variants a group shows: four, two for the concentric group.
constexpr int FillVariantsOf(int group) {
    return group == kFillGroupCount - 1 ? 2 : 4;
}

struct ShapeFill {
    TColor fromColor = clWhite;
    TColor toColor = RGBColor(128, 128, 128);
    bool picture = false; // the picture page, else the gradient page
    int group = (kDefaultGradientStyle - 1) / 4;
    int variant = (kDefaultGradientStyle - 1) % 4;
    QString picturePath;
    bool stretched = false;

    int FillStyle() const { return picture ? kFillStylePicture : FillStyleOf(group, variant); }
    // Selects a style: -1 the picture page, 1 .. 18 its group and variant;
    // other values change nothing.
    void SetFillStyle(int style);
    // Choosing a group keeps the variant, except that the concentric group
    // has only two: a third or fourth variant falls back to the first.
    void SetGroup(int newGroup);

    bool operator==(const ShapeFill&) const = default;
};

// The component's "fromcolor", "tocolor" (when not ''), "fillstyle",
// "fillimage" and "fillmode".
ShapeFill ReadShapeFill(const TXMLWebComponent& component);
// "fromcolor", "tocolor", "fillstyle"; for a picture "fillmode" and, when the
// picture file exists, "fillimage" and "fillimagedata". True when a stored
// value changed.
bool WriteShapeFill(TXMLWebComponent& component, const ShapeFill& fill);

// Redraws the design-time picture of a rectangle, rounded rectangle or
// ellipse after its fill or outline changed: a new "previewfile" named in the
// work folder and drawn there. A rectangle with a plain fill has no picture
// (its colour is written as a style) and is left alone. Throws
// std::runtime_error when the picture cannot be drawn or written.
void RenderShapePreview(TXMLWebComponent& component, const QString& workFolder);
