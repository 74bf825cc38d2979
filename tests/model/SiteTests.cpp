// The site document and site file: new, load, save, packed copies, pages.
#include "model/dwWebSite.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

class SiteTest : public ::testing::Test {
protected:
    SiteTest() : site(env.context()) { site.NewSite(); }

    TXMLWebPage* addPage(const QString& name, TXMLWebSite* into = nullptr) {
        TXMLWebSite& s = into ? *into : site;
        auto p = s.NewPage();
        p->SetName(name);
        return s.PageAt(s.AddPage(std::move(p)));
    }

    TXMLWebComponent* addImage(TXMLWebPage* page, const QString& src) {
        auto c = page->NewComponent(ctImage);
        c->SetAttr("src", src);
        c->SetAttr("previewfile", src);
        return page->ComponentAt(page->AddComponent(std::move(c)));
    }

    QString file(const QString& rel, const QByteArray& bytes) {
        const QString path = env.tempPath(rel);
        WriteAll(path, bytes);
        return path;
    }

    TestEnvironment env;
    MessageRecorder messages;
    TXMLWebSite site;
};

TEST_F(SiteTest, NewSiteSavedAtOnce) {
    TXMLWebPage* index = addPage(site.NewPageName());
    const QString path = env.tempPath("new.wss");
    site.SaveToFile(path);
    // A new site scales its pages to fit a phone and is in the user's language.
    EXPECT_EQ(ReadAll(path), "<site sitename=\"New Site\" smallscreens=\"scale\" lang=\"" +
                                 DefaultPageLanguage().toUtf8() + "\"><css/><page id=\"" +
                                 index->Id().toUtf8() + "\" name=\"index\"><body/></page></site>");
    EXPECT_TRUE(index->Id().startsWith("p"));
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(SiteTest, PageNames) {
    EXPECT_EQ(site.NewPageName(), "index");
    EXPECT_EQ(site.UniquePageName("about"), "index");
    addPage("index");
    addPage("page2");
    EXPECT_EQ(site.NewPageName(), "page3");
    addPage("PAGE3");
    EXPECT_EQ(site.NewPageName(), "page4");
    addPage("about");
    EXPECT_EQ(site.UniquePageName("about"), "about2");
    EXPECT_EQ(site.FindPageByName("About"), site.PageAt(3));
}

TEST_F(SiteTest, PageListOperations) {
    TXMLWebPage* index = addPage("index");
    TXMLWebPage* second = addPage("page2");
    EXPECT_NE(index->Id(), second->Id());
    EXPECT_EQ(site.FindPageById(second->Id().toUpper()), second);
    EXPECT_EQ(site.PageFileNameById(second->Id()), "page2.html");
    EXPECT_EQ(site.PageFileNameById("p0"), "#");
    EXPECT_EQ(site.IndexOfPage(second), 1);
    EXPECT_EQ(site.AddPage(nullptr), -1);
    EXPECT_EQ(site.RemovePage(nullptr), -1);
    EXPECT_EQ(site.RemovePage(index), 0);
    EXPECT_EQ(site.PageCount(), 1);
    EXPECT_EQ(site.SiteNode().childCount(), 2);
    try {
        site.PageAt(1);
        FAIL();
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "Invalid Page Node");
    }
}

TEST_F(SiteTest, ClonePageCopiesElementsWithNewIdAndEmptyHistory) {
    TXMLWebPage* index = addPage("index");
    addImage(index, "/x.gif");
    index->SetBodyAttr("title", "Home");
    index->RecordChange("New Page");
    auto clone = site.ClonePage(*index);
    EXPECT_NE(clone->Id(), index->Id());
    EXPECT_EQ(clone->Name(), "index");
    EXPECT_EQ(clone->GetBodyAttr("title"), "Home");
    ASSERT_EQ(clone->ComponentCount(), 1);
    EXPECT_FALSE(clone->ComponentAt(0)->Node() == index->ComponentAt(0)->Node());
    EXPECT_EQ(clone->History().Count(), 0);
    EXPECT_FALSE(clone->NeedsFirstShow);
    EXPECT_EQ(site.PageCount(), 1);
    clone->SetName("index2");
    clone->ComponentAt(0)->SetLeft(99);
    EXPECT_EQ(site.AddPage(std::move(clone)), 1);
    EXPECT_EQ(index->ComponentAt(0)->Left(), 0);
    EXPECT_EQ(site.PageAt(1)->ComponentAt(0)->Left(), 99);
}

