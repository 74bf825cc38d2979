// The editor's dialogs as the window opens them: the content editor of each
// component type, the property dialogs and the grid settings.
#pragma once

#include "editor/EditorSession.h"

#include <functional>

class QWidget;

class TWindowDialogs : public TEditorDialogs {
public:
    // parent owns the dialogs while they are open; context must outlive
    // this object.
    TWindowDialogs(QWidget* parent, AppContext& context) : m_parent(parent), m_context(context) {}

    Outcome EditText(TXMLWebComponent& component, TXMLWebPage& page) override;
    bool EditTable(TXMLWebComponent& component, TXMLWebPage& page, QSize& size) override;
    Outcome EditNavBar(TXMLWebComponent& component, TXMLWebSite& site) override;
    Outcome EditHtmlCode(TXMLWebComponent& component) override;
    Outcome EditRollover(TXMLWebComponent& component, TXMLWebPage& page) override;
    Outcome EditFrame(TXMLWebComponent& component, TXMLWebPage& page) override;
    Outcome EditScript(TXMLWebComponent& component, TXMLWebPage& page, TXMLWebSite& site) override;
    Outcome ComponentProperties(TXMLWebComponent& component, TXMLWebPage& page) override;
    Outcome ColorsAndBorders(TXMLWebComponent& component, TXMLWebPage& page) override;
    bool Hyperlink(HyperlinkValues& link, TXMLWebPage& page) override;
    bool FillEffects(const TXMLWebComponent& component, ShapeFill& fill) override;
    Outcome PageProperties(TXMLWebPage& page) override;
    bool GridSettings(GridSettingsResult& result) override;
    bool Publish(TXMLWebSite& site, int currentPage, const QString& siteFile) override;
    bool LinkStyles(TXMLWebSite& site) override;
    void PhonePreview(const QString& path) override;
    bool Alignment(int& horizontal, int& vertical) override;
    bool InsertNavigationBar(TXMLWebComponent& component, TXMLWebSite& site) override;
    bool InsertTable(TXMLWebComponent& component, TXMLWebPage& page) override;
    QString ChooseFlashMovie(const QString& folder) override;
    bool InsertRollover(TXMLWebComponent& component, QSize& secondPicture) override;
    bool InsertScript(TXMLWebComponent& component, TXMLWebPage& page) override;
    bool InsertHtmlCode(TXMLWebComponent& component) override;
    bool InsertFrame(TXMLWebComponent& component, TXMLWebPage& page) override;
    bool Hint(const QString& text) override;
    QString ChooseTemplate() override;
    bool SaveTemplate(const QImage& snapshot, QString& name) override;
    void About() override;

    // Shows a component the site check points at (page index, component id;
    // an empty id means the page itself).
    std::function<void(int pageIndex, const QString& componentId)> showComponent;

private:
    QWidget* m_parent;
    AppContext& m_context;
};
