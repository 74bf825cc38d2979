/*
 * Builds the six tabs of the page properties dialog, shows a PageProperties value in its controls
 * and reads one back. The constructor builds every tab and shows default values. LoadPage reads
 * the page's values and remembers the page, and btnOkClick writes Values() back to it only on OK.
 * The Advanced tab shows one event's effect and duration at a time: the pairs of all events are
 * kept in m_effectStyle and m_effectDuration, and the shown event's pair stays in the controls
 * until onEventChosen saves it. updateEnabling enables the file, loop and stack-width controls
 * only when their check box or choice applies.
 */
#include "dialogs/ui/wEditorBody.h"

#include "app/FileFilter.h"
#include "app/ui/ColorButton.h"
#include "common/gwChoices.h"
#include "common/gwMessages.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Paired by index with kColorCaptions and with m_c.colors. SetValues and Values use the same
// order: text, background, hyperlink, visited link, active link.
const char* const kColorAttrs[] = {"textcolor", "backgroundcolor", "hyperlinkcolor",
                                   "visitlinkcolor", "activelinkcolor"};
const char* const kColorCaptions[] = {
    "Default Text: ", "Background: ", "Normal Link: ", "Visited Link: ", "Active Link: "};

// Filters are written in this pipe-separated form and go through QtFileFilter before they reach
// ChooseOpenFile.
const char* const kPictureFilter =
    "All Pictures (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|"
    "GIF Images (*.gif)|*.gif|JPEG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Images (*.png)|*.png|"
    "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*";
const char* const kSoundFilter =
    "All Sounds "
    "(*.wav;*.mid;*.midi;*.rmi;*.ra;*.ram;*.au;*.snd;*.aif;*.aiff;*.mp3)|*.wav;*.mid;*.midi;*."
    "rmi;*.ra;*.ram;*.au;*.snd;*.aif;*.aiff;*.mp3|Wave Sounds (*.wav)|*.wav|MIDI Sounds "
    "(*.mid;*.midi;*.rmi)|*.mid;*.midi;*.rmi|Real Audio Sounds (*.ra;*.ram)|*.ra;*.ram|Audio "
    "Sounds (*.au;*.snd)|*.au;*.snd|Aiff Sounds (*.aif;*.aiff)|*.aif;*.aiff|Mp3 Sounds "
    "(*.mp3)|*.mp3|All Files(*.*)|*.*";
const char* const kHeadFilter = "Text Files (*.txt)|*.txt|Html Files (*.htm, "
                                "*.html)|*.htm;*.html|All Files (*.*)|*.*";
// The \r\n breaks are turned into \n where the label is built in buildAdvanced.
const char* const kEffectNote =
    "Note that the transition effects do not function when previewing.\r\nYou need publish "
    "your pages to a web server on the internet and \r\nview them in your web browser.";

// Used by every multi-line field of the dialog. Wrapping is off, so each stored line stays one
// visible line.
QPlainTextEdit* memo(QWidget* parent) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}

} // namespace

// Tabs are added in this order, and LoadPage depends on it: it enables or disables Site by taking
// the last index, count() - 1. A new tab added after Site would take its place there.
TfrmEditorBody::TfrmEditorBody(AppSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(&settings) {
    setWindowTitle("Page Properties");
    auto* layout = new QVBoxLayout(this);
    m_c.tabs = new QTabWidget(this);
    m_c.tabs->addTab(buildGeneral(), "General");
    m_c.tabs->addTab(buildBackground(), "Backgournd");
    m_c.tabs->addTab(buildAppearance(), "Appearance");
    m_c.tabs->addTab(buildHeader(), "Header");
    m_c.tabs->addTab(buildAdvanced(), "Advanced");
    m_c.tabs->addTab(buildSite(), "Site");
    layout->addWidget(m_c.tabs);

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    m_c.ok->setDefault(true);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmEditorBody::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Showing defaults runs the charset, event and enabling logic once, so the controls are
    // consistent even when LoadPage is never called.
    SetValues(PageProperties());
    resize(480, 400);
}

QWidget* TfrmEditorBody::buildGeneral() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_c.title = new QLineEdit(page);
    m_c.author = new QLineEdit(page);
    m_c.keywords = memo(page);
    m_c.description = memo(page);
    form->addRow("Title:", m_c.title);
    form->addRow("Author:", m_c.author);
    form->addRow("Keywords:", m_c.keywords);
    form->addRow("Description:", m_c.description);
    return page;
}

