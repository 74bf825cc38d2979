// The surface document: the editor's own copy of the design surface's HTML
// document. Every read is answered from here at once; every change is queued
// and sent to the view as one batch per turn of the event loop.
#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class TSurfaceDocument;
struct SurfaceNode;

// Where insertAdjacentElement puts an element among the children of another.
enum class InsertWhere { BeforeEnd, AfterBegin };

// A handle on one element of the surface document (or a null handle). Copies
// share the element. A handle of an element that was removed stays valid and
// can be inserted again; its changes reach the view only while it is part of
// the document's tree.
class TSurfaceElement {
public:
    TSurfaceElement() = default;

    bool isNull() const { return !m_node; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const TSurfaceElement& other) const { return m_node == other.m_node; }
    bool operator!=(const TSurfaceElement& other) const { return m_node != other.m_node; }

    // The element's number in the batch protocol (the body is 1; 0 for null).
    quint64 key() const;
    // True while the element is the body or lies in the body's tree.
    bool isAttached() const;
    bool isBody() const;

    QString tagName() const; // upper case, as the engine reports it
    QString id() const;
    void setId(const QString& id);
    QString className() const;
    void setClassName(const QString& name);
    TSurfaceElement parentElement() const;
    std::vector<TSurfaceElement> children() const;

    // The markup inside the element: its own HTML and the markup of the
    // elements inserted into it, in order. Setting it drops those elements.
    QString innerHTML() const;
    void setInnerHTML(const QString& html);
    QString outerHTML() const;

    // DOM attributes (leader, locked, selstate, ...). A missing one reads null.
    QString getAttribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);

    // insertAdjacentElement: moves element (detached or elsewhere) into this one.
    void insertAdjacentElement(InsertWhere where, const TSurfaceElement& element);
    // removeNode: takes the element and its children out of the document.
    void removeNode();
    void scrollIntoView();

    // Style properties by their CSS name ("left", "z-index", "border-style").
    // An empty value removes the property.
    QString style(const QString& cssName) const;
    void setStyle(const QString& cssName, const QString& value);

    int posLeft() const;
    void setPosLeft(int v);
    int posTop() const;
    void setPosTop(int v);
    int posWidth() const;
    void setPosWidth(int v);
    int posHeight() const;
    void setPosHeight(int v);
    int zIndex() const;
    void setZIndex(int v);
    QString cursor() const { return style("cursor"); }
    void setCursor(const QString& v) { setStyle("cursor", v); }
    QString overflow() const { return style("overflow"); }
    void setOverflow(const QString& v) { setStyle("overflow", v); }
    QString borderStyle() const { return style("border-style"); }
    void setBorderStyle(const QString& v) { setStyle("border-style", v); }
    int borderWidth() const;
    void setBorderWidth(int v);
    QString borderColor() const { return style("border-color"); }
    void setBorderColor(const QString& v) { setStyle("border-color", v); }
    QString backgroundColor() const { return style("background-color"); }
    void setBackgroundColor(const QString& v) { setStyle("background-color", v); }
    QString backgroundImage() const { return style("background-image"); }
    void setBackgroundImage(const QString& v) { setStyle("background-image", v); }
    void setBackgroundAttachment(const QString& v) { setStyle("background-attachment", v); }
    void setMargin(const QString& v) { setStyle("margin", v); }
    void setBorder(const QString& v) { setStyle("border", v); }
    void setPosition(const QString& v) { setStyle("position", v); }
    // All style properties in the order they were first set, as CSS text.
    QString cssText() const;

    // The element's box in page pixels. The document answers these from the
    // style values: offsetLeft/Top are posLeft/posTop (every element the
    // editor makes is absolutely positioned in the body, whose margin is 0);
    // offsetWidth/Height add the border unless "box-sizing" is "border-box".
    int offsetLeft() const;
    int offsetTop() const;
    int offsetWidth() const;
    int offsetHeight() const;

    TSurfaceDocument* document() const;

private:
    friend class TSurfaceDocument;
    explicit TSurfaceElement(std::shared_ptr<SurfaceNode> node) : m_node(std::move(node)) {}
    std::shared_ptr<SurfaceNode> m_node;
};

// The body's sizes and scroll offsets as the view last reported them.
struct SurfaceMetrics {
    int clientWidth = 0;
    int clientHeight = 0;
    int scrollLeft = 0;
    int scrollTop = 0;
    int offsetWidth = 0;
    int offsetHeight = 0;
};

enum class SurfaceEventType {
    MouseDown,
    MouseMove,
    MouseUp,
    MouseOver,
    MouseOut,
    DoubleClick,
    ContextMenu,
    KeyDown,
    KeyUp,
};

// One mouse or key event of the surface, as the editing logic sees it.
struct TSurfaceEvent {
    SurfaceEventType type = SurfaceEventType::MouseMove;
    // The partner box the event belongs to, or the body (ResolveTarget).
    TSurfaceElement target;
    // The innermost element of the editor's own under the pointer.
    TSurfaceElement source;
    int clientX = 0;
    int clientY = 0;
    int screenX = 0;
    int screenY = 0;
    int button = 0; // 1 left, 2 right, 4 middle (added up while moving)
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
    int keyCode = 0;
    // Page coordinates: the client point plus the body's scroll offsets at
    // the time of the event.
    int pageX = 0;
    int pageY = 0;

