// The template chooser "Select a Template": the categories on the left (the
// shipped ones sorted, "MyTemplates" last), the thumbnails of the chosen
// category on the right. OK (or a double click on a thumbnail) gives the
// chosen site file; in "MyTemplates" a thumbnail's context menu removes it.
#pragma once

#include "model/cwTemplates.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmTemplateSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTemplateSelect(QWidget* parent = nullptr);

    // The shipped templates' folder and the user's own "MyTemplates"; set
    // before showing.
    void SetRootFolder(const QString& shippedFolder, const QString& myTemplatesFolder);
    // The chosen ".wss" after OK; '' before.
    QString ChosenFile() const { return m_chosen; }

    // The categories as the tree shows them, and the thumbnails of the
    // category selected now.
    const std::vector<TemplateCategory>& Categories() const { return m_categories; }
    // Selects the category named name; false when there is none.
    bool SelectCategory(const QString& name);
    // Removes the selected thumbnail's template after asking (MyTemplates
    // only); false when nothing was removed.
    bool RemoveSelected();

    struct Controls {
        QLabel* prompt = nullptr;
        QTreeWidget* categories = nullptr;
        QListWidget* thumbnails = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillCategories();
    void onCategoryChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void fillThumbnails(int category);
    void btnOkClick();
    void showThumbnailMenu(const QPoint& at);
    bool inMyTemplates() const;

    QString m_shipped;
    QString m_mine;
    QString m_chosen;
    std::vector<TemplateCategory> m_categories;
    int m_category = -1;
    bool m_filled = false;
    Controls m_c;
};
