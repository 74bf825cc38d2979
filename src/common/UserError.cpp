/*
 * Gives what() and Message() the same string: the text alone, or the text and the detail joined by
 * CRLF when there is a detail.
 */
#include "common/UserError.h"

namespace {

QString Joined(const QString& text, const QString& detail) {
    return detail.isEmpty() ? text : text + QStringLiteral("\r\n") + detail;
}

} // namespace

UserError::UserError(const QString& text, const QString& detail)
    : std::runtime_error(Joined(text, detail).toStdString()), m_text(text), m_detail(detail) {}

QString UserError::Message() const {
    return Joined(m_text, m_detail);
}
