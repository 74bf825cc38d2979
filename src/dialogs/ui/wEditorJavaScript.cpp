/*
 * Adapts a predefined JavaScript effect and previews it live, either for a library entry chosen in
 * a tree or for one component in edit mode. Selecting an entry, or loading a component, goes
 * through showComponent, which fills the controls and rebuilds the preview. Each user change calls
 * rebuildPreview, which adapts the template from Values(), writes a preview page into the work
 * folder and loads it in a view whose TScriptPreviewPage keeps navigation on that file. m_busy is
 * set while the dialog changes controls itself, so those changes cause no extra rebuilds. OK
 * writes the settings to the library entry or to the component.
 */
#include "dialogs/ui/wEditorJavaScript.h"

#include "app/FileFilter.h"
#include "app/ui/ColorButton.h"
#include "common/gwChoices.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "dialogs/RolloverProperties.h"
#include "dialogs/ui/wBrowseLink.h"
#include "model/dwWebPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

// Fields alternate between a description and its patterns, separated by '|', and QtFileFilter
// receives the string for the Browse picture dialog.
const char* const kPictureFilter =
    "All Pictures (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|"
    "GIF Images (*.gif)|*.gif|JPEG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Images (*.png)|*.png|"
    "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*";

// The page of each kind of adaptation, in kind order.
const char* const kPageTitles[] = {"None", "Text", "Image", "Scroll Bar", "LinkImage"};

// Converts CRLF pairs to single '\n', so each line break appears once in a QLabel.
QString WithLineBreaks(const char* text) {
    return QString::fromLatin1(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// The pixmap is filled with the colour and framed in grey; with a one-pixel pen, drawRect(0, 0,
// 15, 11) reaches the last column and row of the 16x12 pixmap.
QIcon Swatch(TColor color) {
    QPixmap pixmap(16, 12);
    pixmap.fill(TColorButton::toQColor(color));
    QPainter p(&pixmap);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

// Selects text in a list, adding it first when the list does not hold it
// (a value written elsewhere is kept as it is, not lost on OK).
void SelectText(QComboBox* box, const QString& text) {
    // An empty value selects the first item, which Values() reads back as no choice.
    if (text.isEmpty()) {
        box->setCurrentIndex(0);
        return;
    }
    // MatchFixedString compares without case, so "arial" finds an item "Arial" instead of adding a
    // duplicate.
    int index = box->findText(text, Qt::MatchFixedString);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

} // namespace

// ---------------------------------------------------------------- preview page

bool TScriptPreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                 bool isMainFrame) {
    Q_UNUSED(type);
    // Sub-frames may navigate freely. The main frame may only load a local file named
    // kScriptPreviewFile, and only that file name is compared, not the folder.
    if (!isMainFrame)
        return true;
    return url.isLocalFile() &&
           QFileInfo(url.toLocalFile()).fileName() == QLatin1String(kScriptPreviewFile);
}

QWebEnginePage* TScriptPreviewPage::createWindow(WebWindowType type) {
    Q_UNUSED(type);
    // Returning no page refuses every new window or tab the effect asks for.
    return nullptr;
}

void TScriptPreviewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                                  const QString& message, int line,
                                                  const QString& source) {
    Q_UNUSED(level);
    // Each message is stored as "message (source:line)", in the order it arrives.
    m_console << QStringLiteral("%1 (%2:%3)").arg(message, source).arg(line);
}

// ---------------------------------------------------------------- dialog

TfrmEditorJavaScript::TfrmEditorJavaScript(const QString& workFolder, AppSettings& settings,
                                           QWidget* parent)
    : QDialog(parent), m_workFolder(workFolder), m_settings(&settings) {
    setWindowTitle(QString::fromLatin1(kScriptDialogCaption));
    auto* layout = new QVBoxLayout(this);
    auto* main = new QHBoxLayout;
    layout->addLayout(main, 1);

    m_c.tree = new QTreeWidget(this);
    m_c.tree->setHeaderHidden(true);
    m_c.tree->setMinimumWidth(330);
    main->addWidget(m_c.tree);

    auto* right = new QVBoxLayout;
    main->addLayout(right, 1);
    m_c.nameLabel = new QLabel(this);
    m_c.nameLabel->hide();
    right->addWidget(m_c.nameLabel);
    // The page is a child of the dialog, not of the view, which is why the destructor deletes the
    // view first.
    m_page = new TScriptPreviewPage(this);
    m_c.preview = new QWebEngineView(this);
    m_c.preview->setPage(m_page);
    m_c.preview->setMinimumSize(480, 240);
    m_c.preview->setContextMenuPolicy(Qt::NoContextMenu);
    right->addWidget(m_c.preview, 1);
    m_c.pageBox = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(m_c.pageBox);
    m_c.pages = new QStackedWidget(m_c.pageBox);
    boxLayout->addWidget(m_c.pages);
    right->addWidget(m_c.pageBox);
    buildPages();

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    m_c.ok->setDefault(true);
    layout->addWidget(buttons);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmEditorJavaScript::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_c.tree, &QTreeWidget::currentItemChanged, this, &TfrmEditorJavaScript::entrySelected);
    // The Hyperlink button stays disabled until SetLinkEditor supplies an editor; the button
    // exists only once buildPages has run.
    m_c.hyperlink->setEnabled(false);
    resize(900, 540);
}

