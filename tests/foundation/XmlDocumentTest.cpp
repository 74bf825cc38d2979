#include "common/XmlDocument.h"
#include "common/FileWriteError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QUtf8StringView>

TEST(XmlDocument, AttributesKeepTheOrderInWhichTheyWereFirstSet) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<site/>"), 0);
    XmlElement root = doc.documentElement();
    root.setAttribute("zeta", "1");
    root.setAttribute("alpha", "2");
    root.setAttribute("mid", "3");
    root.setAttribute("zeta", "4"); // rewriting keeps the first place
    EXPECT_EQ(root.attributeNames(), (QStringList{"zeta", "alpha", "mid"}));
    EXPECT_EQ(doc.xml(), R"(<site zeta="4" alpha="2" mid="3"/>)");
}

TEST(XmlDocument, CrLfAndSpecialCharactersInAttributesSurviveSaveAndLoad) {
    TestEnvironment env;
    const QString value = "line one\r\nline two\r\n\ttab & <tag> \"quoted\" 'single' Café €";
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<site/>"), 0);
    doc.documentElement().setAttribute("data", value);
    const QString path = env.tempPath("crlf.xml");
    doc.saveFile(path);

    XmlDocument again;
    ASSERT_EQ(again.loadFile(path), 0);
    EXPECT_EQ(again.documentElement().getAttribute("data"), value);
    // Written as UTF-8 without a declaration.
    const QByteArray bytes = ReadAll(path);
    EXPECT_FALSE(bytes.startsWith("<?xml"));
    EXPECT_TRUE(bytes.contains("Caf\xc3\xa9"));
}

// Found by fuzzing the site loader: a CR written as a reference inside text
// went out as a raw CR and came back as LF. Attributes must not change at all;
// text settles on LF line ends after one save.
TEST(XmlDocument, LineEndsInTextSettleOnLfWhileAttributesKeepCrLf) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<c a=\"x&#13;&#10;y&#13;z\">p&#13;&#10;q&#13;r</c>"), 0);
    EXPECT_EQ(doc.documentElement().getAttribute("a"), "x\r\ny\rz");
    XmlDocument again;
    ASSERT_EQ(again.loadBytes(doc.toBytes()), 0);
    EXPECT_EQ(again.documentElement().getAttribute("a"), "x\r\ny\rz");
    EXPECT_EQ(again.documentElement().text(), "p\nq\nr");
    XmlDocument third;
    ASSERT_EQ(third.loadBytes(again.toBytes()), 0);
    EXPECT_EQ(third.toBytes(), again.toBytes());
}

TEST(XmlDocument, WhitespaceOnlyTextBetweenElementsIsDropped) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<page>\r\n  <body>\n\t<Component id=\"a\"/>\n  <Component id=\"b\"/>\n"
                           "</body>\n</page>"),
              0);
    XmlElement body = doc.documentElement().firstChild();
    ASSERT_EQ(body.tagName(), "body");
    ASSERT_EQ(body.childCount(), 2);
    EXPECT_EQ(body.childAt(0).getAttribute("id"), "a");
    EXPECT_EQ(body.childAt(1).getAttribute("id"), "b");
}

// Found by fuzzing: blanks spelt as character references stayed as a text
// child, so a body's children were no longer just its components (and the
// next save and load dropped them, changing the document).
TEST(XmlDocument, BlankTextWrittenAsReferencesIsDroppedToo) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<body>&#13;&#10;<Component id=\"a\"/>&#32;&#9;<Component id=\"b\">"
                           "&#10;</Component></body>"),
              0);
    const XmlElement body = doc.documentElement();
    ASSERT_EQ(body.childCount(), 2);
    EXPECT_TRUE(body.childAt(0).isElement());
    EXPECT_TRUE(body.childAt(1).isElement());
    EXPECT_EQ(body.childAt(1).childCount(), 0);
    EXPECT_EQ(doc.xml(), R"(<body><Component id="a"/><Component id="b"/></body>)");
}

TEST(XmlDocument, MissingAttributeReadsAsNull) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<a x=\"\"/>"), 0);
    EXPECT_TRUE(doc.documentElement().getAttribute("y").isNull());
    EXPECT_FALSE(doc.documentElement().getAttribute("x").isNull());
    EXPECT_TRUE(doc.documentElement().getAttribute("x").isEmpty());
}

