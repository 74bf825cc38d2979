/*
 * Writes a TRichTextDocument as HTML in one of two forms: Published, wrapped in a div with class
 * "qlvd", or Design, wrapped in a FONT element carrying style 0's size, colour, face and vertical
 * alignment. Writer walks the document recursively. CollectItems flattens non-table frames into
 * one sequence of paragraphs and tables, and frame() groups consecutive list paragraphs into OL or
 * UL elements while writing other paragraphs as divs and tables as table elements. Each table cell
 * calls frame() again for its contents. Each run writes only the properties that differ from style
 * 0. The file also holds the escaping helpers, and ConvertOldTextLinks, which rewrites anchors
 * whose href is not in the url= form.
 */
#include "richtext/RichTextHtml.h"

#include "richtext/RichTextTable.h"
#include "model/cwLinks.h"

#include <QTextBlock>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <variant>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Hex colours are written in upper case in every attribute.
QString UpperColor(TColor c) { return ColorToHtml(c).toUpper(); }

// One item of a frame: a paragraph or a table.
using FrameItem = std::variant<QTextBlock, QTextTable*>;

// Tables are kept as items, and the contents of any other frame are added in place, in document
// order.
void CollectItems(QTextFrame::iterator it, std::vector<FrameItem>& items) {
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(frame))
                items.emplace_back(table);
            else
                CollectItems(frame->begin(), items);
        } else {
            items.emplace_back(it.currentBlock());
        }
    }
}

bool IsTable(const std::vector<FrameItem>& items, int i) {
    // Positions outside the sequence read as "no table", so the first and last items can look at
    // their neighbours safely.
    return i >= 0 && i < int(items.size()) && std::holds_alternative<QTextTable*>(items[i]);
}

// The document keeps an empty paragraph before and after every table; it is
// not the user's text and is not written.
bool IsTableFiller(const std::vector<FrameItem>& items, int i) {
    const QTextBlock& b = std::get<QTextBlock>(items[i]);
    // A block's length counts its closing separator, so length 1 means an empty paragraph. A
    // paragraph with text, or one in a list, is never filler.
    if (b.length() > 1 || b.textList())
        return false;
    const bool before = IsTable(items, i - 1);
    const bool after = IsTable(items, i + 1);
    const bool first = i == 0;
    const bool last = i == int(items.size()) - 1;
    // An empty paragraph is filler when it touches a table and each of its sides is either a table
    // or the end of the frame. Example: in [table, empty, table] the middle paragraph is skipped;
    // in [text, empty, table] it is kept, because its left side is text.
    return (before || after) && (before || first) && (after || last);
}

class Writer {
public:
    Writer(const TRichTextDocument& doc, RichHtmlForm form) : m_doc(doc), m_form(form) {}

    QString document() {
        const RichTextStyles& s = m_doc.styles();
        QString out;
        if (m_form == RichHtmlForm::Published) {
            out += QStringLiteral("<div class=\"qlvd\">");
        } else {
            // The base size is written in pixels; for example, 10 pt gives 10 × 4 / 3 = 13 px
            // after rounding.
            out += QStringLiteral("<FONT") + QStringLiteral(" style=\"font-size:") +
                   QString::number(PointsToPixels(s.normalSize)) + QStringLiteral("px\"") +
                   QStringLiteral(" color=\"") + UpperColor(s.normalColor) + u'"' +
                   QStringLiteral(" face=\"") + EscapeHtmlAttribute(s.normalFont) + u'"' + u'>';
            if (s.normalVAlign == RichVAlign::Lowered)
                out += QStringLiteral("<SUB>");
            else if (s.normalVAlign == RichVAlign::Raised)
                out += QStringLiteral("<SUP>");
        }
        out += frame(m_doc.document()->rootFrame()->begin());
        if (m_form == RichHtmlForm::Published) {
            out += QStringLiteral("</div>");
        } else {
            if (s.normalVAlign == RichVAlign::Lowered)
                out += QStringLiteral("</SUB>");
            else if (s.normalVAlign == RichVAlign::Raised)
                out += QStringLiteral("</SUP>");
            out += QStringLiteral("</FONT>");
        }
        return out;
    }

private:
    // openList is the list whose OL or UL element is currently open. expected is the number the
    // HTML list would give its next LI, so an explicit value is written only where Qt's numbering
    // differs. A table or a paragraph outside that list closes the element.
    QString frame(QTextFrame::iterator it) {
        std::vector<FrameItem> items;
        CollectItems(it, items);
        QString out;
        const QTextList* openList = nullptr;
        int expected = 1;
        auto closeList = [&] {
            if (!openList)
                return;
            out += IsNumbered(openList) ? QStringLiteral("</OL>") : QStringLiteral("</UL>");
            out += kCrLf;
            openList = nullptr;
        };
        for (int i = 0; i < int(items.size()); ++i) {
            if (IsTable(items, i)) {
                closeList();
                out += table(std::get<QTextTable*>(items[i]));
                continue;
            }
            if (IsTableFiller(items, i))
                continue;
            const QTextBlock& block = std::get<QTextBlock>(items[i]);
            const QTextList* list = block.textList();
            if (list != openList)
                closeList();
            if (list) {
                if (!openList) {
                    out += listOpening(list);
                    openList = list;
                    expected = 1;
                }
                const int number = list->itemNumber(block) + 1;
                const QString align = alignAttribute(block);
                // Example: items 1 and 2 of a list, then a table, then item 3. The table closes
                // the first OL; a new OL opens with expected reset to 1, so the third item is
                // written as "<LI value=3>".
                if (IsNumbered(list) && number != expected)
                    out += QString::asprintf("<LI value=%d%s>", number, qPrintable(align));
                else
                    out += QStringLiteral("<LI") + align + u'>';
                expected = number + 1;
                out += runs(block, false);
                out += QStringLiteral("</LI>") + kCrLf;
            } else {
                out += paragraph(block);
            }
        }
        closeList();
        return out;
    }

