/*
 * Implements the benchmark harness: timing summaries, alternating paired runs, memory figures read
 * from /proc, a throwaway set of program folders, and the text formats of result rows and progress
 * lines. The paired timer feeds its samples to Summarise. BenchEnvironment must outlive any use of
 * its context, because its destructor ends the folders' work before the temporary root is removed.
 */
#include "BenchSupport.h"

#include "common/gwCommonFunc.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <unistd.h>

// Takes samples by value, so sorting leaves the caller's vector alone; an empty vector gives all
// zeros with runs 0.
TimeStats Summarise(std::vector<double> samples) {
    TimeStats s;
    s.runs = int(samples.size());
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    s.min = samples.front();
    // With an even count the two middle values are averaged: 4, 8, 10, 30 gives 9.
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    // Nearest-rank percentile.
    const size_t rank = size_t(std::ceil(0.95 * double(n)));
    // For n = 7, ceil(6.65) = 7 gives index 6, the largest; for n = 10, ceil(9.5) = 10 gives index
    // 9.
    s.p95 = samples[std::min(n - 1, rank == 0 ? 0 : rank - 1)];
    return s;
}

PairedTimes TimePaired(int runs, const std::function<void()>& ours,
                       const std::function<void()>& base, const std::function<void()>& setupOurs,
                       const std::function<void()>& setupBase) {
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        // Alternate which goes first, so neither always finds warm caches.
        for (int k = 0; k < 2; ++k) {
            // Even runs time ours and then base, odd runs base and then ours; each setup is called
            // outside the timed call.
            const bool oursNow = (k == 0) == (i % 2 == 0);
            if (oursNow) {
                if (setupOurs)
                    setupOurs();
                a.push_back(TimeMs(ours));
            } else {
                if (setupBase)
                    setupBase();
                b.push_back(TimeMs(base));
            }
        }
    }
    return {Summarise(a), Summarise(b)};
}

namespace {
long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray k(key);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}
} // namespace

long ResidentKb() {
    return statusKb("VmRSS:");
}
long PeakResidentKb() {
    return statusKb("VmHWM:");
}

bool ResetPeakResident() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // True only when the single byte was written.
    return f.write("5") == 1;
}

BenchEnvironment::BenchEnvironment(const QString& base)
    : m_root(base.isEmpty() ? QDir::tempPath() + "/quillon-bench-XXXXXX"
                            : base + "/quillon-bench-XXXXXX") {
    // The XXXXXX template gives each environment its own root; failure throws instead of running
    // with no folders.
    if (!m_root.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString user = m_root.path() + "/user";
    QDir().mkpath(user);
    // The scratch folder of the run (undo snapshots, drawn pictures) lives
    // under the root too, so nothing is left behind.
    qputenv("TMP", m_root.path().toUtf8());
    m_context.folders =
        AppFolders::ForRoots(user, QStringLiteral(QUILLON_SOURCE_DIR) + QStringLiteral("/data"));
    m_context.folders.CreateMissing();
    // BeginWork here pairs with EndWork in the destructor.
    m_context.folders.BeginWork();
}

BenchEnvironment::~BenchEnvironment() {
    m_context.folders.EndWork();
}

void SettleDisk() {
    ::sync();
}

void RemoveTree(const QString& path) {
    // Failures to remove are ignored.
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

TreeSize SizeOfTree(const QString& path) {
    TreeSize t;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const qint64 size = it.fileInfo().size();
        t.bytes += size;
        ++t.files;
        // Sizes are kept in the order the iterator finds them, unsorted; hidden files count too.
        t.sizes.push_back(size);
    }
    return t;
}

QString FormatMs(double ms) {
    // 1234 ms gives "1.23 s", 12.34 gives "12.3 ms", and 0.85 gives "850 us".
    if (ms >= 1000)
        return QString::number(ms / 1000, 'f', 2) + " s";
    if (ms >= 10)
        return QString::number(ms, 'f', 1) + " ms";
    if (ms >= 1)
        return QString::number(ms, 'f', 2) + " ms";
    return QString::number(ms * 1000, 'f', 0) + " us";
}

QString FormatBytes(qint64 bytes) {
    // Uses binary units: 1536 bytes gives "1.5 KB".
    if (bytes >= 1024 * 1024)
        return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + " MB";
    if (bytes >= 1024)
        return QString::number(double(bytes) / 1024, 'f', 1) + " KB";
    return QString::number(bytes) + " B";
}

void EmitRow(const QString& measure, const QString& size, const QString& ours,
             const QString& baseline, double ratio, const QString& note) {
    // Ratios of 100 and above drop their decimals. The flush lets a reader on a pipe see each row
    // as soon as it is written.
    const QString line = QStringLiteral("ROW\t%1\t%2\t%3\t%4\t%5\t%6\n")
                             .arg(measure, size, ours, baseline,
                                  QString::number(ratio, 'f', ratio >= 100 ? 0 : 2), note);
    std::fputs(line.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void Progress(const QString& text) {
    std::fputs(("  " + text + "\n").toUtf8().constData(), stderr);
    std::fflush(stderr);
}
