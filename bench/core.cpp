// Benchmarks of the site model against bare pugixml and plain file writes,
// measured in the same process and run:
//   bench_core sizes 5x20 50x100 300x200   load, save, export, memory per size
//   bench_core snapshot 100 1000 5000      one undo snapshot per edit
//   bench_core publish 10x12               FTP publish run against curl -T
//   bench_core scaling 50x100              each phase with pages, components doubled
//   bench_core profile load <site.wss> 50  a loop to run under a profiler
//   bench_core memory <site.wss> model|pugixml   (child process of "sizes")
// Results are ROW lines for bench/run; progress goes to standard error.
#include "BenchSupport.h"
#include "SiteGenerator.h"

#include "common/gwMessages.h"
#include "common/XmlDocument.h"
#include "graphics/PagePreviews.h"
#include "html/PageHtml.h"
#include "html/cwSiteExport.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "publish/cwPublishRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QThreadPool>

#include <pugixml.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned kParse = pugi::parse_default;
constexpr unsigned kFormat = pugi::format_raw | pugi::format_no_declaration;

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Messages of the model (a failed load or save) go to standard error and end
// the benchmark: a figure measured on a failure would mean nothing.
class FailingMessages : public MessageHandler {
public:
    void showInfo(const QString&, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    }
    MsgAnswer askUser(const QString&, const QString& text, MsgIcon, MsgButtons) override {
        std::fprintf(stderr, "question: %s\n", text.toUtf8().constData());
        return MsgAnswer::Yes;
    }
};

struct SizeSpec {
    int pages = 0;
    int components = 0;
    QString label() const { return QStringLiteral("%1 x %2").arg(pages).arg(components); }
};

bool parseSize(const QString& text, SizeSpec& spec) {
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    bool ok1 = false, ok2 = false;
    if (parts.size() == 2) {
        spec.pages = parts[0].toInt(&ok1);
        spec.components = parts[1].toInt(&ok2);
    }
    return ok1 && ok2 && spec.pages > 0 && spec.components > 0;
}

// How often to repeat a measure on a file of this size: small files often
// (their times are short and noisy), large ones a few times.
int runsFor(qint64 bytes, int most) {
    const qint64 mb = bytes / (1024 * 1024);
    if (mb >= 40)
        return std::min(most, 3);
    if (mb >= 8)
        return std::min(most, 5);
    if (mb >= 1)
        return std::min(most, 9);
    return most;
}

// The baseline of an export: the very same tree copied by cp -r, then one
// sync, as a copy that must reach the disk takes.
void CopyTreeAndSync(const QString& from, const QString& to) {
    QProcess cp;
    cp.setProcessChannelMode(QProcess::ForwardedChannels);
    cp.start(QStringLiteral("/bin/cp"), {QStringLiteral("-r"), from, to});
    if (!cp.waitForFinished(-1) || cp.exitStatus() != QProcess::NormalExit || cp.exitCode() != 0)
        throw std::runtime_error("cp -r failed for " + from.toStdString());
    ::sync();
}

int usage();

// ---------------------------------------------------------------- memory

int runMemory(const QString& path, const QString& kind) {
    BenchEnvironment env;
    const long before = ResidentKb();
    const bool reset = ResetPeakResident();
    long after = 0;
    if (kind == QLatin1String("pugixml")) {
        pugi::xml_document doc;
        if (!doc.load_file(local(path).c_str(), kParse))
            return 2;
        after = PeakResidentKb();
    } else {
        TXMLWebSite site(env.context());
        site.LoadFromFile(path);
        after = PeakResidentKb();
    }
    std::printf("MEM\t%ld\t%ld\t%d\n", before, after, reset ? 1 : 0);
    return 0;
}

// Peak growth in KB of a child process that loads path one way.
long childPeakGrowth(const QString& path, const QString& kind, long* peakOut) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {"memory", path, kind});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw std::runtime_error("the memory measure failed for " + kind.toStdString());
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split('\t');
    if (parts.size() < 3 || parts[0] != "MEM")
        throw std::runtime_error("unexpected output of the memory measure");
    const long before = parts[1].toLong();
    const long peak = parts[2].toLong();
    if (peakOut)
        *peakOut = peak;
    return peak - before;
}

