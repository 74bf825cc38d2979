// The site's link style sheet: named text-link styles kept in the site
// document's "css" element, their CSS text, comparison and merging.
#pragma once

#include "common/gwCommonFunc.h"
#include "common/XmlDocument.h"

#include <QString>

#include <memory>
#include <vector>

// Link states: the order of the state children of an "a" element is
// link, hover, active, visited.
enum CssState : int { csLink = 0, csHover = 1, csActive = 2, csVisited = 3 };
constexpr int kCssStateCount = 4;
// "link", "hover", "active", "visited"; out of range gives "link".
QString CssStateName(int state);

// The settings of one link state; the defaults mean "not set".
struct TCssFontInfo {
    int size = 0; // pixels
    TColor color = clNone;
    TColor bgColor = clNone;
    QString fontName;
    QString decorations; // letters N none, U underline, T line-through, L overline, B blink

    bool IsDefault() const;
    // Font name and decorations compare as written (case-sensitive).
    bool operator==(const TCssFontInfo& other) const;
};

// One link style: an "a" element with "cssname" and four state children.
class TXMLWebCssObject {
public:
    TXMLWebCssObject() = default;
    explicit TXMLWebCssObject(const XmlElement& node) { SetNode(node); }

    bool HasNode() const { return !m_node.isNull(); }
    // Assertion "Css Object is NULL." when there is no element.
    XmlElement Node() const;
    // Assertion "Null Css Node" for a null element.
    void SetNode(const XmlElement& node);

    // The "cssname" attribute; '' is the unnamed style that applies to all links.
    QString Name() const;
    void SetName(const QString& name);

    // Fills info from the state's element; leaves info as it was when the
    // element is missing. Assertion "CssObject is NULL." without an element.
    void ReadState(int state, TCssFontInfo& info) const;
    // Writes the five attributes of the state's element; nothing when missing.
    void WriteState(int state, const TCssFontInfo& info);
    // The state's settings with the defaults for anything missing.
    TCssFontInfo State(int state) const;

    // The CSS rules of this style, one line per state that sets something, in
    // the order link, visited, active, hover, each ended by CR LF.
    QString ClassCss() const;
    // All four states equal; the names are not compared.
    bool SameStyle(const TXMLWebCssObject& other) const;

private:
    XmlElement stateElement(int state) const;
    XmlElement m_node;
};

// The style sheet: a view of the "css" element with one style object per
// child element, in document order.
class TXMLWebCssStyle {
public:
    TXMLWebCssStyle() = default;
    TXMLWebCssStyle(const TXMLWebCssStyle&) = delete;
    TXMLWebCssStyle& operator=(const TXMLWebCssStyle&) = delete;

    // A style sheet in a document of its own holding a copy of other's styles
    // (the working copy of a style sheet dialog; write back with Assign).
    static std::unique_ptr<TXMLWebCssStyle> PrivateCopyOf(const TXMLWebCssStyle& other);

    bool HasNode() const { return !m_node.isNull(); }
    XmlElement Node() const { return m_node; }
    // Binds to a "css" element and reloads the list.
    void SetNode(const XmlElement& cssElement);
    // Rebuilds the list from the element's children.
    void Reload();

    int Count() const { return int(m_styles.size()); }
    // Assertion "Invalid Css Index" when index is out of range.
    TXMLWebCssObject* Item(int index) const;

    // A detached new style with its four empty state elements, in the style
    // sheet's document; not yet in the style sheet. Assertion "QLV File Is
    // NULL" when the style sheet has no element.
    std::unique_ptr<TXMLWebCssObject> NewStyle();
    // Appends the style (its element may come from another document; it is
    // then copied and the style rebound to the copy). Returns its index, -1
    // for a null or unbound style.
    int AddStyle(std::unique_ptr<TXMLWebCssObject> style);
    // Removes the style's element and frees the style (given by pointer or by
    // element); returns its former index, -1 when it is not in the sheet.
    int RemoveStyle(const TXMLWebCssObject* style);
    // First style of that name, ignoring case; null when none.
    TXMLWebCssObject* FindStyle(const QString& name) const;

    // `<style type="text/css">` + CR LF + all rules + "</style>" + CR LF, or ''
    // when no style sets anything.
    QString CssText() const;

    // Replaces this sheet's "css" element (a child of its document element) by
    // a deep copy of other's; on any failure the sheet is left as it was.
    // Returns whether the copy was made.
    bool Assign(const TXMLWebCssStyle& other);

    // Merges the styles of a foreign "css" element: a style whose name exists
    // with the same settings is skipped; a name that exists with other
    // settings is renamed by IncrementName until it is free or equal.
    void MergeStyles(const XmlElement& foreignCss);

private:
    XmlElement m_node;
    std::vector<std::unique_ptr<TXMLWebCssObject>> m_styles;
};
