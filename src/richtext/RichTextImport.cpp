/*
 * Rebuilds a rich-text document from an HTML fragment by passing it through Qt's HTML importer and
 * then reshaping what Qt produced into the editors' own formats. RichTextFromHtml first strips
 * blanks next to block tags and rewrites opening tags: each hyperlink's data is packed into a hex
 * address, and "wsN" classes become point sizes. Only then does it call setHtml. NormalizeRuns
 * then rewrites every block and fragment format, unpacking link data with LinkOf, and AdoptTable
 * turns each table Qt built into the table editor's properties. LinkOf must match RewriteTags'
 * packing, since the link data travels only in the address.
 */
#include "richtext/RichTextImport.h"

#include "richtext/RichTextTable.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <QColor>

#include <algorithm>
#include <vector>

namespace {

// Hyperlinks pass through Qt's importer under an address of ours, so their
// title, target and class (which the importer drops) come back whole.
const QString kLinkScheme = QStringLiteral("quillon-link:");

// The alpha channel is dropped; only red, green and blue reach the TColor.
TColor ColorOf(const QColor& c) {
    return RGBColor(c.red(), c.green(), c.blue());
}

// Numeric entities and six named ones are decoded; an unknown name, a zero code or a code above
// 0x10FFFF is left as written, e.g. "&#x41;&copy;&#0;" gives "A&copy;&#0;".
QString DecodeEntities(const QString& value) {
    static const QRegularExpression entity(
        QStringLiteral("&(#[xX][0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);"));
    QString out;
    qsizetype last = 0;
    auto it = entity.globalMatch(value);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += value.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        QString text;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = code;
                text = QString::fromUcs4(&c, 1);
            }
        } else if (name == QLatin1String("amp")) {
            text = QStringLiteral("&");
        } else if (name == QLatin1String("lt")) {
            text = QStringLiteral("<");
        } else if (name == QLatin1String("gt")) {
            text = QStringLiteral(">");
        } else if (name == QLatin1String("quot")) {
            text = QStringLiteral("\"");
        } else if (name == QLatin1String("apos")) {
            text = QStringLiteral("'");
        } else if (name == QLatin1String("nbsp")) {
            text = QString(QChar(0xA0));
        }
        out += text.isEmpty() ? m.captured(0) : text;
        last = m.capturedEnd();
    }
    out += value.mid(last);
    return out;
}

// A single attribute from a tag; ParseAttributes lower-cases the name and entity-decodes the
// value.
struct TagAttr {
    QString name; // lower case
    QString value;
};

// Reads each name with an optional value that is double-quoted, single-quoted or bare, e.g.
// "href='a&amp;b' hidden" gives {href, "a&b"} and {hidden, ""}.
QList<TagAttr> ParseAttributes(const QString& text) {
    static const QRegularExpression attr(QStringLiteral(
        "([a-zA-Z_:][-a-zA-Z0-9_:.]*)(?:\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s\"'>]+))?"));
    QList<TagAttr> list;
    auto it = attr.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(2);
        // The pattern only matches a quoted value with both of its quotes, so cutting the first
        // and last character leaves the inner text.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\''))
            value = value.mid(1, value.size() - 2);
        list.append({m.captured(1).toLower(), DecodeEntities(value)});
    }
    return list;
}

// Returns the first attribute with that name, so a repeated attribute keeps its first value; a
// missing attribute and an empty one both give an empty string.
QString AttrValue(const QList<TagAttr>& attrs, const QString& name) {
    for (const TagAttr& a : attrs)
        if (a.name == name)
            return a.value;
    return QString();
}

// The "&" is replaced first so the ampersands of the entities added after it are not escaped
// again.
QString EscapeAttr(const QString& v) {
    QString out = v;
    out.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
    out.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return out;
}

