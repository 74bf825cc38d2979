// Writes of an element that reuse the bytes of its unchanged parts.
#include "common/XmlDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <functional>

namespace {

// A site whose second child is a page of many components (more than one
// gather write takes at once), with parts in its head, loose text in its
// body, an element holding only text and one holding nothing.
QByteArray siteXml(int components, const QString& mark = "a") {
    // Builds the site in which css is child 0 and page is child 1, and the page holds head, body,
    // note and empty in that order. The page's parts are therefore title and meta, every component
    // plus the trailing loose text, and the text of note. With 1100 components that makes 2 + 1101
    // + 1 = 1104 parts.
    QString xml = "<site><css/><page name=\"p\" a=\"1\"><head><title>T</title><meta n=\"1\"/>"
                  "</head><body bg=\"#fff\">";
    // Each component's k fills its id, left, item v and item text, so every part is distinct. The
    // mark goes into m so that documents built with different marks differ in every component.
    for (int k = 0; k < components; ++k)
        xml += QString("<Component id=\"c%1\" left=\"%1\" m=\"%2\"><item v=\"%1\">text &amp; %1"
                       "</item></Component>")
                   .arg(k)
                   .arg(mark);
    xml += "loose text</body><note>plain</note><empty/></page></site>";
    return xml.toUtf8();
}

XmlElement pageOf(const XmlDocument& doc) {
    // Index 1 skips the css element.
    return doc.documentElement().childAt(1);
}
XmlElement bodyOf(const XmlDocument& doc) {
    // Index 1 skips the head.
    return pageOf(doc).childAt(1);
}
XmlElement component(const XmlDocument& doc, int index) {
    // Index counts the body's children, so it shifts whenever a row inserts, removes or moves a
    // component before it.
    return bodyOf(doc).childAt(index);
}

XmlElement newComponent(XmlDocument& doc, const QString& id) {
    XmlElement c = doc.createElement("Component");
    c.setAttribute("id", id);
    // appendChild returns the child it appended, which is why setText can be called on it
    // directly.
    c.appendChild(doc.createElement("item")).setText("made " + id);
    return c;
}

// The children of the page's children: the parts a cached write reuses.
std::vector<XmlElement> partsOf(const XmlElement& page) {
    std::vector<XmlElement> parts;
    for (const XmlElement& child : page.childNodes())
        if (child.isElement())
            for (const XmlElement& part : child.childNodes())
                parts.push_back(part);
    return parts;
}

qint64 bytesOf(const std::vector<XmlElement>& parts) {
    qint64 bytes = 0;
    for (const XmlElement& part : parts)
        bytes += part.xml().toUtf8().size();
    return bytes;
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from functions
// returning void.
QByteArray cachedBytes(const XmlElement& element, XmlPartCache& cache) {
    QByteArray bytes;
    QBuffer device(&bytes);
    EXPECT_TRUE(device.open(QIODevice::WriteOnly));
    EXPECT_TRUE(element.writeTo(device, cache));
    return bytes;
}

TEST(XmlPartCache, ACachedWriteIsWhatTheParserWritesAfterEveryKindOfEdit) {
    TestEnvironment env;
    // 1100 components give 1101 body parts, more than one gather write takes at once, so a write
    // from the cache must split across several calls.
    constexpr int kComponents = 1100;
    XmlDocument doc;
    ASSERT_EQ(doc.loadBytes(siteXml(kComponents)), 0);
    XmlDocument other;
    ASSERT_EQ(other.loadBytes(siteXml(3, "other")), 0);
    std::vector<XmlElement> made;
    // These are counted so the final checks can show that node identities really were reused;
    // otherwise the rows after them would not exercise that case.
    int reusedByMade = 0, reusedByCopies = 0; // parts new where removed ones were

    constexpr int kAll = -1;
    const struct {
        const char* name;
        std::function<void()> edit;
        // The expected value of cache.serialised() after the row's write, not a count of edits.
        // Moving a part counts as serialising it anew, while removing one counts as zero.
        int serialised; // parts serialised anew; kAll: every part
    } rows[] = {
        {"first write", [] {}, kAll},
        {"nothing changed", [] {}, 0},
        {"attribute set", [&] { component(doc, 5).setAttribute("left", "99"); }, 1},
        {"attribute deep inside a component set",
         [&] { component(doc, 6).firstChild().setAttribute("v", "x"); }, 1},
        {"attribute added", [&] { component(doc, 6).setAttribute("top", "3"); }, 1},
        {"attribute removed", [&] { component(doc, 7).removeAttribute("left"); }, 1},
        {"attribute that is not there removed", [&] { component(doc, 8).removeAttribute("no"); },
         0},
        {"text node changed", [&] { component(doc, 9).firstChild().firstChild().setText("t < u"); },
         1},
        {"children replaced by text", [&] { component(doc, 10).setText("only text"); }, 1},
        {"text emptied", [&] { component(doc, 11).firstChild().setText(""); }, 1},
        {"part of the head changed", [&] { pageOf(doc).firstChild().firstChild().setText("T2"); },
         1},
        {"loose text changed",
         [&] { bodyOf(doc).childAt(bodyOf(doc).childCount() - 1).setText("x"); }, 1},
        {"body attribute changed", [&] { bodyOf(doc).setAttribute("bg", "#000"); }, 0},
        {"page attribute removed", [&] { pageOf(doc).removeAttribute("a"); }, 0},
        {"element without children given one",
         [&] { pageOf(doc).childAt(3).appendChild(doc.createElement("now")); }, 1},
        {"component added", [&] { bodyOf(doc).appendChild(newComponent(doc, "n1")); }, 1},
        {"component inserted first",
         [&] { bodyOf(doc).insertBefore(newComponent(doc, "n2"), bodyOf(doc).firstChild()); }, 1},
        {"component removed", [&] { bodyOf(doc).removeChild(component(doc, 20)); }, 0},
        {"component moved",
         [&] { bodyOf(doc).insertBefore(component(doc, 30), component(doc, 3)); }, 1},
        {"components reordered",
         [&] {
             // Appending the current first component eight times moves eight distinct components
             // to the end, each counted as serialised anew.
             for (int i = 0; i < 8; ++i)
                 bodyOf(doc).appendChild(component(doc, 0));
         },
         8},
        {"component replaced by a new one",
         [&] { bodyOf(doc).replaceChild(newComponent(doc, "n3"), component(doc, 40)); }, 1},
        {"component replaced by one of another document",
         [&] { bodyOf(doc).replaceChild(component(other, 1), component(doc, 41)); }, 1},
        {"component copied, the copy changed",
         [&] {
             // cloneNode(true) is a deep copy; the copy appended and then changed is the one part
             // serialised.
             XmlElement copy = bodyOf(doc).appendChild(component(doc, 50).cloneNode(true));
             copy.setAttribute("id", "copy");
         },
         1},
        {"a part moved out of the page and back",
         [&] {
             // The handle c stays valid while the node is moved out of the page and back, so the
             // single serialisation comes from the move, not from a new node.
             XmlElement c = component(doc, 60);
             doc.documentElement().appendChild(c);
             bodyOf(doc).insertBefore(c, component(doc, 61));
         },
         1},
        {"a child moved from one component to another",
         [&] { component(doc, 81).appendChild(component(doc, 80).firstChild()); }, 2},
        {"component moved up to the page: its children become parts",
         [&] { pageOf(doc).appendChild(component(doc, 70)); }, 1},
        // The parser's allocator hands the memory of removed nodes to the next
        // ones made: a part made where a removed one lay is a new part.
        {"many components made",
         [&] {
             // The handles are kept in made so the next row can remove these nodes and compare the
             // new ones against them.
             for (int i = 0; i < 300; ++i)
                 made.push_back(bodyOf(doc).appendChild(newComponent(doc, QString("m%1").arg(i))));
         },
         300},
        {"those removed and as many made at once",
         [&] {
             // Each removal goes through bodyOf(doc) again, so it does not rely on an earlier
             // handle to the body.
             for (const XmlElement& c : made)
                 bodyOf(doc).removeChild(c);
             for (int i = 0; i < 300; ++i) {
                 const XmlElement c =
                     bodyOf(doc).appendChild(newComponent(doc, QString("z%1").arg(i)));
                 // A match means the new component compares equal to a handle of one just removed;
                 // the row still expects all 300 to be serialised.
                 reusedByMade += std::count(made.begin(), made.end(), c) > 0;
             }
         },
         300},
        {"reloaded", [&] { ASSERT_EQ(doc.loadBytes(doc.toBytes()), 0); }, kAll},
        {"components as loaded removed and as many made at once",
         [&] {
             // Always removing index 0 takes the first 300 loaded components in order.
             std::vector<XmlElement> removed;
             for (int i = 0; i < 300; ++i) {
                 removed.push_back(component(doc, 0));
                 bodyOf(doc).removeChild(removed.back());
             }
             for (int i = 0; i < 300; ++i) {
                 const XmlElement c =
                     bodyOf(doc).appendChild(newComponent(doc, QString("y%1").arg(i)));
                 reusedByMade += std::count(removed.begin(), removed.end(), c) > 0;
             }
         },
         300},
        {"reloaded again", [&] { ASSERT_EQ(doc.loadBytes(doc.toBytes()), 0); }, kAll},
        {"restored as undo does, from a page of other content",
         [&] {
             XmlElement page = pageOf(doc);
             const std::vector<XmlElement> before = bodyOf(doc).childNodes();
             // The loop ends when firstChild() returns an element that converts to false, leaving
             // the page empty.
             while (XmlElement child = page.firstChild())
                 page.removeChild(child);
             XmlDocument snapshot;
             ASSERT_EQ(snapshot.loadBytes(siteXml(kComponents, "undo")), 0);
             // childNodes() returns a vector, so moving each child out of snapshot does not
             // disturb the loop.
             for (const XmlElement& child : pageOf(snapshot).childNodes())
                 page.appendChild(child);
             // Counts restored body nodes that compare equal to the handles taken before the page
             // was emptied; every part is still expected to be serialised.
             for (const XmlElement& c : bodyOf(doc).childNodes())
                 reusedByCopies += std::count(before.begin(), before.end(), c) > 0;
         },
         kAll},
        {"edited after the restore", [&] { component(doc, 1).setAttribute("left", "5"); }, 1},
        {"loaded from another document",
         [&] {
             XmlDocument copy;
             ASSERT_EQ(copy.loadBytes(siteXml(kComponents, "b")), 0);
             // loadFrom replaces the whole tree, so every part is new to the cache.
             doc.loadFrom(copy);
         },
         kAll},
        {"site element replaced by that of another document",
         [&] { doc.setDocumentElement(other.documentElement()); }, kAll},
        {"site element replaced by a new one holding a moved page",
         [&] {
             XmlElement site = doc.createElement("site");
             site.appendChild(doc.createElement("css"));
             site.appendChild(pageOf(doc));
             // Only the site and css are new; the page and its parts are moved unchanged, so
             // nothing is serialised.
             doc.setDocumentElement(site);
         },
         0},
    };

    XmlPartCache cache;
    const QString path = env.tempPath("page.xml");
    // Rows run in order on one document and one cache, and each row's indices and expected counts
    // depend on the edits of the rows before it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.edit();
        const XmlElement page = pageOf(doc);
        // The reference output, built without the cache.
        const QByteArray expected = page.xml().toUtf8(); // the parser's own writer
        EXPECT_EQ(cachedBytes(page, cache), expected);
        const std::vector<XmlElement> parts = partsOf(page);
        EXPECT_EQ(cache.serialised(), row.serialised == kAll ? int(parts.size()) : row.serialised);
        // Every part of a write is either reused or serialised, never both and never skipped.
        EXPECT_EQ(cache.reused() + cache.serialised(), int(parts.size()));
        // It holds the parts of this write, and only those.
        EXPECT_EQ(cache.parts(), int(parts.size()));
        EXPECT_EQ(cache.bytes(), bytesOf(parts));
        // Written to a file, with nothing changed since, everything comes
        // from the cache, by gather writes straight to the descriptor.
        QFile file(path);
        // Truncate makes the file hold only this write, so its contents can be compared to
        // expected.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(page.writeTo(file, cache));
        // The file position equal to the expected size shows that every byte was written.
        EXPECT_EQ(file.pos(), expected.size());
        file.close();
        // The counter covers only the latest write, so zero here means this second write took
        // every part from the cache.
        EXPECT_EQ(cache.serialised(), 0);
        EXPECT_TRUE(ReadAll(path) == expected);
    }
    // The rows above did put new parts where removed ones had been.
    EXPECT_GT(reusedByMade, 0);
    EXPECT_GT(reusedByCopies, 0);
}

// A device that takes no byte.
class FullDevice : public QIODevice {
protected:
    // Returning -1 is how a QIODevice reports an error, so any write to this device fails.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

TEST(XmlPartCache, AFailedWriteIsReportedAndLeavesTheCacheSound) {
    TestEnvironment env;
    XmlDocument doc;
    ASSERT_EQ(doc.loadBytes(siteXml(400)), 0);
    const XmlElement page = pageOf(doc);
    XmlPartCache cache;
    const QString path = env.tempPath("read-only.xml");
    // Gives the file existing content; opening it ReadOnly then makes writeTo fail.
    WriteAll(path, "old");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(page.writeTo(file, cache));
    FullDevice full;
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    component(doc, 3).setAttribute("left", "7");
    // This failed write comes after component 3 changed, so the part it serialises anew is
    // component 3.
    EXPECT_FALSE(page.writeTo(full, cache));
    component(doc, 4).setAttribute("left", "8");
    EXPECT_EQ(cachedBytes(page, cache), page.xml().toUtf8());
    // Only component 4 is serialised, so what the two failed writes put into the cache, including
    // the new component 3, is kept and reused.
    EXPECT_EQ(cache.serialised(), 1);
    // Emptied, it serialises every part again.
    cache.clear();
    // clear drops every part and its bytes.
    EXPECT_EQ(cache.parts(), 0);
    EXPECT_EQ(cache.bytes(), 0);
    EXPECT_EQ(cachedBytes(page, cache), page.xml().toUtf8());
    EXPECT_EQ(cache.serialised(), int(partsOf(page).size()));
}

} // namespace
