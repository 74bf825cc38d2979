/*
 * These tests cover the document's own stored form. SaveRichTextForm and LoadRichTextForm work on
 * JSON bytes tagged as "quillon-richtext" version 1. EncodeRichTextForm and DecodeRichTextForm
 * turn the document into a text form and back. A round trip must reproduce both HTML forms, link
 * data, list and table properties, and an identical encoding. Loading damaged, foreign or
 * oversized input must fail and leave the document empty.
 */
#include "RichTextTestUtil.h"

#include "richtext/RichTextForm.h"
#include "common/gwBase64.h"
#include "richtext/RichTextHtml.h"
#include "richtext/RichTextTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// A document with every kind of content the writer knows.
void BuildRichDocument(TRichTextDocument& doc) {
    // The document holds styled runs, a raised italic run, a line break, a centred linked
    // paragraph, a two-item numbered list, a bullet, and a table with a merged row and coloured
    // cells.
    QTextCursor cur = EndOf(doc);
    AddRun(cur, "Plain ");
    AddRun(cur, "bold red", Fmt("Verdana", 14, RGBColor(255, 0, 0), true));
    QTextCharFormat sup;
    SetFormatVAlign(sup, RichVAlign::Raised);
    sup.setFontItalic(true);
    AddRun(cur, "2", sup);
    AddRun(cur, QString("line") + QChar(QChar::LineSeparator) + "break");
    NewParagraph(cur);
    AddRun(cur, "link text");
    ApplyAlignment(cur, RichAlign::Center);
    QTextCursor link(doc.document());
    // The anchor is set at the start of the current paragraph and the position moved 4 characters
    // on, so the link covers "link".
    link.setPosition(cur.block().position());
    link.setPosition(cur.block().position() + 4, QTextCursor::KeepAnchor);
    // The title holds quotes and a comma, so both the form and the HTML must escape it.
    SetHyperlink(link, {"http://x.org/a b", "_blank", "nav", "A \"title\", too"},
                 doc.styles().hyperlinkColor);
    for (const char* t : {"one", "two"}) {
        NewParagraph(cur);
        AddRun(cur, t);
        ToggleNumberList(cur);
    }
    NewParagraph(cur);
    AddRun(cur, "bullet");
    ToggleBulletList(cur);
    NewParagraph(cur);
    AddRun(cur, "after");
    NewParagraph(cur);
    // The table is 240 wide with 3 columns, which gives the 80 and 160 cell widths checked in the
    // round-trip test.
    QTextTable* table = InsertNewTable(cur, 2, 3, 240);
    AddRun(cur, "cell");
    TableSelection sel{1, 0, 1, 2};
    // The merge makes the first cell of row 1 span two columns, as the round-trip test checks.
    MergeTableCells(table, sel);
    RichTableProps p = TableProps(table);
    p.color = RGBColor(1, 2, 3);
    p.tag = "1-2-3";
    SetTableProps(table, p);
    RichCellProps cp = CellProps(table->cellAt(0, 2));
    cp.color = RGBColor(9, 9, 9);
    cp.valign = CellVAlign::Bottom;
    // qlvB is a cell property that appears in no HTML form, so only the stored form can keep it.
    cp.qlvB = RGBColor(4, 5, 6);
    SetCellProps(table, table->cellAt(0, 2), cp);
}

