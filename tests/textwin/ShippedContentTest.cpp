// Every text block, marquee and table of the demo and of every shipped
// template opened in its editor and closed with OK, unchanged: the content a
// browser shows (the words, the table's cells) must be the same afterwards.
// Components that carry only their HTML once opened empty, and OK wiped them.
#include "dialogs/ui/wEditorTable.h"
#include "dialogs/ui/wEditorText.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include "TestSupport.h"

#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The text of a fragment as a browser lays it out, reduced to words: tags
// dropped, entities decoded, every break of a block or cell a separator.
QString VisibleText(const QString& html) {
    QString s = html;
    s.replace(QRegularExpression("<(br|/p|/div|/li|/td|/tr|p|div|li|td|tr)\\b[^>]*>",
                                 QRegularExpression::CaseInsensitiveOption),
              " ");
    s.remove(QRegularExpression("<[^>]*>"));
    s.replace("&nbsp;", " ").replace(QChar(0xA0), ' ');
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    return s.simplified();
}

// The table's cells, row by row, each as its visible text.
QList<QStringList> TableCells(const QString& html) {
    QList<QStringList> rows;
    static const QRegularExpression row("<tr\\b[^>]*>(.*?)</tr>",
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell("<td\\b[^>]*>(.*?)</td>",
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    for (auto r = row.globalMatch(html); r.hasNext();) {
        QStringList cells;
        const QString inner = r.next().captured(1);
        for (auto c = cell.globalMatch(inner); c.hasNext();)
            cells << VisibleText(c.next().captured(1));
        rows << cells;
    }
    return rows;
}

QStringList ShippedSites() {
    QStringList sites{ShippedDataDir() + "/demo/demo.wss"};
    QDirIterator it(ShippedDataDir() + "/Templates", {"*.wss"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        sites << it.next();
    sites.sort();
    return sites;
}

TEST(ShippedContentTest, EveryTextAndTableSurvivesOkInItsEditor) {
    TestEnvironment env;
    const QStringList sites = ShippedSites();
    ASSERT_GE(sites.size(), 2);
    int opened = 0;
    int rebuilt = 0;
    for (const QString& path : sites) {
        TXMLWebSite site(env.context());
        ASSERT_EQ(site.LoadFromFile(path), kLoadedSite) << path;
        for (int p = 0; p < site.PageCount(); ++p) {
            TXMLWebPage& page = *site.PageAt(p);
            for (int i = 0; i < page.ComponentCount(); ++i) {
                TXMLWebComponent& c = *page.ComponentAt(i);
                const int type = c.Type();
                if (type != ctText && type != ctMarquee && type != ctTable)
                    continue;
                SCOPED_TRACE((path + " " + page.Name() + " " + c.Id()).toStdString());
                const QString before = c.GetAttr("exporthtml");
                const bool fromHtml =
                    c.GetAttr(type == ctTable ? "editcode" : "rvf").trimmed().isEmpty();
                ASSERT_FALSE(VisibleText(before).isEmpty());
                if (type == ctTable) {
                    TfrmEditorTable editor;
                    editor.LoadComponent(c);
                    QTest::mouseClick(editor.controls().ok, Qt::LeftButton);
                    ASSERT_EQ(editor.result(), QDialog::Accepted);
                    editor.StoreTo(c);
                    const QList<QStringList> cells = TableCells(before);
                    ASSERT_FALSE(cells.isEmpty());
                    EXPECT_EQ(TableCells(c.GetAttr("exporthtml")), cells);
                    EXPECT_EQ(TableCells(c.GetAttr("htmlcode")), cells);
                    // The component keeps about its width: the columns share it.
                    EXPECT_NEAR(editor.TableSize().width() + 10, c.Width(), 40);
                } else {
                    TfrmEditorText editor;
                    editor.LoadComponent(c, page);
                    QTest::mouseClick(editor.controls().ok, Qt::LeftButton);
                    ASSERT_EQ(editor.result(), QDialog::Accepted);
                }
                EXPECT_EQ(VisibleText(c.GetAttr("exporthtml")), VisibleText(before));
                EXPECT_FALSE(c.GetAttr(type == ctTable ? "editcode" : "rvf").isEmpty());
                ++opened;
                rebuilt += fromHtml ? 1 : 0;
            }
        }
    }
    // The demo's components carry only their HTML: they must have been met.
    EXPECT_GE(rebuilt, 5);
    EXPECT_GT(opened, rebuilt);
}

} // namespace