TfrmEditorJavaScript::~TfrmEditorJavaScript() {
    // The view goes before its page.
    delete m_c.preview;
    m_c.preview = nullptr;
}

void TfrmEditorJavaScript::buildPages() {
    // None
    m_c.note = new QLabel(WithLineBreaks(kScriptNoSettingsNote), m_c.pages);
    m_c.note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_c.pages->addWidget(m_c.note);

    // Text
    auto* text = new QWidget(m_c.pages);
    auto* textForm = new QGridLayout(text);
    textForm->addWidget(new QLabel("Text for this java script:", text), 0, 0, 1, 6);
    m_c.text = new QLineEdit(text);
    textForm->addWidget(m_c.text, 1, 0, 1, 6);
    m_c.font = new QComboBox(text);
    m_c.font->addItems(ScriptFontNames());
    m_c.fontColor = new QComboBox(text);
    // The "none" item carries an invalid QVariant, which Values() turns back into clNone.
    m_c.fontColor->addItem("none", QVariant());
    for (const ScriptNamedColor& named : ScriptFontColors())
        m_c.fontColor->addItem(Swatch(named.color), QString::fromLatin1(named.name),
                               QVariant::fromValue(quint32(named.color)));
    m_c.fontSize = new QComboBox(text);
    m_c.fontSize->addItems(ScriptFontSizes());
    textForm->addWidget(new QLabel("Font:", text), 2, 0);
    textForm->addWidget(m_c.font, 2, 1);
    textForm->addWidget(new QLabel("Font Color:", text), 2, 2);
    textForm->addWidget(m_c.fontColor, 2, 3);
    textForm->addWidget(new QLabel("Font Size:", text), 2, 4);
    textForm->addWidget(m_c.fontSize, 2, 5);
    textForm->setRowStretch(3, 1);
    m_c.pages->addWidget(text);
    connect(m_c.text, &QLineEdit::textChanged, this, &TfrmEditorJavaScript::controlChanged);
    // Each change on the Text page rebuilds the preview from the controls, unless m_busy is set.
    for (QComboBox* box : {m_c.font, m_c.fontColor, m_c.fontSize})
        connect(box, &QComboBox::currentIndexChanged, this, &TfrmEditorJavaScript::controlChanged);

    // Image and LinkImage: a path box with Browse.
    auto pathRow = [this](QWidget* page, QGridLayout* grid, QLineEdit*& box, QPushButton*& browse) {
        grid->addWidget(new QLabel("Change Image: ", page), 0, 0);
        box = new QLineEdit(page);
        grid->addWidget(box, 0, 1);
        browse = new QPushButton("Browse..", page);
        grid->addWidget(browse, 0, 2);
        connect(browse, &QPushButton::clicked, this, &TfrmEditorJavaScript::browsePicture);
    };
    auto* image = new QWidget(m_c.pages);
    auto* imageGrid = new QGridLayout(image);
    pathRow(image, imageGrid, m_c.imagePath, m_c.imageBrowse);
    imageGrid->setRowStretch(1, 1);
    m_c.pages->addWidget(image);

    // Scroll Bar: seven colour buttons.
    auto* bars = new QWidget(m_c.pages);
    auto* barsGrid = new QGridLayout(bars);
    const QStringList labels = ScriptColorSlotLabels();
    // Slot i goes to row i/4 and columns (i%4)*2 and (i%4)*2+1; for example, slot 5 has its label
    // in row 1, column 2 and its button in column 3. Four slots fill the first row and three the
    // second.
    for (int i = 0; i < 7; ++i) {
        // ScriptColorSlotLabels must return at least seven labels, since at(i) is read for i from
        // 0 to 6.
        auto* label = new QLabel(WithLineBreaks(qPrintable(labels.at(i))), bars);
        m_c.colorSlots[i] = new TColorButton(clNone, bars);
        barsGrid->addWidget(label, i / 4, (i % 4) * 2);
        barsGrid->addWidget(m_c.colorSlots[i], i / 4, (i % 4) * 2 + 1);
        connect(m_c.colorSlots[i], &TColorButton::colorChanged, this, [this, i](TColor color) {
            // Colour changes made while m_busy is set, as during fillControls, neither update
            // m_colors nor rebuild.
            if (m_busy)
                return;
            // clNone is stored as an empty string; any other colour is stored as its HTML text.
            m_colors[i] = color == clNone ? QString() : ColorToHtml(color);
            rebuildPreview(true);
        });
    }
    barsGrid->setRowStretch(2, 1);
    m_c.pages->addWidget(bars);

    // LinkImage
    auto* link = new QWidget(m_c.pages);
    auto* linkGrid = new QGridLayout(link);
    pathRow(link, linkGrid, m_c.linkImagePath, m_c.linkImageBrowse);
    m_c.hyperlink = new QPushButton("Hyperlink", link);
    linkGrid->addWidget(m_c.hyperlink, 1, 0);
    auto* modes = new QHBoxLayout;
    modes->addWidget(new QLabel("Highlight Mode: ", link));
    m_c.lightToBlur = new QRadioButton("Light -> Blur", link);
    m_c.blurToLight = new QRadioButton("Blur -> Light", link);
    modes->addWidget(m_c.lightToBlur);
    modes->addWidget(m_c.blurToLight);
    modes->addStretch(1);
    linkGrid->addLayout(modes, 2, 0, 1, 3);
    linkGrid->setRowStretch(3, 1);
    m_c.pages->addWidget(link);
    connect(m_c.hyperlink, &QPushButton::clicked, this, &TfrmEditorJavaScript::editLink);
    connect(m_c.lightToBlur, &QRadioButton::clicked, this, &TfrmEditorJavaScript::highlightChosen);
    connect(m_c.blurToLight, &QRadioButton::clicked, this, &TfrmEditorJavaScript::highlightChosen);
}

