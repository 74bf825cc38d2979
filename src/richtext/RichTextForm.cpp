/*
 * Saves a TRichTextDocument as compact JSON and rebuilds a document from that JSON. Writing walks
 * the root frame: each paragraph becomes a "p" object holding its runs, each table becomes a
 * "table" object whose cells hold nested item arrays, and the contents of any other frame are
 * spliced into the surrounding array. Lists are collected into one top-level "lists" array, and
 * paragraphs refer to it by index. Reading passes every value through helpers that throw FormError
 * on a wrong type or an out-of-range number. LoadRichTextForm catches that error, empties the
 * document and returns false, so a form either loads completely or leaves nothing behind.
 */
#include "richtext/RichTextForm.h"

#include "richtext/RichTextTable.h"
#include "common/gwBase64.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <vector>

namespace {

const QString kFormatName = QStringLiteral("quillon-richtext");

// ---- writing

struct SaveContext {
    // Maps each list already written to its index in listArray, so every QTextList is written once
    // and all of its paragraphs, including those inside table cells, share one index.
    QHash<const QTextList*, int> lists;
    QJsonArray listArray;
};

// Style and indent are always written; every other key is written only when the format sets it, so
// that ListFormat can treat a missing key as unset.
QJsonObject ListToJson(const QTextListFormat& f) {
    QJsonObject o;
    o["style"] = int(f.style());
    o["indent"] = f.indent();
    if (!f.numberPrefix().isEmpty())
        o["prefix"] = f.numberPrefix();
    if (!f.numberSuffix().isEmpty())
        o["suffix"] = f.numberSuffix();
    if (f.hasProperty(RichProp::ListMarkerFont))
        o["markerFont"] = f.stringProperty(RichProp::ListMarkerFont);
    if (f.hasProperty(RichProp::ListMarkerSize))
        o["markerSize"] = f.intProperty(RichProp::ListMarkerSize);
    if (f.hasProperty(RichProp::ListLeftIndent))
        o["leftIndent"] = f.intProperty(RichProp::ListLeftIndent);
    if (f.hasProperty(RichProp::ListFirstIndent))
        o["firstIndent"] = f.intProperty(RichProp::ListFirstIndent);
    if (f.hasProperty(RichProp::ListNumberFormat))
        o["numberFormat"] = f.stringProperty(RichProp::ListNumberFormat);
    return o;
}

// Writes only what the run's format itself sets; the reader treats a missing key as unset, so
// unset properties keep falling back to style 0. The colour is written as HTML text, while
// LinkFromColor is written as a plain number.
QJsonObject RunToJson(const QString& text, const QTextCharFormat& f) {
    QJsonObject o;
    o["text"] = text;
    const QString font = FormatFontName(f);
    if (!font.isEmpty())
        o["font"] = font;
    if (f.hasProperty(QTextFormat::FontPointSize))
        o["size"] = qRound(f.fontPointSize());
    const TColor color = FormatColor(f);
    if (color != clNone)
        o["color"] = ColorToHtml(color);
    // Any weight heavier than Medium is saved as bold and read back as QFont::Bold. A weight the
    // run does not set is not written at all.
    if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() > QFont::Medium)
        o["bold"] = true;
    if (f.fontItalic())
        o["italic"] = true;
    if (f.fontUnderline())
        o["underline"] = true;
    if (f.fontStrikeOut())
        o["strike"] = true;
    if (FormatVAlign(f) != RichVAlign::Normal)
        o["valign"] = int(FormatVAlign(f));
    if (f.isAnchor())
        o["link"] = f.anchorHref();
    if (f.hasProperty(RichProp::LinkFromColor))
        o["linkFromColor"] = f.property(RichProp::LinkFromColor).toLongLong();
    if (f.hasProperty(RichProp::LinkFromUnderline))
        o["linkFromUnderline"] = f.boolProperty(RichProp::LinkFromUnderline);
    if (f.hasProperty(RichProp::Charset))
        o["charset"] = f.intProperty(RichProp::Charset);
    if (f.boolProperty(RichProp::NoFontSwitch))
        o["keepFont"] = true;
    return o;
}

QJsonArray FrameToJson(QTextFrame::iterator it, SaveContext& ctx);

