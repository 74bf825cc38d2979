// Many files written into one folder tree as one run: each file through a
// temporary file and a rename (a reader, or a run cut off half-way, finds
// every file either old or new, never half-written), a file whose bytes are
// already there left untouched, and one sync of the file system at the end
// instead of one per file.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

class TFileBatch {
public:
    // root is the folder the files go into (or below). The temporary files
    // live in a hidden folder of root while the run lasts; a leftover of a
    // run that was killed is removed when the first file is written.
    explicit TFileBatch(const QString& root);
    // Removes the temporary folder; it does not sync (Finish does).
    ~TFileBatch();
    TFileBatch(const TFileBatch&) = delete;
    TFileBatch& operator=(const TFileBatch&) = delete;

    // Replaces path with bytes. A link standing at path is replaced, never
    // written through; an existing file keeps its permission bits. False when
    // path already held exactly these bytes (nothing is written). Throws
    // UserError naming the file.
    bool Write(const QString& path, const QByteArray& bytes);
    // Write for a file made a piece at a time (never held whole): produce
    // hands every piece to its sink. The pieces are compared with what path
    // holds as they go; when they are the same bytes, path is left untouched.
    bool WriteInPieces(
        const QString& path,
        const std::function<void(const std::function<void(const QByteArray&)>&)>& produce);
    // Replaces target with a copy of the regular file source, as Write does;
    // the copy never gets wider permission bits than source. False when
    // target already held the same bytes or is source itself. Throws UserError
    // naming the file (source not a regular file, unreadable, target not
    // writable).
    bool Copy(const QString& source, const QString& target);
    // Copy for a file that is only ever replaced whole, never changed where
    // it lies (the pictures the export draws into the work folder): target
    // becomes one more name of the same file where both lie on one file
    // system and target is new, which costs no new file; otherwise, or when
    // the file system refuses, it is copied as Copy does.
    bool Share(const QString& source, const QString& target);
    // Waits until everything written reaches the disk (one sync per file
    // system written to) and removes the temporary folder. Throws UserError
    // when the sync fails.
    void Finish();

    int Written() const { return m_written; }
    int Unchanged() const { return m_unchanged; }

private:
    QString TemporaryPath();
    void Commit(const QString& temp, const QString& target, const QString& cannot);
    // Writes a temporary file with fill and renames it over target; fill
    // returning false (the bytes are those already there) drops it instead.
    bool Place(const QString& target, const QString& cannot,
               const std::function<bool(int fd)>& fill, unsigned mode, bool keepExisting);

    QString m_root;
    QString m_staging;
    bool m_staged = false;
    qint64 m_counter = 0;
    int m_written = 0;
    int m_unchanged = 0;
    QSet<QString> m_folders; // folders written into, for the sync at the end
};