void TfrmEditorJavaScript::SetLinkEditor(LinkEditor editor) {
    m_linkEditor = std::move(editor);
    // An empty function disables the button again.
    m_c.hyperlink->setEnabled(bool(m_linkEditor));
}

void TfrmEditorJavaScript::LoadLibrary(const QString& libraryPath) {
    m_libraryMode = true;
    m_library.Load(libraryPath);
    m_c.tree->clear();
    auto* root = new QTreeWidgetItem(m_c.tree, QStringList{QString::fromLatin1(kScriptTreeRoot)});
    // The root carries -1, so selecting the root makes entrySelected clear m_entry.
    root->setData(0, Qt::UserRole, -1);
    for (int i = 0; i < m_library.Count(); ++i) {
        auto* item = new QTreeWidgetItem(root, QStringList{m_library.Title(i)});
        item->setData(0, Qt::UserRole, i);
    }
    m_c.tree->expandAll();
    // Setting the current item emits currentItemChanged, so entrySelected fills the page for entry
    // 0. With an empty library the settings box is hidden.
    if (m_library.Count() > 0)
        SelectEntry(0);
    else
        m_c.pageBox->hide();
}

void TfrmEditorJavaScript::SelectEntry(int index) {
    QTreeWidgetItem* root = m_c.tree->topLevelItem(0);
    // Indexes outside the root's children are ignored, and the selection stays as it was.
    if (root && index >= 0 && index < root->childCount())
        m_c.tree->setCurrentItem(root->child(index));
}

