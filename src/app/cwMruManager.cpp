/*
 * Keeps recent entries newest first in m_items, matching them without regard to case and never
 * holding more than m_capacity. LoadFromFile remembers the path and fills the list from the file's
 * lines; SaveToFile writes the entries back one CR LF line each.
 */
#include "app/cwMruManager.h"

#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "common/UserError.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

// A capacity below 1 is raised to 1, so Add always has room for the newest entry.
TMRUManager::TMRUManager(int capacity) : m_capacity(capacity < 1 ? 1 : capacity) {}

int TMRUManager::indexOf(const QString& text) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TMRUManager::Add(const QString& text) {
    const int i = indexOf(text);
    if (i >= 0) {
        // A known entry moves to the front and keeps its stored spelling: Add("A.wss") on ["x",
        // "a.wss"] gives ["a.wss", "x"].
        m_items.move(i, 0);
        return;
    }
    // With capacity 3, adding d to [a, b, c] gives [d, a, b].
    const bool wasFull = m_items.size() == m_capacity;
    m_items.prepend(text);
    if (wasFull)
        m_items.removeLast();
}

void TMRUManager::Remove(const QString& text) {
    const int i = indexOf(text);
    if (i >= 0)
        m_items.removeAt(i);
}

QString TMRUManager::Item(int index) const {
    return index >= 0 && index < m_items.size() ? m_items[index] : QString("");
}

void TMRUManager::LoadFromFile(const QString& path) {
    // The path is kept even when the file is missing or unreadable, so FileName still names it for
    // a later save.
    m_fileName = path;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    QString text;
    try {
        text = QString::fromUtf8(ReadRegularFile(path, kMaxSettingsFileBytes));
    } catch (const UserError& e) {
        ShowInfo(e.Message() + QStringLiteral("\r\nThe list starts empty."));
        return;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last entry; it does not start a new one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Lines beyond the capacity are dropped from the end, so the newest are kept.
    while (lines.size() > m_capacity)
        lines.removeLast();
    m_items = lines;
}

bool TMRUManager::SaveToFile(const QString& path) const {
    QString text;
    for (const QString& item : m_items)
        text += item + QLatin1String("\r\n");
    try {
        WriteFileAtomically(path, text.toUtf8());
    } catch (const UserError&) {
        return false;
    }
    return true;
}

QStringList TMRUManager::MenuEntries() const {
    QStringList shown;
    for (const QString& item : m_items)
        if (ExtractFileExt(item).compare(QLatin1String(".wss"), Qt::CaseInsensitive) == 0)
            shown << item;
    return shown;
}

void TMRUManager::SetItems(const QStringList& items) {
    m_items = items.mid(0, m_capacity);
}
