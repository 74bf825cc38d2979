// Writing a run of files: replaced through a temporary file and a rename,
// unchanged bytes left alone, links replaced and never written through,
// permission bits never widened, and the temporary folder gone at the end.
#include "TestSupport.h"

#include "common/FileBatch.h"
#include "common/UserError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets its own temporary folder; the helpers use lstat, so a symbolic link is examined
// as itself rather than through its target.
class FileBatchTest : public ::testing::Test {
protected:
    QString Path(const QString& relative) const { return dir.path() + "/" + relative; }
    // Returns 0 when the path is missing, so a test can record an inode before a file exists. A
    // file replaced by a rename gets a new inode, while an untouched one keeps its inode.
    static ino_t Inode(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }
    // Only the permission bits are kept; a file chmodded to 0640 reads back as 0640u. Returns 0
    // when lstat fails.
    static unsigned Mode(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
    // Looks for the batch's temporary folder in the fixture's root folder.
    bool StagingLeft() const { return QFileInfo::exists(Path(".quillon-writing")); }

    QTemporaryDir dir;
};

TEST_F(FileBatchTest, WritesNewFilesAndLeavesUnchangedOnesAlone) {
    WriteAll(Path("same.html"), "same bytes");
    WriteAll(Path("other.html"), "old bytes");
    // This file begins with the bytes written later, so only a length check tells it apart; a
    // compare that stopped at the shorter length would call it unchanged.
    WriteAll(Path("longer.html"), "same bytes and more");
    const ino_t same = Inode(Path("same.html"));
    const ino_t other = Inode(Path("other.html"));
    TFileBatch batch(dir.path());
    // Identical bytes make Write return false, and the file keeps its inode.
    EXPECT_FALSE(batch.Write(Path("same.html"), "same bytes"));
    EXPECT_TRUE(batch.Write(Path("other.html"), "new bytes"));
    EXPECT_TRUE(batch.Write(Path("longer.html"), "same bytes"));
    // An empty write to a path that does not exist still counts as written and creates an empty
    // file.
    EXPECT_TRUE(batch.Write(Path("fresh.html"), ""));
    // The temporary folder exists while the batch is open, and Finish removes it.
    EXPECT_TRUE(StagingLeft());
    batch.Finish();
    EXPECT_FALSE(StagingLeft());
    EXPECT_EQ(ReadAll(Path("same.html")), "same bytes");
    EXPECT_EQ(Inode(Path("same.html")), same); // not even touched
    EXPECT_EQ(ReadAll(Path("other.html")), "new bytes");
    EXPECT_NE(Inode(Path("other.html")), other); // replaced by a rename
    EXPECT_EQ(ReadAll(Path("longer.html")), "same bytes");
    EXPECT_TRUE(QFileInfo(Path("fresh.html")).isFile());
    // Three files were written (other, longer, fresh) and one was unchanged (same).
    EXPECT_EQ(batch.Written(), 3);
    EXPECT_EQ(batch.Unchanged(), 1);
    // Nothing but the files written is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"fresh.html", "longer.html", "other.html", "same.html"}));
}

TEST_F(FileBatchTest, FilesMadeInPiecesAreComparedAsTheyGo) {
    // Builds a producer that calls the sink once per piece, empty pieces included, so {"ab", "",
    // "cdef"} makes three calls.
    const auto pieces = [](std::initializer_list<const char*> parts) {
        return [parts](const std::function<void(const QByteArray&)>& sink) {
            for (const char* p : parts)
                sink(QByteArray(p));
        };
    };
    // A null "before" means no file is made; "written" is what WriteInPieces should return.
    const struct {
        const char* name;
        QByteArray before;
        std::initializer_list<const char*> parts;
        bool written;
    } cases[] = {
        {"same bytes in other pieces", "abcdef", {"ab", "", "cdef"}, false},
        {"one byte differs", "abcdef", {"ab", "cdeX"}, true},
        {"longer", "abc", {"abc", "d"}, true},
        {"shorter", "abcd", {"abc"}, true},
        {"nothing there", QByteArray(), {"x"}, true},
    };
    // Each case has its own file and its own batch, so one case's Finish does not affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QString("%1.html").arg(c.name));
        if (!c.before.isNull())
            WriteAll(path, c.before);
        const ino_t inode = Inode(path);
        TFileBatch batch(dir.path());
        // Pieces are compared with the existing file as they arrive: "ab", "", "cdef" match
        // "abcdef" and return false, while "abc" against "abcd" differs only by the missing tail.
        EXPECT_EQ(batch.WriteInPieces(path, pieces(c.parts)), c.written);
        batch.Finish();
        QByteArray expected;
        for (const char* p : c.parts)
            expected += p;
        EXPECT_EQ(ReadAll(path), expected);
        // Only unchanged files must keep their inode; written ones may be replaced.
        if (!c.written) {
            EXPECT_EQ(Inode(path), inode);
        }
        EXPECT_FALSE(StagingLeft());
    }
}

