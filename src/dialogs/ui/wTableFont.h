// The "Table Text" dialog: font, size, style, colour and alignment of the
// selected text of the table editor.
#pragma once

#include "richtext/RichTextDocument.h"

#include <QDialog>

class QComboBox;
class QFontComboBox;
class QPushButton;
class QSpinBox;
class QToolButton;
class TColorButton;

struct TableTextValues {
    QString font = QStringLiteral("Arial");
    int size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    TColor color = clBlack;
    RichAlign align = RichAlign::Left;
    bool operator==(const TableTextValues&) const = default;
};

class TfrmTableFont : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTableFont(QWidget* parent = nullptr);
    void SetValues(const TableTextValues& v);
    TableTextValues Values() const;

    struct Controls {
        QFontComboBox* font = nullptr;
        QSpinBox* size = nullptr;
        QToolButton* bold = nullptr;
        QToolButton* italic = nullptr;
        QToolButton* underline = nullptr;
        TColorButton* color = nullptr;
        QComboBox* align = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    Controls m_c;
};

// What the dialog opens with: the text style at the cursor and the alignment
// of its paragraph.
TableTextValues TableTextValuesAt(const TRichTextDocument& doc, const QTextCursor& cursor);
// The dialog's OK: the alignment on the selected paragraphs, the font on the
// selected text.
void ApplyTableText(QTextCursor& cursor, const TableTextValues& v);
