// A small site with a page holding one component of a chosen type, for the
// rollover, HTML code and inline frame editor tests.
#pragma once

#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "SiteBuilder.h"
#include "TestSupport.h"

#include <initializer_list>

class CodeSite {
public:
    explicit CodeSite(int type, std::initializer_list<const char*> pageNames = {"index"})
        : build(env.context()) {
        for (const char* name : pageNames)
            build.addPage(name);
        build.addComponent(page(), type, {10, 20, 120, 90});
    }
    TXMLWebPage& page(int index = 0) { return *site.PageAt(index); }
    TXMLWebComponent& component() { return *page().ComponentAt(0); }
    // Every attribute as name=value, to show that nothing was written.
    QString attrs() {
        QStringList out;
        for (const QString& name : component().Node().attributeNames())
            out << name + "=" + component().GetAttr(name);
        return out.join('|');
    }

    TestEnvironment env;
    SiteBuilder build;
    TXMLWebSite& site = build.site;
};
