// The "Text Editor" window: a rich-text editor for text blocks and marquees.
// It edits the component's stored document and, on OK only, writes the
// document form, the design HTML and the published HTML back.
#pragma once

#include "app/AppSettings.h"
#include "richtext/RichTextDocument.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QFontComboBox;
class QPushButton;
class QTextEdit;
class QToolBar;
class TColorButton;
class TXMLWebComponent;
class TXMLWebPage;

class TfrmEditorText : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditorText(QWidget* parent = nullptr);
    ~TfrmEditorText() override;

    // Prepares an edit: the page's text and hyperlink colours, then the
    // component's stored document (an empty or unreadable one opens empty).
    // The page also gives the pages and link styles the link dialog offers.
    void LoadComponent(TXMLWebComponent& component, const TXMLWebPage& page);
    // True after OK when any of the three stored forms changed.
    bool ComponentChanged() const { return m_changed; }

    TRichTextDocument& document() { return m_doc; }

    // The link dialog: gets the current link, true with the new one on OK.
    using LinkAsker = std::function<bool(TextLink& link)>;
    void setLinkAsker(LinkAsker asker) { m_askLink = std::move(asker); }
    // The symbol dialog: character, font name and character set on OK.
    using SymbolAsker = std::function<bool(QChar& symbol, QString& font, int& charset)>;
    void setSymbolAsker(SymbolAsker asker) { m_askSymbol = std::move(asker); }

    struct Controls {
        QTextEdit* edit = nullptr;
        QToolBar* toolbar = nullptr;
        QFontComboBox* font = nullptr;
        QComboBox* size = nullptr;
        TColorButton* color = nullptr;
        QAction* cut = nullptr;
        QAction* copy = nullptr;
        QAction* paste = nullptr;
        QAction* selectAll = nullptr;
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        QAction* bold = nullptr;
        QAction* italic = nullptr;
        QAction* underline = nullptr;
        QAction* strike = nullptr;
        QAction* subscript = nullptr;
        QAction* superscript = nullptr;
        QAction* alignLeft = nullptr;
        QAction* alignCenter = nullptr;
        QAction* alignRight = nullptr;
        QAction* alignJustify = nullptr;
        QAction* bulletList = nullptr;
        QAction* numberList = nullptr;
        QAction* setHyperlink = nullptr;
        QAction* removeHyperlink = nullptr;
        QAction* insertSymbol = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

    // The context menu of the text (built afresh for the caret).
    QMenu* createContextMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void buildToolbar();
    QAction* addAction(const QString& text, const QString& tip, bool checkable);
    // Applies a change through a cursor on the editor's caret or selection.
    template <typename Fn> void applyToCaret(Fn fn);
    void updateToolbar();
    void updateLinkActions();
    void setHyperlinkClick();
    void removeHyperlinkClick();
    void insertSymbolClick();
    void btnOkClick();

    TRichTextDocument m_doc;
    Controls m_c;
    QToolBar* m_paragraphBar = nullptr;
    TXMLWebComponent* m_component = nullptr;
    LinkAsker m_askLink;
    SymbolAsker m_askSymbol;
    LinkPageList m_pages;
    QStringList m_linkStyles;
    bool m_updating = false;
    bool m_changed = false;
};

// Runs the text editor on a text block or marquee of page; true when OK wrote
// a change to the component.
bool EditTextComponent(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                       AppContext& context);