void TfrmEditorJavaScript::LoadComponent(TXMLWebComponent& c, const QString& libraryPath) {
    m_libraryMode = false;
    m_library.Load(libraryPath);
    m_component = &c;
    m_entry = TXMLWebComponent(c.Node());
    m_c.tree->hide();
    m_c.nameLabel->setText(QString::fromLatin1(kScriptEditModeLabel) + c.GetAttr("jsname"));
    m_c.nameLabel->show();
    // Edit mode reads the settings from the component itself, not from library defaults.
    showComponent(true);
}

void TfrmEditorJavaScript::entrySelected() {
    QTreeWidgetItem* item = m_c.tree->currentItem();
    const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
    // With the root or no item chosen, m_entry is cleared but the controls and preview keep what
    // they showed; OK then does nothing.
    if (index < 0 || index >= m_library.Count()) {
        m_entry = TXMLWebComponent();
        return;
    }
    m_entry = TXMLWebComponent(m_library.Entry(index));
    m_c.pageBox->show();
    showComponent(false);
}

void TfrmEditorJavaScript::showComponent(bool fromControls) {
    bool readFromControls = false;
    // A library entry always starts from its defaults with a preview built without the controls. A
    // component builds its first preview from the controls only when ReadScriptSettings sets
    // readFromControls.
    const ScriptSettings s = fromControls ? ReadScriptSettings(m_entry, &readFromControls)
                                          : DefaultScriptSettings(m_entry);
    fillControls(s);
    rebuildPreview(fromControls && readFromControls);
}

void TfrmEditorJavaScript::fillControls(const ScriptSettings& s) {
    m_busy = true;
    // An out-of-range kind falls back to skNone, which keeps both the stack index and the
    // kPageTitles index valid.
    const int kind = s.kind >= skNone && s.kind <= skLinkImage ? s.kind : skNone;
    m_c.pages->setCurrentIndex(kind);
    m_c.pageBox->setTitle(QString::fromLatin1(kPageTitles[kind]));
    m_c.text->setText(s.text);
    SelectText(m_c.font, s.fontName);
    SelectText(m_c.fontSize, s.fontSize);
    // A colour that is not in the list is added under its HTML name, so it survives OK, as
    // SelectText does for text.
    if (s.fontColor == clNone) {
        m_c.fontColor->setCurrentIndex(0);
    } else {
        int index = m_c.fontColor->findData(QVariant::fromValue(quint32(s.fontColor)));
        if (index < 0) {
            m_c.fontColor->addItem(Swatch(s.fontColor), ColorToHtml(s.fontColor),
                                   QVariant::fromValue(quint32(s.fontColor)));
            index = m_c.fontColor->count() - 1;
        }
        m_c.fontColor->setCurrentIndex(index);
    }
    m_c.imagePath->setText(s.imagePath);
    // Both path boxes get the same path; pathBox() later reads the one on the page shown.
    m_c.linkImagePath->setText(s.imagePath);
    m_colors = s.colors;
    // Padding to seven entries keeps the slot loop and each slot's m_colors[i] in range. A longer
    // list keeps its extra entries.
    while (m_colors.size() < 7)
        m_colors << QString();
    for (int i = 0; i < 7; ++i)
        m_c.colorSlots[i]->setColor(HtmlToColor(m_colors.at(i)));
    m_linkUrl = s.linkUrl;
    m_linkType = s.linkType;
    m_c.lightToBlur->setChecked(s.lightToBlur);
    // Exactly one highlight mode is checked after loading.
    m_c.blurToLight->setChecked(!s.lightToBlur);
    m_busy = false;
}