TEST(XmlDocument, AppendingANodeOfAnotherDocumentAdoptsACopy) {
    XmlDocument clip;
    ASSERT_EQ(clip.loadText("<clipboard><Component id=\"x\"><inner>t</inner></Component></clipboard>"),
              0);
    XmlDocument site;
    ASSERT_EQ(site.loadText("<site><body/></site>"), 0);
    XmlElement body = site.documentElement().firstChild();
    XmlElement source = clip.documentElement().firstChild();
    XmlElement adopted = body.appendChild(source);

    EXPECT_EQ(adopted.ownerDocument(), site);
    EXPECT_EQ(adopted.parentNode(), body);
    EXPECT_EQ(adopted.getAttribute("id"), "x");
    EXPECT_EQ(adopted.text(), "t");
    // The source document is left as it was.
    EXPECT_EQ(clip.documentElement().childCount(), 1);
    EXPECT_EQ(site.xml(), R"(<site><body><Component id="x"><inner>t</inner></Component></body></site>)");
}

TEST(XmlDocument, ReplaceChildRestoresASnapshotFromAnotherDocument) {
    XmlDocument site;
    ASSERT_EQ(site.loadText("<site><css/><page id=\"p1\"><body title=\"new\"/></page></site>"), 0);
    XmlDocument snapshot;
    ASSERT_EQ(snapshot.loadText("<page id=\"p1\"><body title=\"old\"/></page>"), 0);
    XmlElement root = site.documentElement();
    XmlElement oldPage = root.getElementsByTagName("page").front();
    XmlElement restored = root.replaceChild(snapshot.documentElement(), oldPage);
    EXPECT_EQ(restored.firstChild().getAttribute("title"), "old");
    EXPECT_EQ(root.childAt(1), restored);
    EXPECT_EQ(root.childCount(), 2);
}

TEST(XmlDocument, AnElementSerialisesAsADocumentHoldingOnlyItWould) {
    XmlDocument site;
    ASSERT_EQ(site.loadText("<site><css/><page id=\"p1\" note=\"a &amp; &quot;b&quot;&#13;&#10;c\">"
                            "<body title=\"&lt;t&gt;\"><Component id=\"c1\">x &lt; y</Component>"
                            "<Component id=\"c2\"/></body></page></site>"),
              0);
    const XmlElement page = site.documentElement().getElementsByTagName("page").front();
    XmlDocument alone;
    alone.setDocumentElement(page);
    EXPECT_EQ(page.toBytes(), alone.toBytes());
    EXPECT_TRUE(page.toBytes().startsWith("<page id=\"p1\""));
    EXPECT_EQ(XmlElement().toBytes(), QByteArray());
}

TEST(XmlDocument, LoadingFromADeviceParsesLikeLoadingTheBytes) {
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 size; // told to the loader; -1 for the bytes' own size
    } cases[] = {
        {"plain", "<site a=\"1\"><page id=\"p\">t</page>\n  </site>", -1},
        {"latin1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><s n=\"\xE9\"/>", -1},
        {"not utf8 repaired", "<s n=\"\xFF\"/>", -1},
        {"attribute twice", "<s a=\"1\" a=\"2\"/>", -1},
        {"malformed", "<s><t></s>", -1},
        {"empty", "", -1},
        {"cut short while read", "<s a=\"1\"/>", 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument expected;
        const int expectedStatus = expected.loadBytes(c.bytes);
        QByteArray copy = c.bytes;
        QBuffer device(&copy);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        XmlDocument loaded;
        EXPECT_EQ(loaded.loadFromDevice(device, c.size < 0 ? c.bytes.size() : c.size),
                  expectedStatus);
        EXPECT_EQ(loaded.xml(), expected.xml());
        EXPECT_EQ(loaded.errorText(), expected.errorText());
    }
}

TEST(XmlDocument, MovingWithinADocumentKeepsTheHandle) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<r><a/><b/></r>"), 0);
    XmlElement root = doc.documentElement();
    XmlElement a = root.firstChild();
    XmlElement moved = root.appendChild(a);
    EXPECT_EQ(moved, a);
    EXPECT_EQ(doc.xml(), "<r><b/><a/></r>");
    EXPECT_THROW(a.appendChild(root), XmlError); // a node cannot contain its ancestor
}

