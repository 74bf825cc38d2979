// The undo and redo history of one page: whole-page snapshots written to
// scratch files in the work folder, restored in place of the page's element.
#pragma once

#include "common/XmlDocument.h"

#include <QString>

#include <vector>

class TXMLWebPage;

// One history entry.
struct THistoryRecord {
    QString Caption;      // name of the change: "New Page", "Move", "Paste", ...
    int Kind = 2;         // every caller records kind 2
    QString SnapshotFile; // full path of the snapshot file
};

class THistoryManage {
public:
    // Snapshots go into workFolder (which must exist while the history is used).
    explicit THistoryManage(const QString& workFolder);
    THistoryManage(const THistoryManage&) = delete;
    THistoryManage& operator=(const THistoryManage&) = delete;

    // Records the page as it is now under caption: cuts off every entry after
    // Current, then appends a snapshot that becomes Current. Throws FileWriteError
    // when the snapshot cannot be written; the history is then unchanged.
    void Push(const QString& caption, int kind, const TXMLWebPage& page);
    // Steps back / forward and puts that snapshot in place of the page's
    // element (the page is rebound; call RefreshComponents afterwards).
    // Returns CanUndo / CanRedo afterwards. Throws UserError when the snapshot
    // cannot be read; the history and the page are then unchanged.
    bool Undo(TXMLWebPage& page);
    bool Redo(TXMLWebPage& page);
    bool CanUndo() const;
    bool CanRedo() const;

    int Current() const { return m_current; }
    int Count() const { return int(m_entries.size()); }
    const THistoryRecord& Entry(int index) const { return m_entries.at(size_t(index)); }
    // Caption of the step Undo / Redo would take back / again ('' when none).
    QString UndoCaption() const;
    QString RedoCaption() const;

private:
    QString snapshotPath(const QString& pageName, int index) const;
    void restore(int index, TXMLWebPage& page);

    QString m_workFolder;
    int m_tag; // distinguishes the snapshot files of histories of one run
    int m_current = 0;
    std::vector<THistoryRecord> m_entries;
    // The components of a large page as the last snapshot wrote them: a
    // snapshot serialises only those changed since. Kept while the page is
    // large (the first snapshot tries).
    XmlPartCache m_written;
    bool m_keepWritten = true;
};