// Alignment is written only when it is not Left. The list index is handed out the first time a
// list is met. Example: paragraphs in list A, then list B, then list A again get "list" 0, 1 and
// 0.
QJsonObject BlockToJson(const QTextBlock& block, SaveContext& ctx) {
    QJsonObject o;
    o["type"] = QStringLiteral("p");
    const RichAlign align = BlockAlignment(block);
    if (align != RichAlign::Left)
        o["align"] = int(align);
    if (const QTextList* list = block.textList()) {
        auto found = ctx.lists.find(list);
        int index = 0;
        if (found == ctx.lists.end()) {
            index = int(ctx.listArray.size());
            ctx.lists.insert(list, index);
            ctx.listArray.append(ListToJson(list->format()));
        } else {
            index = found.value();
        }
        o["list"] = index;
    }
    QJsonArray runs;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (frag.isValid())
            runs.append(RunToJson(frag.text(), frag.charFormat()));
    }
    o["runs"] = runs;
    return o;
}

// The table properties are always written in full. Cells are visited by grid position; for a
// position covered by a merged cell, cellAt returns the merged cell, whose row or column differs.
// That cell is skipped there, so each cell is written once, at its top-left corner.
QJsonObject TableToJson(QTextTable* table, SaveContext& ctx) {
    const RichTableProps p = TableProps(table);
    QJsonObject props;
    props["borderStyle"] = int(p.borderStyle);
    props["borderColor"] = qint64(p.borderColor);
    props["borderLightColor"] = qint64(p.borderLightColor);
    props["cellBorderStyle"] = int(p.cellBorderStyle);
    props["cellBorderColor"] = qint64(p.cellBorderColor);
    props["cellBorderLightColor"] = qint64(p.cellBorderLightColor);
    props["borderWidth"] = p.borderWidth;
    props["cellBorderWidth"] = p.cellBorderWidth;
    props["cellPadding"] = p.cellPadding;
    props["cellHSpacing"] = p.cellHSpacing;
    props["cellVSpacing"] = p.cellVSpacing;
    props["borderHSpacing"] = p.borderHSpacing;
    props["borderVSpacing"] = p.borderVSpacing;
    props["color"] = qint64(p.color);
    props["tag"] = p.tag;
    QJsonArray cells;
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            // Example: a 2×2 merge at (0,0) gives the cell at row 0, column 0 for position (1,1),
            // so only (0,0) writes it.
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            const RichCellProps cp = CellProps(cell);
            QJsonObject co;
            co["row"] = r;
            co["column"] = c;
            co["rowSpan"] = cell.rowSpan();
            co["columnSpan"] = cell.columnSpan();
            co["width"] = cp.width;
            co["color"] = qint64(cp.color);
            co["valign"] = int(cp.valign);
            co["borderColor"] = qint64(cp.borderColor);
            co["borderLightColor"] = qint64(cp.borderLightColor);
            co["QLVBColor"] = qint64(cp.qlvB);
            co["QLVLColor"] = qint64(cp.qlvL);
            co["QLVDColor"] = qint64(cp.qlvD);
            // The cell body is written with the same context, so lists inside cells go into the
            // document-wide lists array.
            co["body"] = FrameToJson(cell.begin(), ctx);
            cells.append(co);
        }
    }
    QJsonObject o;
    o["type"] = QStringLiteral("table");
    o["rows"] = table->rows();
    o["columns"] = table->columns();
    o["props"] = props;
    o["cells"] = cells;
    return o;
}

// Tables become "table" items, and plain paragraphs become "p" items. The contents of any other
// frame are appended inline, so such frames are flattened and do not come back as frames when the
// form is loaded.
QJsonArray FrameToJson(QTextFrame::iterator it, SaveContext& ctx) {
    QJsonArray items;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(frame)) {
                items.append(TableToJson(table, ctx));
            } else {
                for (const QJsonValue& v : FrameToJson(frame->begin(), ctx))
                    items.append(v);
            }
        } else {
            items.append(BlockToJson(it.currentBlock(), ctx));
        }
    }
    return items;
}

// ---- reading

struct FormError {};

// Every reading helper reports bad input through this throw. LoadRichTextForm is the only place
// that catches it.
void Require(bool condition) {
    if (!condition)
        throw FormError{};
}

// A missing key returns def without a range check. A present key must be a JSON number within [lo,
// hi], and fractions are cut toward zero (3.7 gives 3). A null value is neither undefined nor a
// number, so it throws.
int IntOf(const QJsonObject& o, const char* key, int def, int lo, int hi) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return def;
    Require(v.isDouble());
    const double d = v.toDouble();
    Require(d >= lo && d <= hi);
    return int(d);
}