TEST_F(SiteTest, LoadRoundTripAndFirstShowFlag) {
    const QByteArray text =
        "<site sitename=\"S\"><css><a cssname=\"m\"><link fontsize=\"3\"/></a></css>"
        "<page id=\"p1\" name=\"index\" ext=\"\"><body title=\"a&#13;&#10;b\">"
        "<Component type=\"2\" id=\"text1\" left=\"x\"/></body></page>"
        "<page id=\"p2\" name=\"two\"><body/></page></site>";
    const QString path = file("in/site.wss", text);
    TXMLWebSite loaded(env.context());
    EXPECT_EQ(loaded.LoadFromFile(path), kLoadedSite);
    ASSERT_EQ(loaded.PageCount(), 2);
    EXPECT_TRUE(loaded.PageAt(0)->NeedsFirstShow);
    EXPECT_TRUE(loaded.PageAt(0)->NeedsPictures);
    EXPECT_EQ(loaded.PageAt(0)->ComponentAt(0)->Left(), 0);
    EXPECT_EQ(loaded.PageAt(0)->GetBodyAttr("title"), "a\r\nb");
    EXPECT_EQ(loaded.CssStyle().Count(), 1);
    EXPECT_EQ(loaded.SiteName(), "S");
    loaded.SaveToFile(env.tempPath("out.wss"));
    EXPECT_EQ(ReadAll(env.tempPath("out.wss")), text);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(SiteTest, OldVersionFileIsRecognisedOnlyByItsExtension) {
    const QByteArray v1 = "<document><body><QuillonComponent type=\"2\"/></body></document>";
    TXMLWebSite a(env.context());
    EXPECT_EQ(a.LoadFromFile(file("home.qlv", v1)), kOldVersionFile);
    EXPECT_EQ(a.LoadFromFile(file("HOME.QLV", v1)), kOldVersionFile);
    EXPECT_EQ(messages.count(), 0);
    TXMLWebSite b(env.context());
    try {
        b.LoadFromFile(file("home.wss", v1));
        FAIL() << "loaded";
    } catch (const SiteFileError& e) {
        EXPECT_STREQ(e.what(), "Invalid Quillon File! Load Failed!  ");
    }
    EXPECT_EQ(messages.texts(), QStringList({"Invalid Quillon File! Load Failed!  "}));
    EXPECT_EQ(messages.messages().front().caption, "Quillon V2");
}

struct BadFile {
    const char* name;
    QByteArray bytes;
};

class BadSiteFileTest : public SiteTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSiteFileTest, FailsWithOneMessageAndLeavesTheSiteAsItWas) {
    addPage("index");
    const QString path =
        GetParam().bytes.isNull() ? env.tempPath("missing.wss") : file("bad.wss", GetParam().bytes);
    EXPECT_THROW(site.LoadFromFile(path), SiteFileError);
    EXPECT_EQ(messages.texts(), QStringList({"Invalid Quillon File! Load Failed!  "}));
    ASSERT_EQ(site.PageCount(), 1);
    EXPECT_EQ(site.PageAt(0)->Name(), "index");
    EXPECT_EQ(site.SiteName(), "New Site");
}

QByteArray deeplyNested(int depth) {
    QByteArray open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<Component>";
        close.prepend("</Component>");
    }
    return "<site><css/><page><body>" + open + close + "</body></page></site>";
}

INSTANTIATE_TEST_SUITE_P(
    Site, BadSiteFileTest,
    ::testing::Values(BadFile{"Missing", QByteArray()}, BadFile{"Empty", QByteArray("")},
                      BadFile{"Malformed", "<site><css/><page>"},
                      BadFile{"WrongRoot", "<clipboard/>"}, BadFile{"TextOnly", "just text"},
                      BadFile{"Binary", QByteArray("\x00\x01\xff\xfe<site/>", 11)},
                      BadFile{"DeepNesting", deeplyNested(100000)}),
    [](const auto& info) { return std::string(info.param.name); });

