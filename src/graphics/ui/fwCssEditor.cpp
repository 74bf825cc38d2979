/*
 * Edits a set of CSS font settings (text colour, background colour, font, pixel size, decorations)
 * as a form. TFrameCssEditor builds the controls once; SetInfo fills them and stores what it was
 * given, and Info reads them back into a TCssFontInfo. Control changes made by the user emit
 * changed, while SetInfo silences them with m_loading and emits a single changed at the end. When
 * SetFontEditable(false) hides the font rows, Info returns the font name and size from the last
 * SetInfo. TCssColorButton is a colour button whose icon is redrawn on every colour change.
 */
#include "graphics/ui/fwCssEditor.h"

#include "graphics/CssEditing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Index i here is the same decoration index that HasCssDecoration and CssDecorations use, and &
// marks each keyboard mnemonic.
const char* const kDecorationCaptions[kCssDecorationCount] = {
    "&None", "&Underline", "Line-&through", "Ove&rline", "&Blinking"};

// Each font entry drawn in its own font at 12 points, one and a half lines high.
class FontItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString family = index.data().toString();
        QFont font = option->font;
        // The blank first entry has no family, so it keeps the list's default font.
        if (!family.isEmpty())
            font.setFamily(family);
        font.setPointSize(12);
        option->font = font;
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        // The option is styled first so the height comes from the 12-point font: a metrics height
        // of 18 gives a row 27 high.
        initStyleOption(&opt, index);
        QSize size = QStyledItemDelegate::sizeHint(opt, index);
        size.setHeight(int(QFontMetrics(opt.font).height() * 1.5));
        return size;
    }
};

} // namespace

TCssColorButton::TCssColorButton(const QString& noneText, QWidget* parent)
    : TColorButton(clNone, parent) {
    // The first action of the button's menu takes noneText; the guard skips a button without a
    // menu or actions.
    if (QMenu* m = menu(); m && !m->actions().isEmpty())
        m->actions().front()->setText(noneText);
    // The swatch follows every colour change; the call below draws the first one.
    connect(this, &TColorButton::colorChanged, this, &TCssColorButton::drawSwatch);
    drawSwatch();
}

void TCssColorButton::setNoneSwatch(TColor color) {
    m_noneSwatch = color;
    drawSwatch();
}

void TCssColorButton::drawSwatch() {
    QPixmap pixmap(iconSize());
    pixmap.fill(QColor(192, 192, 192));
    QPainter painter(&pixmap);
    // A 2-pixel grey frame surrounds the swatch. clNone shows m_noneSwatch when one is set, else a
    // grey cross-hatch on white.
    const QRect inner(QPoint(2, 2), iconSize() - QSize(4, 4));
    if (color() == clNone && m_noneSwatch != clNone) {
        painter.fillRect(inner, toQColor(m_noneSwatch));
    } else if (color() == clNone) {
        painter.fillRect(inner, Qt::white);
        painter.fillRect(inner, QBrush(Qt::gray, Qt::DiagCrossPattern));
    } else {
        painter.fillRect(inner, toQColor(color()));
    }
    // The painter must be finished before the pixmap becomes the icon.
    painter.end();
    setIcon(QIcon(pixmap));
}

