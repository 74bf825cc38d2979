/*
 * Edits a rollover image component in a modal dialog: its normal and mouse-over picture paths, alt
 * text, mouse-over sound and link. A preview widget shows the normal picture and swaps in the
 * mouse-over picture while the pointer is over it, and hovering also plays the sound. SetValues
 * fills the dialog and Values reads it back, both through RolloverProperties. OK checks that the
 * paths are filled in and writes the values into the loaded component. EditRolloverComponent
 * reports true only when OK was chosen and that write changed the component.
 */
#include "dialogs/ui/wEditorRollover.h"

#include "app/FileFilter.h"
#include "common/gwChoices.h"
#include "common/gwMessages.h"
#include "model/dwWebComponent.h"

#include <QAudioOutput>
#include <QDialogButtonBox>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char* const kPictureFilter =
    "All Pictures (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|"
    "GIF Images (*.gif)|*.gif|JPEG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Images (*.png)|*.png|"
    "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*";

// The picture a path names, or the placeholder when it names no readable file.
QImage pictureOrPlaceholder(const QString& path) {
    // An empty path, a folder, a missing file or a file that cannot be decoded all give the
    // placeholder, so the preview never shows a null image.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QImageReader reader(path);
        // Auto-transform applies any orientation stored in the image, so the preview matches how
        // the picture is meant to be viewed.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return TfrmEditorRollover::PlaceholderPicture();
}

// Qt's GStreamer media backend crashes when building a player on a system
// without the GStreamer base plugins; the FFmpeg backend plays the same files
// and needs nothing more. A backend the user chose is kept.
void preferSelfContainedMediaBackend() {
    // The variable is set only when empty, and it must be set before the first QMediaPlayer is
    // built; mouseEntered calls this just before it creates the player.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

} // namespace

// ---- preview picture

TRolloverPreview::TRolloverPreview(QWidget* parent) : QWidget(parent) {
    // WA_Hover makes Qt deliver the enter and leave events that drive the hover swap.
    setAttribute(Qt::WA_Hover);
}

void TRolloverPreview::setPictures(const QImage& normal, const QImage& mouseOver) {
    m_normal = normal;
    m_mouseOver = mouseOver;
    // The widget takes the normal picture's size, and paintEvent stretches the mouse-over picture
    // to fit it.
    resize(m_normal.size());
    update();
}

void TRolloverPreview::setHovered(bool hovered) {
    m_hovered = hovered;
    update();
}

void TRolloverPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The page's script swaps the picture inside the same box, so the
    // mouse-over picture takes the normal picture's size as in a browser.
    if (m_hovered && !m_mouseOver.isNull())
        painter.drawImage(rect(), m_mouseOver);
    else
        painter.drawImage(0, 0, m_normal);
}

void TRolloverPreview::enterEvent(QEnterEvent*) {
    Q_EMIT entered();
}

void TRolloverPreview::leaveEvent(QEvent*) {
    Q_EMIT left();
}

// ---- dialog