// The depth the loader allows is measured by the parse itself; blank text
// below the deepest element is dropped and does not count.
TEST_F(SiteTest, ASiteNestedToTheLimitLoadsAndOneLevelMoreDoesNot) {
    auto nested = [](int depth, const QByteArray& inner) {
        QByteArray text = deeplyNested(depth);
        return text.replace("<Component></Component>", "<Component>" + inner + "</Component>");
    };
    ASSERT_EQ(kMaxSiteDepth, 64);
    const struct {
        const char* name;
        QByteArray text;
        bool loads;
    } cases[] = {
        {"at the limit", deeplyNested(kMaxSiteDepth - 2), true},
        {"one more", deeplyNested(kMaxSiteDepth - 1), false},
        {"blank text one more", nested(kMaxSiteDepth - 2, " \r\n "), true},
        {"text one more", nested(kMaxSiteDepth - 2, "x"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        TXMLWebSite loaded(env.context());
        const QString path = file("nested.wss", c.text);
        if (c.loads) {
            EXPECT_EQ(loaded.LoadFromFile(path), kLoadedSite);
            EXPECT_TRUE(messages.texts().isEmpty());
        } else {
            EXPECT_THROW(loaded.LoadFromFile(path), SiteFileError);
            EXPECT_EQ(messages.texts(), QStringList({"Invalid Quillon File! Load Failed!  "}));
        }
    }
}

TEST_F(SiteTest, FoldersAndDevicesAreNotReadAsSiteFiles) {
    QDir().mkpath(env.tempPath("folder.wss"));
    for (const QString& path : {env.tempPath("folder.wss"), QString("/dev/zero")}) {
        messages.clear();
        EXPECT_THROW(site.LoadFromFile(path), SiteFileError) << path;
        EXPECT_EQ(messages.texts(), QStringList({"Invalid Quillon File! Load Failed!  "}));
    }
    EXPECT_EQ(site.SiteName(), "New Site");
}

TEST_F(SiteTest, MissingOptionalPartsGiveAUsableSite) {
    const QString path =
        file("partial.wss", "<site><page id=\"p1\" name=\"index\"/>"
                            "<page id=\"p2\" name=\"b\"><body><Component type=\"3\" zorder=\"9x\">"
                            "<page id=\"nested\"/></Component></body></page></site>");
    TXMLWebSite s(env.context());
    ASSERT_EQ(s.LoadFromFile(path), kLoadedSite);
    ASSERT_EQ(s.PageCount(), 2); // the nested "page" is not a page of the site
    EXPECT_EQ(s.SiteNode().firstChild().tagName(), "css");
    EXPECT_EQ(s.PageAt(0)->BodyNode().tagName(), "body");
    EXPECT_EQ(s.PageAt(1)->ComponentAt(0)->ZOrder(), 0);
    EXPECT_EQ(s.CssText(), "");
    addPage("more", &s);
    s.RemovePage(s.PageAt(1));
    EXPECT_EQ(s.NewPageName(), "page2");
    EXPECT_EQ(messages.count(), 0);
}

// Writing beyond this many bytes fails, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST_F(SiteTest, FailedSaveKeepsTheOldFileAndTheDocument) {
    TXMLWebPage* index = addPage("index");
    const QString path = env.tempPath("keep.wss");
    site.SaveToFile(path);
    const QByteArray old = ReadAll(path);
    index->SetBodyAttr("title", QString(4000, QLatin1Char('x')));
    const QString before = site.Document().xml();
    {
        FileSizeLimit limit(1000);
        EXPECT_THROW(site.SaveToFile(path), SiteFileError);
    }
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(site.Document().xml(), before);
    // The system's words when the cause is none of the named ones.
    EXPECT_EQ(messages.texts(), QStringList({"Save Failed! \r\nFile too large"}));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(env.root()).entryList({"keep.wss*"}, QDir::Files), QStringList({"keep.wss"}));
}