// ---------------------------------------------------------------- sizes

// LoadFromFile of path and pugixml's bare parse of it, in alternation, runs
// times each (each on a fresh site or document, made untimed).
PairedTimes TimeLoadAndParse(const BenchEnvironment& env, const QString& path, int runs) {
    std::unique_ptr<TXMLWebSite> site;
    pugi::xml_document doc;
    return TimePaired(
        runs, [&] { site->LoadFromFile(path); },
        [&] {
            if (!doc.load_file(local(path).c_str(), kParse))
                throw std::runtime_error("pugixml cannot parse " + local(path));
        },
        [&] {
            site.reset();
            site = std::make_unique<TXMLWebSite>(env.context());
        },
        [&] { doc.reset(); });
}

// kept: environments of measures whose files are deleted only when the
// program ends (see the export).
void benchSize(const SizeSpec& spec, std::uint32_t seed,
               std::vector<std::unique_ptr<BenchEnvironment>>& kept) {
    const QString label = spec.label();
    Progress(QStringLiteral("size %1: generating").arg(label));
    BenchEnvironment env;
    SiteGeneratorOptions options;
    options.seed = seed;
    options.pages = spec.pages;
    options.components = spec.components;
    QString sitePath;
    const double genMs =
        TimeMs([&] { sitePath = GenerateSiteFile(env.context(), options, env.path("site")); });
    const qint64 fileBytes = QFileInfo(sitePath).size();
    const QString sizeText = QStringLiteral("%1 (%2)").arg(label, FormatBytes(fileBytes));
    Progress(QStringLiteral("size %1: %2 written in %3")
                 .arg(label, FormatBytes(fileBytes), FormatMs(genMs)));

    // (1) load
    {
        SettleDisk();
        // A load of a few megabytes takes milliseconds and moves with the
        // machine by half: many pairs, so the medians hold still.
        const int runs = fileBytes < 16 * 1024 * 1024 ? 31 : runsFor(fileBytes, 15);
        const PairedTimes t = TimeLoadAndParse(env, sitePath, runs);
        // Where the time goes: reading the file, the XML layer's parse with
        // its checks, and (the rest) binding the pages and resolving paths.
        std::vector<double> read, parse;
        for (int i = 0; i < runs; ++i) {
            QByteArray bytes;
            read.push_back(TimeMs([&] {
                QFile f(sitePath);
                if (f.open(QIODevice::ReadOnly))
                    bytes = f.readAll();
            }));
            XmlDocument xml;
            parse.push_back(TimeMs([&] { xml.loadBytes(bytes); }));
        }
        const double r = Summarise(read).median, x = Summarise(parse).median;
        EmitRow("load: LoadFromFile / pugixml parse", sizeText, FormatMs(t.ours.median),
                FormatMs(t.base.median), t.ours.median / t.base.median,
                QStringLiteral("steps: read %1, parse and check %2, pages and paths %3; median "
                               "of %4")
                    .arg(FormatMs(r), FormatMs(x), FormatMs(std::max(0.0, t.ours.median - r - x)))
                    .arg(runs));
    }

    // (2) save
    {
        SettleDisk();
        const int runs = runsFor(fileBytes, 15);
        TXMLWebSite site(env.context());
        site.LoadFromFile(sitePath);
        pugi::xml_document doc;
        doc.load_file(local(sitePath).c_str(), kParse);
        const QString ours = env.path("saved-model.wss");
        const QString base = env.path("saved-pugixml.wss");
        const PairedTimes t = TimePaired(
            runs, [&] { site.SaveToFile(ours); },
            [&] {
                if (!doc.save_file(local(base).c_str(), "", kFormat, pugi::encoding_utf8))
                    throw std::runtime_error("pugixml cannot save");
            },
            {}, [&] { QFile::remove(base); });
        // The same bare save waiting for the disk, as a durable save must.
        std::vector<double> synced;
        for (int i = 0; i < runs; ++i) {
            QFile::remove(base);
            synced.push_back(TimeMs([&] {
                std::FILE* f = std::fopen(local(base).c_str(), "wb");
                if (!f)
                    throw std::runtime_error("cannot write " + base.toStdString());
                pugi::xml_writer_file writer(f);
                doc.save(writer, "", kFormat, pugi::encoding_utf8);
                std::fflush(f);
                ::fdatasync(fileno(f));
                std::fclose(f);
            }));
        }
        QString note = QStringLiteral("pugixml save flushed to disk %1; median of %2")
                           .arg(FormatMs(Summarise(synced).median))
                           .arg(runs);
        if (QFileInfo(ours).size() != QFileInfo(base).size())
            note += QStringLiteral("; sizes differ: %1 / %2")
                        .arg(QFileInfo(ours).size())
                        .arg(QFileInfo(base).size());
        EmitRow("save: SaveToFile / pugixml save_file", sizeText, FormatMs(t.ours.median),
                FormatMs(t.base.median), t.ours.median / t.base.median, note);
        QFile::remove(ours);
        QFile::remove(base);
    }

    // (3) export: every run starts from a freshly loaded site in a session
    // of its own (an empty work folder and picture cache), as the first
    // export of a site never exported before does; then the same site is
    // exported again into the same folder, nothing changed, as a user
    // exporting twice in a session does; then the site is loaded afresh and
    // exported once more, as after reopening it, its pictures now in the
    // cache. Nothing is deleted between the runs: ext4 without a journal
    // (as here) passes over every inode freed in the last 30 seconds when it
    // creates a file, so a measure run just after thousands of files were
    // deleted pays for that deletion, file by file. The runs' files go when
    // the program ends.
    {
        SettleDisk();
        const qint64 mb = fileBytes / (1024 * 1024);
        const int runs = mb >= 32 ? 1 : mb >= 2 ? 3 : 5;
        const BenchEnvironment* session = &env;
        QString outOurs, outBase;
        std::unique_ptr<TXMLWebSite> site;
        TreeSize tree;
        std::vector<double> ours, again, reopened, base;
        auto freshSite = [&] {
            site.reset();
            site = std::make_unique<TXMLWebSite>(session->context());
            site->LoadFromFile(sitePath);
        };
        for (int i = 0; i < runs; ++i) {
            kept.push_back(std::make_unique<BenchEnvironment>());
            session = kept.back().get();
            outOurs = session->path("export");
            outBase = session->path("plain");
            freshSite();
            SettleDisk();
            QStringList pairs;
            ours.push_back(TimeMs([&] { ExportSite(*site, outOurs, "images", pairs, true); }));
            SettleDisk();
            pairs.clear();
            again.push_back(TimeMs([&] { ExportSite(*site, outOurs, "images", pairs, true); }));
            tree = SizeOfTree(outOurs);
            freshSite();
            SettleDisk();
            pairs.clear();
            reopened.push_back(
                TimeMs([&] { ExportSite(*site, outOurs, "images", pairs, true); }));
            if (SizeOfTree(outOurs).files != tree.files)
                throw std::runtime_error("the export after reopening wrote other files");
            SettleDisk();
            base.push_back(TimeMs([&] { CopyTreeAndSync(outOurs, outBase); }));
        }
        const TimeStats o = Summarise(ours), a = Summarise(again), r = Summarise(reopened),
                        b = Summarise(base);
        // Where the time goes: the pictures drawn alone (on every core, as
        // the export draws them, nothing in the cache), in a session of their
        // own.
        kept.push_back(std::make_unique<BenchEnvironment>());
        session = kept.back().get();
        freshSite();
        std::vector<TXMLWebPage*> pages;
        for (int p = 0; p < site->PageCount(); ++p)
            pages.push_back(site->PageAt(p));
        const double drawing = TimeMs([&] { DrawPagePictures(pages); });
        const QString note =
            QStringLiteral("%1 files, %2; drawing the pictures alone %3 (%4 threads); median of %5")
                .arg(tree.files)
                .arg(FormatBytes(tree.bytes), FormatMs(drawing))
                .arg(QThreadPool::globalInstance()->maxThreadCount())
                .arg(runs);
        EmitRow("export: ExportSite / cp -r of its tree + sync", sizeText, FormatMs(o.median),
                FormatMs(b.median), o.median / b.median, note);
        EmitRow("export again, nothing changed / cp -r + sync", sizeText, FormatMs(a.median),
                FormatMs(b.median), a.median / b.median,
                QStringLiteral("the same site exported into the same folder; median of %1")
                    .arg(runs));
        EmitRow("export after reopening, nothing changed / cp -r + sync", sizeText,
                FormatMs(r.median), FormatMs(b.median), r.median / b.median,
                QStringLiteral("the site loaded afresh, its pictures in the cache, exported into "
                               "the same folder; median of %1")
                    .arg(runs));
        site.reset();
    }

    // (7) memory, each in a fresh process
    {
        SettleDisk();
        long peakModel = 0, peakPugi = 0;
        const long model = childPeakGrowth(sitePath, "model", &peakModel);
        const long pugi = childPeakGrowth(sitePath, "pugixml", &peakPugi);
        const double fileKb = double(fileBytes) / 1024;
        EmitRow("memory: peak RSS growth on load / file size", sizeText,
                FormatBytes(qint64(model) * 1024), FormatBytes(fileBytes), double(model) / fileKb,
                QStringLiteral("bare pugixml %1 (%2 x file); process peak %3")
                    .arg(FormatBytes(qint64(pugi) * 1024))
                    .arg(double(pugi) / fileKb, 0, 'f', 2)
                    .arg(FormatBytes(qint64(peakModel) * 1024)));
    }
}

