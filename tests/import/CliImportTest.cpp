// The built quillon-cli's import command, run as a user runs it.
#include "model/dwWebSite.h"
#include "common/gwBase64.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

namespace {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliImportTest : public ::testing::Test {
protected:
    CliImportTest() {
        QDir().mkpath(env.tempPath("work"));
        QDir().mkpath(home());
    }

    QString home() const { return env.tempPath("home"); }
    QString work(const QString& name) const { return env.tempPath("work/" + name); }

    CliRun run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QUILLON_HOME", home());
        e.insert("QUILLON_DATA", ShippedDataDir());
        e.insert("TMPDIR", env.tempPath("tmp"));
        QDir().mkpath(env.tempPath("tmp"));
        p.setProcessEnvironment(e);
        p.setWorkingDirectory(env.tempPath("work"));
        p.start(QStringLiteral(QUILLON_BINARY_DIR) + "/bin/quillon-cli",
                QStringList{"import"} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        CliRun r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    // A V1 page with one embedded picture and a navigation bar target.
    void writeV1(const QString& name, const QByteArray& picture = "GIF89a-logo") {
        WriteAll(work(name),
                 "<document><body title=\"" + name.toUtf8() +
                     "\"><QuillonComponent id=\"x\" type=\"3\" src=\"C:\\pics\\logo.gif\" "
                     "previewdata=\"" +
                     EncodeBase64Lines(picture).toUtf8() +
                     "\"/><QuillonComponent type=\"5\" navcount=\"1\" "
                     "navtarget0=\"1\"/></body></document>");
    }

    std::unique_ptr<TXMLWebSite> load(const QString& path) {
        auto site = std::make_unique<TXMLWebSite>(env.context());
        EXPECT_EQ(site->LoadFromFile(path), kLoadedSite);
        return site;
    }

    TestEnvironment env;
    MessageRecorder messages;
};

TEST_F(CliImportTest, MakesANewSiteWhoseIndexTakesIndexQlv) {
    writeV1("index.qlv");
    writeV1("about.qlv", "GIF89a-another-logo");
    const CliRun r = run({"site.wss", "index.qlv", "about.qlv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto site = load(work("site.wss"));
    ASSERT_EQ(site->PageCount(), 2);
    EXPECT_EQ(site->PageAt(0)->Name(), "index");
    EXPECT_EQ(site->PageAt(0)->GetBodyAttr("title"), "index.qlv");
    EXPECT_EQ(site->PageAt(1)->Name(), "about");
    const TXMLWebComponent* image = site->PageAt(1)->ComponentAt(0);
    EXPECT_EQ(image->Id(), "image1");
    EXPECT_EQ(image->GetAttr("src"), home() + "/Import/about/logo.gif");
    EXPECT_EQ(ReadAll(image->GetAttr("src")), "GIF89a-another-logo");
    EXPECT_EQ(site->PageAt(1)->ComponentAt(1)->GetAttr("navtarget0"), "_blank");
}

TEST_F(CliImportTest, AddsToAnExistingSiteOrWritesTheOutputFile) {
    writeV1("about.qlv");
    ASSERT_EQ(run({"site.wss", "about.qlv"}).exitCode, 0);
    const QByteArray before = ReadAll(work("site.wss"));

    const CliRun r = run({"site.wss", "about.qlv", "-o", "copy.wss"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(work("site.wss")), before);
    auto copy = load(work("copy.wss"));
    ASSERT_EQ(copy->PageCount(), 3);
    EXPECT_EQ(copy->PageAt(1)->Name(), "about");
    EXPECT_EQ(copy->PageAt(2)->Name(), "about2");

    ASSERT_EQ(run({"site.wss", "about.qlv"}).exitCode, 0);
    EXPECT_EQ(load(work("site.wss"))->PageAt(2)->Name(), "about2");
}

TEST_F(CliImportTest, OutputInAFolderNotYetThereIsWrittenAndAFolderIsNoOutput) {
    writeV1("about.qlv");
    const CliRun made = run({"sub/new.wss", "about.qlv"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(load(work("sub/new.wss"))->PageAt(1)->Name(), "about");

    const CliRun copied = run({"sub/new.wss", "about.qlv", "-o", "deeper/still/copy.wss"});
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    EXPECT_EQ(load(work("deeper/still/copy.wss"))->PageAt(2)->Name(), "about2");

    // A folder given as the site or the output file is refused before any
    // import writes pictures, with a message naming it.
    QDir().mkpath(work("folder.wss"));
    for (const QStringList& args : {QStringList{"folder.wss", "about.qlv"},
                                    QStringList{"sub/new.wss", "about.qlv", "-o", "folder.wss"}}) {
        const CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ');
        EXPECT_TRUE(r.err.contains("\"folder.wss\" is a folder")) << r.err.toStdString();
    }
    EXPECT_TRUE(QDir(work("folder.wss")).isEmpty());
}

TEST_F(CliImportTest, FailuresExitNonZeroAndSaveNothing) {
    writeV1("good.qlv");
    WriteAll(work("broken.qlv"), "<document><body>");
    WriteAll(work("foreign.qlv"), "<site><body/></site>");
    WriteAll(work("existing.wss"), "<site sitename=\"Mine\"><css/></site>");
    WriteAll(work("notasite.wss"), "<html/>");
    struct Case {
        QStringList args;
        int exitCode;
        const char* untouched; // a file that must stay as it was ('' for none)
        const char* absent;    // a file that must not appear ('' for none)
    };
    const Case cases[] = {
        {{"new.wss", "good.qlv", "broken.qlv"}, 1, "", "new.wss"},
        {{"existing.wss", "foreign.qlv"}, 1, "existing.wss", ""},
        {{"existing.wss", "good.qlv", "missing.qlv"}, 1, "existing.wss", ""},
        {{"notasite.wss", "good.qlv"}, 1, "notasite.wss", ""},
        {{"good.qlv", "good.qlv", "-o", "out.wss"}, 1, "", "out.wss"},
        {{"new.wss"}, 2, "", "new.wss"},
        {{}, 2, "", ""},
        {{"new.wss", "good.qlv", "-o"}, 2, "", "new.wss"},
        {{"new.wss", "good.qlv", "--force"}, 2, "", "new.wss"},
    };
    for (const Case& c : cases) {
        const QString label = c.args.join(' ');
        const QByteArray before = *c.untouched ? ReadAll(work(c.untouched)) : QByteArray();
        const CliRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << label << "\n" << r.err;
        EXPECT_FALSE(r.err.isEmpty()) << label;
        if (*c.untouched) {
            EXPECT_EQ(ReadAll(work(c.untouched)), before) << label;
        }
        if (*c.absent) {
            EXPECT_FALSE(QFileInfo::exists(work(c.absent))) << label;
        }
    }
}

} // namespace