// "Save Failed! " says why on its second line; the exception carries the
// same text and reason.
TEST_F(SiteTest, FailedSaveTellsWhy) {
    addPage("index");
    WriteAll(env.tempPath("plain"), "a file, not a folder");
    const struct {
        const char* name;
        QString path;
        QString reason;
    } cases[] = {
        {"folder missing", env.tempPath("no/such/folder/x.wss"),
         "The folder \"" + env.tempPath("no/such/folder") + "\" does not exist."},
        {"below a file", env.tempPath("plain/x.wss"),
         "The folder \"" + env.tempPath("plain") + "\" does not exist."},
        // Even root may not make files in /sys.
        {"no permission", "/sys/quillon-test.wss",
         "There is no permission to write \"/sys/quillon-test.wss\"."},
    };
    for (const auto& c : cases) {
        messages.clear();
        try {
            site.SaveToFile(c.path);
            ADD_FAILURE() << c.name << ": the save did not fail";
        } catch (const SiteFileError& e) {
            EXPECT_EQ(e.Text(), "Save Failed! ") << c.name;
            EXPECT_EQ(e.Detail(), c.reason) << c.name;
        }
        EXPECT_EQ(messages.texts(), QStringList({"Save Failed! \r\n" + c.reason})) << c.name;
    }
}

// A full disk, where a small file system can be mounted for it.
TEST_F(SiteTest, FailedSaveOnAFullDiskSaysSo) {
    const QString mountPoint = env.tempPath("small");
    QDir().mkpath(mountPoint);
    if (mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no file system can be mounted here";
    struct Unmount {
        QByteArray path;
        ~Unmount() { umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(mountPoint)};
    TXMLWebPage* index = addPage("index");
    index->SetBodyAttr("title", QString(64 * 1024, QLatin1Char('x')));
    EXPECT_THROW(site.SaveToFile(mountPoint + "/big.wss"), SiteFileError);
    EXPECT_EQ(messages.texts(), QStringList({"Save Failed! \r\nThe disk is full."}));
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files), QStringList());
}

// A V1 import could leave a site nested deeper than the loader reads; saving
// it wrote a file that could not be opened again.
TEST_F(SiteTest, SaveRefusesASiteTheLoaderWouldRefuse) {
    TXMLWebPage* index = addPage("index");
    const QString path = env.tempPath("nested.wss");
    site.SaveToFile(path);
    const QByteArray old = ReadAll(path);
    addImage(index, "a.gif");
    XmlDocument doc = site.Document();
    XmlElement at = index->ComponentAt(0)->Node();
    for (int i = 0; i < 100; ++i)
        at = at.appendChild(doc.createElement("b"));
    messages.clear();
    EXPECT_THROW(site.SaveToFile(path), SiteFileError);
    EXPECT_EQ(ReadAll(path), old);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("Save Failed! "))
        << messages.texts()[0].toStdString();
    EXPECT_TRUE(messages.texts()[0].contains("nested")) << messages.texts()[0].toStdString();
    TXMLWebSite reloaded(env.context());
    EXPECT_EQ(reloaded.LoadFromFile(path), kLoadedSite);
}

// ------------------------------------------------------------ packed copies

class PackedTest : public SiteTest {
protected:
    // Two pages using a/logo.gif and b/logo.gif.
    void twoLogos(const QByteArray& first, const QByteArray& second) {
        logoA = file("src/a/logo.gif", first);
        logoB = file("src/b/logo.gif", second);
        addImage(addPage("index"), logoA);
        TXMLWebPage* p2 = addPage("page2");
        addImage(p2, logoB);
        p2->SetBodyAttr("bgimage", logoA);
        p2->SetBodyAttr("bgsound", env.tempPath("src/gone.wav"));
    }
    QString src(int page) const { return site.PageAt(page)->ComponentAt(0)->GetAttr("src"); }
    QString mirror(int page) const {
        return site.PageAt(page)->ComponentAt(0)->GetAttr("previewfile");
    }

    QString logoA, logoB;
    QStringList pairs;
};

