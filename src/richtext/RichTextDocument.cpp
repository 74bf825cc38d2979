/*
 * Wraps a QTextDocument with the program's default styles and supplies the edits the rich text
 * editor makes through a QTextCursor: character formats, paragraph alignment, hyperlinks, bullet
 * and numbered lists, and symbols. Character changes go through ApplyToSelection, which changes
 * the typing format or rewrites the selection fragment by fragment, each from its own format, so
 * only the touched property changes. A hyperlink saves the colour and underline its run had in
 * LinkFrom properties, and removing it restores them. Fragment, alignment and list edits run
 * inside edit blocks, so each is one undo step.
 */
#include "richtext/RichTextDocument.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The alpha of a QColor is dropped on the way back to TColor.
QColor ToQColor(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
TColor FromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }

// The character ranges [start, end) of the fragments inside the selection.
std::vector<std::pair<int, int>> FragmentRanges(const QTextCursor& cursor) {
    std::vector<std::pair<int, int>> ranges;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // An empty selection gives no ranges, so callers change nothing.
    if (start >= end)
        return ranges;
    QTextDocument* doc = cursor.document();
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Each fragment is clipped to the selection: fragment 3..12 with selection 5..9 gives
            // (5, 9); fragment 0..5 gives 5..5 and is dropped. Block iteration leaves out the
            // paragraph separators, so the breaks keep their format.
            const int fs = std::max(frag.position(), start);
            const int fe = std::min(frag.position() + frag.length(), end);
            if (fs < fe)
                ranges.emplace_back(fs, fe);
        }
    }
    return ranges;
}

template <typename Fn> void ForEachFragment(const QTextCursor& cursor, Fn fn) {
    QTextCursor c(cursor.document());
    c.beginEditBlock();
    // All ranges are computed before any edit; setCharFormat does not move text, so later ranges
    // stay valid.
    for (const auto& [s, e] : FragmentRanges(cursor)) {
        c.setPosition(s);
        c.setPosition(e, QTextCursor::KeepAnchor);
        QTextCursor probe(cursor.document());
        // A cursor's charFormat is that of the character before its position, so s + 1 reads the
        // fragment's first character.
        probe.setPosition(s + 1);
        QTextCharFormat f = probe.charFormat();
        fn(f);
        // setCharFormat replaces the whole format rather than merging, which is why fn gets the
        // complete existing format and why a cleared property really disappears.
        c.setCharFormat(f);
    }
    c.endEditBlock();
}

// Applies a change to every fragment of the selection, or to the typing
// format when nothing is selected.
template <typename Fn> void ApplyToSelection(QTextCursor& cursor, Fn fn) {
    // Without a selection only the typing format changes, affecting the next text typed.
    if (!cursor.hasSelection()) {
        QTextCharFormat f = cursor.charFormat();
        fn(f);
        cursor.setCharFormat(f);
        return;
    }
    ForEachFragment(cursor, fn);
}

QTextCharFormat FormatAt(QTextDocument* doc, int position) {
    QTextCursor c(doc);
    c.setPosition(position);
    return c.charFormat();
}

// The fragment holding the character at position.
bool FragmentAt(QTextDocument* doc, int position, QTextFragment* out) {
    // Only the block holding position is searched; a position on a paragraph separator matches no
    // fragment, gives false and leaves out untouched.
    const QTextBlock b = doc->findBlock(position);
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.position() <= position && position < f.position() + f.length()) {
            *out = f;
            return true;
        }
    }
    return false;
}

QTextListFormat BulletListFormat() {
    // Qt draws the marker from the style and indent alone; the RichProp entries are custom
    // properties kept on the list format.
    QTextListFormat f;
    f.setStyle(QTextListFormat::ListDisc);
    f.setIndent(1);
    f.setProperty(RichProp::ListMarkerFont, QStringLiteral("Symbol"));
    f.setProperty(RichProp::ListMarkerSize, 12);
    f.setProperty(RichProp::ListFirstIndent, 0);
    f.setProperty(RichProp::ListLeftIndent, 24);
    return f;
}

