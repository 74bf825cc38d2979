// Writes the stored document of the sample form's labels: eight paragraphs,
// "Name", an empty one, "Subject", two empty ones, "Message" and two empty
// ones, so that each label stands beside its field.
#include "common/gwCommonFunc.h"
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextForm.h"

#include <QGuiApplication>
#include <QTextCursor>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sampleform OUTPUT\n");
        return 2;
    }
    TRichTextDocument doc;
    doc.setDefaultTextColor(clBlack);
    QTextCursor cursor(doc.document());
    const char* const lines[] = {"Name", "", "Subject", "", "", "Message", "", ""};
    bool first = true;
    for (const char* line : lines) {
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(QString::fromLatin1(line));
    }
    cursor.select(QTextCursor::Document);
    ApplyFontName(cursor, "Arial");
    ApplyFontSize(cursor, 10); // 13 pixels
    ApplyTextColor(cursor, clBlack);
    try {
        WriteFileAtomically(QString::fromLocal8Bit(argv[1]), EncodeRichTextForm(doc).toLatin1());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sampleform: %s\n", e.what());
        return 1;
    }
    return 0;
}