TEST(XmlDocument, DetachedNodesAreInvisibleUntilAppended) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<site/>"), 0);
    XmlElement page = doc.createElement("page");
    page.setAttribute("id", "p1");
    EXPECT_TRUE(page.parentNode().isNull());
    EXPECT_EQ(doc.xml(), "<site/>");
    EXPECT_EQ(doc.documentElement().tagName(), "site");
    EXPECT_TRUE(doc.documentElement().getElementsByTagName("page").empty());

    XmlElement copy = doc.documentElement().appendChild(page).cloneNode(true);
    copy.setAttribute("id", "p2");
    EXPECT_EQ(doc.xml(), R"(<site><page id="p1"/></site>)");
    doc.documentElement().appendChild(copy);
    EXPECT_EQ(doc.xml(), R"(<site><page id="p1"/><page id="p2"/></site>)");
}

TEST(XmlDocument, NavigationAndLookups) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<NavBar><Category name=\"a\"><PreviewData>x</PreviewData>"
                           "<Item n=\"1\"/><Item n=\"2\"/><Category name=\"b\"/></Category>"
                           "<Category name=\"c\"/></NavBar>"),
              0);
    XmlElement root = doc.documentElement();
    std::vector<XmlElement> categories = root.getElementsByTagName("Category");
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(categories[0].getAttribute("name"), "a");
    EXPECT_EQ(categories[1].getAttribute("name"), "b"); // document order, nested included
    EXPECT_EQ(categories[2].getAttribute("name"), "c");
    EXPECT_EQ(categories[0].selectSingleNode("PreviewData").text(), "x");
    EXPECT_EQ(categories[0].selectNodes("Item").size(), 2u);
    EXPECT_TRUE(categories[2].selectSingleNode("Item").isNull());
    EXPECT_EQ(categories[0].nextSibling(), categories[2]);
    EXPECT_EQ(categories[1].parentNode(), categories[0]);
    EXPECT_TRUE(root.parentNode().isNull());
}

TEST(XmlDocument, TextPutReplacesAllContentWithOneTextNode) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<c>a<b>b</b>c</c>"), 0);
    XmlElement c = doc.documentElement();
    EXPECT_EQ(c.text(), "abc");
    c.setText("x < y & z");
    EXPECT_EQ(c.childCount(), 1);
    EXPECT_EQ(c.text(), "x < y & z");
    EXPECT_EQ(c.xml(), "<c>x &lt; y &amp; z</c>");
}

// Found by fuzzing: a name or value with bytes that are not UTF-8 read back
// under another name, so undo lost the attribute. Such text is repaired once,
// at load, and then reads and writes the same.
TEST(XmlDocument, TextThatIsNotUtf8IsRepairedAtLoad) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadBytes("<c a\xff=\"x\xfey\">t\xc3</c>"), 0);
    const XmlElement root = doc.documentElement();
    const QString name = QStringLiteral("a\ufffd");
    ASSERT_EQ(root.attributeNames(), QStringList{name});
    EXPECT_EQ(root.getAttribute(name), QStringLiteral("x\ufffdy"));
    EXPECT_EQ(root.text(), QStringLiteral("t\ufffd"));
    XmlDocument copy;
    ASSERT_EQ(copy.loadText("<c/>"), 0);
    copy.documentElement().setAttribute(name, root.getAttribute(name));
    EXPECT_EQ(copy.documentElement().getAttribute(name), root.getAttribute(name));
    // Text in another declared encoding is converted, not repaired.
    XmlDocument latin;
    ASSERT_EQ(latin.loadBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c a=\"\xe9\"/>"), 0);
    EXPECT_EQ(latin.documentElement().getAttribute("a"), QStringLiteral("\u00e9"));
}