// Colours are stored as numbers from 0 to 0xFFFFFFFF, and anything outside that range is refused.
// A missing key keeps the caller's default.
TColor ColorNumberOf(const QJsonObject& o, const char* key, TColor def) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return def;
    Require(v.isDouble());
    const double d = v.toDouble();
    Require(d >= 0 && d <= double(0xFFFFFFFFu));
    return TColor(qint64(d));
}

// A missing key reads as an empty string; a value of any other type throws.
QString StringOf(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return QString();
    Require(v.isString());
    return v.toString();
}

// A missing key reads as false; a non-boolean value throws.
bool BoolOf(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return false;
    Require(v.isBool());
    return v.toBool();
}

// Run text may not carry block or frame markers of the document itself.
QString CleanRunText(QString text) {
    // Line and paragraph breaks become line separators, so one run can never start a new block.
    // The two characters Qt uses to mark frame starts and ends are removed, as is the object
    // replacement character.
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == u'\n' || u == u'\r')
            c = QChar(QChar::LineSeparator);
    }
    text.remove(QChar(0xFDD0));
    text.remove(QChar(0xFDD1));
    text.remove(QChar(QChar::ObjectReplacementCharacter));
    return text;
}

// Reverses RunToJson: each property is applied only when its key is present. Types are checked by
// the reading helpers, and the sizes and charset are range-checked.
QTextCharFormat RunFormat(const QJsonObject& o) {
    QTextCharFormat f;
    const QString font = StringOf(o, "font");
    if (!font.isEmpty())
        SetFormatFontName(f, font);
    if (o.contains("size"))
        f.setFontPointSize(IntOf(o, "size", 10, 1, 1638));
    if (o.contains("color")) {
        // The colour comes back as HTML text through HtmlToColor; a non-string value throws in
        // StringOf.
        const TColor c = HtmlToColor(StringOf(o, "color"));
        SetFormatColor(f, c);
    }
    if (BoolOf(o, "bold"))
        f.setFontWeight(QFont::Bold);
    if (BoolOf(o, "italic"))
        f.setFontItalic(true);
    if (BoolOf(o, "underline"))
        f.setFontUnderline(true);
    if (BoolOf(o, "strike"))
        f.setFontStrikeOut(true);
    SetFormatVAlign(f, RichVAlign(IntOf(o, "valign", 0, 0, 2)));
    if (o.contains("link")) {
        f.setAnchor(true);
        f.setAnchorHref(StringOf(o, "link"));
    }
    if (o.contains("linkFromColor")) {
        const QJsonValue v = o.value("linkFromColor");
        // -1 (no colour) or a colour; a number beyond qint64 would be
        // undefined to convert.
        Require(v.isDouble() && v.toDouble() >= -1 && v.toDouble() <= 4294967295.0);
        f.setProperty(RichProp::LinkFromColor, qint64(v.toDouble()));
    }
    if (o.contains("linkFromUnderline"))
        f.setProperty(RichProp::LinkFromUnderline, BoolOf(o, "linkFromUnderline"));
    if (o.contains("charset"))
        f.setProperty(RichProp::Charset, IntOf(o, "charset", 0, 0, 255));
    if (BoolOf(o, "keepFont"))
        f.setProperty(RichProp::NoFontSwitch, true);
    return f;
}

// Reverses ListToJson. Qt's list styles are negative numbers from ListUpperRoman (lowest) to
// ListDisc (highest), so this range admits every style and defaults to a disc.
QTextListFormat ListFormat(const QJsonObject& o) {
    QTextListFormat f;
    f.setStyle(QTextListFormat::Style(IntOf(o, "style", QTextListFormat::ListDisc,
                                            QTextListFormat::ListUpperRoman,
                                            QTextListFormat::ListDisc)));
    f.setIndent(IntOf(o, "indent", 1, 0, 32));
    if (o.contains("prefix"))
        f.setNumberPrefix(StringOf(o, "prefix"));
    if (o.contains("suffix"))
        f.setNumberSuffix(StringOf(o, "suffix"));
    if (o.contains("markerFont"))
        f.setProperty(RichProp::ListMarkerFont, StringOf(o, "markerFont"));
    if (o.contains("markerSize"))
        f.setProperty(RichProp::ListMarkerSize, IntOf(o, "markerSize", 12, 1, 1638));
    if (o.contains("leftIndent"))
        f.setProperty(RichProp::ListLeftIndent, IntOf(o, "leftIndent", 24, 0, 10000));
    if (o.contains("firstIndent"))
        f.setProperty(RichProp::ListFirstIndent, IntOf(o, "firstIndent", 0, -10000, 10000));
    if (o.contains("numberFormat"))
        f.setProperty(RichProp::ListNumberFormat, StringOf(o, "numberFormat"));
    return f;
}