// ---------------------------------------------------------------- snapshot

void benchSnapshot(int components, int edits, std::uint32_t seed) {
    Progress(QStringLiteral("snapshot: page of %1 components").arg(components));
    BenchEnvironment env;
    const QString media = WriteSiteMedia(env.path("site"), seed);
    TXMLWebSite site(env.context());
    SiteGeneratorOptions options;
    options.seed = seed;
    options.pages = 1;
    options.components = components;
    BuildGeneratedSite(site, options, media);
    TXMLWebPage& page = *site.PageAt(0);

    // The same page element in a bare pugixml document, edited alike.
    const QByteArray pageXml = page.PageNode().xml().toUtf8();
    pugi::xml_document doc;
    if (!doc.load_buffer(pageXml.constData(), size_t(pageXml.size()), kParse))
        throw std::runtime_error("pugixml cannot parse the page");
    const pugi::xml_node root = doc.first_child();
    std::vector<pugi::xml_node> bare;
    for (pugi::xml_node c = root.child("body").first_child(); c; c = c.next_sibling())
        bare.push_back(c);
    if (int(bare.size()) != page.ComponentCount())
        throw std::runtime_error("the page copies differ");

    SettleDisk();
    BenchRandom rnd(seed + 7);
    std::vector<double> ours, base;
    size_t snapshotBytes = 0;
    page.RecordChange("Load Page");
    for (int i = 0; i < edits; ++i) {
        // One drag: a component moves.
        const int k = rnd.range(0, page.ComponentCount() - 1);
        const int left = rnd.range(0, 760);
        page.ComponentAt(k)->SetIntAttr("left", left);
        bare[size_t(k)].attribute("left").set_value(left);
        auto timeOurs = [&] { ours.push_back(TimeMs([&] { page.RecordChange("Move"); })); };
        auto timeBase = [&] {
            StringWriter w;
            base.push_back(TimeMs([&] { root.print(w, "", kFormat, pugi::encoding_utf8); }));
            snapshotBytes = w.out.size();
        };
        if (i % 2) {
            timeOurs();
            timeBase();
        } else {
            timeBase();
            timeOurs();
        }
    }
    // A snapshot serialises only the components changed since the last one:
    // what one costs with nothing to reuse (the first after a load or an
    // undo), its steps done one by one, and what waiting for the disk would
    // add (snapshots do not wait since they are scratch files).
    std::vector<double> uncached, serialise, write, sync;
    const QString scratch = env.path("snapshot-steps");
    for (int i = 0; i < std::max(10, edits / 4); ++i) {
        QFile::remove(scratch);
        QFile whole(scratch);
        XmlPartCache nothing;
        uncached.push_back(TimeMs([&] {
            if (!whole.open(QIODevice::WriteOnly) || !page.PageNode().writeTo(whole, nothing))
                throw std::runtime_error("cannot write the scratch snapshot");
            whole.close();
        }));
        QByteArray bytes;
        serialise.push_back(TimeMs([&] { bytes = page.PageNode().toBytes(); }));
        QFile::remove(scratch);
        QFile f(scratch);
        write.push_back(TimeMs([&] {
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
                throw std::runtime_error("cannot write the scratch snapshot");
            f.close();
        }));
        f.open(QIODevice::WriteOnly | QIODevice::Append);
        sync.push_back(TimeMs([&] { ::fdatasync(f.handle()); }));
        f.close();
    }
    QFile::remove(scratch);

    // Inserting one more text component: its new id is searched among the
    // page's components.
    std::vector<double> inserts;
    for (int i = 0; i < 10; ++i)
        inserts.push_back(TimeMs([&] { page.AddComponent(page.NewComponent(ctText)); }));

    const TimeStats o = Summarise(ours), b = Summarise(base);
    EmitRow(QStringLiteral("snapshot: RecordChange / page to memory"),
            QStringLiteral("%1 components (%2)")
                .arg(components)
                .arg(FormatBytes(qint64(snapshotBytes))),
            QStringLiteral("%1 (p95 %2)").arg(FormatMs(o.median), FormatMs(o.p95)),
            QStringLiteral("%1 (p95 %2)").arg(FormatMs(b.median), FormatMs(b.p95)),
            o.median / b.median,
            QStringLiteral("%1 edits; with nothing to reuse (the first after a load or an undo) "
                           "%6, its steps: serialise %2, write %3; a flush to disk would add %4; "
                           "inserting a text component %5")
                .arg(edits)
                .arg(FormatMs(Summarise(serialise).median), FormatMs(Summarise(write).median),
                     FormatMs(Summarise(sync).median), FormatMs(Summarise(inserts).median),
                     FormatMs(Summarise(uncached).median)));
}

