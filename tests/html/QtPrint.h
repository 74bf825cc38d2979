// Readable test output for Qt strings and string lists.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Each string is quoted after conversion to a standard string, so an empty QString prints as ""
// and the start and end of each value stay visible in gtest messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s;
}
// Every item is followed by a comma, the last one too, and an empty list prints as {}.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l)
        *os << s << ',';
    *os << '}';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << '"';
}