    static bool IsNumbered(const QTextList* list) {
        switch (list->format().style()) {
        case QTextListFormat::ListDecimal:
        case QTextListFormat::ListLowerAlpha:
        case QTextListFormat::ListUpperAlpha:
        case QTextListFormat::ListLowerRoman:
        case QTextListFormat::ListUpperRoman:
            return true;
        default:
            return false;
        }
    }

    // Each numbered style maps to an OL type letter; a decimal list uses a plain OL, and every
    // other style uses UL.
    static QString listOpening(const QTextList* list) {
        switch (list->format().style()) {
        case QTextListFormat::ListDecimal:
            return QStringLiteral("<OL>") + kCrLf;
        case QTextListFormat::ListLowerAlpha:
            return QStringLiteral("<OL type=a>") + kCrLf;
        case QTextListFormat::ListUpperAlpha:
            return QStringLiteral("<OL type=A>") + kCrLf;
        case QTextListFormat::ListLowerRoman:
            return QStringLiteral("<OL type=i>") + kCrLf;
        case QTextListFormat::ListUpperRoman:
            return QStringLiteral("<OL type=I>") + kCrLf;
        default:
            return QStringLiteral("<UL>") + kCrLf;
        }
    }

    // Returns the attribute with its leading space, or an empty string for left alignment, so it
    // can be appended straight after "<LI".
    static QString alignAttribute(const QTextBlock& block) {
        switch (BlockAlignment(block)) {
        case RichAlign::Right:
            return QStringLiteral(" align=right");
        case RichAlign::Center:
            return QStringLiteral(" align=center");
        case RichAlign::Justify:
            return QStringLiteral(" align=justify");
        case RichAlign::Left:
            break;
        }
        return QString();
    }

    // Passing true makes an empty paragraph write <br>, so its line stays visible; list items pass
    // false.
    QString paragraph(const QTextBlock& block) {
        QString out;
        switch (BlockAlignment(block)) {
        case RichAlign::Left:
            out += QStringLiteral("<div>");
            break;
        case RichAlign::Right:
            out += QString::asprintf("<%s align=right%s>", "div", "");
            break;
        case RichAlign::Center:
            out += QString::asprintf("<%s align=center%s>", "div", "");
            break;
        case RichAlign::Justify:
            out += QString::asprintf("<%s align=justify%s>", "div", "");
            break;
        }
        out += runs(block, true);
        out += QStringLiteral("</div>") + kCrLf;
        return out;
    }