// Rewrites the tags Qt's importer would misread: links carry their whole
// link data in the address, "wsN" classes (published sizes) become point
// sizes.
QString RewriteTags(const QString& html) {
    // Only opening tags match (the name must start with a letter), so closing tags, comments and
    // "<br/>" (no blank after the name) are copied unchanged.
    static const QRegularExpression tag(QStringLiteral("<([a-zA-Z][a-zA-Z0-9]*)(\\s[^>]*)?>"));
    // "ws" and one to three digits must form a whole class word: "big ws12" gives 12, "ws12x"
    // gives nothing.
    static const QRegularExpression wsClass(QStringLiteral("(?:^|\\s)ws([0-9]{1,3})(?:\\s|$)"));
    QString out;
    qsizetype last = 0;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += html.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString name = m.captured(1).toLower();
        const QList<TagAttr> attrs = ParseAttributes(m.captured(2));
        // An "a" tag without href, such as a named anchor, falls through to the class handling
        // below.
        if (name == QLatin1String("a")) {
            bool hasHref = false;
            for (const TagAttr& a : attrs)
                hasHref = hasHref || a.name == QLatin1String("href");
            if (hasHref) {
                TextLink link;
                link.url = AttrValue(attrs, "href");
                link.title = AttrValue(attrs, "title");
                link.target = AttrValue(attrs, "target");
                link.style = AttrValue(attrs, "class");
                // Hex digits of the UTF-8 bytes are the only characters in the address, so the
                // importer keeps it whole; any other attribute of the tag is dropped here.
                out += QStringLiteral("<a href=\"") + kLinkScheme +
                       QString::fromLatin1(EncodeTextLinkInfo(link).toUtf8().toHex()) +
                       QStringLiteral("\">");
                continue;
            }
        }
        const QRegularExpressionMatch ws = wsClass.match(AttrValue(attrs, "class"));
        if (!ws.hasMatch()) {
            out += m.captured(0);
            continue;
        }
        // The tag is rebuilt without its class attribute, so other class words go too; an existing
        // style goes first so the new size wins, e.g. '<span class="ws14" style="color:red">'
        // becomes '<span style="color:red;font-size:14pt">'.
        QString rebuilt = u'<' + m.captured(1);
        QString style = QStringLiteral("font-size:") + ws.captured(1) + QStringLiteral("pt");
        for (const TagAttr& a : attrs) {
            if (a.name == QLatin1String("style"))
                style = a.value + u';' + style;
            else if (a.name != QLatin1String("class"))
                rebuilt += u' ' + a.name + QStringLiteral("=\"") + EscapeAttr(a.value) + u'"';
        }
        rebuilt += QStringLiteral(" style=\"") + EscapeAttr(style) + QStringLiteral("\">");
        out += rebuilt;
    }
    out += html.mid(last);
    return out;
}

// An address without the scheme becomes a link with only its url set.
TextLink LinkOf(const QString& href) {
    if (!href.startsWith(kLinkScheme))
        return TextLink{href, {}, {}, {}};
    const QByteArray hex = href.mid(kLinkScheme.size()).toLatin1();
    return DecodeTextLinkInfo(QString::fromUtf8(QByteArray::fromHex(hex)));
}

// The run's format as the editors make them: only what differs from the
// base styles is set.
QTextCharFormat RunFormat(const QTextCharFormat& f, const RichTextStyles& styles) {
    QTextCharFormat n;
    const bool link = f.isAnchor();
    const QString font = FormatFontName(f);
    const QString base = link ? styles.jumpFont : styles.normalFont;
    if (!font.isEmpty() && font.compare(base, Qt::CaseInsensitive) != 0)
        SetFormatFontName(n, font);
    int points = 0;
    if (f.hasProperty(QTextFormat::FontPointSize))
        points = qRound(f.fontPointSize());
    else if (f.hasProperty(QTextFormat::FontPixelSize))
        points = qRound(f.intProperty(QTextFormat::FontPixelSize) * 3.0 / 4.0);
    if (points > 0 && points != styles.normalSize)
        n.setFontPointSize(points);
    if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() > QFont::Medium)
        n.setFontWeight(QFont::Bold);
    if (f.fontItalic())
        n.setFontItalic(true);
    if (f.fontUnderline() && !link)
        n.setFontUnderline(true);
    if (f.fontStrikeOut())
        n.setFontStrikeOut(true);
    switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        SetFormatVAlign(n, RichVAlign::Raised);
        break;
    case QTextCharFormat::AlignSubScript:
        SetFormatVAlign(n, RichVAlign::Lowered);
        break;
    default:
        break;
    }
    const TColor color = FormatColor(f);
    if (!link && color != clNone && color != styles.normalColor)
        SetFormatColor(n, color);
    return n;
}

