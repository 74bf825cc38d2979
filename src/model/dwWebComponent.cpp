/*
 * Maps numeric component, form-item and border-style codes to their names, falling back to the
 * first entry for any code out of range, and keeps the component wrapper from holding or handing
 * out a null element.
 */
#include "model/dwWebComponent.h"

QString ComponentTypeName(int type) {
    static const char* const names[kComponentTypeCount] = {
        "unknow", "body",     "text",     "image", "shape", "nav",  "flash",
        "marquee", "js",      "hr",       "roundrect", "ellipse", "html", "rollimg",
        "form",   "table",    "bookmark", "embed", "iFrame"};
    // The table is indexed by the ComponentType values; e.g. -1 or 19 both give "unknow".
    return QString::fromLatin1(type >= 0 && type < kComponentTypeCount ? names[type] : names[0]);
}

QString FormItemTypeName(int formType) {
    static const char* const names[10] = {"form",       "form",        "formbutton", "formtext",
                                          "textarea",   "formcheckbox", "formradio", "formimage",
                                          "formhidden", "formselect"};
    // Entry 0 is reached only as the fallback, so codes 0 and 10 give "form", the same name as
    // fiForm.
    return QString::fromLatin1(formType >= 1 && formType <= 9 ? names[formType] : names[0]);
}

QString BorderStyleName(int index) {
    static const char* const names[8] = {"none",  "solid", "double",       "groove",
                                         "ridge", "inset", "window-inset", "outset"};
    return QString::fromLatin1(index >= 0 && index < 8 ? names[index] : names[0]);
}

XmlElement TXMLWebComponent::Node() const {
    if (m_node.isNull())
        throw AssertionError("Component is NULL.");
    return m_node;
}

void TXMLWebComponent::SetNode(const XmlElement& node) {
    if (node.isNull())
        throw AssertionError("Empty Component Node");
    m_node = node;
}

// E.g. left 10 and width 20 give a rectangle whose right() is 29.
QRect TXMLWebComponent::BoundsRect() const {
    const int l = Left(), t = Top();
    // QRect's right/bottom are inclusive; keep the exclusive edge in the size.
    return QRect(l, t, Width(), Height());
}