TEST_F(FileBatchTest, LinksAreReplacedNeverWrittenThrough) {
    WriteAll(Path("outside/secret.txt"), "secret");
    WriteAll(Path("outside/picture.gif"), "GIF89a-theirs");
    WriteAll(Path("pics/logo.gif"), "GIF89a-logo");
    QDir().mkpath(Path("out"));
    // The target name is a link into "outside"; writing must replace the link, leaving secret.txt
    // unchanged.
    ASSERT_TRUE(QFile::link(Path("outside/secret.txt"), Path("out/page.html")));
    ASSERT_TRUE(QFile::link(Path("outside/picture.gif"), Path("out/logo.gif")));
    // A link standing where the temporary folder goes is removed, its target kept.
    ASSERT_TRUE(QFile::link(Path("outside"), Path("out/.quillon-writing")));
    TFileBatch batch(Path("out"));
    EXPECT_TRUE(batch.Write(Path("out/page.html"), "page"));
    EXPECT_TRUE(batch.Copy(Path("pics/logo.gif"), Path("out/logo.gif")));
    batch.Finish();
    // Both links are now regular files, and the files they pointed to keep their old bytes.
    EXPECT_FALSE(QFileInfo(Path("out/page.html")).isSymLink());
    EXPECT_FALSE(QFileInfo(Path("out/logo.gif")).isSymLink());
    EXPECT_EQ(ReadAll(Path("out/page.html")), "page");
    EXPECT_EQ(ReadAll(Path("out/logo.gif")), "GIF89a-logo");
    EXPECT_EQ(ReadAll(Path("outside/secret.txt")), "secret");
    EXPECT_EQ(ReadAll(Path("outside/picture.gif")), "GIF89a-theirs");
    EXPECT_FALSE(QFileInfo::exists(Path("out/.quillon-writing")));
    // Only the link at the temporary folder's place was removed; the directory it pointed to
    // remains.
    EXPECT_TRUE(QFileInfo(Path("outside")).isDir());
}

TEST_F(FileBatchTest, PermissionBitsAreKeptOrNarrowedNeverWidened) {
    WriteAll(Path("private.gif"), "GIF89a-private");
    ASSERT_EQ(::chmod(QFile::encodeName(Path("private.gif")).constData(), 0600), 0);
    WriteAll(Path("out/kept.html"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(Path("out/kept.html")).constData(), 0640), 0);
    // Setting umask 022 makes the mode of a new file predictable; the previous mask is restored
    // after Finish.
    const mode_t mask = ::umask(022);
    TFileBatch batch(Path("out"));
    batch.Copy(Path("private.gif"), Path("out/private.gif"));
    batch.Write(Path("out/kept.html"), "new");
    batch.Write(Path("out/new.html"), "new");
    batch.Finish();
    ::umask(mask);
    // The copy keeps the source's narrower 0600.
    EXPECT_EQ(Mode(Path("out/private.gif")), 0600u);
    // A replaced file keeps the existing target's 0640.
    EXPECT_EQ(Mode(Path("out/kept.html")), 0640u);
    // A new file gets 0644 under the umask 022 set above.
    EXPECT_EQ(Mode(Path("out/new.html")), 0644u);
}

