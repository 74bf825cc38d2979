#include "dialogs/SymbolTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SymbolTableTest, GridCellsAndRows) {
    EXPECT_EQ(SymbolCodeAt(0, 0), 32);
    EXPECT_EQ(SymbolCodeAt(5, 3), 175);
    EXPECT_EQ(SymbolCodeAt(7, 27), 255);
    EXPECT_EQ(SymbolRowCount(kAnsiCharset), 8);
    EXPECT_EQ(SymbolRowCount(kSymbolCharset), 8);
    EXPECT_EQ(SymbolRowCount(kUnicodeCharset), 2340);
    EXPECT_EQ(SymbolCodeAt(2339, 0), 65524);
}

TEST(SymbolTableTest, CaptionsAndWhatCanBeInserted) {
    struct Case {
        int charset;
        int code;
        const char* caption;
        const char* text; // UTF-8; empty when nothing can be inserted
    };
    const Case cases[] = {
        {kAnsiCharset, 175, "Character code : 175", "\u00af"},
        {kDefaultCharset, 128, "Character code : 128", "\u20ac"},
        {kSymbolCharset, 183, "Character code : 183", "\u00b7"},
        {204, 192, "Character code : 192", "\u0410"}, // Cyrillic A
        {161, 193, "Character code : 193", "\u0391"}, // Greek Alpha
        {kAnsiCharset, 129, "(no character)", ""},    // undefined in the code page
        {kUnicodeCharset, 9731, "Character code: Unicode 9731", "\u2603"},
        {kUnicodeCharset, 65533, "(no character)", ""}, // the replacement mark
        {kUnicodeCharset, 65535, "(no character)", ""}, // not a character
        {kUnicodeCharset, 65536, "(no character)", ""}, // past the grid's reach
        {kUnicodeCharset, 65551, "(no character)", ""},
        {kUnicodeCharset, 0xD800, "(no character)", ""}, // half a surrogate pair
        {kUnicodeCharset, 0x85, "(no character)", ""},   // a control code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.charset << " / " << c.code);
        EXPECT_EQ(SymbolCodeCaption(c.charset, c.code), QString::fromUtf8(c.caption));
        EXPECT_EQ(SymbolText(c.charset, c.code), QString::fromUtf8(c.text));
        EXPECT_EQ(SymbolInsertable(c.charset, c.code), *c.text != 0);
    }
}

TEST(SymbolTableTest, EveryCellOfTheLastUnicodeRowPast65535IsEmpty) {
    const int last = SymbolRowCount(kUnicodeCharset) - 1;
    for (int column = 0; column < kSymbolColumns; ++column) {
        const int code = SymbolCodeAt(last, column);
        if (code > 65535) {
            EXPECT_FALSE(SymbolInsertable(kUnicodeCharset, code)) << code;
        }
    }
    EXPECT_TRUE(SymbolInsertable(kUnicodeCharset, 65500));
}

TEST(SymbolTableTest, CharsetListFollowsTheFontsWritingSystems) {
    using WS = QFontDatabase::WritingSystem;
    auto numbers = [](const std::vector<TSymbolCharset>& list) {
        std::vector<int> n;
        for (const TSymbolCharset& c : list)
            n.push_back(c.number);
        return n;
    };
    EXPECT_EQ(
        numbers(CharsetsForWritingSystems({WS::Latin, WS::Cyrillic}, true)),
        (std::vector<int>{kDefaultCharset, kAnsiCharset, 238, 204, 162, 186, kUnicodeCharset}));
    EXPECT_EQ(numbers(CharsetsForWritingSystems({WS::Symbol}, false)),
              (std::vector<int>{kSymbolCharset, kUnicodeCharset}));
    // a font without a one-byte set still offers Unicode
    EXPECT_EQ(numbers(CharsetsForWritingSystems({}, false)), (std::vector<int>{kUnicodeCharset}));
    EXPECT_EQ(CharsetsForWritingSystems({}, true).front().name, "Default");
    EXPECT_EQ(CharsetsForWritingSystems({}, true).back().name, "Unicode");
    // every set offered turns its codes into characters
    for (const TSymbolCharset& c :
         CharsetsForWritingSystems({WS::Latin, WS::Greek, WS::Cyrillic, WS::Hebrew, WS::Arabic,
                                    WS::Thai, WS::Vietnamese, WS::Symbol},
                                   true))
        EXPECT_TRUE(SymbolInsertable(c.number, 'A')) << c.name;
}

} // namespace
