// INI files (Config.Dat, Publish.dat) read and written by hand: sections and
// keys keep their order and spelling, names compare without regard to case,
// values are taken verbatim, and a writer changes only what it sets.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class IniFile {
public:
    IniFile() = default;

    // Reads path; a missing or unreadable file gives an empty document. A
    // path that is no regular file or is larger than kMaxSettingsFileBytes
    // is not read: a message says so and the document is empty.
    static IniFile load(const QString& path);
    static IniFile parse(const QString& text);
    // Written atomically with CR LF line ends; throws std::runtime_error.
    void save(const QString& path) const;
    QString toText() const;

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A value that is missing or not a whole number gives def.
    int readInt(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInt(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    QStringList sections() const;
    QStringList keys(const QString& section) const;
    void eraseSection(const QString& section);
    void eraseKey(const QString& section, const QString& key);
    // Renames a section, keeping its place and keys; false when missing.
    bool renameSection(const QString& from, const QString& to);

private:
    struct Entry {
        QString key;
        QString value;
        bool isComment = false; // a line kept as it is (comment or stray text)
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    const Section* find(const QString& section) const;
    Section& findOrAdd(const QString& section);
    // Index of the first section of a name (case folded), built on demand
    // and dropped whenever sections are added, removed or renamed: a file of
    // many sections is read and written in linear time.
    int indexOf(const QString& section) const;
    void dropIndex() { m_indexValid = false; }

    std::vector<Entry> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
    mutable QHash<QString, int> m_index;
    mutable bool m_indexValid = false;
};