QLineEdit* TfrmEditorJavaScript::pathBox() const {
    return m_c.pages->currentIndex() == skLinkImage ? m_c.linkImagePath : m_c.imagePath;
}

ScriptSettings TfrmEditorJavaScript::Values() const {
    ScriptSettings s;
    // The kind comes from the entry's "jspaser" attribute, not from the page shown. Without an
    // entry it is skNone.
    s.kind = m_entry.HasNode() ? m_entry.GetIntAttr("jspaser") : skNone;
    s.text = m_c.text->text();
    // The first item of the font and size lists counts as no choice and gives an empty string.
    s.fontName = m_c.font->currentIndex() > 0 ? m_c.font->currentText() : QString();
    s.fontSize = m_c.fontSize->currentIndex() > 0 ? m_c.fontSize->currentText() : QString();
    const QVariant color = m_c.fontColor->currentData();
    s.fontColor = color.isValid() ? TColor(color.value<quint32>()) : clNone;
    s.imagePath = pathBox()->text();
    s.colors = m_colors;
    s.linkUrl = m_linkUrl;
    s.linkType = m_linkType;
    s.lightToBlur = m_c.lightToBlur->isChecked();
    return s;
}

void TfrmEditorJavaScript::SetValues(const ScriptSettings& values) {
    ScriptSettings s = values;
    // The kind is kept from the current entry, so values for another kind cannot switch the page.
    s.kind = Values().kind;
    fillControls(s);
    rebuildPreview(true);
}

QString TfrmEditorJavaScript::PreviewPath() const {
    return IncludeTrailingSlash(m_workFolder) + QString::fromLatin1(kScriptPreviewFile);
}

void TfrmEditorJavaScript::rebuildPreview(bool fromControls) {
    // Without an entry there is nothing to adapt, and the preview keeps its last page.
    if (!m_entry.HasNode())
        return;
    m_busy = true;
    try {
        // m_busy is set during adaptation. A UserError is reported as a message, and the view
        // keeps the page it had.
        m_previewCode = AdaptScriptPreview(m_entry, Values(), fromControls, m_workFolder);
        const QString path = WriteScriptPreviewPage(m_previewCode, m_workFolder);
        m_c.preview->load(QUrl::fromLocalFile(path));
    } catch (const UserError& e) {
        ShowInfo(e.Message());
    }
    m_busy = false;
}

void TfrmEditorJavaScript::controlChanged() {
    if (!m_busy)
        rebuildPreview(true);
}

void TfrmEditorJavaScript::highlightChosen() {
    if (m_busy)
        return;
    // The preview uses the controls unless the path box still holds kScriptDefaultImage.
    rebuildPreview(pathBox()->text() != QLatin1String(kScriptDefaultImage));
}

void TfrmEditorJavaScript::browsePicture() {
    QLineEdit* box = pathBox();
    // The default image counts as no current picture, so BrowseStart gets an empty path together
    // with the last folder from the settings.
    const QString current =
        box->text() == QLatin1String(kScriptDefaultImage) ? QString() : box->text();
    const QString file = ChooseOpenFile(FileChoiceIn(
        QString(), BrowseStart(current, m_settings->ImagePath), QtFileFilter(kPictureFilter)));
    if (file.isEmpty())
        return;
    m_busy = true;
    box->setText(QDir::toNativeSeparators(file));
    m_busy = false;
    // The folder of the chosen picture is remembered in the settings for the next Browse.
    m_settings->ImagePath = QFileInfo(file).absolutePath();
    rebuildPreview(true);
}

