// Small builders for the HTML writer tests: a component element made from a
// list of attributes, in a document of its own.
#pragma once

#include "common/XmlDocument.h"
#include "html/cwComponentPaser.h"

#include <QString>

#include <initializer_list>
#include <utility>

using AttrList = std::initializer_list<std::pair<const char*, QString>>;

class ComponentFixture {
public:
    ComponentFixture() {
        m_doc.loadText("<body/>");
        m_body = m_doc.documentElement();
    }
    TXMLWebComponent make(AttrList attrs) {
        XmlElement e = m_doc.createElement("Component");
        for (const auto& [name, value] : attrs)
            e.setAttribute(QString::fromLatin1(name), value);
        e = m_body.appendChild(e);
        return TXMLWebComponent(e);
    }

private:
    XmlDocument m_doc;
    XmlElement m_body;
};

inline const QString CRLF = QStringLiteral("\r\n");

// The box of a component at 10, 20, 100 x 50, z-order 3 (style left open).
inline QString Box(const QString& id) {
    return "<div id=\"" + id +
           "\" style=\"position:absolute; overflow:hidden; left:10px; top:20px; width:100px; "
           "height:50px; z-index:3";
}
inline QString Anchor(const QString& id, int left, int top, int z) {
    return QString("<div id=\"%1\" style=\"position:absolute; left:%2px; top:%3px; z-index:%4")
        .arg(id)
        .arg(left)
        .arg(top)
        .arg(z);
}
