// The component record: a thin wrapper over one "Component" element. It holds
// nothing but the element, so any number of wrappers see the same data.
#pragma once

#include "common/gwCommonFunc.h"
#include "common/XmlDocument.h"

#include <QRect>
#include <QString>

#include <stdexcept>

// Raised for programming errors (a null element, an index out of range).
class AssertionError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

enum ComponentType : int {
    ctUnknow = 0,
    ctBody = 1,
    ctText = 2,
    ctImage = 3,
    ctShape = 4,
    ctNav = 5,
    ctFlash = 6,
    ctMarquee = 7,
    ctJs = 8,
    ctHr = 9,
    ctRoundRect = 10,
    ctEllipse = 11,
    ctHtml = 12,
    ctRollImg = 13,
    ctForm = 14,
    ctTable = 15,
    ctBookmark = 16,
    ctEmbed = 17,
    ctIFrame = 18,
};
constexpr int kComponentTypeCount = 19;

enum FormItemType : int {
    fiForm = 1,
    fiButton = 2,
    fiText = 3,
    fiTextArea = 4,
    fiCheckBox = 5,
    fiRadio = 6,
    fiImage = 7,
    fiHidden = 8,
    fiSelect = 9,
};

// Name tables: prefixes of generated ids and file names. Out-of-range codes
// give the name of code 0 ("unknow") and "form" respectively.
QString ComponentTypeName(int type);
QString FormItemTypeName(int formType);
// Border styles by index: "none", "solid", "double", "groove", "ridge",
// "inset", "window-inset", "outset"; out of range gives "none".
QString BorderStyleName(int index);

class TXMLWebComponent {
public:
    TXMLWebComponent() = default;
    explicit TXMLWebComponent(const XmlElement& node) { SetNode(node); }

    bool HasNode() const { return !m_node.isNull(); }
    // Assertion "Component is NULL." when the wrapper has no element.
    XmlElement Node() const;
    // Assertion "Empty Component Node" for a null element.
    void SetNode(const XmlElement& node);

    QString GetAttr(QAnyStringView name) const { return ::GetAttr(m_node, name); }
    void SetAttr(const QString& name, const QString& value) { ::SetAttr(m_node, name, value); }
    int GetIntAttr(QAnyStringView name) const { return ::GetIntAttr(m_node, name); }
    void SetIntAttr(const QString& name, int value) { ::SetIntAttr(m_node, name, value); }
    bool GetBoolAttr(QAnyStringView name) const { return ::GetBoolAttr(m_node, name); }
    void SetBoolAttr(const QString& name, bool value) { ::SetBoolAttr(m_node, name, value); }
    void RemoveAttr(const QString& name) { ::RemoveAttr(m_node, name); }

    QString Text() const { return m_node.text(); }
    void SetText(const QString& text) { m_node.setText(text); }

    int Left() const { return GetIntAttr("left"); }
    void SetLeft(int v) { SetIntAttr("left", v); }
    int Top() const { return GetIntAttr("top"); }
    void SetTop(int v) { SetIntAttr("top", v); }
    int Width() const { return GetIntAttr("width"); }
    void SetWidth(int v) { SetIntAttr("width", v); }
    int Height() const { return GetIntAttr("height"); }
    void SetHeight(int v) { SetIntAttr("height", v); }
    int ZOrder() const { return GetIntAttr("zorder"); }
    void SetZOrder(int v) { SetIntAttr("zorder", v); }
    // The "type" code (ComponentType); Type() is the short form.
    int ComponentType() const { return GetIntAttr("type"); }
    void SetComponentType(int v) { SetIntAttr("type", v); }
    int Type() const { return GetIntAttr("type"); }
    void SetType(int v) { SetIntAttr("type", v); }
    // The "formtype" code (FormItemType) of a form item.
    int FormType() const { return GetIntAttr("formtype"); }
    void SetFormType(int v) { SetIntAttr("formtype", v); }
    bool Locked() const { return GetBoolAttr("lock"); }
    void SetLocked(bool v) { SetBoolAttr("lock", v); }
    bool Grouped() const { return GetBoolAttr("group"); }
    void SetGrouped(bool v) { SetBoolAttr("group", v); }
    QString Id() const { return GetAttr("id"); }
    void SetId(const QString& v) { SetAttr("id", v); }
    QString GroupName() const { return GetAttr("groupname"); }
    void SetGroupName(const QString& v) { SetAttr("groupname", v); }
    QString FileName() const { return GetAttr("filename"); }
    void SetFileName(const QString& v) { SetAttr("filename", v); }
    QString ExportFileName() const { return GetAttr("exportfilename"); }
    void SetExportFileName(const QString& v) { SetAttr("exportfilename", v); }

    // (left, top) to (left + width, top + height), right and bottom exclusive.
    QRect BoundsRect() const;

private:
    XmlElement m_node;
};