// ---------------------------------------------------------------- publish

// The benchmark's FTP server (bench/ftp_server.py under Debian's python).
class FtpServer {
public:
    explicit FtpServer(const QString& root) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(QUILLON_SOURCE_DIR) + "/bench/ftp_server.py", "--root", root});
        if (!m_process.waitForStarted(10000))
            throw std::runtime_error("cannot start /usr/bin/python3 for the FTP server");
        while (m_port == 0 && m_process.waitForReadyRead(20000)) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("PORT "))
                m_port = line.mid(5).toInt();
        }
        if (m_port == 0)
            throw std::runtime_error("the FTP server did not start (is python3-pyftpdlib there?)");
    }
    ~FtpServer() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

struct PublishTimes {
    double whole = 0;  // start to finished
    double upload = 0; // from the first connection on
};

PublishTimes publishOnce(TXMLWebSite& site, const QString& sitePath, int port,
                         const QString& remote, const QString& work) {
    QDir().mkpath(work);
    TPublishRunOptions o;
    o.profile.Name = QStringLiteral("bench");
    o.profile.Host = QStringLiteral("127.0.0.1");
    o.profile.Port = port;
    o.profile.UserName = QStringLiteral("bench");
    o.profile.Password = QStringLiteral("bench");
    o.profile.RemoteFolder = remote;
    o.profile.Passive = true;
    o.backup = true;
    o.allPages = true;
    o.allFiles = true;
    o.imageFolder = QStringLiteral("images");
    o.siteFilePath = sitePath;
    o.workFolder = work;
    o.timeoutMs = 60000;
    TPublishRun run(site, o);
    QEventLoop loop;
    double connectAt = 0;
    QObject::connect(&run, &TPublishRun::logLine, [&](const QString& line) {
        if (connectAt == 0 && line == QLatin1String(kPreparingText))
            connectAt = NowMs();
    });
    QObject::connect(&run, &TPublishRun::finished, &loop, &QEventLoop::quit);
    const double start = NowMs();
    run.start();
    if (!run.hasEnded())
        loop.exec();
    const double end = NowMs();
    if (!run.succeeded())
        throw std::runtime_error("the publish run failed: " +
                                 run.log().join(QStringLiteral(" | ")).toStdString());
    return {end - start, end - (connectAt > 0 ? connectAt : start)};
}