QWidget* TfrmEditorBody::buildBackground() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* image = new QGroupBox(page);
    auto* imageGrid = new QGridLayout(image);
    m_c.bgImage = new QCheckBox("Background Image", image);
    m_c.bgImageFile = new QLineEdit(image);
    m_c.bgImageBrowse = new QPushButton("Browse...", image);
    m_c.bgFixed = new QCheckBox("Fixed Background", image);
    imageGrid->addWidget(m_c.bgImage, 0, 0, 1, 2);
    imageGrid->addWidget(m_c.bgImageFile, 1, 0);
    imageGrid->addWidget(m_c.bgImageBrowse, 1, 1);
    imageGrid->addWidget(m_c.bgFixed, 2, 0, 1, 2);
    layout->addWidget(image);

    auto* sound = new QGroupBox(page);
    auto* soundGrid = new QGridLayout(sound);
    m_c.bgSound = new QCheckBox("Background Music", sound);
    m_c.bgSoundFile = new QLineEdit(sound);
    m_c.bgSoundBrowse = new QPushButton("Browse...", sound);
    m_c.forever = new QCheckBox("Forever", sound);
    m_c.loopLabel = new QLabel("Loop:", sound);
    m_c.loop = new QSpinBox(sound);
    // Both loop bounds come from shared constants. SetValues later puts p.soundLoop in this range,
    // and QSpinBox clamps a value outside it.
    m_c.loop->setRange(kMinSoundLoop, kMaxSoundLoop);
    m_c.loop->setValue(1);
    auto* loopRow = new QHBoxLayout;
    loopRow->addWidget(m_c.forever);
    loopRow->addSpacing(20);
    loopRow->addWidget(m_c.loopLabel);
    loopRow->addWidget(m_c.loop);
    loopRow->addStretch(1);
    soundGrid->addWidget(m_c.bgSound, 0, 0, 1, 2);
    soundGrid->addWidget(m_c.bgSoundFile, 1, 0);
    soundGrid->addWidget(m_c.bgSoundBrowse, 1, 1);
    soundGrid->addLayout(loopRow, 2, 0, 1, 2);
    layout->addWidget(sound);
    layout->addStretch(1);

    // Each of these boxes changes which controls may be used, so any toggle runs updateEnabling
    // again.
    for (QCheckBox* box : {m_c.bgImage, m_c.bgSound, m_c.forever})
        connect(box, &QCheckBox::toggled, this, &TfrmEditorBody::updateEnabling);
    connect(m_c.bgImageBrowse, &QPushButton::clicked, this, &TfrmEditorBody::browsePicture);
    connect(m_c.bgSoundBrowse, &QPushButton::clicked, this, &TfrmEditorBody::browseSound);
    return page;
}

QWidget* TfrmEditorBody::buildAppearance() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* colors = new QGroupBox("Colors", page);
    auto* colorForm = new QFormLayout(colors);
    // Each button starts with the page default for its attribute. SetValues then sets the actual
    // colour.
    for (int i = 0; i < 5; ++i) {
        m_c.colors[i] = new TColorButton(PageDefaultColor(kColorAttrs[i]), colors);
        colorForm->addRow(kColorCaptions[i], m_c.colors[i]);
    }
    layout->addWidget(colors);

    auto* other = new QFormLayout;
    m_c.charset = new QComboBox(page);
    m_c.charset->addItems(PageCharsetNames());
    m_c.charsetCode = new QLineEdit(page);
    auto* charsetRow = new QHBoxLayout;
    charsetRow->addWidget(m_c.charset);
    charsetRow->addWidget(m_c.charsetCode, 1);
    other->addRow("Character Set: ", charsetRow);
    m_c.align = new QComboBox(page);
    m_c.align->addItems(PageAlignNames());
    m_c.align->setToolTip("align page in browser window");
    other->addRow("Align:", m_c.align);
    layout->addLayout(other);
    layout->addStretch(1);

    // Choosing a preset charset writes its code into the text box. Choosing csUserDefine clears
    // the box and enables it for typing.
    connect(m_c.charset, &QComboBox::currentIndexChanged, this, &TfrmEditorBody::onCharsetChosen);
    return page;
}