// Every block position and run is read before any change is made, so the edits never disturb the
// fragments still being walked.
void NormalizeRuns(TRichTextDocument& doc) {
    QTextDocument* d = doc.document();
    struct Run {
        int start;
        int end;
        QTextCharFormat format;
        bool link;
        TextLink data;
    };
    std::vector<Run> runs;
    std::vector<std::pair<int, QTextBlockFormat>> blocks;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
        // Paragraph spacing of imported <p> elements is Qt's, not the
        // editor's: only the alignment is kept.
        QTextBlockFormat bf;
        const QTextBlockFormat old = b.blockFormat();
        if (old.hasProperty(QTextFormat::BlockAlignment))
            bf.setAlignment(old.alignment());
        blocks.emplace_back(b.position(), bf);
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            runs.push_back({frag.position(), frag.position() + frag.length(),
                            RunFormat(f, doc.styles()), f.isAnchor(),
                            f.isAnchor() ? LinkOf(f.anchorHref()) : TextLink()});
        }
    }
    // One edit block groups all the format changes made below.
    QTextCursor c(d);
    c.beginEditBlock();
    for (const auto& [pos, bf] : blocks) {
        c.setPosition(pos);
        // (The block's character format is left alone: for a cell's first
        // paragraph it holds the cell's span and colour.)
        c.setBlockFormat(bf);
    }
    // Each run gets its new format in full, replacing what the importer set; a link whose url came
    // back empty is left as a plain run.
    for (const Run& r : runs) {
        c.setPosition(r.start);
        c.setPosition(r.end, QTextCursor::KeepAnchor);
        c.setCharFormat(r.format);
        if (r.link && !r.data.url.isEmpty())
            SetHyperlink(c, r.data, doc.styles().hyperlinkColor);
    }
    c.endEditBlock();
}

// Walks the frame tree depth first, so a table nested in a cell is listed after the table that
// holds it.
void CollectTables(QTextFrame* frame, std::vector<QTextTable*>& tables) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.push_back(table);
        CollectTables(child, tables);
    }
}