void TfrmEditorJavaScript::editLink() {
    if (!m_linkEditor)
        return;
    QString url = m_linkUrl;
    QString target = m_linkType;
    // The editor works on copies, so Cancel in the link dialog leaves the address and target
    // unchanged.
    if (m_linkEditor(this, url, target)) {
        m_linkUrl = url;
        m_linkType = target;
    }
}

void TfrmEditorJavaScript::btnOkClick() {
    if (!m_entry.HasNode())
        return; // library mode with no entry chosen: only Cancel closes
    const ScriptSettings s = Values();
    // Library mode writes the settings into the in-memory entry. Edit mode writes them into the
    // component, together with the library entry found by its "jsname" and kind, and keeps whether
    // that write changed it.
    if (m_libraryMode) {
        WriteScriptSettings(m_entry, s);
    } else {
        m_changed = WriteScriptSettings(*m_component, s,
                                        m_library.Find(m_component->GetAttr("jsname"), s.kind));
    }
    accept();
}

QList<QPair<QString, QString>> TfrmEditorJavaScript::ChosenAttributes() const {
    // Outside library mode, or with no entry chosen, the list is empty.
    if (!m_libraryMode || !m_entry.HasNode())
        return {};
    return ScriptEntryAttributes(m_entry.Node());
}

// ---------------------------------------------------------------- runs

namespace {

TfrmEditorJavaScript::LinkEditor PageLinkEditor(TXMLWebPage& page) {
    // The lambda keeps a reference to page, so the page must outlive the dialog. The two runs
    // below meet this, since their dialogs are local and page is their parameter.
    return [&page](QWidget* parent, QString& url, QString& target) {
        // A picture link has an address and a target only: no text-link
        // style and no title.
        TfrmBrowseLink dialog(LinkChoicesOf(page, nullptr), false, parent);
        dialog.SetLink(TextLink{url, target, QString(), QString()});
        // The title row is hidden only when the dialog has a QFormLayout.
        if (auto* form = dialog.findChild<QFormLayout*>())
            form->setRowVisible(dialog.controls().title, false);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const TextLink link = dialog.Link();
        url = link.url;
        target = link.target;
        return true;
    };
}

// A snapshot of all attributes as "name=value" lines, used to detect any change.
QString Attributes(const TXMLWebComponent& c) {
    QStringList out;
    for (const QString& name : c.Node().attributeNames())
        out << name + QLatin1Char('=') + c.GetAttr(name);
    return out.join(QLatin1Char('\n'));
}

} // namespace

bool EditScriptComponent(QWidget* parent, TXMLWebComponent& c, TXMLWebPage& page, AppContext& ctx) {
    TfrmEditorJavaScript dialog(ctx.folders.workFolder, ctx.settings, parent);
    dialog.SetLinkEditor(PageLinkEditor(page));
    dialog.LoadComponent(c, ScriptLibraryPath(ctx.folders.componentFolder));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString before = Attributes(c);
    // FinishScriptEdit may change attributes after OK. Comparing the snapshots catches this even
    // when the dialog's own write reported no change.
    FinishScriptEdit(c, ctx.folders.workFolder);
    return dialog.ComponentChanged() || Attributes(c) != before;
}

bool ChooseLibraryScript(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                         AppContext& ctx) {
    TfrmEditorJavaScript dialog(ctx.folders.workFolder, ctx.settings, parent);
    dialog.SetLinkEditor(PageLinkEditor(page));
    dialog.LoadLibrary(ScriptLibraryPath(ctx.folders.componentFolder));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Each chosen name and value is set on the component. An empty list leaves the component as it
    // was but still returns true.
    for (const auto& [name, value] : dialog.ChosenAttributes())
        component.SetAttr(name, value);
    return true;
}