    bool isMouse() const {
        return type != SurfaceEventType::KeyDown && type != SurfaceEventType::KeyUp;
    }
};

QString SurfaceEventTypeName(SurfaceEventType type);

// The body's presentational attributes.
enum class BodyProperty { Background, BgColor, Text, Link, VLink, ALink, Scroll };

class TSurfaceDocument : public QObject {
    Q_OBJECT
public:
    explicit TSurfaceDocument(QObject* parent = nullptr);
    ~TSurfaceDocument() override;

    TSurfaceElement body() const;
    // all.item(id): the first element in document order with that id.
    TSurfaceElement item(const QString& id) const;
    // all.tags(tag): every element of the body's tree with that tag name.
    std::vector<TSurfaceElement> tags(const QString& tag) const;
    TSurfaceElement createElement(const QString& tag);
    // The attached element with this protocol number, or null.
    TSurfaceElement elementByKey(quint64 key) const;
    int elementCount() const { return int(m_byKey.size()); }

    QString bodyProperty(BodyProperty p) const;
    void setBodyProperty(BodyProperty p, const QString& value);

    // Body sizes: client sizes, scroll offsets and offset sizes as the view
    // reported them; the scroll sizes are the client size or the far edge of
    // the elements in the body, whichever is larger.
    int clientWidth() const { return m_metrics.clientWidth; }
    int clientHeight() const { return m_metrics.clientHeight; }
    int scrollLeft() const { return m_metrics.scrollLeft; }
    int scrollTop() const { return m_metrics.scrollTop; }
    int offsetWidth() const { return m_metrics.offsetWidth; }
    int offsetHeight() const { return m_metrics.offsetHeight; }
    int scrollWidth() const;
    int scrollHeight() const;
    const SurfaceMetrics& metrics() const { return m_metrics; }
    void setMetrics(const SurfaceMetrics& metrics) { m_metrics = metrics; }

    void setCapture();
    void releaseCapture();
    bool hasCapture() const { return m_capture; }
    // parentWindow.focus()
    void focusWindow();

    // Style sheets of the document; sheet 0 is the host page's own.
    int styleSheetCount() const { return int(m_sheets.size()); }
    QString styleSheetText(int index) const;
    int ruleCount(int index) const;
    // Sets the cssText of sheet index (1 or more). Throws std::invalid_argument,
    // leaving the sheet as it was, for a text that is not well formed (a
    // comment, string or block left open, a stray brace, a block without
    // selector), and std::out_of_range for a sheet that does not exist.
    void setStyleSheetText(int index, const QString& cssText);
    // createStyleSheet(): appends an empty sheet and returns its index.
    int createStyleSheet();
    // removeRule(): removes the first rule of the sheet.
    void removeRule(int index);

    // Ready state: complete once the host page has loaded and its script runs.
    bool isComplete() const { return m_complete; }
    void setComplete(bool complete);
    // Back to the state of a freshly loaded host page: an empty body without
    // attributes, the host sheet only; queued changes are dropped.
    void reset();

    // After the view lost its page and loaded the host page anew: the queued
    // changes are dropped and the whole document (body, its elements, the
    // style sheets) is queued instead, as one rebuild. The capture is
    // released.
    void resendAll();
    // Sends the queued changes now instead of at the next turn of the loop.
    void flush();
    int pendingOperations() const { return int(m_ops.size()); }
    quint64 batchesSent() const { return m_batchSeq; }

    // Reads one message of the host page: an event (emitted as surfaceEvent
    // after the body sizes it carries are taken over), a batch receipt, a size
    // report or the ready message. Unknown messages are ignored.
    void receiveMessage(const QJsonObject& message);

    // The host page's style sheet text (sheet 0).
    static QString HostSheetText();

Q_SIGNALS:
    // One batch of operations for the view, in order; seq counts from 1.
    void batchReady(const QJsonArray& operations, quint64 seq);
    void surfaceEvent(const TSurfaceEvent& event);
    // The view applied the batch seq (and reported the body's sizes).
    void batchApplied(quint64 seq);
    // The host page reported that it is ready (after a load or reset).
    void pageReady();
    void metricsChanged();

private:
    friend class TSurfaceElement;
    friend struct SurfaceNode;

    void queue(QJsonArray op);
    void scheduleFlush();
    void attachTree(SurfaceNode* node);
    void detachTree(SurfaceNode* node);
    void indexId(SurfaceNode* node, const QString& oldId, const QString& newId);
    QJsonObject describe(const SurfaceNode* node) const;
    int contentExtent(bool horizontal) const;
    void takeMetrics(const QJsonObject& m);

    struct Sheet {
        QString text;
    };

    std::shared_ptr<SurfaceNode> m_body;
    QHash<quint64, SurfaceNode*> m_byKey;
    QHash<QString, QVector<SurfaceNode*>> m_byId;
    QHash<SurfaceNode*, bool> m_allNodes;
    quint64 m_nextKey = 2;
    std::vector<Sheet> m_sheets;
    SurfaceMetrics m_metrics;
    bool m_capture = false;
    bool m_complete = false;
    QJsonArray m_ops;
    bool m_flushScheduled = false;
    quint64 m_batchSeq = 0;
};

Q_DECLARE_METATYPE(TSurfaceEvent)