    // atLineStart and afterBlank carry from one fragment to the next, so the rules for runs of
    // spaces hold across format changes within a paragraph. Fragments with empty text are skipped.
    QString runs(const QTextBlock& block, bool emptyLine) {
        QString out;
        bool atLineStart = true;
        bool afterBlank = false;
        bool any = false;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || frag.text().isEmpty())
                continue;
            any = true;
            out += run(frag, atLineStart, afterBlank);
        }
        // an empty paragraph keeps its line
        if (!any && emptyLine)
            out += QStringLiteral("<br>");
        return out;
    }

    // Elements open in the order link, font, then B, U, I, S and sub/sup, and close in reverse, so
    // the nesting is always proper. A hyperlink run never gets a colour attribute or a U tag. When
    // its url decodes as empty, it also gets no anchor.
    QString run(const QTextFragment& frag, bool& atLineStart, bool& afterBlank) {
        const RichTextStyles& base = m_doc.styles();
        const RichRunStyle s = m_doc.runStyle(frag.charFormat());
        const QString text = EscapeRichText(frag.text(), atLineStart, afterBlank);
        QString open, close;
        TextLink link;
        bool anchor = false;
        if (s.hyperlink) {
            link = DecodeTextLinkInfo(s.linkInfo);
            anchor = !link.url.isEmpty();
        }
        if (anchor) {
            const TextLink escaped{EscapeHtmlAttribute(link.url), EscapeHtmlAttribute(link.target),
                                   EscapeHtmlAttribute(link.style),
                                   EscapeHtmlAttribute(link.title)};
            open += QStringLiteral("<a href=\"") + TextLinkHrefValue(escaped) +
                    QStringLiteral("\">");
        }
        QString font;
        // Example with a base size of 10: a 12 pt run gets style="font-size:16px" in the Design
        // form and class="ws12" in the Published form.
        if (s.size != base.normalSize) {
            if (m_form == RichHtmlForm::Design)
                font += QStringLiteral(" style=\"font-size:") +
                        QString::number(PointsToPixels(s.size)) + QStringLiteral("px\"");
            else
                font += QStringLiteral(" class=\"ws") + QString::number(s.size) + u'"';
        }
        if (!s.hyperlink && s.color != base.normalColor)
            font += QStringLiteral(" color=\"") + UpperColor(s.color) + u'"';
        // The face is compared without regard to case, so "arial" in a run counts as the base font
        // "Arial" and writes no face.
        if (s.font.compare(base.normalFont, Qt::CaseInsensitive) != 0)
            font += QStringLiteral(" face=\"") + EscapeHtmlAttribute(s.font) + u'"';
        if (!font.isEmpty())
            open += QStringLiteral("<font") + font + u'>';
        // opened in this order, closed in the reverse one
        QStringList tags;
        if (s.bold)
            tags << QStringLiteral("B");
        if (s.underline && !s.hyperlink)
            tags << QStringLiteral("U");
        if (s.italic)
            tags << QStringLiteral("I");
        if (s.strike)
            tags << QStringLiteral("S");
        if (s.valign == RichVAlign::Lowered)
            tags << QStringLiteral("sub");
        else if (s.valign == RichVAlign::Raised)
            tags << QStringLiteral("sup");
        for (const QString& t : tags)
            open += u'<' + t + u'>';
        for (auto t = tags.crbegin(); t != tags.crend(); ++t)
            close += QStringLiteral("</") + *t + u'>';
        if (!font.isEmpty())
            close += QStringLiteral("</font>");
        if (anchor)
            close += QStringLiteral("</a>");
        return open + text + close;
    }

    // The cellspacing attribute carries only the horizontal spacing; the CSS border-spacing
    // carries both the horizontal and the vertical value.
    QString table(QTextTable* t) {
        const RichTableProps p = TableProps(t);
        QString out = QStringLiteral("<table border=") + QString::number(p.borderWidth) +
                      QStringLiteral(" cellpadding=") + QString::number(p.cellPadding) +
                      QStringLiteral(" cellspacing=") + QString::number(p.cellHSpacing);
        if (p.color != clNone)
            out += QStringLiteral(" bgcolor=\"") + UpperColor(p.color) + u'"';
        out += QStringLiteral(" style=\"border-collapse:separate; border-spacing:") +
               QString::number(p.cellHSpacing) + QStringLiteral("px ") +
               QString::number(p.cellVSpacing) + QStringLiteral("px; border:") +
               QString::number(p.borderWidth) + QStringLiteral("px solid; border-color:") +
               BorderColors(p.borderStyle, p.borderColor, p.borderLightColor) +
               QStringLiteral("; font-size:inherit\">") + kCrLf;
        for (int r = 0; r < t->rows(); ++r) {
            out += QStringLiteral("<tr>") + kCrLf;
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // A position covered by a merged cell returns that cell, whose row or column
                // differs, so each cell is written once, in the row where it starts.
                if (!cell.isValid() || cell.row() != r || cell.column() != c)
                    continue;
                out += this->cell(p, cell);
            }
            out += QStringLiteral("</tr>") + kCrLf;
        }
        out += QStringLiteral("</table>") + kCrLf;
        return out;
    }

    QString cell(const RichTableProps& p, const QTextTableCell& cell) {
        const RichCellProps cp = CellProps(cell);
        // The width is always written. Row and column spans are written only when they are greater
        // than 1, and a default vertical alignment writes nothing.
        QString out = QStringLiteral("<td width=") + QString::number(cp.width);
        if (cell.rowSpan() > 1)
            out += QStringLiteral(" rowspan=") + QString::number(cell.rowSpan());
        if (cell.columnSpan() > 1)
            out += QStringLiteral(" colspan=") + QString::number(cell.columnSpan());
        switch (cp.valign) {
        case CellVAlign::Top:
            out += QStringLiteral(" valign=top");
            break;
        case CellVAlign::Middle:
            out += QStringLiteral(" valign=middle");
            break;
        case CellVAlign::Bottom:
            out += QStringLiteral(" valign=bottom");
            break;
        case CellVAlign::Default:
            break;
        }
        if (cp.color != clNone)
            out += QStringLiteral(" bgcolor=\"") + UpperColor(cp.color) + u'"';
        // A cell's own border colours apply only when they are not clDefaultColor; otherwise the
        // table's cell border colours are used.
        const TColor dark = cp.borderColor != clDefaultColor ? cp.borderColor : p.cellBorderColor;
        const TColor light =
            cp.borderLightColor != clDefaultColor ? cp.borderLightColor : p.cellBorderLightColor;
        out += QStringLiteral(" style=\"border:") + QString::number(p.cellBorderWidth) +
               QStringLiteral("px solid; border-color:") +
               BorderColors(p.cellBorderStyle, dark, light) + QStringLiteral("\">");
        out += frame(cell.begin());
        out += QStringLiteral("</td>") + kCrLf;
        return out;
    }

    // CSS border colours (top right bottom left) of a border style.
    static QString BorderColors(TableBorderStyle style, TColor dark, TColor light) {
        // Raised gives a light top and left with a dark right and bottom, and Lowered gives the
        // reverse. OneColor uses the dark colour on all four sides.
        const QString d = UpperColor(dark), l = UpperColor(light);
        switch (style) {
        case TableBorderStyle::Raised:
            return l + u' ' + d + u' ' + d + u' ' + l;
        case TableBorderStyle::Lowered:
            return d + u' ' + l + u' ' + l + u' ' + d;
        case TableBorderStyle::OneColor:
            break;
        }
        return d;
    }

    const TRichTextDocument& m_doc;
    RichHtmlForm m_form;
};