// listFormats comes from the top-level lists array; lists runs parallel to it and holds the
// QTextList created for each index, or null until a paragraph first uses that index. depth counts
// how deep tables are nested.
struct LoadContext {
    std::vector<QTextListFormat> listFormats;
    std::vector<QTextList*> lists;
    int depth = 0;
    long long cells = 0; // grid cells of all tables so far
};

// One merged cell can span a whole grid, so a tiny damaged form could ask for
// millions of cells; no table the editors make comes near this.
constexpr long long kMaxTableCells = 20000;

void ReadItems(QTextCursor& cursor, const QJsonArray& items, LoadContext& ctx);

// fresh means the cursor sits in an empty block that no item has used yet: the document's first
// block, or the block after a table. That block takes the format instead of a new one being
// inserted, so no stray empty paragraph appears.
void ReadBlock(QTextCursor& cursor, const QJsonObject& o, bool fresh, LoadContext& ctx) {
    QTextBlockFormat bf;
    switch (RichAlign(IntOf(o, "align", 0, 0, 3))) {
    case RichAlign::Left:
        break;
    case RichAlign::Right:
        bf.setAlignment(Qt::AlignRight);
        break;
    case RichAlign::Center:
        bf.setAlignment(Qt::AlignHCenter);
        break;
    case RichAlign::Justify:
        bf.setAlignment(Qt::AlignJustify);
        break;
    }
    if (fresh)
        cursor.setBlockFormat(bf);
    else
        cursor.insertBlock(bf, QTextCharFormat());
    if (o.contains("list")) {
        // The upper bound is the last list index. With no lists declared it is -1, so any "list"
        // key throws.
        const int index = IntOf(o, "list", 0, 0, int(ctx.listFormats.size()) - 1);
        // The first paragraph that uses an index creates the list with the saved format; later
        // paragraphs join that same list, so the numbering carries on.
        if (QTextList* list = ctx.lists[index])
            list->add(cursor.block());
        else
            ctx.lists[index] = cursor.createList(ctx.listFormats[index]);
    }
    const QJsonValue runs = o.value("runs");
    // A missing runs key reads as an empty array, giving an empty paragraph. Runs whose cleaned
    // text is empty are dropped.
    Require(runs.isArray() || runs.isUndefined());
    for (const QJsonValue& rv : runs.toArray()) {
        Require(rv.isObject());
        const QJsonObject ro = rv.toObject();
        const QString text = CleanRunText(StringOf(ro, "text"));
        if (!text.isEmpty())
            cursor.insertText(text, RunFormat(ro));
    }
}

