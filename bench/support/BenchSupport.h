// The small harness of the benchmark programs: wall-clock timing, median and
// 95th percentile, resident memory from /proc, a private set of program
// folders, and the result rows bench/run gathers into its table.
#pragma once

#include "app/AppSettings.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <vector>

inline double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

template <class F> double TimeMs(F&& f) {
    const double start = NowMs();
    f();
    return NowMs() - start;
}

struct TimeStats {
    double median = 0;
    double p95 = 0;
    double min = 0;
    int runs = 0;
};
TimeStats Summarise(std::vector<double> samples);

// Runs ours and base alternately runs times (each preceded by its own
// untimed setup, when given), so a noisy machine slows both alike.
struct PairedTimes {
    TimeStats ours;
    TimeStats base;
};
PairedTimes TimePaired(int runs, const std::function<void()>& ours,
                       const std::function<void()>& base,
                       const std::function<void()>& setupOurs = {},
                       const std::function<void()>& setupBase = {});

// Kilobytes of resident memory now and at the peak, from /proc/self/status.
long ResidentKb();
long PeakResidentKb();
// Lets the peak start again from the current size (Linux 4.0 and later);
// false when the kernel refuses.
bool ResetPeakResident();

// Program folders under a temporary root of their own: the data folder of the
// source tree, a user folder, and a work folder that is deleted at the end.
// base '' puts the root in the system temporary folder.
class BenchEnvironment {
public:
    explicit BenchEnvironment(const QString& base = QString());
    ~BenchEnvironment();
    const AppContext& context() const { return m_context; }
    QString path(const QString& name) const { return m_root.path() + "/" + name; }
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
    AppContext m_context;
};

// Waits until the disk has written what earlier steps left (untimed), so one
// measure does not pay for the writes of the one before.
void SettleDisk();

// Removes a folder tree (between runs).
void RemoveTree(const QString& path);
// Size of all files under path and their number.
struct TreeSize {
    qint64 bytes = 0;
    int files = 0;
    std::vector<qint64> sizes;
};
TreeSize SizeOfTree(const QString& path);

// "12.3 ms", "1.24 s", "850 us".
QString FormatMs(double ms);
QString FormatBytes(qint64 bytes);

// One row of the table bench/run prints: measure, size, our time or amount,
// the baseline's, their ratio and a note. Written to standard output as
// ROW<TAB>measure<TAB>size<TAB>ours<TAB>baseline<TAB>ratio<TAB>note.
void EmitRow(const QString& measure, const QString& size, const QString& ours,
             const QString& baseline, double ratio, const QString& note = QString());
// A line of progress on standard error.
void Progress(const QString& text);
