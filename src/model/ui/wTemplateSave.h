// "Save as Template": the page's picture as the template will show it, the
// name of the new template (proposed free) and the user's templates so far.
// OK with a name already taken asks before the old template is overwritten.
#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TfrmTemplateSave : public QDialog {
    Q_OBJECT
public:
    // snapshot: the page as drawn; it is shown stretched to the thumbnail's
    // size. "MyTemplates" is created when missing.
    TfrmTemplateSave(const QString& myTemplatesFolder, const QImage& snapshot,
                     const QString& proposedName, QWidget* parent = nullptr);

    // The confirmed name after OK.
    QString TemplateName() const;
    // The picture as it is saved (134 x 131).
    QImage Thumbnail() const { return m_thumbnail; }

    struct Controls {
        QLabel* picture = nullptr;
        QLabel* nameLabel = nullptr;
        QLineEdit* name = nullptr;
        QLabel* existingLabel = nullptr;
        QTreeWidget* existing = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    void btnOkClick();

    QString m_folder;
    QImage m_thumbnail;
    Controls m_c;
};