TFrameCssEditor::TFrameCssEditor(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_c.color = new TCssColorButton(QStringLiteral("No Change"), this);
    m_c.background = new TCssColorButton(QStringLiteral("No change"), this);
    form->addRow(QStringLiteral("Text Color:"), m_c.color);
    form->addRow(QStringLiteral("Background Color:"), m_c.background);

    m_c.font = new QComboBox(this);
    m_c.font->setItemDelegate(new FontItemDelegate(m_c.font));
    // Index 0 is the blank "no font" entry, which Info turns into an empty name.
    m_c.font->addItem(QString());
    m_c.font->addItems(QFontDatabase::families());
    m_c.font->setMaxVisibleItems(12);
    m_c.fontLabel = new QLabel(QStringLiteral("Font:"), this);
    form->addRow(m_c.fontLabel, m_c.font);

    m_c.size = new QLineEdit(this);
    // An empty field is accepted; Info reads it as size 0.
    m_c.size->setValidator(new QIntValidator(0, 9999, m_c.size));
    m_c.size->setMaximumWidth(80);
    m_c.sizeLabel = new QLabel(QStringLiteral("Size (pixels):"), this);
    form->addRow(m_c.sizeLabel, m_c.size);
    layout->addLayout(form);

    auto* group = new QGroupBox(QStringLiteral("Decorations"), this);
    auto* boxes = new QVBoxLayout(group);
    for (int i = 0; i < kCssDecorationCount; ++i) {
        m_c.decorations[i] = new QCheckBox(QString::fromLatin1(kDecorationCaptions[i]), group);
        boxes->addWidget(m_c.decorations[i]);
        connect(m_c.decorations[i], &QCheckBox::toggled, this, [this] {
            // While SetInfo is filling the form, toggles are not reported.
            if (!m_loading)
                Q_EMIT changed();
        });
    }
    layout->addWidget(group);
    layout->addStretch(1);

    auto emitChanged = [this] {
        if (!m_loading)
            Q_EMIT changed();
    };
    connect(m_c.color, &TColorButton::colorChanged, this, emitChanged);
    connect(m_c.background, &TColorButton::colorChanged, this, emitChanged);
    connect(m_c.font, &QComboBox::currentIndexChanged, this, emitChanged);
    connect(m_c.size, &QLineEdit::textChanged, this, emitChanged);
}

void TFrameCssEditor::selectFont(const QString& name) {
    // An empty name selects the blank entry; the search ignores case.
    int index = name.isEmpty() ? 0 : m_c.font->findText(name, Qt::MatchFixedString);
    if (index < 0) {
        // A font this system lacks stays selectable rather than being lost.
        m_c.font->addItem(name);
        index = m_c.font->count() - 1;
    }
    m_c.font->setCurrentIndex(index);
}

void TFrameCssEditor::SetInfo(const TCssFontInfo& info) {
    // Each setter below fires its own signal; m_loading turns them into the single changed at the
    // end.
    m_loading = true;
    // Kept so Info can return the font name and size while those rows are hidden.
    m_read = info;
    m_c.color->setColor(info.color);
    m_c.background->setColor(info.bgColor);
    selectFont(info.fontName);
    // Size 0 is shown as an empty field, and an empty field reads back as 0.
    m_c.size->setText(info.size != 0 ? QString::number(info.size) : QString());
    for (int i = 0; i < kCssDecorationCount; ++i)
        m_c.decorations[i]->setChecked(HasCssDecoration(info.decorations, i));
    m_loading = false;
    Q_EMIT changed();
}

TCssFontInfo TFrameCssEditor::Info() const {
    TCssFontInfo info;
    info.color = m_c.color->color();
    info.bgColor = m_c.background->color();
    if (m_fontEditable) {
        info.fontName = m_c.font->currentIndex() > 0 ? m_c.font->currentText() : QString();
        bool ok = false;
        const int size = m_c.size->text().trimmed().toInt(&ok);
        // Text that is not a number gives 0, the same as an empty field.
        info.size = ok ? size : 0;
    } else {
        info.fontName = m_read.fontName;
        info.size = m_read.size;
    }
    bool checked[kCssDecorationCount];
    for (int i = 0; i < kCssDecorationCount; ++i)
        checked[i] = m_c.decorations[i]->isChecked();
    info.decorations = CssDecorations(checked);
    return info;
}

void TFrameCssEditor::SetFontEditable(bool editable) {
    m_fontEditable = editable;
    // Hiding these rows makes Info return the font and size from the last SetInfo instead of the
    // controls.
    for (QWidget* w : {static_cast<QWidget*>(m_c.fontLabel), static_cast<QWidget*>(m_c.font),
                       static_cast<QWidget*>(m_c.sizeLabel), static_cast<QWidget*>(m_c.size)})
        w->setVisible(editable);
}