TEST_F(FileBatchTest, CopiesSkipTheSameFileAndFailNamingTheFile) {
    WriteAll(Path("a.gif"), "GIF89a-a");
    TFileBatch batch(dir.path());
    // Copying a file onto itself returns false and leaves its bytes alone.
    EXPECT_FALSE(batch.Copy(Path("a.gif"), Path("a.gif"))); // itself
    EXPECT_EQ(ReadAll(Path("a.gif")), "GIF89a-a");
    EXPECT_TRUE(batch.Copy(Path("a.gif"), Path("b.gif")));
    // A second copy finds the same bytes already there and returns false, as Write does.
    EXPECT_FALSE(batch.Copy(Path("a.gif"), Path("b.gif"))); // same bytes already there
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.gif")).constData(), 0600), 0);
    // A missing file, a FIFO and a directory each fail to copy, and each UserError names its
    // source in native separators.
    for (const QString& source : {Path("gone.gif"), Path("fifo.gif"), Path("sub")}) {
        QDir().mkpath(Path("sub"));
        try {
            batch.Copy(source, Path("c.gif"));
            ADD_FAILURE() << "copied " << source.toStdString();
        } catch (const UserError& e) {
            EXPECT_TRUE(e.Text().contains(QDir::toNativeSeparators(source)))
                << e.Text().toStdString();
        }
    }
    // None of the failed copies leaves the target behind.
    EXPECT_FALSE(QFileInfo::exists(Path("c.gif")));
    // A target folder that is missing fails naming the target.
    try {
        batch.Write(Path("missing/page.html"), "x");
        ADD_FAILURE() << "written into a missing folder";
    } catch (const UserError& e) {
        EXPECT_TRUE(e.Text().contains("page.html")) << e.Text().toStdString();
    }
    // Finish still removes the temporary folder after the errors thrown above.
    batch.Finish();
    EXPECT_FALSE(StagingLeft());
}

// A file that is only ever replaced whole is given a second name instead of a
// copy; a target that is there already is copied over as Copy does, and
// replacing the source later leaves what was exported as it was.
TEST_F(FileBatchTest, SharedFileIsOneFileWhenNewAndACopyOtherwise) {
    WriteAll(Path("work/drawn.gif"), "GIF89a-drawn");
    WriteAll(Path("out/kept.gif"), "GIF89a-older");
    ASSERT_EQ(::chmod(QFile::encodeName(Path("out/kept.gif")).constData(), 0640), 0);
    TFileBatch batch(Path("out"));
    // A new target becomes a second name for the source, so both share one inode.
    EXPECT_TRUE(batch.Share(Path("work/drawn.gif"), Path("out/new.gif")));
    EXPECT_EQ(Inode(Path("out/new.gif")), Inode(Path("work/drawn.gif")));
    // Sharing again finds the target is already the same file and returns false.
    EXPECT_FALSE(batch.Share(Path("work/drawn.gif"), Path("out/new.gif"))); // the same file
    // An existing target is copied over instead, getting its own inode while keeping its 0640
    // mode.
    EXPECT_TRUE(batch.Share(Path("work/drawn.gif"), Path("out/kept.gif")));
    EXPECT_NE(Inode(Path("out/kept.gif")), Inode(Path("work/drawn.gif")));
    EXPECT_EQ(ReadAll(Path("out/kept.gif")), "GIF89a-drawn");
    EXPECT_EQ(Mode(Path("out/kept.gif")), 0640u);
    try {
        // A missing source throws with its name, and no target is created.
        batch.Share(Path("work/gone.gif"), Path("out/gone.gif"));
        ADD_FAILURE() << "shared a missing file";
    } catch (const UserError& e) {
        EXPECT_TRUE(e.Text().contains("gone.gif")) << e.Text().toStdString();
    }
    batch.Finish();
    EXPECT_FALSE(StagingLeft());
    EXPECT_FALSE(QFileInfo::exists(Path("out/gone.gif")));

    // The drawing is replaced whole, as the work folder's pictures are: the
    // exported file keeps its bytes.
    WriteAll(Path("work/redrawn.gif"), "GIF89a-redrawn");
    // The rename gives work/drawn.gif a new inode, while out/new.gif still names the old one and
    // so keeps the old bytes.
    ASSERT_EQ(::rename(QFile::encodeName(Path("work/redrawn.gif")).constData(),
                       QFile::encodeName(Path("work/drawn.gif")).constData()),
              0);
    EXPECT_EQ(ReadAll(Path("out/new.gif")), "GIF89a-drawn");
}

TEST_F(FileBatchTest, LeftoversOfAKilledRunAreRemoved) {
    // Leftovers from an earlier run, including a nested folder, sit where the temporary folder
    // goes.
    WriteAll(Path(".quillon-writing/1"), "half a pa");
    WriteAll(Path(".quillon-writing/deep/2"), "half");
    {
        TFileBatch batch(dir.path());
        batch.Write(Path("page.html"), "whole page");
        // Dropped without Finish (an error stopped the run): the temporary
        // folder still goes.
    }
    // Destroying the batch removed the temporary folder with the nested leftovers, and the page
    // written before that still holds its bytes.
    EXPECT_FALSE(StagingLeft());
    EXPECT_EQ(ReadAll(Path("page.html")), "whole page");
}

} // namespace