// Qt's table formats in the table editor's own properties.
void AdoptTable(QTextTable* table, int tableWidth) {
    QTextTableFormat tf = table->format();
    RichTableProps p;
    p.borderWidth = std::max(0, qRound(tf.border()));
    p.cellBorderWidth = p.borderWidth > 0 ? 1 : 0;
    p.cellPadding = std::max(0, qRound(tf.cellPadding()));
    p.cellHSpacing = p.cellVSpacing = std::max(0, qRound(tf.cellSpacing()));
    if (tf.hasProperty(QTextFormat::BackgroundBrush) && tf.background().style() != Qt::NoBrush)
        p.color = ColorOf(tf.background().color());
    if (tf.hasProperty(QTextFormat::FrameBorderBrush) && tf.borderBrush().style() != Qt::NoBrush) {
        p.borderStyle = TableBorderStyle::OneColor;
        p.cellBorderStyle = TableBorderStyle::OneColor;
        p.borderColor = p.cellBorderColor = ColorOf(tf.borderBrush().color());
    }

    // Column widths: fixed ones as given, relative ones from the width the
    // table is given, the rest share what is left.
    const int columns = table->columns();
    // A fixed table width is used as given, a percentage is taken of tableWidth (600 at 50% gives
    // 300), and with neither the whole tableWidth is used.
    int width = tableWidth;
    const QTextLength tableLength = tf.width();
    if (tableLength.type() == QTextLength::FixedLength)
        width = qRound(tableLength.rawValue());
    else if (tableLength.type() == QTextLength::PercentageLength)
        width = qRound(tableWidth * tableLength.rawValue() / 100.0);
    // Example: border 1, spacing 2, padding 3, cell border 1, three columns: 2 + 4*2 + 3*2*4 = 34,
    // so content is max(30, 300 - 34) = 266.
    const int overhead = 2 * p.borderWidth + (columns + 1) * p.cellHSpacing +
                         columns * 2 * (p.cellPadding + p.cellBorderWidth);
    // Each column is given at least 10 pixels of content, even when the overhead exceeds the
    // width.
    const int content = std::max(columns * 10, width - overhead);
    QList<QTextLength> constraints = tf.columnWidthConstraints();
    std::vector<int> widths(size_t(columns), 0);
    int given = 0;
    int open = 0;
    // Percentage columns are taken of the content width, not of the table width.
    for (int col = 0; col < columns; ++col) {
        const QTextLength l = col < constraints.size() ? constraints[col] : QTextLength();
        if (l.type() == QTextLength::FixedLength)
            widths[size_t(col)] = qRound(l.rawValue());
        else if (l.type() == QTextLength::PercentageLength)
            widths[size_t(col)] = qRound(content * l.rawValue() / 100.0);
        if (widths[size_t(col)] > 0)
            given += widths[size_t(col)];
        else
            ++open;
    }
    // Columns without a width share what is left, with at least 10 each: content 266 with one
    // column fixed at 100 gives the other two 83 each.
    for (int col = 0; col < columns; ++col)
        if (widths[size_t(col)] <= 0)
            widths[size_t(col)] = std::max(10, (content - given) / std::max(open, 1));

    // The cells' own colours and alignments, read before the table's
    // properties are set (which puts every cell in the table's defaults).
    struct CellRead {
        int row;
        int column;
        RichCellProps props;
    };
    std::vector<CellRead> cells;
    for (int r = 0; r < table->rows(); ++r) {
        for (int col = 0; col < columns; ++col) {
            const QTextTableCell cell = table->cellAt(r, col);
            // A spanned cell is reported at every position it covers; only its top-left position
            // is read, so each cell is recorded once.
            if (!cell.isValid() || cell.row() != r || cell.column() != col)
                continue;
            RichCellProps cp;
            cp.width = 0;
            // A spanned cell's width is the sum of the columns it covers.
            for (int k = 0; k < cell.columnSpan() && col + k < columns; ++k)
                cp.width += widths[size_t(col + k)];
            const QTextCharFormat cf = cell.format();
            if (cf.hasProperty(QTextFormat::BackgroundBrush) &&
                cf.background().style() != Qt::NoBrush)
                cp.color = ColorOf(cf.background().color());
            if (cf.hasProperty(QTextFormat::TextVerticalAlignment)) {
                switch (cf.verticalAlignment()) {
                case QTextCharFormat::AlignTop:
                    cp.valign = CellVAlign::Top;
                    break;
                case QTextCharFormat::AlignMiddle:
                    cp.valign = CellVAlign::Middle;
                    break;
                case QTextCharFormat::AlignBottom:
                    cp.valign = CellVAlign::Bottom;
                    break;
                default:
                    break;
                }
            }
            cells.push_back({r, col, cp});
        }
    }

    // Every column gets a fixed width, and the frame width is cleared, so the table's width comes
    // from its columns.
    QList<QTextLength> fixed;
    for (int w : widths)
        fixed.append(QTextLength(QTextLength::FixedLength, w));
    tf.setColumnWidthConstraints(fixed);
    tf.clearProperty(QTextFormat::FrameWidth);
    table->setFormat(tf);
    // The cells' recorded colours, alignments and widths are put back after SetTableProps.
    SetTableProps(table, p);
    for (const CellRead& cell : cells)
        SetCellProps(table, table->cellAt(cell.row, cell.column), cell.props);
}

// White space next to a block's tag is layout of the HTML text, not text: a
// browser shows none there, while Qt's importer would keep a blank.
QString DropBlockSpacing(const QString& html) {
    static const QRegularExpression after(
        QStringLiteral("(</?(?:div|p|td|th|tr|table|tbody|ul|ol|li)\\b[^>]*>)[ \\t\\r\\n]+"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression before(
        QStringLiteral("[ \\t\\r\\n]+(</?(?:div|p|td|th|tr|table|tbody|ul|ol|li)\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = html;
    out.replace(after, QStringLiteral("\\1"));
    out.replace(before, QStringLiteral("\\1"));
    return out;
}

} // namespace

// Blank text is dropped before tags are rewritten, and runs are normalized before tables are
// adopted. Clearing the undo stacks afterwards keeps the import itself from being an undo step.
bool RichTextFromHtml(TRichTextDocument& doc, const QString& html, int tableWidth) {
    doc.clear();
    QTextDocument* d = doc.document();
    d->setHtml(RewriteTags(DropBlockSpacing(html)));
    std::vector<QTextTable*> tables;
    CollectTables(d->rootFrame(), tables);
    // A table counts as content even when all its cells are empty; otherwise text that is only
    // white space counts as no content.
    if (tables.empty() && d->toPlainText().trimmed().isEmpty()) {
        doc.clear();
        return false;
    }
    NormalizeRuns(doc);
    for (QTextTable* table : tables)
        AdoptTable(table, tableWidth);
    d->clearUndoRedoStacks();
    return true;
}