QTextListFormat NumberListFormat() {
    QTextListFormat f;
    f.setStyle(QTextListFormat::ListDecimal);
    f.setIndent(1);
    f.setNumberSuffix(QStringLiteral("."));
    f.setProperty(RichProp::ListMarkerFont, QStringLiteral("Arial"));
    f.setProperty(RichProp::ListMarkerSize, 12);
    f.setProperty(RichProp::ListFirstIndent, 0);
    f.setProperty(RichProp::ListLeftIndent, 24);
    f.setProperty(RichProp::ListNumberFormat, QStringLiteral("%0:s."));
    return f;
}

bool SameListKind(const QTextList* list, QTextListFormat::Style style) {
    // Only level-1 lists match: a disc list at indent 2 counts as different, so toggling there
    // makes a new level-1 list instead of removing it.
    return list && list->format().style() == style && list->format().indent() == 1;
}

std::vector<QTextBlock> SelectedBlocks(const QTextCursor& cursor) {
    // Always yields at least the block at the selection start; a selection ending at the start of
    // a paragraph includes that paragraph, because findBlock of that end returns it.
    std::vector<QTextBlock> blocks;
    QTextDocument* doc = cursor.document();
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    for (QTextBlock b = doc->findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
        blocks.push_back(b);
        if (b == last)
            break;
    }
    return blocks;
}

void RemoveFromList(const QTextBlock& block) {
    if (QTextList* list = block.textList()) {
        list->remove(block);
        // The block format is then given indent 0 and object index -1, the values of a paragraph
        // outside any list.
        QTextCursor c(block);
        QTextBlockFormat bf = c.blockFormat();
        bf.setIndent(0);
        bf.setObjectIndex(-1);
        c.setBlockFormat(bf);
    }
}

void ApplyList(QTextCursor& cursor, QTextListFormat::Style style, const QTextListFormat& format) {
    const std::vector<QTextBlock> blocks = SelectedBlocks(cursor);
    if (blocks.empty())
        return;
    // When the first paragraph is already in such a list the toggle turns lists off: every
    // selected paragraph leaves whatever list it is in.
    if (SameListKind(blocks.front().textList(), style)) {
        QTextCursor edit(cursor);
        edit.beginEditBlock();
        for (const QTextBlock& b : blocks)
            RemoveFromList(b);
        edit.endEditBlock();
        return;
    }
    QTextCursor edit(cursor);
    edit.beginEditBlock();
    // A neighbouring paragraph in an equal list lends its list, so that the
    // numbering continues.
    QTextList* list = nullptr;
    const QTextBlock before = blocks.front().previous();
    const QTextBlock after = blocks.back().next();
    // The paragraph before wins over the one after; with neither, the first selected block creates
    // a new list.
    if (before.isValid() && SameListKind(before.textList(), style))
        list = before.textList();
    else if (after.isValid() && SameListKind(after.textList(), style))
        list = after.textList();
    for (const QTextBlock& b : blocks) {
        // Blocks already in the borrowed list stay where they are; every other block leaves its
        // own list first.
        if (b.textList() == list && list)
            continue;
        RemoveFromList(b);
        if (!list) {
            QTextCursor c(b);
            // Later blocks are added to this list, so one selection gives one list.
            list = c.createList(format);
        } else {
            list->add(b);
        }
    }
    edit.endEditBlock();
}

} // namespace

// ---- TRichTextDocument

TRichTextDocument::TRichTextDocument() : m_doc(std::make_unique<QTextDocument>()) {
    // Lists indent by 24 pixels a level.
    m_doc->setIndentWidth(24);
    // Pushes the default font of the initial styles into the fresh document.
    setStyles(m_styles);
}

// Only the normal font and size reach the QTextDocument; colours and the hyperlink font stay in
// m_styles for runStyle.
void TRichTextDocument::setStyles(const RichTextStyles& styles) {
    m_styles = styles;
    QFont font(m_styles.normalFont);
    font.setPointSize(m_styles.normalSize);
    m_doc->setDefaultFont(font);
}

void TRichTextDocument::setDefaultTextColor(TColor color) {
    // clNone falls back to black, while setHyperlinkColor ignores clNone and keeps the previous
    // colour.
    m_styles.normalColor = color == clNone ? clBlack : color;
}

void TRichTextDocument::setHyperlinkColor(TColor color) {
    if (color != clNone)
        m_styles.hyperlinkColor = color;
}