// The same files sent by one curl process over one connection.
double curlOnce(const QString& sourceRoot, const QStringList& files, int port,
                const QString& remote) {
    QStringList args = {"-s", "-S", "--ftp-pasv", "--ftp-create-dirs", "-u", "bench:bench"};
    for (const QString& f : files)
        args << "-T" << sourceRoot + "/" + f
             << QStringLiteral("ftp://127.0.0.1:%1%2/%3").arg(port).arg(remote, f);
    QProcess curl;
    curl.setProcessChannelMode(QProcess::ForwardedChannels);
    const double ms = TimeMs([&] {
        curl.start(QStringLiteral("curl"), args);
        curl.waitForFinished(-1);
    });
    if (curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
        throw std::runtime_error("curl failed to upload the files");
    return ms;
}

QStringList filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

void benchPublish(int pages, int components, int runs, std::uint32_t seed) {
    Progress(QStringLiteral("publish: site of %1 x %2").arg(pages).arg(components));
    BenchEnvironment env;
    SiteGeneratorOptions options;
    options.seed = seed;
    options.pages = pages;
    options.components = components;
    const QString sitePath = GenerateSiteFile(env.context(), options, env.path("site"));
    TXMLWebSite site(env.context());
    site.LoadFromFile(sitePath);

    const QString root = env.path("ftproot");
    QDir().mkpath(root);
    FtpServer server(root);
    SettleDisk();
    std::vector<double> whole, upload, curl;
    QStringList files;
    qint64 bytes = 0;
    // curl 7.88 now and then waits a whole second before it opens the data
    // connection of a transfer on a connection it reuses (more often on a
    // busy machine), so it gets more runs, and the best run of each side
    // stands for what it can do.
    const int curlRuns = runs * 2 - 1;
    for (int i = 0; i < curlRuns; ++i) {
        const QString theirs = QStringLiteral("/curl%1").arg(i);
        if (i < runs) {
            const QString ours = QStringLiteral("/ours%1").arg(i);
            QDir().mkpath(root + ours);
            const PublishTimes t =
                publishOnce(site, sitePath, server.port(), ours, env.path("work%1").arg(i));
            whole.push_back(t.whole);
            upload.push_back(t.upload);
            if (i == 0) {
                files = filesUnder(root + ours);
                bytes = SizeOfTree(root + ours).bytes;
            } else if (filesUnder(root + ours) != files) {
                throw std::runtime_error("the publish runs sent different files");
            }
        }
        curl.push_back(curlOnce(root + "/ours0", files, server.port(), theirs));
        if (filesUnder(root + theirs) != files)
            throw std::runtime_error("curl did not upload the same files");
    }
    // The same files with one curl process each, as a script would send them.
    const double perFile = TimeMs([&] {
        for (const QString& f : files)
            curlOnce(root + "/ours0", {f}, server.port(), QStringLiteral("/single"));
    });
    const TimeStats w = Summarise(whole), u = Summarise(upload), c = Summarise(curl);
    EmitRow("publish: FTP upload of the run / curl -T",
            QStringLiteral("%1 files (%2)").arg(files.size()).arg(FormatBytes(bytes)),
            FormatMs(u.min), FormatMs(c.min), u.min / c.min,
            QStringLiteral("best of %1 / %2 runs (medians %3 / %4); one curl per file %5; whole "
                           "run with export %6")
                .arg(runs)
                .arg(curlRuns)
                .arg(FormatMs(u.median), FormatMs(c.median), FormatMs(perFile), FormatMs(w.min)));
}

// ---------------------------------------------------------------- scaling

// Each phase on a site of P x C, then with the pages doubled and with the
// components per page doubled: a ratio near 2 means the phase grows linearly.
void benchScaling(const SizeSpec& spec, std::uint32_t seed) {
    struct Phases {
        double load = 0, save = 0, exportFirst = 0, exportAgain = 0, pageHtml = 0;
    };
    // Each run in a session of its own, nothing deleted between runs (see the
    // export of the sizes): deleting a run's files just before the next
    // would charge the next with them, twice as many at twice the size.
    std::vector<std::unique_ptr<BenchEnvironment>> sessions;
    const auto measure = [&](int pages, int components) {
        Progress(QStringLiteral("scaling: %1 x %2").arg(pages).arg(components));
        BenchEnvironment env;
        SiteGeneratorOptions options;
        options.seed = seed;
        options.pages = pages;
        options.components = components;
        const QString sitePath = GenerateSiteFile(env.context(), options, env.path("site"));
        std::vector<Phases> runs(5);
        for (Phases& r : runs) {
            sessions.push_back(std::make_unique<BenchEnvironment>());
            const BenchEnvironment& session = *sessions.back();
            SettleDisk();
            auto site = std::make_unique<TXMLWebSite>(session.context());
            r.load = TimeMs([&] { site->LoadFromFile(sitePath); });
            r.save = TimeMs([&] { site->SaveToFile(session.path("saved.wss")); });
            const QString out = session.path("export");
            QStringList pairs;
            r.exportFirst = TimeMs([&] { ExportSite(*site, out, "images", pairs, true); });
            pairs.clear();
            r.exportAgain = TimeMs([&] { ExportSite(*site, out, "images", pairs, true); });
            const THtmlContext ctx =
                SiteHtmlContext(*site, BuildSiteCss(site->Context().folders.componentFolder, *site));
            r.pageHtml = TimeMs([&] {
                for (int p = 0; p < site->PageCount(); ++p)
                    PageHtml(*site->PageAt(p), true, ctx);
            });
        }
        Phases median;
        const auto pick = [&](double Phases::*field) {
            std::vector<double> v;
            for (const Phases& r : runs)
                v.push_back(r.*field);
            median.*field = Summarise(v).median;
        };
        for (double Phases::*f : {&Phases::load, &Phases::save, &Phases::exportFirst,
                                  &Phases::exportAgain, &Phases::pageHtml})
            pick(f);
        return median;
    };
    const Phases base = measure(spec.pages, spec.components);
    const Phases morePages = measure(2 * spec.pages, spec.components);
    const Phases moreComponents = measure(spec.pages, 2 * spec.components);
    const struct {
        const char* name;
        double Phases::*field;
    } phases[] = {{"load", &Phases::load},
                  {"save", &Phases::save},
                  {"export", &Phases::exportFirst},
                  {"export again", &Phases::exportAgain},
                  {"page HTML", &Phases::pageHtml}};
    for (const auto& ph : phases) {
        EmitRow(QStringLiteral("scaling: %1, pages doubled").arg(QString::fromLatin1(ph.name)),
                QStringLiteral("%1 x %2 / %3 x %2")
                    .arg(2 * spec.pages)
                    .arg(spec.components)
                    .arg(spec.pages),
                FormatMs(morePages.*ph.field), FormatMs(base.*ph.field),
                morePages.*ph.field / base.*ph.field,
                QStringLiteral("2 means linear; median of 5"));
        EmitRow(QStringLiteral("scaling: %1, components doubled").arg(QString::fromLatin1(ph.name)),
                QStringLiteral("%1 x %2 / %1 x %3")
                    .arg(spec.pages)
                    .arg(2 * spec.components)
                    .arg(spec.components),
                FormatMs(moreComponents.*ph.field), FormatMs(base.*ph.field),
                moreComponents.*ph.field / base.*ph.field,
                QStringLiteral("2 means linear; median of 5"));
    }
}

// A loop of one operation for a profiler (perf record / valgrind --tool=
// callgrind): load, save or export the site file count times, or export it
// once and then again count times with nothing changed.
int runProfileLoop(const QString& what, const QString& path, int count) {
    BenchEnvironment env;
    if (what == QLatin1String("load-paired")) {
        // The load and the bare parse in alternation, as the sizes table
        // measures them, many times over: for comparing two builds.
        const PairedTimes t = TimeLoadAndParse(env, path, count);
        std::printf("load %.2f ms, parse %.2f ms, ratio %.2f (medians of %d)\n", t.ours.median,
                    t.base.median, t.ours.median / t.base.median, count);
        return 0;
    }
    TXMLWebSite site(env.context());
    site.LoadFromFile(path);
    for (int i = 0; i < count; ++i) {
        if (what == QLatin1String("load")) {
            TXMLWebSite again(env.context());
            again.LoadFromFile(path);
        } else if (what == QLatin1String("save")) {
            site.SaveToFile(env.path("saved.wss"));
        } else if (what == QLatin1String("export-again")) {
            // The site exported once before the loop, then again and again
            // into the same folder with nothing changed.
            QStringList pairs;
            if (i == 0)
                ExportSite(site, env.path("export"), "images", pairs, true);
            pairs.clear();
            const double ms =
                TimeMs([&] { ExportSite(site, env.path("export"), "images", pairs, true); });
            std::fprintf(stderr, "export again %d: %.1f ms\n", i + 1, ms);
        } else if (what == QLatin1String("export")) {
            TXMLWebSite fresh(env.context());
            fresh.LoadFromFile(path);
            QStringList pairs;
            RemoveTree(env.path("export"));
            ExportSite(fresh, env.path("export"), "images", pairs, true);
        } else {
            return usage();
        }
    }
    return 0;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: bench_core sizes PxC... [--seed N]\n"
        "       bench_core snapshot N... [--edits N] [--seed N]\n"
        "       bench_core publish PxC [--seed N]\n"
        "       bench_core scaling PxC [--seed N]\n"
        "       bench_core profile load|load-paired|save|export|export-again <site.wss> <count>\n"
        "       bench_core memory <site.wss> model|pugixml\n");
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();

    if (command == QLatin1String("memory")) {
        // No GUI here: only what loading needs is counted.
        QCoreApplication app(argc, argv);
        if (args.size() != 2)
            return usage();
        return runMemory(args[0], args[1]);
    }

    QGuiApplication app(argc, argv); // fonts for buttons and rich text
    FailingMessages messages;
    SetMessageHandler(&messages);
    std::uint32_t seed = 20261212;
    int edits = 200;
    QStringList items;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toUInt();
        else if (args[i] == QLatin1String("--edits") && i + 1 < args.size())
            edits = args[++i].toInt();
        else
            items << args[i];
    }
    try {
        if (command == QLatin1String("sizes")) {
            std::vector<std::unique_ptr<BenchEnvironment>> kept;
            for (const QString& item : items) {
                SizeSpec spec;
                if (!parseSize(item, spec))
                    return usage();
                benchSize(spec, seed, kept);
            }
            return 0;
        }
        if (command == QLatin1String("scaling")) {
            SizeSpec spec;
            if (items.size() != 1 || !parseSize(items[0], spec))
                return usage();
            benchScaling(spec, seed);
            return 0;
        }
        if (command == QLatin1String("profile")) {
            if (items.size() != 3)
                return usage();
            return runProfileLoop(items[0], items[1], items[2].toInt());
        }
        if (command == QLatin1String("publish")) {
            SizeSpec spec;
            if (items.size() != 1 || !parseSize(items[0], spec))
                return usage();
            benchPublish(spec.pages, spec.components, 11, seed);
            return 0;
        }
        if (command == QLatin1String("snapshot")) {
            for (const QString& item : items) {
                const int n = item.toInt();
                if (n <= 0)
                    return usage();
                benchSnapshot(n, edits, seed);
            }
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_core: %s\n", e.what());
        return 1;
    }
    return usage();
}
