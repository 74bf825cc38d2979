/*
 * Reads and writes the fill of a shape component as a ShapeFill, either a two-colour gradient
 * chosen by group and variant or a picture that is tiled or stretched. ReadShapeFill and
 * WriteShapeFill map that value to and from the component's attributes. WriteShapeFill reports
 * whether any stored attribute changed. RenderShapePreview then draws the component's design-time
 * picture into a newly named file in the work folder.
 */
#include "graphics/ShapeFill.h"

#include "graphics/cwWebShape.h"
#include "common/gwBase64.h"

void ShapeFill::SetFillStyle(int style) {
    if (style == kFillStylePicture) {
        picture = true;
    } else if (style >= 1 && style <= FillStyleOf(kFillGroupCount - 1, 1)) {
        picture = false;
        group = (style - 1) / 4;
        variant = (style - 1) % 4;
    }
}

void ShapeFill::SetGroup(int newGroup) {
    if (newGroup < 0 || newGroup >= kFillGroupCount)
        return;
    group = newGroup;
    // A variant is 0 .. 3, so only the last group, with its two variants, can push it back to 0.
    if (variant >= FillVariantsOf(group))
        variant = 0;
}

ShapeFill ReadShapeFill(const TXMLWebComponent& component) {
    ShapeFill fill;
    if (!component.GetAttr("fromcolor").isEmpty())
        fill.fromColor = HtmlToColor(component.GetAttr("fromcolor"));
    if (!component.GetAttr("tocolor").isEmpty())
        fill.toColor = HtmlToColor(component.GetAttr("tocolor"));
    const int style = component.GetIntAttr("fillstyle");
    // The picture path and mode are read before SetFillStyle switches to the picture page. Any
    // other style leaves them as they are.
    if (style == kFillStylePicture) {
        fill.picturePath = component.GetAttr("fillimage");
        fill.stretched = component.GetIntAttr("fillmode") != 0;
    }
    // A style of 0 or one outside 1 .. 18 keeps the default gradient, style 5 (group 1, variant
    // 0).
    if (style != 0)
        fill.SetFillStyle(style);
    return fill;
}

namespace {

bool Store(TXMLWebComponent& c, const QString& name, const QString& value) {
    // The hasAttribute check writes a missing attribute even when its value matches what GetAttr
    // reports for it, and that write counts as a change.
    if (c.GetAttr(name) == value && c.Node().hasAttribute(name))
        return false;
    c.SetAttr(name, value);
    return true;
}

} // namespace

bool WriteShapeFill(TXMLWebComponent& component, const ShapeFill& fill) {
    // The |= operator does not short-circuit, so every Store below runs and writes its attribute
    // even after an earlier one has reported a change.
    bool changed = Store(component, "fromcolor", ColorToHtml(fill.fromColor));
    changed |= Store(component, "tocolor", ColorToHtml(fill.toColor));
    if (fill.picture) {
        // When the picture file is missing, the stored image attributes stay as they were, but the
        // style still becomes the picture style.
        if (FileExists(fill.picturePath)) {
            changed |= Store(component, "fillimage", fill.picturePath);
            changed |= Store(component, "fillimagedata", EncodeFileBase64(fill.picturePath));
        }
        changed |= Store(component, "fillstyle", QString::number(kFillStylePicture));
        changed |= Store(component, "fillmode", fill.stretched ? "1" : "0");
    } else {
        changed |= Store(component, "fillstyle", QString::number(fill.FillStyle()));
    }
    return changed;
}

void RenderShapePreview(TXMLWebComponent& component, const QString& workFolder) {
    const int type = component.Type();
    if (type != ctShape && type != ctRoundRect && type != ctEllipse)
        return;
    // A plain rectangle with fill style 0 keeps its old "previewfile" and gets no new picture.
    if (type == ctShape && component.GetIntAttr("fillstyle") == 0)
        return;
    const QString path = GenerateName(workFolder, "shape", ".gif");
    component.SetAttr("previewfile", path);
    TWebShape shape;
    shape.LoadFromComponent(component);
    shape.RenderShape(path, GifWriter::Mode::Scratch);
}
