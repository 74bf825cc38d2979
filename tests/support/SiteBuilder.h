// A site made in code for a test: named pages holding components of a type at
// left, top, width, height with attributes of their own.
//
//   SiteBuilder b(env.context());
//   TXMLWebPage& index = b.addPage("index");
//   TXMLWebComponent& text = b.addComponent(index, ctText, {10, 20, 100, 40}, {{"html", "Hi"}});
//   b.site.SaveToFile(path);
#pragma once

#include "model/dwWebSite.h"

#include <QRect>
#include <QString>

#include <initializer_list>
#include <utility>

// Attribute names and values as the site file has them.
using ComponentAttrs = std::initializer_list<std::pair<QString, QString>>;

// Where a component stands on its page.
struct ComponentBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class SiteBuilder {
public:
    // A new, empty site ("New Site") reading the context's settings.
    explicit SiteBuilder(const AppContext& context);

    // Appends a page named name; id is given or left as the site made it.
    TXMLWebPage& addPage(const QString& name, const QString& id = QString());
    // The page named name; fails the test (and throws) when there is none.
    TXMLWebPage& page(const QString& name) const;
    // Appends a component of type at box, then sets attrs in their order (an
    // attribute may override the box).
    TXMLWebComponent& addComponent(TXMLWebPage& page, int type, const ComponentBox& box,
                                   ComponentAttrs attrs = {});
    // The same without a box: only the type and attrs.
    TXMLWebComponent& addComponent(TXMLWebPage& page, int type, ComponentAttrs attrs = {});

    TXMLWebSite site;
};
