// The "Insert Symbol" dialog: picks one character of an installed font, in
// one of the font's character sets or in Unicode.
#pragma once

#include "dialogs/SymbolTable.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TSymbolGrid;
class TSymbolModel;

class TfrmInsertSymbol : public QDialog {
    Q_OBJECT
public:
    // showCharsets false hides the character set choice and uses Unicode;
    // withDefault false leaves the default entry out of the list.
    explicit TfrmInsertSymbol(QWidget* parent = nullptr, bool showCharsets = true,
                              bool withDefault = true);

    // ---- result (meaningful after OK)
    int Code() const;
    QString FontName() const;
    int Charset() const;
    // The character as Unicode text; empty when the cell holds none.
    QString Text() const;

    // ---- choosing, as the user does
    void SetFontFamily(const QString& family);
    // False when the font does not offer the set.
    bool SetCharset(int charset);
    void SelectCell(int row, int column);
    int CurrentRow() const;
    int CurrentColumn() const;
    QString CodeCaption() const;
    bool InsertEnabled() const;
    const std::vector<TSymbolCharset>& Charsets() const { return m_charsets; }

    struct Controls {
        QFontComboBox* font = nullptr;
        QComboBox* charset = nullptr;
        QLabel* charsetLabel = nullptr;
        QTableView* grid = nullptr;
        QLabel* code = nullptr;
        QPushButton* insert = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    void fontChanged();
    void charsetChanged();
    void cellChanged();

    Controls m_c;
    TSymbolGrid* m_grid = nullptr;
    TSymbolModel* m_model = nullptr;
    std::vector<TSymbolCharset> m_charsets;
    bool m_showCharsets;
    bool m_withDefault;
};