TfrmEditorRollover::TfrmEditorRollover(AppSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(&settings) {
    setWindowTitle("Rollover Image");

    m_c.preview = new QScrollArea(this);
    m_c.preview->setWidgetResizable(false);
    m_c.preview->setMinimumSize(240, 200);
    m_c.preview->setBackgroundRole(QPalette::Base);
    auto* canvas = new QWidget;
    m_c.picture = new TRolloverPreview(canvas);
    m_c.preview->setWidget(canvas);
    // The placement follows the box's visible size, which changes with the
    // layout and the scroll bars.
    m_c.preview->viewport()->installEventFilter(this);

    auto* grid = new QGridLayout;
    // Each field takes two grid rows, a label row and then the box row, so field r uses rows 2r
    // and 2r+1. Passing no browse pointer leaves out the button, as for the alt text.
    auto addRow = [&](int row, const QString& caption, QLineEdit*& box, QPushButton** browse) {
        box = new QLineEdit(this);
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        grid->addWidget(label, row * 2, 0, 1, 2);
        grid->addWidget(box, row * 2 + 1, 0);
        if (browse) {
            *browse = new QPushButton("Browse...", this);
            grid->addWidget(*browse, row * 2 + 1, 1);
        }
    };
    addRow(0, "&Original image:", m_c.original, &m_c.originalBrowse);
    addRow(1, "&Mouseover image:", m_c.mouseOver, &m_c.mouseOverBrowse);
    addRow(2, "Alt &text:", m_c.alt, nullptr);
    addRow(3, "&Mouseover sound:", m_c.sound, &m_c.soundBrowse);
    m_c.hyperlink = new QPushButton("&Hyperlink", this);
    m_c.hyperlink->setEnabled(false);
    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(m_c.hyperlink);
    linkRow->addStretch(1);
    // The four fields fill grid rows 0 to 7, so the link row goes in row 8 and row 9 takes the
    // spare height.
    grid->addLayout(linkRow, 8, 0, 1, 2);
    grid->setRowStretch(9, 1);
    grid->setColumnMinimumWidth(0, 220);

    auto* top = new QHBoxLayout;
    top->addWidget(m_c.preview, 1);
    top->addLayout(grid);

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    m_c.ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    connect(m_c.original, &QLineEdit::textChanged, this, &TfrmEditorRollover::originalChanged);
    connect(m_c.mouseOver, &QLineEdit::textChanged, this, &TfrmEditorRollover::mouseOverChanged);
    connect(m_c.originalBrowse, &QPushButton::clicked, this,
            [this] { browsePicture(m_c.original); });
    connect(m_c.mouseOverBrowse, &QPushButton::clicked, this,
            [this] { browsePicture(m_c.mouseOver); });
    connect(m_c.soundBrowse, &QPushButton::clicked, this, &TfrmEditorRollover::browseSound);
    connect(m_c.hyperlink, &QPushButton::clicked, this, &TfrmEditorRollover::editLink);
    connect(m_c.picture, &TRolloverPreview::entered, this, &TfrmEditorRollover::mouseEntered);
    connect(m_c.picture, &TRolloverPreview::left, this, &TfrmEditorRollover::mouseLeft);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmEditorRollover::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog starts with placeholders for both pictures until a path or stored preview copy is
    // loaded.
    m_normal = PlaceholderPicture();
    m_mouseOver = PlaceholderPicture();
    m_c.picture->setPictures(m_normal, m_mouseOver);
    resize(600, 320);
    placePicture();
}

TfrmEditorRollover::~TfrmEditorRollover() {
    // Stops any sound still playing before the player, a child of the dialog, is destroyed.
    if (m_player)
        m_player->stop();
}

QImage TfrmEditorRollover::PlaceholderPicture() {
    // A framed grey box with a cross: "no picture here".
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(QColor(0xe0, 0xe0, 0xe0));
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    painter.setPen(QColor(0xb0, 0x30, 0x30));
    painter.drawLine(20, 12, 44, 36);
    painter.drawLine(44, 12, 20, 36);
    return image;
}

void TfrmEditorRollover::SetLinkEditor(LinkEditor editor) {
    m_linkEditor = std::move(editor);
    m_c.hyperlink->setEnabled(bool(m_linkEditor));
}

void TfrmEditorRollover::LoadComponent(TXMLWebComponent& c) {
    m_component = &c;
    // The component is remembered so that OK can write back into it; without LoadComponent, OK
    // accepts without writing.
    SetValues(ReadRolloverProperties(c));
}

RolloverProperties TfrmEditorRollover::Values() const {
    RolloverProperties p;
    p.src = m_c.original->text();
    p.preloadImg = m_c.mouseOver->text();
    p.alt = m_c.alt->text();
    p.sound = m_c.sound->text();
    p.linkUrl = m_link.url;
    p.linkType = m_link.target;
    p.linkTitle = m_link.title;
    p.previewFile = m_previewFile;
    p.preloadPreviewFile = m_preloadPreviewFile;
    return p;
}

void TfrmEditorRollover::SetValues(const RolloverProperties& values) {
    m_link = {values.linkUrl, values.linkType, values.linkTitle};
    m_previewFile = values.previewFile;
    m_preloadPreviewFile = values.preloadPreviewFile;
    // Setting these texts fires textChanged, which loads pictures from the source paths. The
    // stored design copies are checked only afterwards, so they override those pictures when
    // present.
    m_c.original->setText(values.src);
    m_c.mouseOver->setText(values.preloadImg);
    m_c.alt->setText(values.alt);
    m_c.sound->setText(values.sound);
    // The design copies are what the surface shows; prefer them when present.
    if (QFileInfo(values.previewFile).isFile()) {
        m_normal = pictureOrPlaceholder(values.previewFile);
        placePicture();
    }
    if (QFileInfo(values.preloadPreviewFile).isFile()) {
        m_mouseOver = pictureOrPlaceholder(values.preloadPreviewFile);
        m_c.picture->setPictures(m_normal, m_mouseOver);
    }
}

void TfrmEditorRollover::originalChanged() {
    m_normal = pictureOrPlaceholder(m_c.original->text());
    placePicture();
}

void TfrmEditorRollover::mouseOverChanged() {
    m_mouseOver = pictureOrPlaceholder(m_c.mouseOver->text());
    m_c.picture->setPictures(m_normal, m_mouseOver);
}

void TfrmEditorRollover::placePicture() {
    m_c.picture->setPictures(m_normal, m_mouseOver);
    const QSize box = m_c.preview->viewport()->size();
    // The canvas is at least as big as the visible area, and it grows to the picture's size when
    // larger. For example, a 240×200 view and a 300×100 picture give a 300×200 canvas.
    m_c.preview->widget()->resize(box.expandedTo(m_normal.size()));
    m_c.picture->move(PreviewOffset(m_normal.size(), box));
}

bool TfrmEditorRollover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_c.preview->viewport() && event->type() == QEvent::Resize)
        placePicture();
    return QDialog::eventFilter(watched, event);
}

