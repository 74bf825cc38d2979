// The navigation bar style chooser "Select Navigation Bar Style": the
// library's designs by category, each with its preview sheet on which one
// variant is picked.
#pragma once

#include "graphics/cwNavLibrary.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TNavSheetPanel;

class TfrmSelectNav : public QDialog {
    Q_OBJECT
public:
    // Reads the library at libraryFile (see NavLibraryFile); a missing or
    // foreign file leaves the list empty.
    explicit TfrmSelectNav(const QString& libraryFile, QWidget* parent = nullptr);
    ~TfrmSelectNav() override;

    // Selects the design of that name (ignoring case) and its variant id.
    void Preselect(const QString& designName, const QString& variantId);
    // Selects the design of a tree row (level 1 items only).
    void SelectDesign(const TNavDesign* design);
    // Selects the variant at a point of the sheet panel; true when one is there.
    bool SelectVariantAt(QPoint point);

    const TNavDesign* SelectedDesign() const { return m_design; }
    QString SelectedVariantId() const;
    // The chosen variant's element (its pictures), null when none.
    XmlElement ChosenVariant() const;
    // The variants with their rectangles shifted onto the panel.
    const std::vector<TNavVariant>& PanelVariants() const { return m_variants; }
    int SelectedVariant() const { return m_variant; }

    struct Controls {
        QTreeWidget* tree = nullptr;
        TNavSheetPanel* panel = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    friend class TNavSheetPanel;
    void onTreeSelection();
    void layoutSheet();

    Controls m_c;
    TNavLibrary m_library;
    const TNavDesign* m_design = nullptr;
    QImage m_sheet;
    QPoint m_offset;
    std::vector<TNavVariant> m_variants;
    int m_variant = -1;
};

// The white panel that shows the preview sheet with a red frame around the
// selected variant.
class TNavSheetPanel : public QWidget {
    Q_OBJECT
public:
    explicit TNavSheetPanel(TfrmSelectNav* owner);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TfrmSelectNav* m_owner;
};
