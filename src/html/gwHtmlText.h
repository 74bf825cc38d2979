// Text helpers of the HTML writers: escaping user text for the place it stands,
// one-pass replacement, the small format templates, CR LF line framing and the
// encoding of a written page into its character set.
#pragma once

#include "common/UserError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Raised when a data file the writers need cannot be read or is not usable
// (a missing script file, a format template with the wrong placeholders).
class HtmlWriteError : public UserError {
public:
    using UserError::UserError;
};

// Plain text inside a double-quoted attribute value: & " < > become entities.
QString HtmlAttrEscape(const QString& text);
// Plain text as element content (title, option text, text area): & < >.
QString HtmlTextEscape(const QString& text);
// Plain text inside a single-quoted JavaScript string that itself stands in a
// double-quoted attribute (onMouseOver="MM_swapImage('name','','file',1)").
QString JsStringInAttr(const QString& text);
// A value written after "name=" without quotes: as it is when it holds only
// characters that cannot end or break the attribute, otherwise quoted and
// escaped.
QString BareAttrValue(const QString& text);
// An address inside CSS url(...) within a style attribute.
QString CssUrlValue(const QString& address);
// A double-quoted CSS string for a <style> element, where HTML references are
// not decoded: quotes, backslashes, line breaks and the characters of markup
// are CSS escapes, so no value can end the string or the element.
QString CssStringInSheet(const QString& text);

// The result of a replace-all (or of replacing the first occurrence only), in
// one pass. Unchanged when text or old is empty or text is shorter than old.
// Case-insensitive search compares upper-cased characters but copies the
// text's own characters.
QString FastReplace(const QString& text, const QString& oldText, const QString& newText,
                    bool all = true, bool ignoreCase = false);

// A template holding exactly one "%d" (literal percent signs written "%%"),
// filled with value. Throws HtmlWriteError for any other placeholder or count.
QString FormatOneInteger(const QString& templ, int value, const QString& what);
// A template with "%s" placeholders filled in order from args ('' when args run
// out); "%%" gives "%"; any other "%" is kept as it is.
QString FormatStrings(const QString& templ, const QStringList& args);

// The text as lines with CR LF after every line, the last one included: line
// breaks (CR LF, LF, CR) become CR LF, and '' stays ''.
QString JoinLinesCrLf(const QString& text);
// A text file of the program's data read as lines joined by CR LF (UTF-8).
// Throws HtmlWriteError naming the file when it cannot be read.
QString ReadTextLines(const QString& path);

// The page text encoded in the character set named by charset ('' means
// ISO-8859-1). Characters the set cannot hold become numeric character
// references (&#8364;). An unknown set name gives ASCII with references, which
// every browser reads correctly.
QByteArray EncodeForCharset(QStringView text, const QString& charset);
// A whole page as bytes no host can garble: every character outside ASCII in
// text and attribute values is a numeric character reference, so whatever
// character set a server names, the page reads the same. Only the content of
// <script> and <style> elements, where references are not decoded, is
// encoded in charset as EncodeForCharset does.
QByteArray EncodePageText(const QString& html, const QString& charset);
// EncodePageText of JoinLinesCrLf(html), handed to sink a piece at a time (at
// most a few megabytes each), so a large page is never held twice.
using PageBytesSink = std::function<void(const QByteArray&)>;
void EncodePageLines(QStringView html, const QString& charset, const PageBytesSink& sink);
// EncodePageLines of a page that arrives in pieces, each encoded and handed
// on as it comes. A <script> or <style> element must not span two pieces.
class PageTextEncoder {
public:
    PageTextEncoder(const QString& charset, PageBytesSink sink);
    ~PageTextEncoder();
    void feed(QStringView piece);
    // The closing line break, when the last piece did not end one.
    void finish();

private:
    struct Lines;
    QString m_charset;
    PageBytesSink m_sink;
    std::unique_ptr<Lines> m_lines;
    bool m_fed = false;
};