TEST_F(PackedTest, DifferentFilesOfOneNameGetIncrementedNames) {
    twoLogos("GIF89a-one", "GIF89a-second");
    const QString out = env.tempPath("pack/site.wss");
    QDir().mkpath(env.tempPath("pack"));
    site.SaveWithResources(out, "images", true, pairs, {});
    EXPECT_EQ(src(0), "DOV://images\\logo.gif");
    EXPECT_EQ(mirror(0), "DOV://images\\logo.gif");
    EXPECT_EQ(src(1), "DOV://images\\logo1.gif");
    EXPECT_EQ(mirror(1), "DOV://images\\logo1.gif");
    EXPECT_EQ(site.PageAt(1)->GetBodyAttr("bgimage"), "DOV://images\\logo.gif");
    EXPECT_EQ(site.PageAt(1)->GetBodyAttr("bgpreview"), "DOV://images\\logo.gif");
    // A missing file is left alone.
    EXPECT_EQ(site.PageAt(1)->GetBodyAttr("bgsound"), env.tempPath("src/gone.wav"));
    EXPECT_EQ(pairs, QStringList({logoA, "logo.gif", logoB, "logo1.gif"}));
    EXPECT_EQ(ReadAll(env.tempPath("pack/images/logo.gif")), "GIF89a-one");
    EXPECT_EQ(ReadAll(env.tempPath("pack/images/logo1.gif")), "GIF89a-second");
    EXPECT_TRUE(ReadAll(out).contains("src=\"DOV://images\\logo1.gif\""));
}

TEST_F(PackedTest, IdenticalFilesShareOneCopy) {
    twoLogos("GIF89a-same", "GIF89a-same");
    QDir().mkpath(env.tempPath("pack"));
    site.SaveWithResources(env.tempPath("pack/site.wss"), "images", true, pairs, {});
    EXPECT_EQ(src(0), "DOV://images\\logo.gif");
    EXPECT_EQ(src(1), "DOV://images\\logo.gif");
    EXPECT_EQ(pairs, QStringList({logoA, "logo.gif"}));
    EXPECT_EQ(QDir(env.tempPath("pack/images")).entryList(QDir::Files), QStringList({"logo.gif"}));
}

TEST_F(PackedTest, SameSizeButOtherContentIsNotTakenForTheSameFile) {
    twoLogos("GIF89a-aaaa", "GIF89a-bbbb");
    QDir().mkpath(env.tempPath("pack"));
    site.SaveWithResources(env.tempPath("pack/site.wss"), "images", true, pairs, {});
    EXPECT_EQ(src(1), "DOV://images\\logo1.gif");
    EXPECT_EQ(ReadAll(env.tempPath("pack/images/logo1.gif")), "GIF89a-bbbb");
}

TEST_F(PackedTest, PackedFileLoadedFromAnotherFolderResolvesEveryAddress) {
    twoLogos("GIF89a-one", "GIF89a-second");
    QDir().mkpath(env.tempPath("pack"));
    site.SavePackedCopy(env.tempPath("pack/site.wss"), "images", true, pairs, {});
    // The open site keeps its absolute paths.
    EXPECT_EQ(src(0), logoA);
    // Move the packed site elsewhere.
    ASSERT_TRUE(QDir().rename(env.tempPath("pack"), env.tempPath("moved")));
    TXMLWebSite loaded(env.context());
    ASSERT_EQ(loaded.LoadFromFile(env.tempPath("moved/site.wss")), kLoadedSite);
    const QString folder = QDir(env.tempPath("moved")).absolutePath();
    const TXMLWebComponent* img = loaded.PageAt(1)->ComponentAt(0);
    EXPECT_EQ(img->GetAttr("src"), folder + "/images/logo1.gif");
    EXPECT_EQ(img->GetAttr("previewfile"), folder + "/images/logo1.gif");
    EXPECT_EQ(loaded.PageAt(1)->GetBodyAttr("bgpreview"), folder + "/images/logo.gif");
    EXPECT_EQ(ReadAll(img->GetAttr("src")), "GIF89a-second");
    EXPECT_FALSE(loaded.Document().xml().contains("DOV://"));
}

