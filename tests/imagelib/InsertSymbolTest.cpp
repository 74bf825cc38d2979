/*
 * Checks the Insert Symbol dialog: which font, character set and code it opens on, how a grid cell
 * maps to a code and a caption, when inserting is allowed, and whether the set survives a change
 * of font. It also checks that the text editor's command puts the chosen character in at the
 * caret. The grid has 28 columns starting at code 32, so a cell's code is 32 + row * 28 + column.
 * A one-byte set shows 8 rows and Unicode shows 2340. Some expectations read the font database,
 * since the fonts and sets on offer depend on what is installed.
 */
#include "dialogs/ui/wInsertSymbol.h"

#include "common/XmlDocument.h"
#include "dialogs/ui/wEditorText.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "richtext/RichTextDocument.h"

#include "ModalSupport.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using C = TfrmInsertSymbol::Controls;

TEST(InsertSymbolTest, OpensOnTheFirstFontAtCode183) {
    TfrmInsertSymbol d;
    EXPECT_EQ(d.windowTitle(), "Insert Symbol");
    const QStringList families = QFontDatabase::families();
    const bool hasSymbol = families.contains("Symbol", Qt::CaseInsensitive);
    EXPECT_EQ(d.FontName(), hasSymbol ? QString("Symbol") : families.first());
    EXPECT_EQ(d.Code(), 183);
    // Row 5, column 11 is code 32 + 5 * 28 + 11 = 183.
    EXPECT_EQ(d.CurrentRow(), 5);
    EXPECT_EQ(d.CurrentColumn(), 11);
    EXPECT_EQ(d.controls().grid->model()->columnCount(), 28);
    // the default entry is there, then the font's own sets, then Unicode
    ASSERT_GE(d.controls().charset->count(), 2);
    EXPECT_EQ(d.controls().charset->itemText(0), "Default");
    EXPECT_EQ(d.controls().charset->itemText(d.controls().charset->count() - 1), "Unicode");
    EXPECT_EQ(d.controls().code->text(), d.CodeCaption());
    // the font's symbol set when it has one, else the first entry
    bool symbolSet = false;
    // FontCharsets with true includes the default entry; the dialog starts on the symbol set only
    // when the chosen font offers one.
    for (const TSymbolCharset& c : FontCharsets(d.FontName(), true))
        symbolSet = symbolSet || c.number == kSymbolCharset;
    EXPECT_EQ(d.Charset(), symbolSet ? kSymbolCharset : kDefaultCharset);
    // Eight rows of 28 cover codes 32 to 255.
    EXPECT_EQ(d.controls().grid->model()->rowCount(), 8);
    EXPECT_EQ(d.controls().code->text(), "Character code : 183");
}

TEST(InsertSymbolTest, OneByteSetShowsTheCodeOfRowFiveColumnThree) {
    TfrmInsertSymbol d;
    d.SetFontFamily("DejaVu Sans");
    ASSERT_TRUE(d.SetCharset(kDefaultCharset));
    EXPECT_EQ(d.controls().grid->model()->rowCount(), 8);
    // Row 5, column 3 is 32 + 140 + 3 = 175.
    d.SelectCell(5, 3);
    EXPECT_EQ(d.controls().code->text(), "Character code : 175");
    EXPECT_TRUE(d.controls().insert->isEnabled());
    ASSERT_TRUE(d.SetCharset(204)); // DejaVu Sans has Cyrillic
    d.SelectCell(5, 20);            // code 192
    // Text converts the one-byte code through the chosen set, so 192 in the Cyrillic set gives
    // U+0410 and not the character numbered 192.
    EXPECT_EQ(d.Text(), QString(QChar(0x0410)));
    d.SelectCell(0, 0);
    EXPECT_EQ(d.Code(), 32);
}

