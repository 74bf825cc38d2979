// The text of an HTML code component ("script"): stored with CR LF after every
// line, edited with plain line feeds.
#pragma once

#include <QString>

class TXMLWebComponent;

extern const char* const kHtmlCodeOpenFilter;

// The stored text as the editor shows it (CR LF and lone CR become LF).
QString HtmlCodeToEditor(const QString& stored);
// The editor's text as stored: trailing blanks of every line removed, lines
// ended by CR LF, the last one included; '' stays ''.
QString HtmlCodeFromEditor(const QString& text);

QString ReadHtmlCode(const TXMLWebComponent& c);
// Stores the editor's text in "script"; true when the stored text changed.
bool WriteHtmlCode(TXMLWebComponent& c, const QString& editorText);

// A text file's content for the editor: UTF-8 when the bytes are valid UTF-8
// (a byte order mark is dropped), else the 8-bit Latin-1 code page.
QString DecodeTextFile(const QByteArray& bytes);