TEST_F(PackedTest, FilesInTheResourceFolderAreReferencedWithoutCopying) {
    const QString inside = file("pack/site.files/pic.png", "PNG");
    addImage(addPage("index"), inside);
    site.SaveWithResources(env.tempPath("pack/site.wss"), ".files", true, pairs, {});
    EXPECT_EQ(src(0), "DOV://site.files\\pic.png");
    EXPECT_TRUE(pairs.isEmpty());
    EXPECT_EQ(ReadAll(inside), "PNG");
}

// A second backup into the folder of an earlier one: a new picture named like
// one already packed there must not overwrite it.
TEST_F(PackedTest, FilesAlreadyInTheResourceFolderAreNeverOverwritten) {
    const QString packed = file("pack/images/logo.gif", "PACKED-EARLIER");
    const QString same = file("pack/images/same.gif", "SAME");
    const QString fresh = file("src/a/logo.gif", "NEW-PICTURE");
    const QString twin = file("src/b/same.gif", "SAME");
    TXMLWebPage* index = addPage("index");
    addImage(index, fresh);
    addImage(index, twin);
    addImage(addPage("page2"), packed);
    site.SaveWithResources(env.tempPath("pack/site.wss"), "images", true, pairs, {});
    EXPECT_EQ(src(0), "DOV://images\\logo1.gif");
    EXPECT_EQ(site.PageAt(0)->ComponentAt(1)->GetAttr("src"), "DOV://images\\same.gif");
    EXPECT_EQ(src(1), "DOV://images\\logo.gif");
    EXPECT_EQ(ReadAll(packed), "PACKED-EARLIER");
    EXPECT_EQ(ReadAll(env.tempPath("pack/images/logo1.gif")), "NEW-PICTURE");
    EXPECT_EQ(ReadAll(same), "SAME");
}

TEST_F(PackedTest, KnownPairsTakeNamesAndAreNotChanged) {
    const QString other = file("src/other/logo.gif", "OTHER");
    twoLogos("GIF89a-one", "GIF89a-one");
    const QStringList known{other, "LOGO.gif"};
    QDir().mkpath(env.tempPath("pack"));
    site.SaveWithResources(env.tempPath("pack/site.wss"), "img", false, pairs, known);
    EXPECT_EQ(src(0), "DOV://img\\logo1.gif");
    EXPECT_EQ(src(1), "DOV://img\\logo1.gif");
    EXPECT_EQ(pairs, QStringList({logoA, "logo1.gif"}));
    EXPECT_EQ(known, QStringList({other, "LOGO.gif"}));
    EXPECT_FALSE(QFileInfo::exists(env.tempPath("pack/img"))); // not copying
}

TEST_F(PackedTest, NamesAreReducedToPlainFileNames) {
    const QString odd = file("src/we\\ird.gif", "W");
    addImage(addPage("index"), odd);
    QDir().mkpath(env.tempPath("pack"));
    site.SaveWithResources(env.tempPath("pack/s.wss"), "../../up", true, pairs, {});
    EXPECT_EQ(src(0), "DOV://up\\we_ird.gif");
    EXPECT_EQ(ReadAll(env.tempPath("pack/up/we_ird.gif")), "W");
}

TEST_F(SiteTest, AssignMakesAnIndependentCopy) {
    TXMLWebPage* index = addPage("index");
    addImage(index, "/pic.gif");
    site.CurrentPageIndex = 0;
    TXMLWebSite copy(env.context());
    copy.Assign(site);
    ASSERT_EQ(copy.PageCount(), 1);
    EXPECT_EQ(copy.Document().xml(), site.Document().xml());
    copy.PageAt(0)->ComponentAt(0)->SetAttr("src", "/changed.gif");
    copy.SetTemplatePreview("R0lG");
    EXPECT_EQ(index->ComponentAt(0)->GetAttr("src"), "/pic.gif");
    EXPECT_EQ(site.TemplatePreview(), "");
    EXPECT_EQ(copy.TemplatePreview(), "R0lG");
    copy.SetTemplatePreview("");
    EXPECT_FALSE(copy.SiteNode().hasAttribute("templatepreview"));
}

} // namespace
