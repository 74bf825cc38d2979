// The "Table Editor" window: a rich-text editor whose document is one table.
// It creates the table, edits cell text, inserts, deletes, splits and merges
// rows, columns and cells, and sets table, cell and text properties; on OK
// only it stores the table in its three forms on the component.
#pragma once

#include "app/AppSettings.h"
#include "dialogs/ui/wTableNew.h"
#include "dialogs/ui/wTableRowCol.h"
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextTable.h"

#include <QDialog>
#include <QSize>

#include <functional>

class QAction;
class QPushButton;
class QTextEdit;
class QTextTable;
class QToolBar;
class TXMLWebComponent;
class TXMLWebPage;

class TfrmEditorTable : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditorTable(QWidget* parent = nullptr);
    ~TfrmEditorTable() override;

    // A new table of that size in the empty document, the caret in its first cell.
    void NewTable(const NewTableValues& values);
    // Loads the component's "editcode" (an empty one opens an empty document)
    // and selects the first cell of the table.
    void LoadComponent(const TXMLWebComponent& component);
    // Writes "editcode", "htmlcode" and "exporthtml"; true when any changed.
    bool StoreTo(TXMLWebComponent& component) const;
    // The table's laid-out size, recorded by OK.
    QSize TableSize() const { return m_tableSize; }

    TRichTextDocument& document() { return m_doc; }
    QTextTable* table() const;

    // The commands with the values their dialogs give.
    void InsertRowsOrColumns(const RowColValues& v);
    void DeleteRowsOrColumns(const RowColValues& v);
    void SplitCells(const RowColValues& v);

    using LinkAsker = std::function<bool(TextLink& link)>;
    void setLinkAsker(LinkAsker asker) { m_askLink = std::move(asker); }
    // The pages and link style classes the link dialog offers.
    void SetLinkChoices(const LinkPageList& pages, const QStringList& styles);

    struct Controls {
        QTextEdit* edit = nullptr;
        QToolBar* toolbar = nullptr;
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        QAction* cut = nullptr;
        QAction* copy = nullptr;
        QAction* paste = nullptr;
        QAction* insertRowsCols = nullptr;
        QAction* insertRowAbove = nullptr;
        QAction* insertRowBelow = nullptr;
        QAction* insertColumnLeft = nullptr;
        QAction* insertColumnRight = nullptr;
        QAction* deleteRowsCols = nullptr;
        QAction* splitCell = nullptr;
        QAction* mergeCells = nullptr;
        QAction* selectCell = nullptr;
        QAction* selectTable = nullptr;
        QAction* tableProperties = nullptr;
        QAction* cellProperties = nullptr;
        QAction* fontProperties = nullptr;
        QAction* setHyperlink = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }
    QMenu* createContextMenu();

private:
    void buildActions();
    QAction* newAction(const QString& text, const char* shortcut = nullptr);
    // The table and selected cells at the caret; false without them.
    bool selection(QTextTable** table, TableSelection* sel) const;
    // Runs a table change as one undo step and reformats.
    template <typename Fn> void changeTable(Fn fn);
    void updateActions();
    void runRowColDialog(RowColMode mode);
    void insertOne(TableSide side);
    void mergeCellsClick();
    void selectCellClick();
    void selectTableClick();
    void propertiesClick(bool cellsTab);
    void fontPropertiesClick();
    void setHyperlinkClick();
    void btnOkClick();

    TRichTextDocument m_doc;
    Controls m_c;
    QToolBar* m_propertyBar = nullptr;
    LinkAsker m_askLink;
    LinkPageList m_pages;
    QStringList m_linkStyles;
    QSize m_tableSize;
};

// Runs the table editor on a table component; on OK stores the three forms
// and gives the table's laid-out size. True when OK was chosen. page gives
// the link dialog's pages, bookmarks and link styles, context its recent
// addresses.
bool RunTableEditor(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                    AppContext& context, QSize& tableSize);
// The same, then the size set to the table's laid-out width + 10 and height
// + 12.
bool EditTableComponent(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                        AppContext& context);
// Asks the size of a new table ("New Table"), then runs the table editor on
// it; on OK stores the three forms on component (a new table component, not
// yet placed) with the laid-out width and height + 15. True on OK.
bool NewTableComponent(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                       const AppContext& context);