TEST(XmlDocument, MalformedInputIsAFailureTheCallerCanSee) {
    TestEnvironment env;
    const char* cases[] = {"", "<site>", "<site></page>", "not xml at all", "\x01\x02\x03",
                           // found by fuzzing: an attribute given twice (the
                           // second copy was lost by the next undo)
                           "<site><page name=\"a\" id=\"p1\" name=\"b\"/></site>"};
    for (const char* text : cases) {
        XmlDocument doc;
        const QString path = env.tempPath("bad.xml");
        WriteAll(path, QByteArray(text));
        EXPECT_NE(doc.loadFile(path), 0) << text;
        EXPECT_TRUE(doc.documentElement().isNull()) << text;
        EXPECT_FALSE(doc.errorText().isEmpty()) << text;
    }
    XmlDocument missing;
    EXPECT_NE(missing.loadFile(env.tempPath("nowhere.xml")), 0);
}

TEST(XmlDocument, DeepNestingNeitherCrashesNorRecursesOnText) {
    QByteArray text;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    XmlDocument doc;
    ASSERT_EQ(doc.loadBytes(text), 0);
    EXPECT_EQ(doc.documentElement().text(), "x");
    EXPECT_EQ(doc.documentElement().getElementsByTagName("a").size(), size_t(depth - 1));
}

TEST(XmlDocument, SaveIntoAMissingFolderThrowsAndLeavesNothing) {
    TestEnvironment env;
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<site/>"), 0);
    try {
        doc.saveFile(env.tempPath("no/such/folder/site.wss"));
        ADD_FAILURE() << "the save did not fail";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.Failure(), WriteFailure::FolderMissing);
        EXPECT_TRUE(e.Text().startsWith("Cannot write " + env.tempPath("no/such/folder/site.wss")))
            << e.Text();
    }
    EXPECT_FALSE(QFileInfo::exists(env.tempPath("no")));
}

TEST(XmlDocument, LoadFromAnotherDocumentMakesAnIndependentCopy) {
    XmlDocument a;
    ASSERT_EQ(a.loadText("<site name=\"a\"><page/></site>"), 0);
    XmlDocument b;
    b.loadFrom(a);
    b.documentElement().setAttribute("name", "b");
    EXPECT_EQ(a.documentElement().getAttribute("name"), "a");
    EXPECT_EQ(b.xml(), R"(<site name="b"><page/></site>)");
}

// Snapshots are written by a serialiser of our own (the parser's own was the
// larger part of an undo step): it must write what the parser's would, byte
// for byte, whatever the text holds and wherever a special byte falls in it.
TEST(XmlDocument, AnElementSerialisesByteForByteAsTheParserWritesIt) {
    QByteArray everyByte;
    for (int c = 1; c < 128; ++c)
        everyByte += char(c);
    const QByteArray plain(40, 'p');
    const struct {
        const char* name;
        QByteArray value; // set as attribute value and as element text
    } texts[] = {
        {"every byte", everyByte},
        {"utf-8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"special at block edges", plain.left(15) + "&" + plain.left(15) + "<\"" + plain + ">"},
        {"line breaks every few bytes", (plain.left(7) + "\r\n").repeated(40)},
        {"special last", plain + "\""},
        {"empty", ""},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        XmlDocument doc;
        ASSERT_EQ(doc.loadText("<page><body/></page>"), 0);
        XmlElement body = doc.documentElement().firstChild();
        for (int i = 0; i < 3; ++i) {
            XmlElement c = body.appendChild(doc.createElement("Component"));
            c.setAttribute("id", QString("c%1").arg(i));
            c.setAttribute("value", QString::fromUtf8(t.value));
            if (i == 1)
                c.setText(QString::fromUtf8(t.value));
        }
        body.appendChild(doc.createElement("empty"));
        const XmlElement page = doc.documentElement();
        EXPECT_EQ(page.toBytes(), doc.toBytes());
    }
    // Written to a file, a page of many components is shared between two
    // threads; the bytes are the same.
    XmlDocument big;
    ASSERT_EQ(big.loadText("<page a=\"1\"><head/><body/></page>"), 0);
    XmlElement body = big.documentElement().childAt(1);
    for (int i = 0; i < 601; ++i) {
        XmlElement c = body.appendChild(big.createElement("Component"));
        c.setAttribute("id", QString("c%1").arg(i));
        c.setAttribute("value", QString::fromUtf8(everyByte));
        c.setText(QString("text %1 & more").arg(i));
    }
    QByteArray written;
    QBuffer file(&written);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.documentElement().writeTo(file));
    EXPECT_TRUE(written == big.toBytes());
    // Comments and character data are left to the parser's own writer, and a
    // deep tree is written without recursion.
    QByteArray deep = "<r><!--note--><x><![CDATA[a]]>b</x>";
    for (int i = 0; i < 50000; ++i)
        deep += "<d>";
    for (int i = 0; i < 50000; ++i)
        deep += "</d>";
    deep += "</r>";
    XmlDocument doc;
    ASSERT_EQ(doc.loadBytes(deep), 0);
    EXPECT_EQ(doc.documentElement().toBytes(), doc.toBytes());
}