void TRichTextDocument::clear() {
    m_doc->clear();
    // Reapplying the styles after the clear keeps the document's default font in step with
    // m_styles.
    setStyles(m_styles);
}

bool TRichTextDocument::isEmpty() const { return m_doc->isEmpty(); }

// A property missing from the format falls back to the styles: no font gives jumpFont for an
// anchor and normalFont otherwise, no point size gives normalSize, no colour gives normalColor.
RichRunStyle TRichTextDocument::runStyle(const QTextCharFormat& f) const {
    RichRunStyle s;
    s.hyperlink = f.isAnchor();
    s.linkInfo = s.hyperlink ? f.anchorHref() : QString();
    const QString font = FormatFontName(f);
    s.font = !font.isEmpty() ? font : s.hyperlink ? m_styles.jumpFont : m_styles.normalFont;
    s.size = f.hasProperty(QTextFormat::FontPointSize) ? qRound(f.fontPointSize())
                                                        : m_styles.normalSize;
    const TColor color = FormatColor(f);
    s.color = color != clNone ? color : m_styles.normalColor;
    // Bold means an explicit weight above Medium; ApplyBold clears the weight instead of setting
    // Normal, so unbolded text reads as not bold.
    s.bold = f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() > QFont::Medium;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.strike = f.fontStrikeOut();
    s.valign = FormatVAlign(f);
    return s;
}

// ---- format properties

QString FormatFontName(const QTextCharFormat& f) {
    // FontFamilies is preferred over FontFamily, and of that list only the first name counts.
    if (f.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList names = f.property(QTextFormat::FontFamilies).toStringList();
        if (!names.isEmpty())
            return names.front();
    }
    if (f.hasProperty(QTextFormat::FontFamily))
        return f.stringProperty(QTextFormat::FontFamily);
    return QString();
}

void SetFormatFontName(QTextCharFormat& f, const QString& name) {
    // Both properties are reset, so no older FontFamily survives; an empty name leaves the format
    // with no font, and runStyle then falls back to the style font.
    f.clearProperty(QTextFormat::FontFamily);
    if (name.isEmpty())
        f.clearProperty(QTextFormat::FontFamilies);
    else
        f.setFontFamilies(QStringList{name});
}

TColor FormatColor(const QTextCharFormat& f) {
    // A missing brush and NoBrush both read as clNone, meaning the default colour.
    if (!f.hasProperty(QTextFormat::ForegroundBrush))
        return clNone;
    const QBrush b = f.foreground();
    if (b.style() == Qt::NoBrush)
        return clNone;
    return FromQColor(b.color());
}

void SetFormatColor(QTextCharFormat& f, TColor color) {
    // clNone removes the colour instead of storing it, so the run follows the default colour
    // again.
    if (color == clNone)
        f.clearForeground();
    else
        f.setForeground(ToQColor(color));
}

RichVAlign FormatVAlign(const QTextCharFormat& f) {
    switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        return RichVAlign::Raised;
    case QTextCharFormat::AlignSubScript:
        return RichVAlign::Lowered;
    default:
        return RichVAlign::Normal;
    }
}

void SetFormatVAlign(QTextCharFormat& f, RichVAlign v) {
    switch (v) {
    case RichVAlign::Raised:
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        break;
    case RichVAlign::Lowered:
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        break;
    case RichVAlign::Normal:
        // Normal clears the property rather than setting AlignNormal, so the format keeps no trace
        // of it.
        f.clearProperty(QTextFormat::TextVerticalAlignment);
        break;
    }
}

// At 96 dpi: 10 pt gives 13.33, rounded to 13; 12 pt gives 16.
int PointsToPixels(int points) { return qRound(points * 4 / 3.0); }

// ---- character formatting

void ApplyFontName(QTextCursor& cursor, const QString& name) {
    ApplyToSelection(cursor, [&](QTextCharFormat& f) { SetFormatFontName(f, name); });
}

void ApplyFontSize(QTextCursor& cursor, const QString& sizeText) {
    bool ok = false;
    // Text that is not a positive whole number gives 10 points: " 14 " gives 14, while "", "abc"
    // or "0" give 10.
    const int points = sizeText.trimmed().toInt(&ok);
    ApplyFontSize(cursor, ok && points > 0 ? points : 10);
}

