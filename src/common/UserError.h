// The one error a user is told about: a text for the message box and, on its
// own line, the reason (disk full, no permission, folder missing ...).
// Whatever else is thrown (AssertionError, std::logic_error) is a fault of
// the program and is let through the edges that show UserError.
#pragma once

#include <QString>

#include <stdexcept>

class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& text, const QString& detail = QString());

    const QString& Text() const { return m_text; }
    const QString& Detail() const { return m_detail; }
    // The text, then the detail on a line of its own when there is one.
    QString Message() const;

private:
    QString m_text;
    QString m_detail;
};
