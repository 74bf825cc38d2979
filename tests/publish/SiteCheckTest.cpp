// The site check: a site with one fault of each kind reports each once, with
// its page and component; the shipped demo reports nothing; quillon-cli check
// prints the findings and says by its exit status whether there were any.
#include "PublishTestSite.h"
#include "TestSupport.h"

#include "model/dwWebPage.h"
#include "publish/cwSiteCheck.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// outsideDir is a temporary folder apart from the environment's, used to hold a picture that lies
// outside the site folder.
class SiteCheckTest : public ::testing::Test {
protected:
    // One fault of each kind, each in a component (or page) of its own.
    void build() {
        const QString logo = fixture.picture("pictures/logo.png", Qt::red);
        // Differs from pictures/logo.png only in letter case, which makes the case-clash finding.
        const QString clash = fixture.picture("more/Logo.png", Qt::green);
        const QString unsafe = fixture.picture("pictures/my photo.png", Qt::blue);
        const QString outside = outsideDir.path() + "/far.png";
        QImage(8, 8, QImage::Format_RGB32).save(outside);
        // A noisy picture (so it stays large on disk) shown far smaller.
        const QString big = env.tempPath("pictures/big.png");
        QImage noise(400, 400, QImage::Format_RGB32);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                noise.setPixel(x, y, QRandomGenerator::global()->generate());
        noise.save(big);
        // A folder with a picture's name, used as the file that exists but cannot be read.
        QDir().mkpath(env.tempPath("folder.png"));

        TXMLWebPage* index = fixture.addPage("index");
        index->SetBodyAttr("title", "Home");
        TXMLWebPage* about = fixture.addPage("about");
        // The bookmark "top" on about gives the deadmark and fine links a page to aim at. about is
        // left without a title, which makes the one page-level finding.
        auto* mark = about->ComponentAt(about->AddComponent(about->NewComponent(ctBookmark)));
        mark->SetAttr("bookname", "top");

        // Every picture lands on index. Setting filename names the component, and alt defaults to
        // "picture", so only noalt lacks text.
        auto image = [&](const QString& name, const QString& file, const QString& alt = "picture") {
            TXMLWebComponent* c = fixture.addImage(index, file);
            c->SetAttr("filename", name);
            c->SetAttr("alt", alt);
            return c;
        };
        image("noalt", logo, "");
        image("missing", env.tempPath("pictures/gone.png"));
        image("folder", env.tempPath("folder.png"));
        image("outside", outside);
        image("clash", clash);
        image("unsafe", unsafe);
        TXMLWebComponent* large = image("large", big);
        large->SetAttr("width", "100");
        large->SetAttr("height", "100");
        // No page has id p999.
        image("deadlink", logo)->SetAttr("linkurl", "page://p999");
        image("deadmark", logo)->SetAttr("linkurl", "page://" + about->Id() + "#nowhere");
        // Sound links that are fine: a bookmark that exists, a web address.
        image("fine", logo)->SetAttr("linkurl", "page://" + about->Id() + "#top");
        // A web address is not a local file, so it draws no finding.
        image("web", "http://example.com/a.png");
    }
    // With the site folder set to the environment's root, all temporary pictures count as inside;
    // only far.png is outside.
    TSiteCheckOptions options() const {
        TSiteCheckOptions o;
        o.siteFolder = env.root();
        return o;
    }

    TestEnvironment env;
    MessageRecorder messages;
    PublishTestSite fixture{env};
    QTemporaryDir outsideDir;
};

