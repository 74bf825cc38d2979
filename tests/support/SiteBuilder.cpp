/*
 * Builds a TXMLWebSite in memory for tests. The constructor starts a new site. Each page or
 * component is created by its owner, configured, and then handed back with AddPage or
 * AddComponent, whose returned index is used to return a reference to the stored object.
 */
#include "SiteBuilder.h"

#include "model/dwWebPage.h"

#include <gtest/gtest.h>

#include <stdexcept>

SiteBuilder::SiteBuilder(const AppContext& context) : site(context) {
    site.NewSite();
}

TXMLWebPage& SiteBuilder::addPage(const QString& name, const QString& id) {
    auto p = site.NewPage();
    p->SetName(name);
    // An empty id keeps the id NewPage assigned.
    if (!id.isEmpty())
        p->SetId(id);
    return *site.PageAt(site.AddPage(std::move(p)));
}

TXMLWebPage& SiteBuilder::page(const QString& name) const {
    TXMLWebPage* found = site.FindPageByName(name);
    if (!found) {
        ADD_FAILURE() << "the site has no page named " << name.toStdString();
        // The throw is needed because a reference must be returned; it ends the test after the
        // failure is reported.
        throw std::logic_error("no such page");
    }
    return *found;
}

TXMLWebComponent& SiteBuilder::addComponent(TXMLWebPage& page, int type, const ComponentBox& box,
                                            ComponentAttrs attrs) {
    // The box is set before attrs, so an attribute such as "left" overrides it.
    auto c = page.NewComponent(type);
    c->SetLeft(box.left);
    c->SetTop(box.top);
    c->SetWidth(box.width);
    c->SetHeight(box.height);
    for (const auto& [name, value] : attrs)
        c->SetAttr(name, value);
    return *page.ComponentAt(page.AddComponent(std::move(c)));
}

TXMLWebComponent& SiteBuilder::addComponent(TXMLWebPage& page, int type, ComponentAttrs attrs) {
    auto c = page.NewComponent(type);
    for (const auto& [name, value] : attrs)
        c->SetAttr(name, value);
    return *page.ComponentAt(page.AddComponent(std::move(c)));
}