TEST(RichTextFormTest, RoundTripKeepsBothHtmlForms) {
    TRichTextDocument doc;
    BuildRichDocument(doc);
    const QString design = RichTextHtml(doc, RichHtmlForm::Design);
    const QString published = RichTextHtml(doc, RichHtmlForm::Published);
    const QString form = EncodeRichTextForm(doc);
    ASSERT_FALSE(form.isEmpty());
    // The form must be text that is not yet empty and is split into lines.
    EXPECT_TRUE(form.contains("\r\n")); // Base64 in lines

    TRichTextDocument loaded;
    ASSERT_TRUE(DecodeRichTextForm(loaded, form));
    EXPECT_EQ(RichTextHtml(loaded, RichHtmlForm::Design), design);
    EXPECT_EQ(RichTextHtml(loaded, RichHtmlForm::Published), published);
    // Encoding the loaded document must give the same text again, so the form is stable and loses
    // nothing.
    EXPECT_EQ(EncodeRichTextForm(loaded), form);

    // the table kept its spans, colours, tag and the cell's dialog colours
    QTextTable* t = FirstTable(loaded.document());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->cellAt(1, 0).columnSpan(), 2);
    EXPECT_EQ(TableProps(t).tag, "1-2-3");
    EXPECT_EQ(CellProps(t->cellAt(0, 2)).qlvB, RGBColor(4, 5, 6));
    EXPECT_EQ(CellProps(t->cellAt(0, 2)).valign, CellVAlign::Bottom);
    // 240 split over 3 columns gives 80 per cell, and the merged cell covers two columns, which
    // gives 160.
    EXPECT_EQ(CellProps(t->cellAt(0, 0)).width, 80);
    EXPECT_EQ(CellProps(t->cellAt(1, 0)).width, 160);
}

TEST(RichTextFormTest, LinkDataAndRemovalMemorySurvive) {
    // The link is put on green text so that its removal after a save and load can show the earlier
    // format was stored.
    TRichTextDocument doc;
    QTextCursor cur = EndOf(doc);
    AddRun(cur, "abc", Fmt("", 0, RGBColor(0, 128, 0)));
    QTextCursor all = Selection(doc, 0, 3);
    SetHyperlink(all, {"page://p1#top", "", "", ""}, RGBColor(0, 0, 255));
    TRichTextDocument loaded;
    ASSERT_TRUE(LoadRichTextForm(loaded, SaveRichTextForm(doc)));
    QTextCursor probe(loaded.document());
    probe.setPosition(1);
    EXPECT_EQ(DecodeTextLinkInfo(LinkInfoAt(probe)).url, "page://p1#top");
    QTextCursor back = Selection(loaded, 0, 3);
    RemoveHyperlink(back);
    probe.setPosition(1);
    // Removal restores the green colour the text had before it was linked.
    EXPECT_EQ(FormatColor(probe.charFormat()), RGBColor(0, 128, 0));
}

TEST(RichTextFormTest, ColoursFollowThePageNotTheForm) {
    // The text colour is taken from the document that loads the form, not from the document that
    // saved it.
    TRichTextDocument doc;
    doc.setDefaultTextColor(RGBColor(1, 1, 1));
    QTextCursor cur = EndOf(doc);
    AddRun(cur, "x");
    const QByteArray form = SaveRichTextForm(doc);
    TRichTextDocument other;
    other.setDefaultTextColor(RGBColor(0x12, 0x34, 0x56));
    ASSERT_TRUE(LoadRichTextForm(other, form));
    // "#123456" is the colour of the loading document; the saved colour 1,1,1 does not appear.
    EXPECT_TRUE(RichTextHtml(other, RichHtmlForm::Design).contains("color=\"#123456\""));
}

// A JSON body is taken as raw bytes, exactly as written.
QByteArray Json(const char* text) { return QByteArray(text); }

