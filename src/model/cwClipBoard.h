// The component clipboard: copied components travel as XML in the private
// clipboard format "DOVData", so copy and paste work within a page, between
// pages and between two running copies of the program.
#pragma once

#include "common/XmlDocument.h"
#include "model/dwWebPage.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <vector>

extern const char* const kClipboardFormat; // "DOVData"

// Where the clipboard data lives: the system clipboard in the program, memory
// in tests.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    virtual void clear() = 0;
    virtual void setComponentData(const QByteArray& block) = 0;
    virtual bool hasComponentData() const = 0;
    virtual QByteArray componentData() const = 0;
    // Plain text put there by another program (pasted as a text component).
    virtual bool hasText() const = 0;
    virtual QString text() const = 0;
};

// The system clipboard (QClipboard, part of Qt Gui like the rest of core):
// "DOVData" as a QMimeData format, plain text read for pasting text. Throws
// std::runtime_error when the program runs without a QGuiApplication.
class SystemClipboardBackend : public ClipboardBackend {
public:
    void clear() override;
    void setComponentData(const QByteArray& block) override;
    bool hasComponentData() const override;
    QByteArray componentData() const override;
    bool hasText() const override;
    QString text() const override;
};

class MemoryClipboardBackend : public ClipboardBackend {
public:
    void clear() override;
    void setComponentData(const QByteArray& block) override;
    bool hasComponentData() const override { return m_hasData; }
    QByteArray componentData() const override { return m_data; }
    bool hasText() const override { return !m_text.isEmpty(); }
    QString text() const override { return m_text; }
    void setText(const QString& text) { m_text = text; }

private:
    QByteArray m_data;
    bool m_hasData = false;
    QString m_text;
};

// What the paste command would take from the clipboard: components, or
// plain text from another program (pasted as a text component), or nothing
// (the command is disabled).
enum class PasteSource { Nothing, Components, PlainText };

class TQuillonClipBoard {
public:
    // The backend must outlive the clipboard.
    explicit TQuillonClipBoard(ClipboardBackend& backend);

    // Empties the buffer and the clipboard.
    void ClearClip();
    // Appends the element's XML to the buffer.
    void AddNode(const XmlElement& element);
    // "<clipboard PID=\"" + pageId + "\">" + buffer + "</clipboard>" + NUL on
    // the clipboard.
    void Publish(const QString& pageId);
    // True when the clipboard holds no component data.
    bool IsEmpty() const;
    // Components win over plain text.
    PasteSource Source() const;
    // Reads and parses the block; a block that is not XML gives no items.
    void Fetch();
    XmlElement ItemAt(int index) const;

    QString Buffer;
    XmlDocument ClipDocument;
    int ItemCount = 0;
    QString SourcePageId = "0";

    ClipboardBackend& Backend() const { return *m_backend; }

private:
    ClipboardBackend* m_backend;
};

// Copy: the given components (the selection with its group members, in that
// order) go onto the clipboard with the page's id.
void CopyComponents(TQuillonClipBoard& clip, const TXMLWebPage& page,
                    const std::vector<TXMLWebComponent*>& components);
// Cut: copy, then delete them as the delete command does (each brought to
// the front first so the others' z-orders stay 0 .. count-1) and record
// "Cut". Nothing happens for an empty list.
void CutComponents(TQuillonClipBoard& clip, TXMLWebPage& page,
                   const std::vector<TXMLWebComponent*>& components);

struct PasteOptions {
    // The paste came from the design view's context menu, opened at menuPoint.
    bool fromContextMenu = false;
    QPoint menuPoint;
};

// Paste: every clipboard item becomes a new component of page with a new id,
// z-order and file name, groups removed, bookmark and form names renamed, and
// shifted by 10 when it comes from the same page; records "Paste" when
// something was pasted. Returns the new components (owned by the page).
// Throws std::runtime_error when an item's "type" is not a number (the items
// pasted before it stay).
std::vector<TXMLWebComponent*> PasteComponents(TQuillonClipBoard& clip, TXMLWebPage& page,
                                               const PasteOptions& options = {});