QWidget* TfrmEditorBody::buildHeader() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Custom Header: ", page));
    m_c.headCode = memo(page);
    layout->addWidget(m_c.headCode, 1);
    auto* row = new QHBoxLayout;
    auto* open = new QPushButton("Open", page);
    auto* cut = new QPushButton("Cut", page);
    auto* copy = new QPushButton("Copy", page);
    auto* paste = new QPushButton("Paste", page);
    for (QPushButton* b : {open, cut, copy, paste})
        row->addWidget(b);
    row->addStretch(1);
    layout->addLayout(row);
    connect(open, &QPushButton::clicked, this, &TfrmEditorBody::openHeadFile);
    // Cut, copy and paste act on the header memo's own selection and the system clipboard. Only
    // Open has a handler in this class.
    connect(cut, &QPushButton::clicked, m_c.headCode, &QPlainTextEdit::cut);
    connect(copy, &QPushButton::clicked, m_c.headCode, &QPlainTextEdit::copy);
    connect(paste, &QPushButton::clicked, m_c.headCode, &QPlainTextEdit::paste);
    return page;
}

QWidget* TfrmEditorBody::buildAdvanced() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox("Special Effects (Internet Explorer only):", page);
    auto* form = new QFormLayout(group);
    m_c.event = new QComboBox(group);
    m_c.event->addItems(PageEventNames());
    m_c.effect = new QComboBox(group);
    m_c.effect->addItems(PageEffectNames());
    m_c.duration = new QSpinBox(group);
    // The duration is in whole seconds, from 0 to kMaxEffectDuration. onEffectChosen disables it
    // while effect entry 0 is chosen.
    m_c.duration->setRange(0, kMaxEffectDuration);
    auto* durationRow = new QHBoxLayout;
    durationRow->addWidget(m_c.duration);
    durationRow->addWidget(new QLabel("sec", group));
    durationRow->addStretch(1);
    form->addRow("Event:", m_c.event);
    form->addRow("Effect:", m_c.effect);
    form->addRow("Duration:", durationRow);
    layout->addWidget(group);
    auto* note = new QLabel(QString(kEffectNote).replace("\r\n", "\n"), page);
    note->setWordWrap(false);
    layout->addWidget(note);
    layout->addStretch(1);

    // Changing the event saves the shown pair and loads the new one. Changing the effect only
    // enables or disables the duration.
    connect(m_c.event, &QComboBox::currentIndexChanged, this, &TfrmEditorBody::onEventChosen);
    connect(m_c.effect, &QComboBox::currentIndexChanged, this, &TfrmEditorBody::onEffectChosen);
    return page;
}

// Settings of the whole site: how its pages meet small screens and the
// language they are written in.
QWidget* TfrmEditorBody::buildSite() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_c.smallScreens = new QComboBox(page);
    m_c.smallScreens->addItems(PageSmallScreensNames());
    m_c.stackWidth = new QSpinBox(page);
    m_c.stackWidth->setRange(kMinStackWidth, kMaxStackWidth);
    m_c.stackWidth->setSuffix(" px");
    m_c.language = new QLineEdit(page);
    // The placeholder is only a hint. An empty box stays empty in Values, which trims the text.
    m_c.language->setPlaceholderText(DefaultPageLanguage());
    form->addRow("Small screens:", m_c.smallScreens);
    form->addRow("Stack below:", m_c.stackWidth);
    form->addRow("Language:", m_c.language);
    layout->addLayout(form);
    auto* note = new QLabel("Scale to fit shows the whole page at the width of a phone's "
                            "screen.\nStack lets the components flow in one column on screens "
                            "narrower than\nthe width given, in reading order.\nThese settings "
                            "apply to every page of the site.",
                            page);
    layout->addWidget(note);
    layout->addStretch(1);
    // The stack width is enabled only when the choice is pssStack.
    connect(m_c.smallScreens, &QComboBox::currentIndexChanged, this,
            &TfrmEditorBody::updateEnabling);
    return page;
}

// Clearing m_pageChanged means a dialog reused for another page reports only the result of its own
// OK.
void TfrmEditorBody::LoadPage(TXMLWebPage& page) {
    m_page = &page;
    m_pageChanged = false;
    SetValues(ReadPageProperties(page));
    // A page outside a site has no site settings to edit.
    m_c.tabs->setTabEnabled(m_c.tabs->count() - 1, page.Site() != nullptr);
}