void ApplyFontSize(QTextCursor& cursor, int points) {
    ApplyToSelection(cursor, [&](QTextCharFormat& f) { f.setFontPointSize(points); });
}

void ApplyTextColor(QTextCursor& cursor, TColor color) {
    ApplyToSelection(cursor, [&](QTextCharFormat& f) { SetFormatColor(f, color); });
}

void ApplyBold(QTextCursor& cursor, bool on) {
    ApplyToSelection(cursor, [&](QTextCharFormat& f) {
        if (on)
            f.setFontWeight(QFont::Bold);
        else
            f.clearProperty(QTextFormat::FontWeight);
    });
}

void ApplyItalic(QTextCursor& cursor, bool on) {
    ApplyToSelection(cursor, [&](QTextCharFormat& f) { f.setFontItalic(on); });
}

void ApplyUnderline(QTextCursor& cursor, bool on) {
    ApplyToSelection(cursor, [&](QTextCharFormat& f) {
        // Underline is never taken off a hyperlink: anchor fragments keep it when on is false.
        if (!on && f.isAnchor())
            return;
        f.setFontUnderline(on);
    });
}

void ApplyVAlign(QTextCursor& cursor, RichVAlign v) {
    ApplyToSelection(cursor, [&](QTextCharFormat& f) { SetFormatVAlign(f, v); });
}

void ApplyAlignment(QTextCursor& cursor, RichAlign align) {
    Qt::Alignment a = Qt::AlignLeft;
    switch (align) {
    case RichAlign::Left:
        a = Qt::AlignLeft;
        break;
    case RichAlign::Right:
        a = Qt::AlignRight;
        break;
    case RichAlign::Center:
        a = Qt::AlignHCenter;
        break;
    case RichAlign::Justify:
        a = Qt::AlignJustify;
        break;
    }
    QTextCursor edit(cursor);
    edit.beginEditBlock();
    // Alignment is a block property, so each paragraph the selection touches changes, even one
    // only partly selected.
    for (const QTextBlock& b : SelectedBlocks(cursor)) {
        QTextCursor c(b);
        QTextBlockFormat bf = c.blockFormat();
        bf.setAlignment(a);
        c.setBlockFormat(bf);
    }
    edit.endEditBlock();
}

RichAlign BlockAlignment(const QTextBlock& block) {
    // Justify is tested first; anything without the Justify, HCenter or Right bit, including an
    // empty value, reads as Left.
    const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        return RichAlign::Justify;
    if (a & Qt::AlignHCenter)
        return RichAlign::Center;
    if (a & Qt::AlignRight)
        return RichAlign::Right;
    return RichAlign::Left;
}

// ---- hyperlinks

QString LinkInfoAt(const QTextCursor& cursor) {
    // A cursor's format is that of the character before it, so with a selection the first selected
    // character is read, without one the character before the caret.
    const int pos = cursor.hasSelection() ? cursor.selectionStart() + 1 : cursor.position();
    const QTextCharFormat f = FormatAt(cursor.document(), pos);
    if (f.isAnchor())
        return f.anchorHref();
    // the caret at the start of a link
    if (!cursor.hasSelection()) {
        // A caret just before a link's first character reads the plain text before it, so the
        // fragment under the caret is checked as well.
        QTextFragment frag;
        if (FragmentAt(cursor.document(), cursor.position(), &frag) &&
            frag.charFormat().isAnchor())
            return frag.charFormat().anchorHref();
    }
    return QString();
}

void SelectRunAtCaret(QTextCursor& cursor) {
    if (cursor.hasSelection())
        return;
    QTextDocument* doc = cursor.document();
    const int pos = cursor.position();
    QTextFragment frag;
    // The fragment before the caret is used when it lies in the same paragraph; otherwise, as at a
    // paragraph start, the fragment after it. With neither, nothing is selected.
    if (!(pos > 0 && FragmentAt(doc, pos - 1, &frag) &&
          doc->findBlock(pos - 1) == doc->findBlock(pos)) &&
        !FragmentAt(doc, pos, &frag))
        return;
    int start = frag.position();
    int end = frag.position() + frag.length();
    const QTextCharFormat f = frag.charFormat();
    if (f.isAnchor()) {
        // a hyperlink may span fragments of several formats with one link
        const QString href = f.anchorHref();
        const QTextBlock b = doc->findBlock(start);
        std::vector<QTextFragment> frags;
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
            frags.push_back(it.fragment());
        // The caret fragment is found among the paragraph's fragments, and the range then grows
        // left and right over neighbours with the same href.
        auto idx = std::find_if(frags.begin(), frags.end(),
                                [&](const QTextFragment& x) { return x.position() == start; });
        for (auto l = idx; l != frags.begin();) {
            --l;
            if (!l->charFormat().isAnchor() || l->charFormat().anchorHref() != href)
                break;
            start = l->position();
        }
        for (auto r = idx + 1; r != frags.end(); ++r) {
            if (!r->charFormat().isAnchor() || r->charFormat().anchorHref() != href)
                break;
            end = r->position() + r->length();
        }
    }
    // A plain run selects just its one fragment.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
}

