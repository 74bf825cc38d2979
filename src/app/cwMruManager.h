// A most-recently-used list of strings with a fixed capacity, kept in a text
// file of CR LF lines (recent site files, recent link addresses).
#pragma once

#include <QString>
#include <QStringList>

class TMRUManager {
public:
    explicit TMRUManager(int capacity);

    void Add(const QString& text);
    void Remove(const QString& text);
    int Count() const { return int(m_items.size()); }
    QString Item(int index) const;
    QStringList Items() const { return m_items; }
    // Replaces the list (a copy edited elsewhere), cut to the capacity.
    void SetItems(const QStringList& items);
    int Capacity() const { return m_capacity; }

    void LoadFromFile(const QString& path);
    // Writes all entries; false when the file cannot be written.
    bool SaveToFile(const QString& path) const;
    QString FileName() const { return m_fileName; }

    // The entries a recent-files menu shows: those ending in ".wss", any case.
    QStringList MenuEntries() const;

private:
    int indexOf(const QString& text) const;
    int m_capacity;
    QStringList m_items;
    QString m_fileName;
};
