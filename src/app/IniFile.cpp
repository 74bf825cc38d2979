/*
 * Keeps an INI document as an ordered list of lines, so it can be written back with its comments,
 * blank lines and order intact. parse splits the text into preamble lines and sections; each
 * section holds key entries and comment entries kept word for word. toText joins them again with
 * CR LF, and load and save put the file calls around these two. Section lookups go through a
 * case-folded index from a name to the first section of that name; indexOf builds it when needed,
 * and the calls that rename or remove sections drop it. Keys are matched without regard to case by
 * a linear scan of their section.
 */
#include "app/IniFile.h"

#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "common/UserError.h"

#include <QFile>
#include <QFileInfo>

IniFile IniFile::load(const QString& path) {
    const QFileInfo info(path);
    // Only a path that is truly missing gives the empty document with no message; a dangling
    // symbolic link does not count as missing and goes on to the read.
    if (!info.exists() && !info.isSymLink())
        return IniFile();
    try {
        return parse(QString::fromUtf8(ReadRegularFile(path, kMaxSettingsFileBytes)));
    } catch (const UserError& e) {
        ShowInfo(e.Message() + QStringLiteral("\r\nIts settings are not used."));
        return IniFile();
    }
}

IniFile IniFile::parse(const QString& text) {
    IniFile ini;
    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Splitting text that ends in a line break leaves one empty last piece: "a=1\n" gives
        // ["a=1", ""], and that piece is not kept as a blank line.
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        const QString trimmed = line.trimmed();
        // A header is found on the trimmed line, so "  [ Misc ]  " opens section "Misc"; a
        // repeated header gets a Section of its own.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            ini.m_sections.push_back(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            current = &ini.m_sections.back();
            continue;
        }
        Entry e;
        const int eq = line.indexOf(QLatin1Char('='));
        // Blank lines, lines starting with ';' and lines without '=' are kept word for word. On a
        // key line only the key is trimmed: "Width = 10" stores key "Width" and value " 10", space
        // included.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || eq < 0) {
            e.isComment = true;
            e.value = line;
        } else {
            e.key = line.left(eq).trimmed();
            e.value = line.mid(eq + 1);
        }
        (current ? current->entries : ini.m_preamble).push_back(e);
    }
    return ini;
}

QString IniFile::toText() const {
    QString out;
    auto put = [&out](const std::vector<Entry>& entries) {
        for (const Entry& e : entries)
            out += (e.isComment ? e.value : e.key + QLatin1Char('=') + e.value) +
                   QLatin1String("\r\n");
    };
    put(m_preamble);
    for (const Section& s : m_sections) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        put(s.entries);
    }
    return out;
}

void IniFile::save(const QString& path) const { WriteFileAtomically(path, toText().toUtf8()); }

int IniFile::indexOf(const QString& section) const {
    // The index maps each case-folded name to its first section only, so with two [Misc] sections
    // every lookup reaches the earlier one.
    if (!m_indexValid) {
        m_index.clear();
        for (int i = 0; i < int(m_sections.size()); ++i) {
            const QString key = m_sections[size_t(i)].name.toCaseFolded();
            if (!m_index.contains(key))
                m_index.insert(key, i);
        }
        m_indexValid = true;
    }
    return m_index.value(section.toCaseFolded(), -1);
}

const IniFile::Section* IniFile::find(const QString& section) const {
    const int i = indexOf(section);
    return i < 0 ? nullptr : &m_sections[size_t(i)];
}

IniFile::Section& IniFile::findOrAdd(const QString& section) {
    const int i = indexOf(section);
    if (i >= 0)
        return m_sections[size_t(i)];
    // A new section keeps the caller's spelling. The index is valid here because indexOf has just
    // built it, so the new entry is added instead of the index being dropped.
    m_sections.push_back(Section{section, {}});
    m_index.insert(section.toCaseFolded(), int(m_sections.size()) - 1);
    return m_sections.back();
}

bool IniFile::hasSection(const QString& section) const { return find(section) != nullptr; }

bool IniFile::hasKey(const QString& section, const QString& key) const {
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (!e.isComment && e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (!e.isComment && e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return def;
}

int IniFile::readInt(const QString& section, const QString& key, int def) const {
    bool ok = false;
    const int v = ParseWholeNumber(readString(section, key, QString()).trimmed(), &ok);
    return ok ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    // Any whole number other than 0 reads as true; a missing or non-numeric value gives def.
    return readInt(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    Section& s = findOrAdd(section);
    for (Entry& e : s.entries)
        if (!e.isComment && e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    // New keys go after the last key, before trailing blank lines.
    auto pos = s.entries.end();
    // Steps back over trailing blank comment lines only: with entries [a=1, "", ""] the new key
    // goes in at position 1, after a=1, while a non-blank comment such as "; note" stops the scan.
    while (pos != s.entries.begin() && std::prev(pos)->isComment &&
           std::prev(pos)->value.trimmed().isEmpty())
        --pos;
    s.entries.insert(pos, Entry{key, value, false});
}

void IniFile::writeInt(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeInt(section, key, value ? 1 : 0);
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const Section& s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (!e.isComment)
                names << e.key;
    return names;
}

void IniFile::eraseSection(const QString& section) {
    dropIndex();
    // Removes every section of that name, not only the first.
    for (auto it = m_sections.begin(); it != m_sections.end();)
        it = it->name.compare(section, Qt::CaseInsensitive) == 0 ? m_sections.erase(it) : it + 1;
}

void IniFile::eraseKey(const QString& section, const QString& key) {
    // Acts on every section of the name and every matching key in each. The index needs no drop,
    // because section names and positions do not change.
    for (Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            for (auto it = s.entries.begin(); it != s.entries.end();)
                it = (!it->isComment && it->key.compare(key, Qt::CaseInsensitive) == 0)
                         ? s.entries.erase(it)
                         : it + 1;
}

bool IniFile::renameSection(const QString& from, const QString& to) {
    dropIndex();
    // Only the first section of that name is renamed.
    for (Section& s : m_sections)
        if (s.name.compare(from, Qt::CaseInsensitive) == 0) {
            s.name = to;
            return true;
        }
    return false;
}
