#include "model/cwHistoryManager.h"

#include "common/FileWriteError.h"
#include "common/gwCommonFunc.h"
#include "common/XmlDocument.h"
#include "model/dwWebPage.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {
std::atomic<int> g_nextTag{1};

// A page written in less than a millisecond or so keeps no copy of its
// components' bytes between snapshots and is written whole: only a large page
// gains by the copy, and the copies of every page a session edits would add
// up to the site once more.
constexpr qint64 kKeepWrittenFrom = 512 * 1024;

// The page name as a part of a file name: separators and other characters
// that do not belong in a file name become "_".
QString fileNamePart(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const bool bad = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                         c.unicode() < 32;
        out += bad ? QLatin1Char('_') : c;
    }
    // Keep file names well below the usual 255-byte limit.
    return out.left(64);
}

// Snapshots are scratch files that go with the work folder at exit, so they
// skip the flush to disk a user's file gets on saving (it cost more than all
// the rest of a snapshot). A new name is written directly; an existing file
// (of an entry cut off by this push) is replaced through a temporary name, so
// a failed write leaves it whole. The parts written last time are taken from
// written, when given. Returns the size of the file.
qint64 writeScratchFile(const QString& path, const XmlElement& element, XmlPartCache* written) {
    // Every file is made exclusively: a link or file planted under the name
    // is never written through.
    const QFileInfo existing(path);
    const bool replacing = existing.exists() || existing.isSymLink();
    const QString temp = replacing ? path + QStringLiteral(".part") : path;
    if (replacing)
        QFile::remove(temp);
    QFile f(temp);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !(written ? element.writeTo(f, *written) : element.writeTo(f)) || !f.flush()) {
        const FileWriteError failure = FileWriteError::From(path, f, errno);
        f.close();
        QFile::remove(temp);
        throw failure;
    }
    const qint64 size = f.pos();
    f.close();
    if (replacing && std::rename(QFile::encodeName(temp).constData(),
                                 QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        QFile::remove(temp);
        const WriteFailure failure = ClassifyWriteFailure(path, error, QString());
        throw FileWriteError(QStringLiteral("Cannot write %1").arg(path), failure,
                             WriteFailureReason(failure, path, QString()));
    }
    return size;
}
} // namespace

THistoryManage::THistoryManage(const QString& workFolder)
    : m_workFolder(workFolder), m_tag(g_nextTag++) {}

QString THistoryManage::snapshotPath(const QString& pageName, int index) const {
    // "mh" + page name, then the history's tag and the entry index: the tag and
    // index alone make the name unique among the live entries of the run.
    return IncludeTrailingSlash(m_workFolder) + QStringLiteral("mh") + fileNamePart(pageName) +
           QLatin1Char('_') + QString::number(m_tag) + QLatin1Char('_') + QString::number(index);
}

void THistoryManage::Push(const QString& caption, int kind, const TXMLWebPage& page) {
    const int index = m_entries.empty() ? 0 : m_current + 1;
    THistoryRecord record;
    record.Caption = caption;
    record.Kind = kind;
    record.SnapshotFile = snapshotPath(page.Name(), index);

    // The page element is written where it stands, straight into the file:
    // copying it into a document of its own first cost as much as writing
    // it. Of its components, only those changed since the last snapshot are
    // serialised; the others are written as that snapshot had them.
    const qint64 size = writeScratchFile(record.SnapshotFile, page.PageNode(),
                                         m_keepWritten ? &m_written : nullptr);
    m_keepWritten = size >= kKeepWrittenFrom;
    if (!m_keepWritten)
        m_written.clear();

    m_entries.resize(size_t(index));
    m_entries.push_back(record);
    m_current = index;
}

void THistoryManage::restore(int index, TXMLWebPage& page) {
    const THistoryRecord& record = m_entries.at(size_t(index));
    XmlDocument snapshot;
    if (snapshot.loadFile(record.SnapshotFile) != 0)
        throw UserError(QStringLiteral("Cannot read the snapshot %1: %2")
                            .arg(record.SnapshotFile, snapshot.errorText()));
    const XmlElement root = snapshot.documentElement();
    if (root.tagName() != QLatin1String("page"))
        throw UserError(QStringLiteral("Not a page snapshot: %1").arg(record.SnapshotFile));

    // The page element itself stays in its place in the site; its attributes
    // and children become those of the snapshot.
    XmlElement pageNode = page.PageNode();
    for (const QString& name : pageNode.attributeNames())
        pageNode.removeAttribute(name);
    while (XmlElement child = pageNode.firstChild())
        pageNode.removeChild(child);
    for (const QString& name : root.attributeNames())
        pageNode.setAttribute(name, root.getAttribute(name));
    for (const XmlElement& child : root.childNodes())
        pageNode.appendChild(child);
    page.AttachNode(pageNode);
}

bool THistoryManage::Undo(TXMLWebPage& page) {
    if (!CanUndo())
        return false;
    restore(m_current - 1, page);
    --m_current;
    return CanUndo();
}

bool THistoryManage::Redo(TXMLWebPage& page) {
    if (!CanRedo())
        return false;
    restore(m_current + 1, page);
    ++m_current;
    return CanRedo();
}

bool THistoryManage::CanUndo() const {
    return m_current >= 1 && !m_entries.empty();
}

bool THistoryManage::CanRedo() const {
    return m_current >= 0 && m_current < Count() - 1;
}

QString THistoryManage::UndoCaption() const {
    return CanUndo() ? m_entries[size_t(m_current)].Caption : QString("");
}

QString THistoryManage::RedoCaption() const {
    return CanRedo() ? m_entries[size_t(m_current + 1)].Caption : QString("");
}
