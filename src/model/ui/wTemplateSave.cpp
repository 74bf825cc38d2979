/*
 * Shows a modal dialog for saving the current page as a user template. It shows a stretched
 * thumbnail, a name field and the list of existing templates in the folder. Clicking a listed name
 * copies it into the field, and double-clicking it also tries OK. OK goes through btnOkClick,
 * which closes the dialog only when the name is non-empty, yields a template folder, and the user
 * confirms replacing an existing template.
 */
#include "model/ui/wTemplateSave.h"

#include "app/ui/DialogButtons.h"
#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "model/cwTemplates.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmTemplateSave::TfrmTemplateSave(const QString& myTemplatesFolder, const QImage& snapshot,
                                   const QString& proposedName, QWidget* parent)
    : QDialog(parent), m_folder(myTemplatesFolder) {
    setWindowTitle("Save as Template");
    setModal(true);
    // The snapshot is scaled once to the saved size, ignoring its aspect ratio. The same image is
    // both shown and returned by Thumbnail.
    m_thumbnail = snapshot.scaled(kSavedThumbWidth, kSavedThumbHeight, Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation);

    m_c.picture = new QLabel(this);
    // The label is 2 pixels larger in each direction than the picture, to leave room for its
    // one-pixel box frame.
    m_c.picture->setFixedSize(kSavedThumbWidth + 2, kSavedThumbHeight + 2);
    m_c.picture->setFrameShape(QFrame::Box);
    m_c.picture->setPixmap(QPixmap::fromImage(m_thumbnail));
    m_c.nameLabel = new QLabel("Template Name: ", this);
    m_c.name = new QLineEdit(proposedName, this);
    m_c.nameLabel->setBuddy(m_c.name);
    m_c.existingLabel = new QLabel("Existing Templates: ", this);
    m_c.existing = new QTreeWidget(this);
    m_c.existing->setColumnCount(1);
    m_c.existing->setHeaderHidden(true);
    m_c.existing->setRootIsDecorated(false);
    m_c.existing->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const QString& name : ExistingTemplateNames(myTemplatesFolder))
        new QTreeWidgetItem(m_c.existing, QStringList{name});

    auto* grid = new QGridLayout;
    grid->addWidget(m_c.picture, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(m_c.nameLabel, 0, 1);
    grid->addWidget(m_c.name, 1, 1);
    grid->addWidget(m_c.existingLabel, 2, 1);
    grid->addWidget(m_c.existing, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(NewOkCancelButtons(this, m_c.ok, m_c.cancel));
    // The default accept is replaced, so OK closes the dialog only when btnOkClick calls accept.
    disconnect(m_c.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmTemplateSave::btnOkClick);

    connect(m_c.existing, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { m_c.name->setText(item->text(0)); });
    connect(m_c.existing, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        m_c.name->setText(item->text(0));
        btnOkClick();
    });
    // The proposed name is selected, so typing replaces it.
    m_c.name->selectAll();
    m_c.name->setFocus();
}

QString TfrmTemplateSave::TemplateName() const {
    return m_c.name->text().trimmed();
}

void TfrmTemplateSave::btnOkClick() {
    const QString name = TemplateName();
    // An empty or blank name leaves the dialog open with no message.
    if (name.isEmpty())
        return;
    // The name becomes a folder inside "MyTemplates" and nowhere else.
    if (TemplateFolderFor(m_folder, name).isEmpty()) {
        ShowInfo("A template name cannot contain \\ / or : and cannot be \".\" or \"..\".");
        return;
    }
    // The overwrite question is asked only when the folder-plus-name path already exists. Cancel
    // keeps the dialog open.
    if (PathExists(IncludeTrailingSlash(m_folder) + name) &&
        AskUser(QString("The \"%1\" template already exists.   \r\nDo you want to overwrite it?")
                    .arg(name),
                MsgButtons::OkCancel, MsgIcon::Question) != MsgAnswer::Ok)
        return;
    accept();
}