void TfrmEditorBody::SetValues(const PageProperties& p) {
    const TColor colors[] = {p.textColor, p.backgroundColor, p.hyperlinkColor, p.visitLinkColor,
                             p.activeLinkColor};
    for (int i = 0; i < 5; ++i)
        m_c.colors[i]->setColor(colors[i]);
    m_c.title->setText(p.title);
    m_c.author->setText(p.author);
    m_c.keywords->setPlainText(p.keywords);
    m_c.description->setPlainText(p.description);
    m_c.headCode->setPlainText(p.headCode);

    m_c.bgImage->setChecked(p.bgImageOn);
    m_c.bgImageFile->setText(p.bgImageOn ? p.bgImage : QString());
    m_c.bgFixed->setChecked(p.bgFixed);
    m_c.bgSound->setChecked(p.bgSoundOn);
    m_c.bgSoundFile->setText(p.bgSoundOn ? p.bgSound : QString());
    m_c.forever->setChecked(p.soundForever);
    m_c.loop->setValue(p.soundLoop);

    // setCurrentIndex fires onCharsetChosen only when the index changes, so it is also called
    // directly. It clears charsetCode for csUserDefine, so the stored code has to be set after it.
    m_c.charset->setCurrentIndex(p.charset);
    onCharsetChosen(p.charset);
    if (p.charset == csUserDefine)
        m_c.charsetCode->setText(p.charsetCode);
    // Only align 1 is kept as it is; any other value shows entry 0.
    m_c.align->setCurrentIndex(p.align == 1 ? 1 : 0);

    m_c.smallScreens->setCurrentIndex(p.smallScreens);
    m_c.stackWidth->setValue(p.stackWidth);
    m_c.language->setText(p.language);

    // The loaded pairs go into the arrays before the event combo is touched, so onEventChosen
    // reads the new values.
    m_effectStyle = p.effectStyle;
    m_effectDuration = p.effectDuration;
    // With -1, onEventChosen saves nothing, so the controls' old pair cannot overwrite the arrays
    // just loaded.
    m_shownEvent = -1;
    // currentIndexChanged fires only when the index changes, so when event 0 is already current
    // the handler is called directly. Either way, event 0's pair ends up shown.
    if (m_c.event->currentIndex() != 0)
        m_c.event->setCurrentIndex(0); // shows the pair
    else
        onEventChosen(0);
    updateEnabling();
}

// Starts from a default PageProperties and fills only the fields the dialog edits.
PageProperties TfrmEditorBody::Values() const {
    PageProperties p;
    TColor* colors[] = {&p.textColor, &p.backgroundColor, &p.hyperlinkColor, &p.visitLinkColor,
                        &p.activeLinkColor};
    for (int i = 0; i < 5; ++i)
        *colors[i] = m_c.colors[i]->color();
    p.title = m_c.title->text();
    p.author = m_c.author->text();
    p.keywords = m_c.keywords->toPlainText();
    p.description = m_c.description->toPlainText();
    p.headCode = m_c.headCode->toPlainText();
    p.bgImageOn = m_c.bgImage->isChecked();
    p.bgImage = m_c.bgImageFile->text();
    p.bgFixed = m_c.bgFixed->isChecked();
    p.bgSoundOn = m_c.bgSound->isChecked();
    p.bgSound = m_c.bgSoundFile->text();
    p.soundForever = m_c.forever->isChecked();
    p.soundLoop = m_c.loop->value();
    p.charset = m_c.charset->currentIndex();
    // Only csUserDefine keeps a typed code. For preset charsets an empty code is stored, even
    // though the box shows the preset's code.
    p.charsetCode = p.charset == csUserDefine ? m_c.charsetCode->text() : QString();
    p.align = m_c.align->currentIndex();
    p.smallScreens = m_c.smallScreens->currentIndex();
    p.stackWidth = m_c.stackWidth->value();
    p.language = m_c.language->text().trimmed();
    // The arrays hold the saved pairs. The shown event's pair is saved only when another event is
    // chosen, and this method is const, so that pair is read from the controls. Example: event 2
    // is shown with effect 3 and 5 sec; the result has effectStyle[2] = 3 and effectDuration[2] =
    // 5, whatever m_effectStyle[2] still holds.
    p.effectStyle = m_effectStyle;
    p.effectDuration = m_effectDuration;
    if (m_shownEvent >= 0) {
        p.effectStyle[m_shownEvent] = m_c.effect->currentIndex();
        p.effectDuration[m_shownEvent] = m_c.duration->value();
    }
    return p;
}