void TfrmEditorRollover::mouseEntered() {
    m_c.picture->setHovered(true);
    const QString sound = m_c.sound->text();
    if (sound.isEmpty())
        return;
    // The player and audio output are created on the first hover with a non-empty sound path, and
    // then reused for every later hover.
    if (!m_player) {
        preferSelfContainedMediaBackend();
        m_player = new QMediaPlayer(this);
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
    }
    // A sound that cannot be played is ignored: errors are not reported.
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(sound));
    m_player->play();
    m_playedSound = sound;
}

void TfrmEditorRollover::mouseLeft() {
    m_c.picture->setHovered(false);
}

QString TfrmEditorRollover::choose(const QString& start, const QString& filter) {
    return ChooseOpenFile(FileChoiceIn(QString(), start, QtFileFilter(filter)));
}

void TfrmEditorRollover::browsePicture(QLineEdit* box) {
    const QString file = choose(BrowseStart(box->text(), m_settings->ImagePath), kPictureFilter);
    if (file.isEmpty())
        return;
    // The chosen folder is remembered in the settings, so the next browse for a picture starts
    // there.
    box->setText(QDir::toNativeSeparators(file));
    m_settings->ImagePath = QFileInfo(file).absolutePath();
}

void TfrmEditorRollover::browseSound() {
    const QString file =
        choose(BrowseStart(m_c.sound->text(), m_settings->SoundPath), kRolloverSoundFilter);
    if (file.isEmpty())
        return;
    m_c.sound->setText(QDir::toNativeSeparators(file));
    m_settings->SoundPath = QFileInfo(file).absolutePath();
}

void TfrmEditorRollover::editLink() {
    if (!m_linkEditor)
        return;
    // The editor works on a copy, and m_link changes only when the editor returns true.
    RolloverLink link = m_link;
    if (m_linkEditor(this, link))
        m_link = link;
}

void TfrmEditorRollover::btnOkClick() {
    const RolloverProperties values = Values();
    // A blank required path shows a message and keeps the dialog open, so nothing is written.
    if (!RolloverPathsFilled(values)) {
        ShowInfo(kRolloverBlankMessage);
        return;
    }
    if (m_component)
        m_changed = WriteRolloverProperties(*m_component, values);
    accept();
}

bool EditRolloverComponent(QWidget* parent, TXMLWebComponent& c, AppContext& ctx,
                           TfrmEditorRollover::LinkEditor linkEditor) {
    TfrmEditorRollover dialog(ctx.settings, parent);
    if (linkEditor)
        dialog.SetLinkEditor(std::move(linkEditor));
    dialog.LoadComponent(c);
    // Returns false on Cancel, and also on OK when writing the properties reported no change.
    return dialog.exec() == QDialog::Accepted && dialog.ComponentChanged();
}