bool InCurrentForm(const QString& info) {
    // An href counts as current when, after trimming, it starts with url= or "url=, in any letter
    // case.
    const QString t = info.trimmed();
    return t.startsWith(QStringLiteral("url="), Qt::CaseInsensitive) ||
           t.startsWith(QStringLiteral("\"url="), Qt::CaseInsensitive);
}

} // namespace

// A space becomes &nbsp; at the start of a line or right after another space, so the browser keeps
// the spacing without collapsing it. Example: "a  b" gives "a &nbsp;b", and " x" at a line start
// gives "&nbsp;x". The two flags are passed by reference so the caller can carry them into the
// next run.
QString EscapeRichText(const QString& text, bool& atLineStart, bool& afterBlank) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case 0x00A0:
            out += QStringLiteral("&nbsp;");
            break;
        case u' ':
            out += atLineStart || afterBlank ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            atLineStart = false;
            afterBlank = true;
            continue;
        case u'\t':
            // A tab becomes four &nbsp; and then clears both flags, so a space right after a tab
            // is written as a plain space.
            out += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
            break;
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
        case u'\n':
            out += QStringLiteral("<br>");
            atLineStart = true;
            afterBlank = false;
            continue;
        case QChar::ObjectReplacementCharacter:
            continue;
        default:
            // Other control characters, DEL and object replacement characters are dropped without
            // changing the flags.
            if (u < 0x20 || u == 0x7F)
                continue;
            out += c;
            break;
        }
        atLineStart = false;
        afterBlank = false;
    }
    return out;
}

// Only &, <, > and the double quote are escaped; every other character is copied unchanged.
QString EscapeHtmlAttribute(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString RichTextHtml(const TRichTextDocument& doc, RichHtmlForm form) {
    return Writer(doc, form).document();
}

// Changes are collected first and applied afterwards, so the loop over fragments never walks a
// document that is being changed. Merging formats does not change the text length, so the recorded
// positions still hold.
void ConvertOldTextLinks(TRichTextDocument& doc) {
    QTextDocument* d = doc.document();
    struct Change {
        int start;
        int end;
        QString info;
    };
    std::vector<Change> changes;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (!cf.isAnchor() || InCurrentForm(cf.anchorHref()))
                continue;
            changes.push_back({f.position(), f.position() + f.length(),
                               EncodeTextLinkInfo(DecodeOldTextLink(cf.anchorHref()))});
        }
    }
    for (const Change& ch : changes) {
        QTextCursor c(d);
        c.setPosition(ch.start);
        c.setPosition(ch.end, QTextCursor::KeepAnchor);
        // The format is merged, not set, so the run keeps its font, colour and other properties,
        // and only the anchor data is replaced.
        QTextCharFormat f;
        f.setAnchor(true);
        f.setAnchorHref(ch.info);
        c.mergeCharFormat(f);
    }
}
