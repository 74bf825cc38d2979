// Escaping, format templates, CR LF framing and the encoding of pages.
#include "html/gwHtmlText.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlText, EscapingChangesOnlyTheCharactersThatMatter) {
    EXPECT_EQ(HtmlAttrEscape("plain text 123 #ff0000 images/a.gif"),
              "plain text 123 #ff0000 images/a.gif");
    EXPECT_EQ(HtmlAttrEscape("a&b \"c\" <d> 'e'"), "a&amp;b &quot;c&quot; &lt;d&gt; 'e'");
    EXPECT_EQ(HtmlTextEscape("a&b \"c\" <d>"), "a&amp;b \"c\" &lt;d&gt;");
    EXPECT_EQ(HtmlTextEscape("&amp;"), "&amp;amp;"); // typed text shows as typed
    EXPECT_EQ(JsStringInAttr("images/a.gif"), "images/a.gif");
    EXPECT_EQ(JsStringInAttr("it's a\\b \"x\""), "it\\'s a\\\\b &quot;x&quot;");
    EXPECT_EQ(BareAttrValue("100"), "100");
    EXPECT_EQ(BareAttrValue("#ff00AA"), "#ff00AA");
    EXPECT_EQ(BareAttrValue(""), "");
    EXPECT_EQ(BareAttrValue("1 onload=x"), "\"1 onload=x\"");
    EXPECT_EQ(BareAttrValue("a\"b>"), "\"a&quot;b&gt;\"");
    EXPECT_EQ(CssUrlValue("images/s.gif"), "images/s.gif");
    EXPECT_EQ(CssUrlValue("images/my pic (1).gif"), "'images/my pic (1).gif'");
    EXPECT_EQ(CssUrlValue("a'b\"c"), "'a\\'b&quot;c'");
}

TEST(HtmlText, OneIntegerTemplate) {
    EXPECT_EQ(FormatOneInteger("w=%dpx; 100%%", 640, "center.js"), "w=640px; 100%");
    EXPECT_EQ(FormatOneInteger("%d", -3, "x"), "-3");
    for (const char* bad : {"no placeholder", "%d and %d", "%s", "width 100%", "%", "%x %d"})
        EXPECT_THROW(FormatOneInteger(bad, 1, "center.js"), HtmlWriteError) << bad;
}

TEST(HtmlText, StringTemplate) {
    EXPECT_EQ(FormatStrings("%s-%s %% %d", {"a", "b"}), "a-b % %d");
    EXPECT_EQ(FormatStrings("%s %s %s", {"a"}), "a  ");
}

TEST(HtmlText, LinesEndWithCrLf) {
    EXPECT_EQ(JoinLinesCrLf(""), "");
    EXPECT_EQ(JoinLinesCrLf("a"), "a\r\n");
    EXPECT_EQ(JoinLinesCrLf("a\r\n"), "a\r\n");
    EXPECT_EQ(JoinLinesCrLf("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(JoinLinesCrLf("a\r\n\r\n"), "a\r\n\r\n");
    EXPECT_EQ(JoinLinesCrLf("\r\n"), "\r\n");
}

TEST(HtmlText, MissingDataFileNamesTheFile) {
    try {
        ReadTextLines("/no/such/center.js");
        FAIL() << "no error";
    } catch (const HtmlWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/center.js"), std::string::npos);
    }
}

struct EncodeCase {
    const char* charset;
    QString text;
    QByteArray expected;
};

TEST(HtmlText, PagesAreEncodedInTheirCharacterSet) {
    const QString cafe = QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"); // Café €
    const QString mixed =
        QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8 \xe6\x97\xa5 \xf0\x9f\x98\x80"); // При 日 😀
    const EncodeCase cases[] = {
        {"", cafe, QByteArray("Caf\xe9 &#8364;")},
        {"ISO-8859-1", cafe, QByteArray("Caf\xe9 &#8364;")},
        {"iso-8859-1", mixed, QByteArray("&#1055;&#1088;&#1080; &#26085; &#128512;")},
        {"UTF8", cafe, cafe.toUtf8()},
        {"utf-8", mixed, mixed.toUtf8()},
        {"windows-1252", cafe, QByteArray("Caf\xe9 \x80")},
        {"windows-1251", mixed, QByteArray("\xcf\xf0\xe8 &#26085; &#128512;")},
        {"no-such-charset", cafe, QByteArray("Caf&#233; &#8364;")},
        {"ISO-8859-1", QString("<p>&amp;</p>\r\n"), QByteArray("<p>&amp;</p>\r\n")},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(EncodeForCharset(c.text, c.charset), c.expected) << c.charset;
}

// Outside scripts and styles every character past ASCII is a reference;
// inside them it is encoded in the page's set. The tags are found in any
// mix of case, and a tag cut short or a '<' at the end is plain text.
TEST(HtmlText, ScriptsAndStylesAreFoundInAnyCase) {
    const QString e = QString::fromUtf8("\xc3\xa9"); // é
    const QByteArray u = e.toUtf8();
    const EncodeCase cases[] = {
        {"utf-8", "<sCrIpT>" + e + "</ScRiPt>" + e, "<sCrIpT>" + u + "</ScRiPt>&#233;"},
        {"utf-8", "<STYLE>" + e + "</style>" + e, "<STYLE>" + u + "</style>&#233;"},
        {"utf-8", e + "<scrip" + e, "&#233;<scrip&#233;"},
        {"utf-8", e + "<", "&#233;<"},
        {"utf-8", "<script>" + e, "<script>" + u},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(EncodePageText(c.text, c.charset), c.expected) << c.text.toStdString();
}

} // namespace

namespace {

// A page written a piece at a time must give the very bytes of the page
// written whole, wherever the pieces happen to be cut.
TEST(PageTextEncoderTest, PiecesGiveTheBytesOfTheWholePage) {
    // A surrogate pair straddling the encoder's own one-million-character
    // cut, and a CR ending one cut with its LF starting the next.
    QString longText = QString(1024 * 1024 - 1, QLatin1Char('a'));
    longText += QString::fromUtf8("\U0001F600");
    longText += QStringLiteral("b\r");
    QString longBreak = QString(1024 * 1024 - 1, QLatin1Char('c')) + QStringLiteral("\r\nd");
    const struct {
        const char* name;
        QStringList pieces;
        QString charset;
    } cases[] = {
        {"CR ends one piece, LF starts the next", {"a\r", "\nb\n"}, ""},
        {"lone CR and LF", {"a\rb\nc"}, ""},
        {"script in its own piece",
         {QString::fromUtf8("<p>\u00e9</p>\n"),
          QString::fromUtf8("<script>var s='\u00e9';</script>"), QString::fromUtf8("\u20ac")},
         "utf-8"},
        {"style, Latin-1 page",
         {QString::fromUtf8("<style>p{content:'\u00e9'}</style>\u00e9")},
         ""},
        {"empty pieces between", {"", "x", "", "y\r\n", ""}, ""},
        {"long text cut inside a surrogate pair", {longText, "\nend"}, "utf-8"},
        {"long text cut inside CR LF", {longBreak}, ""},
    };
    for (const auto& c : cases) {
        QByteArray streamed;
        PageTextEncoder encoder(c.charset, [&](const QByteArray& b) { streamed += b; });
        for (const QString& piece : c.pieces)
            encoder.feed(piece);
        encoder.finish();
        const QByteArray whole = EncodePageText(JoinLinesCrLf(c.pieces.join(QString())), c.charset);
        EXPECT_TRUE(streamed == whole) << c.name;
    }
}

} // namespace