// Plain ASCII files skip the UTF-8 check of every name and value, unless a
// character reference would come out as bytes that are not UTF-8. Such a
// reference is found wherever it lies, also across the pieces a file is read
// in and across the bytes held back between them.
TEST(XmlDocument, CharacterReferencesThatAreNotUtf8AreRepairedWhereverTheyFall) {
    auto checkValue = [](const XmlDocument& doc, const QString& expected, const QString& text) {
        const XmlElement root = doc.documentElement();
        const char* raw = root.attributeBytes("v");
        ASSERT_NE(raw, nullptr);
        EXPECT_TRUE(QUtf8StringView(raw).isValidUtf8());
        // Compared by their ends: the padding before is long.
        const QString value = root.getAttribute("v");
        EXPECT_EQ(value.size(), expected.size());
        EXPECT_EQ(value.right(4), expected.right(4));
        EXPECT_EQ(root.text(), text);
    };
    const struct {
        const char* reference;
        QString expected;
    } references[] = {
        // a surrogate comes out as three bytes, each read as a replacement
        {"&#55296;", QStringLiteral("\ufffd\ufffd\ufffd")},
        {"&#xD800;", QStringLiteral("\ufffd\ufffd\ufffd")},
        {"&#xdfff;", QStringLiteral("\ufffd\ufffd\ufffd")},
        {"&#1114112;", QString()},
        {"&#233;", QStringLiteral("\u00e9")},     {"&#x1F600;", QStringLiteral("\U0001F600")},
    };
    constexpr int kPiece = 256 * 1024;
    for (const auto& r : references) {
        // Cut by a piece, and by a block of sixteen bytes between the '&'
        // and the '#'.
        for (int offset :
             {0, 15, 47, kPiece - 12, kPiece - 9, kPiece - 8, kPiece - 5, kPiece - 1, kPiece}) {
            SCOPED_TRACE(std::string(r.reference) + " at " + std::to_string(offset));
            QByteArray text = "<s v=\"";
            const QByteArray padding(std::max<int>(0, offset - text.size()), 'a');
            text += padding + r.reference + "\">" + r.reference + "</s>";
            QString expected = QString::fromLatin1(padding);
            if (!r.expected.isNull())
                expected += r.expected;
            QBuffer device(&text);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            XmlDocument fromDevice;
            ASSERT_EQ(fromDevice.loadFromDevice(device, text.size()), 0);
            if (r.expected.isNull()) {
                // Past the last code point: whatever the parser made of it,
                // the bytes kept are UTF-8.
                EXPECT_TRUE(QUtf8StringView(fromDevice.documentElement().attributeBytes("v"))
                                .isValidUtf8());
            } else {
                checkValue(fromDevice, expected, r.expected);
            }
            XmlDocument fromBytes;
            ASSERT_EQ(fromBytes.loadBytes(text), 0);
            EXPECT_TRUE(fromBytes.xml() == fromDevice.xml());
        }
    }
    // The only such reference in the file, its '&' ending one block of
    // sixteen bytes and its '#' beginning the next, in a small file and in
    // files large enough to be screened by another thread while read (where
    // it also ends a piece read).
    for (int offset : {15, 47, 31 + 16 * 1000, 1024 * 1024 + 15, 5 * kPiece - 1, 5 * kPiece - 6}) {
        SCOPED_TRACE("alone at " + std::to_string(offset));
        QByteArray text = "<s v=\"" + QByteArray(offset - 6, 'a') + "&#55296;" +
                          QByteArray(40, 'b') + "\"/>";
        QBuffer device(&text);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        XmlDocument doc;
        ASSERT_EQ(doc.loadFromDevice(device, text.size()), 0);
        EXPECT_TRUE(QUtf8StringView(doc.documentElement().attributeBytes("v")).isValidUtf8());
    }
    // Among the line breaks of a value ("&#13;&#10;", passed over sixteen
    // bytes at a time), wherever it falls in a block.
    for (int shift = 0; shift < 16; ++shift) {
        SCOPED_TRACE("among line breaks, shifted by " + std::to_string(shift));
        const QByteArray text = "<s v=\"" + QByteArray(shift, 'a') + "&#13;&#10;&#55296;&#10;&#9;" +
                                QByteArray(40, 'b') + "\"/>";
        XmlDocument doc;
        ASSERT_EQ(doc.loadBytes(text), 0);
        EXPECT_TRUE(QUtf8StringView(doc.documentElement().attributeBytes("v")).isValidUtf8());
    }
    // Text in UTF-16 spells its references with zero bytes between.
    const QString declared = QStringLiteral("<?xml version=\"1.0\"?><s v=\"&#55296;\"/>");
    const QByteArray utf16(reinterpret_cast<const char*>(declared.utf16()), declared.size() * 2);
    XmlDocument wide;
    ASSERT_EQ(wide.loadBytes(utf16), 0);
    checkValue(wide, QStringLiteral("\ufffd\ufffd\ufffd"), QString());
}