void SetHyperlink(QTextCursor& cursor, const TextLink& link, TColor hyperlinkColor) {
    if (link.url.isEmpty()) {
        RemoveHyperlink(cursor);
        return;
    }
    SelectRunAtCaret(cursor);
    // No fragment around the caret, as in an empty paragraph, means nothing to link.
    if (!cursor.hasSelection())
        return;
    const QString info = EncodeTextLinkInfo(link);
    ForEachFragment(cursor, [&](QTextCharFormat& f) {
        // The colour and underline are saved only when a run first becomes a link, so relinking
        // keeps the first saved values; no colour is saved as -1.
        if (!f.isAnchor()) {
            const TColor from = FormatColor(f);
            f.setProperty(RichProp::LinkFromColor, from == clNone ? -1 : qint64(from));
            f.setProperty(RichProp::LinkFromUnderline, f.fontUnderline());
        }
        f.setAnchor(true);
        f.setAnchorHref(info);
        SetFormatColor(f, hyperlinkColor);
        f.setFontUnderline(true);
    });
}

void RemoveHyperlink(QTextCursor& cursor) {
    SelectRunAtCaret(cursor);
    if (!cursor.hasSelection())
        return;
    ForEachFragment(cursor, [&](QTextCharFormat& f) {
        if (!f.isAnchor())
            return;
        // An anchor without saved values goes back to black and not underlined.
        if (f.hasProperty(RichProp::LinkFromColor)) {
            const qint64 from = f.property(RichProp::LinkFromColor).toLongLong();
            // -1 gives back clNone, so the run follows the default text colour again.
            SetFormatColor(f, from < 0 ? clNone : TColor(from));
            f.setFontUnderline(f.boolProperty(RichProp::LinkFromUnderline));
        } else {
            SetFormatColor(f, clBlack);
            f.setFontUnderline(false);
        }
        // With the saved values and the anchor properties all removed, runStyle and LinkInfoAt
        // treat the run as plain text.
        f.clearProperty(RichProp::LinkFromColor);
        f.clearProperty(RichProp::LinkFromUnderline);
        f.clearProperty(QTextFormat::AnchorHref);
        f.clearProperty(QTextFormat::IsAnchor);
    });
}

// ---- lists

bool InBulletList(const QTextBlock& block) {
    // Any list level counts here, unlike SameListKind, which matches level 1 only.
    return block.textList() && block.textList()->format().style() == QTextListFormat::ListDisc;
}

bool InNumberList(const QTextBlock& block) {
    return block.textList() && block.textList()->format().style() == QTextListFormat::ListDecimal;
}

void ToggleBulletList(QTextCursor& cursor) {
    ApplyList(cursor, QTextListFormat::ListDisc, BulletListFormat());
}

void ToggleNumberList(QTextCursor& cursor) {
    ApplyList(cursor, QTextListFormat::ListDecimal, NumberListFormat());
}

// ---- symbols

void InsertSymbol(QTextCursor& cursor, QChar symbol, const QString& fontName, int charset) {
    // The symbol alone gets the font and charset; the caret's format is then put back, so typing
    // after the symbol continues in the previous font.
    const QTextCharFormat current = cursor.charFormat();
    QTextCharFormat f = current;
    SetFormatFontName(f, fontName);
    f.setProperty(RichProp::Charset, charset);
    f.setProperty(RichProp::NoFontSwitch, true);
    cursor.insertText(QString(symbol), f);
    cursor.setCharFormat(current);
}