// Nesting is capped at eight tables deep. Cells are counted across every table, nested ones
// included, before any table is built.
void ReadTable(QTextCursor& cursor, const QJsonObject& o, LoadContext& ctx) {
    Require(ctx.depth < 8);
    // The grid size and each cell's place are required; their defaults are
    // out of range on purpose.
    const int rows = IntOf(o, "rows", 0, 1, 999);
    const int columns = IntOf(o, "columns", 0, 1, 999);
    Require(rows >= 1 && columns >= 1);
    ctx.cells += (long long)rows * columns;
    Require(ctx.cells <= kMaxTableCells);
    const QJsonValue pv = o.value("props");
    Require(pv.isObject() || pv.isUndefined());
    const QJsonObject po = pv.toObject();
    RichTableProps p;
    p.borderStyle = TableBorderStyle(IntOf(po, "borderStyle", int(p.borderStyle), 0, 2));
    p.borderColor = ColorNumberOf(po, "borderColor", p.borderColor);
    p.borderLightColor = ColorNumberOf(po, "borderLightColor", p.borderLightColor);
    p.cellBorderStyle =
        TableBorderStyle(IntOf(po, "cellBorderStyle", int(p.cellBorderStyle), 0, 2));
    p.cellBorderColor = ColorNumberOf(po, "cellBorderColor", p.cellBorderColor);
    p.cellBorderLightColor = ColorNumberOf(po, "cellBorderLightColor", p.cellBorderLightColor);
    p.borderWidth = IntOf(po, "borderWidth", p.borderWidth, 0, 99);
    p.cellBorderWidth = IntOf(po, "cellBorderWidth", p.cellBorderWidth, 0, 99);
    p.cellPadding = IntOf(po, "cellPadding", p.cellPadding, 0, 99);
    p.cellHSpacing = IntOf(po, "cellHSpacing", p.cellHSpacing, 0, 99);
    p.cellVSpacing = IntOf(po, "cellVSpacing", p.cellVSpacing, 0, 99);
    p.borderHSpacing = IntOf(po, "borderHSpacing", p.borderHSpacing, 0, 99);
    p.borderVSpacing = IntOf(po, "borderVSpacing", p.borderVSpacing, 0, 99);
    p.color = ColorNumberOf(po, "color", p.color);
    p.tag = StringOf(po, "tag");

    const QJsonValue cv = o.value("cells");
    Require(cv.isArray());
    // check that the cells tile the grid before building anything
    std::vector<int> owner(size_t(rows) * size_t(columns), -1);
    const QJsonArray cells = cv.toArray();
    for (int i = 0; i < cells.size(); ++i) {
        Require(cells[i].isObject());
        const QJsonObject co = cells[i].toObject();
        const int r = IntOf(co, "row", -1, 0, rows - 1);
        const int c = IntOf(co, "column", -1, 0, columns - 1);
        Require(r >= 0 && c >= 0);
        // The span bounds depend on the cell's position, so no span can run past the grid's edge.
        const int rs = IntOf(co, "rowSpan", 1, 1, rows - r);
        const int cs = IntOf(co, "columnSpan", 1, 1, columns - c);
        for (int y = r; y < r + rs; ++y) {
            for (int x = c; x < c + cs; ++x) {
                int& slot = owner[size_t(y) * size_t(columns) + size_t(x)];
                Require(slot < 0);
                slot = i;
            }
        }
    }
    // An unclaimed slot, including every slot when the cells array is empty, makes the form
    // invalid.
    for (int slot : owner)
        Require(slot >= 0);

    QTextTableFormat tf;
    tf.setBorderCollapse(false);
    tf.setAlignment(Qt::AlignLeft);
    QTextTable* table = cursor.insertTable(rows, columns, tf);
    for (const QJsonValue& v : cells) {
        const QJsonObject co = v.toObject();
        // Row, column and spans were already checked in the tiling pass, so they are read here
        // without checks.
        const int r = co.value("row").toInt();
        const int c = co.value("column").toInt();
        const int rs = IntOf(co, "rowSpan", 1, 1, rows);
        const int cs = IntOf(co, "columnSpan", 1, 1, columns);
        // Merging is done for every cell before any body is filled, so cellAt below returns the
        // merged cell for each anchor.
        if (rs > 1 || cs > 1)
            table->mergeCells(r, c, rs, cs);
    }
    for (const QJsonValue& v : cells) {
        const QJsonObject co = v.toObject();
        const int r = co.value("row").toInt();
        const int c = co.value("column").toInt();
        RichCellProps cp;
        cp.width = IntOf(co, "width", cp.width, 1, 99999);
        cp.color = ColorNumberOf(co, "color", cp.color);
        cp.valign = CellVAlign(IntOf(co, "valign", 0, 0, 3));
        cp.borderColor = ColorNumberOf(co, "borderColor", cp.borderColor);
        cp.borderLightColor = ColorNumberOf(co, "borderLightColor", cp.borderLightColor);
        cp.qlvB = ColorNumberOf(co, "QLVBColor", cp.qlvB);
        cp.qlvL = ColorNumberOf(co, "QLVLColor", cp.qlvL);
        cp.qlvD = ColorNumberOf(co, "QLVDColor", cp.qlvD);
        const QTextTableCell cell = table->cellAt(r, c);
        SetCellProps(nullptr, cell, cp);
        const QJsonValue body = co.value("body");
        Require(body.isArray() || body.isUndefined());
        QTextCursor cc = cell.firstCursorPosition();
        ++ctx.depth;
        // The body is read with its own cursor inside the cell; depth rises only while that body
        // is being read.
        ReadItems(cc, body.toArray(), ctx);
        --ctx.depth;
    }
    // The table properties are applied after all cells are filled in.
    SetTableProps(table, p);
    // column constraints from the cells' widths
    QTextTableFormat f = table->format();
    QList<QTextLength> widths;
    for (int c = 0; c < table->columns(); ++c) {
        int w = 0;
        for (int r = 0; r < table->rows() && w == 0; ++r) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.columnSpan() == 1)
                w = CellProps(cell).width;
        }
        if (w == 0) {
            const QTextTableCell cell = table->cellAt(0, c);
            w = std::max(1, CellProps(cell).width / std::max(1, cell.columnSpan()));
        }
        widths << QTextLength(QTextLength::FixedLength, w);
    }
    f.setColumnWidthConstraints(widths);
    table->setFormat(f);
    // The position just past the table's last cell is the empty paragraph after the table, which
    // ReadItems then treats as fresh.
    cursor.setPosition(table->lastPosition() + 1);
}