void TfrmEditorBody::updateEnabling() {
    const bool image = m_c.bgImage->isChecked();
    m_c.bgImageFile->setEnabled(image);
    m_c.bgImageBrowse->setEnabled(image);
    m_c.bgFixed->setEnabled(image);
    const bool sound = m_c.bgSound->isChecked();
    m_c.bgSoundFile->setEnabled(sound);
    m_c.bgSoundBrowse->setEnabled(sound);
    m_c.forever->setEnabled(sound);
    // The loop count can be changed only when music is on and Forever is off.
    const bool loop = sound && !m_c.forever->isChecked();
    m_c.loopLabel->setEnabled(loop);
    m_c.loop->setEnabled(loop);
    m_c.stackWidth->setEnabled(m_c.smallScreens->currentIndex() == pssStack);
}

void TfrmEditorBody::onCharsetChosen(int index) {
    const bool user = index == csUserDefine;
    m_c.charsetCode->setText(user ? QString() : PageCharsetCode(index));
    m_c.charsetCode->setEnabled(user);
}

// The outgoing pair is saved first. An index of -1 or one out of range only saves and returns, so
// m_shownEvent still names the last event and Values keeps reading that event from the controls.
void TfrmEditorBody::onEventChosen(int index) {
    if (m_shownEvent >= 0) {
        m_effectStyle[m_shownEvent] = m_c.effect->currentIndex();
        m_effectDuration[m_shownEvent] = m_c.duration->value();
    }
    if (index < 0 || index >= kPageEventCount)
        return;
    m_shownEvent = index;
    // If the effect index doesn't change, no signal fires, so the duration's enabled state is set
    // by the explicit call below.
    m_c.effect->setCurrentIndex(m_effectStyle[index]);
    m_c.duration->setValue(m_effectDuration[index]);
    onEffectChosen(m_c.effect->currentIndex());
}

void TfrmEditorBody::onEffectChosen(int index) {
    // Effect entry 0 takes no duration.
    m_c.duration->setEnabled(index > 0);
}

// Starts in the current file, or in the settings' image folder when the box is empty. Unlike
// browseSound, it does not store the chosen folder back.
void TfrmEditorBody::browsePicture() {
    const QString start =
        m_c.bgImageFile->text().isEmpty() ? m_settings->ImagePath : m_c.bgImageFile->text();
    const QString file =
        ChooseOpenFile(FileChoiceIn(QString(), start, QtFileFilter(kPictureFilter)));
    if (!file.isEmpty())
        m_c.bgImageFile->setText(QDir::toNativeSeparators(file));
}

void TfrmEditorBody::browseSound() {
    const QString start =
        m_c.bgSoundFile->text().isEmpty() ? m_settings->SoundPath : m_c.bgSoundFile->text();
    const QString file = ChooseOpenFile(FileChoiceIn(QString(), start, QtFileFilter(kSoundFilter)));
    if (file.isEmpty())
        return;
    m_c.bgSoundFile->setText(QDir::toNativeSeparators(file));
    // Remembers the folder of the chosen sound, so the next sound browse opens there.
    m_settings->SoundPath = QFileInfo(file).absolutePath();
}

// Reads the whole file as UTF-8 and turns it into lines with StoredToLines. If the file can't be
// opened, a message is shown and the header text stays as it was.
void TfrmEditorBody::openHeadFile() {
    const QString file =
        ChooseOpenFile(FileChoiceIn(QString(), QString(), QtFileFilter(kHeadFilter)));
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowInfo(QString("Cannot open %1.").arg(QDir::toNativeSeparators(file)));
        return;
    }
    m_c.headCode->setPlainText(StoredToLines(QString::fromUtf8(f.readAll())));
}

void TfrmEditorBody::btnOkClick() {
    // Without LoadPage there is no page, so OK just closes and PageChanged stays false.
    if (m_page)
        m_pageChanged = WritePageProperties(*m_page, Values());
    accept();
}