TEST(RichTextFormTest, DamagedOrForeignFormsLoadNothing) {
    const QByteArray valid = [] {
        TRichTextDocument d;
        QTextCursor c = EndOf(d);
        AddRun(c, "keep");
        return SaveRichTextForm(d);
    }();
    // The list covers empty input, binary garbage, half of a valid form, a foreign format name, an
    // unknown version, an unknown block type and a non-string run text. It also covers a bad list
    // value, overlapping or missing cells, missing row counts, huge row counts and huge spans.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\x01\x02garbage\xff", 12),
        valid.left(valid.size() / 2),
        Json("{\"format\":\"other\",\"version\":1,\"body\":[]}"),
        Json("{\"format\":\"quillon-richtext\",\"version\":99,\"body\":[]}"),
        Json("{\"format\":\"quillon-richtext\",\"version\":1,\"body\":[{\"type\":\"img\"}]}"),
        Json("{\"format\":\"quillon-richtext\",\"version\":1,\"body\":[{\"type\":\"p\","
             "\"runs\":[{\"text\":5}]}]}"),
        Json("{\"format\":\"quillon-richtext\",\"version\":1,\"body\":[{\"type\":\"p\","
             "\"list\":3,\"runs\":[]}]}"),
        // cells that overlap, and a grid with a hole
        Json("{\"format\":\"quillon-richtext\",\"version\":1,\"body\":[{\"type\":\"table\","
             "\"rows\":1,\"columns\":2,\"cells\":[{\"row\":0,\"column\":0,\"columnSpan\":2},"
             "{\"row\":0,\"column\":1}]}]}"),
        Json("{\"format\":\"quillon-richtext\",\"version\":1,\"body\":[{\"type\":\"table\","
             "\"rows\":1,\"columns\":2,\"cells\":[{\"row\":0,\"column\":0}]}]}"),
        Json("{\"format\":\"quillon-richtext\",\"version\":1,\"body\":[{\"type\":\"table\","
             "\"rows\":100000,\"columns\":2,\"cells\":[]}]}"),
        // found by fuzzing: a cell without its row was placed at row -1
        Json("{\"format\":\"quillon-richtext\",\"version\":1,\"body\":[{\"type\":\"table\","
             "\"rows\":2,\"columns\":1,\"cells\":[{\"row\":0,\"column\":0,\"rowSpan\":2},"
             "{\"column\":0}]}]}"),
        Json("{\"format\":\"quillon-richtext\",\"version\":1,\"body\":[{\"type\":\"table\","
             "\"columns\":2,\"cells\":[]}]}"),
        // one cell spanning a grid of a million cells
        Json("{\"format\":\"quillon-richtext\",\"version\":1,\"body\":[{\"type\":\"table\","
             "\"rows\":999,\"columns\":999,\"cells\":[{\"row\":0,\"column\":0,"
             "\"rowSpan\":999,\"columnSpan\":999}]}]}"),
    };
    for (const QByteArray& bad : cases) {
        TRichTextDocument doc;
        // A valid form is loaded first, so each case proves that a failed load clears earlier
        // content instead of keeping it.
        ASSERT_TRUE(LoadRichTextForm(doc, valid));
        EXPECT_FALSE(LoadRichTextForm(doc, bad)) << bad.constData();
        EXPECT_TRUE(doc.isEmpty()) << bad.constData();
        // No half-built table may be left behind after a failed load.
        EXPECT_EQ(FirstTable(doc.document()), nullptr);
    }
    TRichTextDocument doc;
    // Text that is not Base64 fails like a bad form and also leaves the document empty.
    EXPECT_FALSE(DecodeRichTextForm(doc, "!!!! not base64 ????"));
    EXPECT_TRUE(doc.isEmpty());
}

TEST(RichTextFormTest, RunTextCannotSmuggleStructure) {
    // The run text holds a newline, a paragraph separator and the noncharacter U+FDD0, all inside
    // one run.
    TRichTextDocument doc;
    const QByteArray form = QJsonDocument::fromJson(
                                "{\"format\":\"quillon-richtext\",\"version\":1,\"body\":"
                                "[{\"type\":\"p\",\"runs\":[{\"text\":\"a\\nb\\u2029c\\ufdd0\"}]}]}")
                                .toJson();
    ASSERT_TRUE(LoadRichTextForm(doc, form));
    // None of these characters may start a new paragraph: the document keeps one block.
    EXPECT_EQ(doc.document()->blockCount(), 1);
    // The newline and U+2029 each become a line break, and U+FDD0 is dropped, which gives
    // "a<br>b<br>c".
    EXPECT_EQ(RichTextHtml(doc, RichHtmlForm::Published),
              PublishedOpen() + Div("a<br>b<br>c") + PublishedClose());
}

} // namespace