// Items are read in order with one cursor. A missing or unknown type throws, because StringOf
// returns an empty string that matches neither name.
void ReadItems(QTextCursor& cursor, const QJsonArray& items, LoadContext& ctx) {
    bool fresh = true; // the cursor's block is empty and still unused
    for (const QJsonValue& v : items) {
        Require(v.isObject());
        const QJsonObject o = v.toObject();
        const QString type = StringOf(o, "type");
        if (type == QLatin1String("p")) {
            ReadBlock(cursor, o, fresh, ctx);
            fresh = false;
        } else if (type == QLatin1String("table")) {
            ReadTable(cursor, o, ctx);
            fresh = true;
        } else {
            throw FormError{};
        }
    }
}

} // namespace

// The body is collected first, because that fills ctx.listArray before "lists" is written. Only
// the base fonts, size and vertical alignment are stored; the colours are not.
QByteArray SaveRichTextForm(const TRichTextDocument& doc) {
    SaveContext ctx;
    const QJsonArray body = FrameToJson(doc.document()->rootFrame()->begin(), ctx);
    QJsonObject styles;
    styles["normalFont"] = doc.styles().normalFont;
    styles["normalSize"] = doc.styles().normalSize;
    styles["normalVAlign"] = int(doc.styles().normalVAlign);
    styles["jumpFont"] = doc.styles().jumpFont;
    QJsonObject root;
    root["format"] = kFormatName;
    root["version"] = kRichTextFormVersion;
    root["styles"] = styles;
    root["lists"] = ctx.listArray;
    root["body"] = body;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool LoadRichTextForm(TRichTextDocument& doc, const QByteArray& form) {
    // Clearing first means a failed parse also leaves the document empty.
    doc.clear();
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(form, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return false;
    const QJsonObject root = json.object();
    try {
        Require(root.value("format").toString() == kFormatName);
        // A missing version reads as -1 and throws, and so does any version above the one this
        // program writes.
        IntOf(root, "version", -1, 1, kRichTextFormVersion);
        // The styles start from the document's current ones, so the colours the caller set stay
        // unchanged. A missing normalVAlign still resets to Normal rather than keeping the current
        // value.
        RichTextStyles styles = doc.styles();
        const QJsonValue sv = root.value("styles");
        Require(sv.isObject() || sv.isUndefined());
        const QJsonObject so = sv.toObject();
        if (so.contains("normalFont"))
            styles.normalFont = StringOf(so, "normalFont");
        styles.normalSize = IntOf(so, "normalSize", styles.normalSize, 1, 1638);
        styles.normalVAlign = RichVAlign(IntOf(so, "normalVAlign", 0, 0, 2));
        if (so.contains("jumpFont"))
            styles.jumpFont = StringOf(so, "jumpFont");
        doc.setStyles(styles);

        LoadContext ctx;
        const QJsonValue lv = root.value("lists");
        Require(lv.isArray() || lv.isUndefined());
        for (const QJsonValue& v : lv.toArray()) {
            Require(v.isObject());
            ctx.listFormats.push_back(ListFormat(v.toObject()));
        }
        ctx.lists.assign(ctx.listFormats.size(), nullptr);
        const QJsonValue body = root.value("body");
        Require(body.isArray());
        QTextCursor cursor(doc.document());
        // Undo is switched off while the content is built so that loading is not recorded as an
        // edit. The catch below switches it back on as well.
        doc.document()->setUndoRedoEnabled(false);
        ReadItems(cursor, body.toArray(), ctx);
        doc.document()->setUndoRedoEnabled(true);
    } catch (const FormError&) {
        doc.document()->setUndoRedoEnabled(true);
        doc.clear();
        return false;
    }
    return true;
}

QString EncodeRichTextForm(const TRichTextDocument& doc) {
    // Encodes the same bytes SaveRichTextForm returns.
    return EncodeBase64Lines(SaveRichTextForm(doc));
}

bool DecodeRichTextForm(TRichTextDocument& doc, const QString& base64) {
    // A string that decodes to bytes that are not a valid form fails in LoadRichTextForm and
    // leaves the document empty.
    return LoadRichTextForm(doc, DecodeBase64Loose(base64));
}