namespace {

// A device that gives the start of a large document and then fails.
class FailingAfter : public QIODevice {
public:
    explicit FailingAfter(qint64 good) : m_good(good) {}

protected:
    qint64 readData(char* data, qint64 max) override {
        if (pos() >= m_good)
            return -1;
        const qint64 n = std::min(max, m_good - pos());
        std::fill(data, data + n, pos() == 0 ? '<' : 'a');
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_good;
};

} // namespace

// A read that fails half-way through a large file (screened by another
// thread as it is read) is reported, and the document is left empty.
TEST(XmlDocument, AReadFailingHalfWayIsReported) {
    FailingAfter device(3 * 256 * 1024);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    XmlDocument doc;
    EXPECT_NE(doc.loadFromDevice(device, 4 * 1024 * 1024), 0);
    EXPECT_TRUE(doc.documentElement().isNull());
    EXPECT_FALSE(doc.errorText().isEmpty());
}

TEST(XmlDocument, AnAttributeGivenTwiceIsFoundAmongMany) {
    QByteArray many = "<s";
    for (int i = 0; i < 300; ++i)
        many += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    XmlDocument distinct;
    EXPECT_EQ(distinct.loadBytes(many + "/>"), 0);
    EXPECT_EQ(distinct.documentElement().attributeNames().size(), 300);
    for (int twice : {0, 150, 299}) {
        XmlDocument doc;
        EXPECT_NE(doc.loadBytes(many + " a" + QByteArray::number(twice) + "=\"x\"/>"), 0) << twice;
        EXPECT_EQ(doc.errorText(), "An attribute is given twice");
    }
}

TEST(XmlDocument, TheDepthOfALoadedDocumentIsMeasuredOnce) {
    const struct {
        const char* text;
        int depth;
    } cases[] = {
        {"<a/>", 0},
        {"<a><b/></a>", 1},
        {"<a><b>t</b></a>", 2},
        {"<a><b>  \r\n </b><c/></a>", 1}, // blank text is dropped, not counted
        {"<a><b><c/></b><d/></a>", 2},
        {"<a><b/></a", -1}, // a failed load measures nothing
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        doc.loadBytes(c.text);
        EXPECT_EQ(doc.depthAtLoad(), c.depth) << c.text;
    }
    XmlDocument loaded, copy;
    ASSERT_EQ(loaded.loadText("<a><b/></a>"), 0);
    copy.loadFrom(loaded);
    EXPECT_EQ(copy.depthAtLoad(), -1);
}

// A large document has the checks after the parse shared between threads,
// each taking half of the document element's children: a fault in either
// half is found, and the repairs and blank text are handled in both.
TEST(XmlDocument, TheChecksAfterTheParseHoldInEitherHalfOfALargeDocument) {
    auto site = [](int faultyPage, const QByteArray& fault) {
        QByteArray text = "<site>";
        const QByteArray filler(40 * 1024, 'f');
        for (int i = 0; i < 40; ++i) {
            text += "<page id=\"p" + QByteArray::number(i) + "\" data=\"" + filler + "\">";
            text += i == faultyPage ? fault : QByteArray("<c a=\"1\"/>");
            text += "\n  </page>";
        }
        return text + "</site>";
    };
    for (int page : {3, 35}) {
        SCOPED_TRACE(page);
        XmlDocument twice;
        ASSERT_GT(site(page, "").size(), 1024 * 1024);
        EXPECT_NE(twice.loadBytes(site(page, "<c a=\"1\" b=\"2\" a=\"3\"/>")), 0);
        EXPECT_EQ(twice.errorText(), "An attribute is given twice");

        QByteArray bytes = site(page, "<c n\xff=\"x\xfey\">t\xc3<d><e>deep</e></d>  </c>");
        QBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        XmlDocument doc;
        ASSERT_EQ(doc.loadFromDevice(device, bytes.size()), 0);
        const XmlElement c = doc.documentElement().childAt(page).firstChild();
        EXPECT_EQ(c.attributeNames(), QStringList{QStringLiteral("n\ufffd")});
        EXPECT_EQ(c.getAttribute(QStringLiteral("n\ufffd")), QStringLiteral("x\ufffdy"));
        EXPECT_EQ(c.firstChild().text(), QStringLiteral("t\ufffd"));
        EXPECT_EQ(c.childCount(), 2);                              // the blank text dropped
        EXPECT_EQ(doc.documentElement().childAt(page).childCount(), 1); // here too
        EXPECT_EQ(doc.depthAtLoad(), 5); // site > page > c > d > e > text
    }
}

// A caller looking for attribute values that begin with a prefix (a site's
// packed addresses) learns from the load whether there are any.
TEST(XmlDocument, ALoadTellsWhetherAnAttributeValueBeginsWithANotedPrefix) {
    const struct {
        const char* text;
        bool seen;
    } cases[] = {
        {"<s><a v=\"DOV://x\"/></s>", true},
        {"<s v=\"DOV://\"/>", true},                                        // the prefix alone
        {"<s><a w=\"1\"/><b><c x=\"2\" v=\"&#68;OV://y\"/></b></s>", true}, // spelt by reference
        {"<s><a v=\"see DOV://x\"/></s>", false},                           // not at the beginning
        {"<s><a v=\"DOV:/\"/></s>", false},                                 // cut short
        {"<s><a v=\"dov://x\"/></s>", false},
        {"<s>DOV://x<a/></s>", false}, // text, not a value
        {"<s><a DOV=\"x\"/></s>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XmlDocument fromBytes;
        fromBytes.notePrefixedValues("DOV://");
        ASSERT_EQ(fromBytes.loadBytes(c.text), 0);
        EXPECT_EQ(fromBytes.mayHoldPrefixedValues(), c.seen);
        QByteArray bytes(c.text);
        QBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        XmlDocument fromDevice;
        fromDevice.notePrefixedValues("DOV://");
        ASSERT_EQ(fromDevice.loadFromDevice(device, bytes.size()), 0);
        EXPECT_EQ(fromDevice.mayHoldPrefixedValues(), c.seen);
        XmlDocument unasked; // nothing noted: anything may be there
        ASSERT_EQ(unasked.loadBytes(c.text), 0);
        EXPECT_TRUE(unasked.mayHoldPrefixedValues());
    }
    // In either half of a large document (walked by two threads), or nowhere.
    auto site = [](int pageWithPrefix) {
        QByteArray text = "<site>";
        const QByteArray filler(40 * 1024, 'f');
        for (int i = 0; i < 40; ++i)
            text += "<page id=\"p" + QByteArray::number(i) + "\" data=\"" + filler + "\"><c a=\"" +
                    (i == pageWithPrefix ? "DOV://img\\a.gif" : "img/a.gif") + "\"/></page>";
        return text + "</site>";
    };
    for (int page : {3, 39, -1}) {
        SCOPED_TRACE(page);
        XmlDocument doc;
        doc.notePrefixedValues("DOV://");
        ASSERT_GT(site(page).size(), 1024 * 1024);
        ASSERT_EQ(doc.loadBytes(site(page)), 0);
        EXPECT_EQ(doc.mayHoldPrefixedValues(), page >= 0);
    }
}