TEST(InsertSymbolTest, UnicodeRowsPast65535CannotBeInserted) {
    TfrmInsertSymbol d;
    d.show();
    ASSERT_TRUE(d.SetCharset(kUnicodeCharset));
    // 2340 rows * 28 = 65520 cells, covering codes 32 to 65551, so the last row goes past 65535.
    EXPECT_EQ(d.controls().grid->model()->rowCount(), 2340);
    // 2339 * 28 + 12 + 32 = 65536, the first code past the range.
    d.SelectCell(2339, 12); // code 65536
    EXPECT_EQ(d.Code(), 65536);
    EXPECT_EQ(d.controls().code->text(), "(no character)");
    EXPECT_FALSE(d.controls().insert->isEnabled());
    // a double-click on such a cell does not close the dialog either
    QTableView* grid = d.controls().grid;
    const QRect cell = grid->visualRect(grid->currentIndex());
    // The double-click goes to the current cell, which is the one just selected.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);

    // From the grid formula, 9731 - 32 = 9699 gives row 346, column 11.
    d.SelectCell((9731 - 32) / 28, (9731 - 32) % 28);
    // Unicode codes use a different caption wording from one-byte sets, with no space before the
    // colon.
    EXPECT_EQ(d.controls().code->text(), "Character code: Unicode 9731");
    EXPECT_TRUE(d.controls().insert->isEnabled());
    d.controls().insert->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Text(), QString(QChar(0x2603)));
    EXPECT_EQ(d.Charset(), kUnicodeCharset);
}

TEST(InsertSymbolTest, HiddenCharsetChoiceMeansUnicodeWithoutDefaultEntry) {
    // With both flags false, the set list is hidden and the grid shows Unicode from the start.
    TfrmInsertSymbol d(nullptr, false, false);
    d.show();
    EXPECT_FALSE(d.controls().charset->isVisible());
    EXPECT_EQ(d.Charset(), kUnicodeCharset);
    EXPECT_EQ(d.controls().grid->model()->rowCount(), 2340);
    EXPECT_EQ(d.Code(), 183);
    EXPECT_EQ(d.controls().code->text(), "Character code: Unicode 183");
    // With only the first flag true, the list is there but does not begin with Default.
    TfrmInsertSymbol withList(nullptr, true, false);
    EXPECT_NE(withList.controls().charset->itemText(0), "Default");
}

TEST(InsertSymbolTest, ChoosingAnotherFontKeepsTheSetWhenItHasIt) {
    TfrmInsertSymbol d;
    d.SetFontFamily("DejaVu Sans");
    ASSERT_TRUE(d.SetCharset(161)); // Greek
    // Greek is kept because the new font also has it.
    d.SetFontFamily("Liberation Serif");
    EXPECT_EQ(d.Charset(), 161);
    // A set the font lacks is refused, and the current set stays as it was.
    EXPECT_FALSE(d.SetCharset(177)); // Liberation fonts have no Hebrew
    EXPECT_EQ(d.Charset(), 161);
}

// The text editor's "Insert Symbol" opens the dialog and puts the chosen
// character in at the caret, in the dialog's font.
TEST(InsertSymbolTest, TextEditorInsertsTheChosenCharacter) {
    TestEnvironment env;
    XmlDocument pageXml, xml;
    TXMLWebPage page(env.context());
    page.CreateIn(pageXml);
    TXMLWebComponent component;
    component.SetNode(xml.setDocumentElement(xml.createElement("Component")));
    component.SetType(ctText);
    TfrmEditorText editor;
    editor.LoadComponent(component, page);
    QTest::keyClicks(editor.controls().edit, "a");
    // The handler is registered before the trigger below, which opens the dialog modally.
    OnNextModal<TfrmInsertSymbol>([](TfrmInsertSymbol& d) {
        d.SetFontFamily("DejaVu Sans");
        ASSERT_TRUE(d.SetCharset(kUnicodeCharset));
        // 0x263A - 32 = 9786, which gives row 349, column 14.
        d.SelectCell((0x263A - 32) / 28, (0x263A - 32) % 28);
        d.controls().insert->click();
    });
    editor.controls().insertSymbol->trigger();
    QTest::keyClicks(editor.controls().edit, "b");
    EXPECT_EQ(editor.controls().edit->toPlainText(), QString("a") + QChar(0x263A) + "b");
    QTextCursor probe(editor.controls().edit->document());
    // At position 2 the cursor reports the format of the character before it, which is the
    // inserted symbol.
    probe.setPosition(2);
    EXPECT_EQ(FormatFontName(probe.charFormat()), "DejaVu Sans");
    // The symbol is stored with the default set, even though it was picked from Unicode.
    EXPECT_EQ(probe.charFormat().intProperty(RichProp::Charset), kDefaultCharset);

    // cancelled: nothing changes
    OnNextModal<TfrmInsertSymbol>([](TfrmInsertSymbol& d) { d.controls().cancel->click(); });
    editor.controls().insertSymbol->trigger();
    EXPECT_EQ(editor.controls().edit->toPlainText(), QString("a") + QChar(0x263A) + "b");
}

} // namespace