TEST_F(SiteCheckTest, EachFaultIsReportedOnceWithItsPageAndComponent) {
    build();
    const std::vector<TSiteFinding> found = CheckSite(fixture.site, options());
    struct Expected {
        SiteIssue kind;
        const char* page;
        const char* component;
    } expected[] = {
        {SiteIssue::NoAltText, "index", "noalt"},
        {SiteIssue::MissingFile, "index", "missing"},
        {SiteIssue::UnreadableFile, "index", "folder"},
        {SiteIssue::OutsideFile, "index", "outside"},
        {SiteIssue::OversizedPicture, "index", "large"},
        {SiteIssue::MissingPage, "index", "deadlink"},
        {SiteIssue::MissingBookmark, "index", "deadmark"},
        {SiteIssue::NoTitle, "about", ""},
        {SiteIssue::UnsafeName, "index", "unsafe"},
        {SiteIssue::NameCaseClash, "index", "clash"},
    };
    std::vector<std::tuple<int, QString, QString>> got, want;
    for (const TSiteFinding& f : found)
        got.emplace_back(int(f.kind), f.pageName, f.componentName);
    for (const Expected& e : expected)
        want.emplace_back(int(e.kind), QString(e.page), QString(e.component));
    // Sorting both lists compares the findings as a multiset. Their order does not matter, but a
    // duplicate or a missing finding still fails.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    for (const TSiteFinding& f : found) {
        EXPECT_FALSE(f.text.isEmpty());
        // The index page is added first (0) and about second (1). A finding with no component,
        // such as the missing title, has no component id either.
        EXPECT_EQ(f.pageIndex, f.pageName == "index" ? 0 : 1);
        EXPECT_EQ(f.componentId.isEmpty(), f.componentName.isEmpty());
    }
}

TEST_F(SiteCheckTest, FixingTheFaultsLeavesNothingToReport) {
    fixture.standard();
    for (int i = 0; i < fixture.site.PageCount(); ++i) {
        fixture.site.PageAt(i)->SetBodyAttr("title", "A page");
        fixture.site.PageAt(i)->ComponentAt(0)->SetAttr("alt", "a picture");
    }
    EXPECT_TRUE(CheckSite(fixture.site, options()).empty());
    // The same files from outside the site folder are listed.
    TSiteCheckOptions narrow = options();
    // site/ holds only the site file, so both pictures now lie outside it, giving two findings.
    narrow.siteFolder = env.tempPath("site");
    const auto found = CheckSite(fixture.site, narrow);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].kind, SiteIssue::OutsideFile);
    // Unless they are in one of the picture folders.
    narrow.pictureFolders = {env.tempPath("pictures")};
    EXPECT_TRUE(CheckSite(fixture.site, narrow).empty());
}

TEST(SiteCheckNames, WebSafeNames) {
    for (const char* ok : {"index.html", "a-b_c.d~e", "IMG01.PNG"})
        EXPECT_TRUE(IsWebSafeName(ok)) << ok;
    for (const char* bad : {"my photo.png", "café.html", "a#b.png", "a?b", "a%20b", "", "a&b"})
        EXPECT_FALSE(IsWebSafeName(QString::fromUtf8(bad))) << bad;
}

// Runs the command-line tool with its own home folder and the shipped data. It returns the exit
// code, or -1 on a timeout or a crash; out receives standard output.
int RunCheck(const QString& home, const QString& site, QString& out) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QUILLON_HOME", home);
    e.insert("QUILLON_DATA", ShippedDataDir());
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(QUILLON_BINARY_DIR) + "/bin/quillon-cli", {"check", site});
    if (!p.waitForFinished(60000))
        return -1;
    out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST_F(SiteCheckTest, CliReportsEachFindingAndExitsOneAndTheDemoIsClean) {
    build();
    const QString site = env.tempPath("mysite.wss");
    fixture.site.SaveToFile(site);
    const QString home = env.tempPath("home");
    QDir().mkpath(home);
    QString out;
    // Exit status 1 means findings exist. Each of the ten findings prints as one line.
    EXPECT_EQ(RunCheck(home, site, out), 1);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 10) << out.toStdString();
    EXPECT_TRUE(lines.contains("page index, component deadlink: A link leads to a page that does "
                               "not exist (page://p999)."))
        << out.toStdString();
    EXPECT_TRUE(lines.contains("page about: The page has no title."));

    // The shipped demo gives exit status 0 and prints nothing at all.
    EXPECT_EQ(RunCheck(home, ShippedDataDir() + "/demo/demo.wss", out), 0);
    EXPECT_EQ(out, "");
}

} // namespace
