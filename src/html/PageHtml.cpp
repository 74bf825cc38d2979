// The page writer: one page of the site as a complete HTML document, joining
// the published fragments of its components.
#include "html/PageHtml.h"
#include "html/cwComponentPaser.h"
#include "html/gwHtmlText.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Transition events by the digit of "effectstyle"/"effectduration".
const char* const kTransitionEvents[] = {"Page-Enter", "Page-Exit", "Site-Enter", "Site-Exit"};

QString NamedMeta(const QString& name, const QString& content) {
    return QStringLiteral("<meta name=\"%1\" content=\"%2\">")
               .arg(HtmlAttrEscape(name), HtmlAttrEscape(content)) +
           kCrLf;
}

QString HttpEquivMeta(const QString& name, const QString& content) {
    return QStringLiteral("<meta http-equiv=\"%1\" content=\"%2\">")
               .arg(HtmlAttrEscape(name), HtmlAttrEscape(content)) +
           kCrLf;
}

// ` name="value"` for a non-empty value.
QString BodyAttr(const char* name, const QString& value) {
    if (value.isEmpty())
        return QString("");
    return QLatin1Char(' ') + QString::fromLatin1(name) + QStringLiteral("=\"") +
           HtmlAttrEscape(value) + QLatin1Char('"');
}

bool NotLimited(const TXMLWebComponent& c) {
    return c.GetIntAttr("notlimitsize") != 0;
}

constexpr int kSmallScreensOff = 0;
constexpr int kScaleToFit = 1;
constexpr int kStack = 2;

// The width the page's content needs: to its right edge, or the centred
// container's width.
int LaidOutWidth(const TXMLWebPage& page, const TContentBounds& bounds) {
    if (page.GetBodyIntAttr("align") != 0)
        return bounds.minLeft + bounds.maxRight;
    return bounds.maxRight;
}

bool IsDrawnShape(const TXMLWebComponent& c) {
    return c.Type() == ctShape || c.Type() == ctRoundRect || c.Type() == ctEllipse;
}

// Whether the component has a box the stacked layout places.
bool Stacks(const TXMLWebComponent& c) {
    if (c.Type() == ctForm)
        return c.FormType() == fiForm || c.GetAttr("parentform").isEmpty();
    if (c.Type() == ctEmbed)
        return c.GetIntAttr("embedtype") != 4;
    if (c.Type() == ctJs || c.Type() == ctHtml)
        return !NotLimited(c);
    return true;
}

QRect Area(const TXMLWebComponent& c) {
    return QRect(c.Left(), c.Top(), std::max(1, c.Width()), std::max(1, c.Height()));
}

// Where a form stands in reading order: its topmost, then leftmost item, or
// the form's own place when it has none.
QPoint FormPlace(const TXMLWebPage& page, const TXMLWebComponent& form) {
    QPoint best(form.Left(), form.Top());
    bool any = false;
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent& c = *page.ComponentAt(i);
        if (c.Type() != ctForm || c.FormType() == fiForm || c.GetAttr("parentform") != form.Id())
            continue;
        const QPoint at(c.Left(), c.Top());
        if (!any || at.y() < best.y() || (at.y() == best.y() && at.x() < best.x()))
            best = at;
        any = true;
    }
    return best;
}

// Components in reading order: rows from the top, each row from the left;
// tops less than kRowSlack apart count as one row, so a label a pixel or two
// lower than its field still comes before it.
constexpr int kRowSlack = 10;

template <typename T, typename At> void SortReadingOrder(std::vector<T>& items, At at) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return at(a).y() < at(b).y(); });
    size_t row = 0;
    while (row < items.size()) {
        size_t end = row + 1;
        while (end < items.size() && at(items[end]).y() - at(items[row]).y() < kRowSlack)
            ++end;
        std::stable_sort(items.begin() + qsizetype(row), items.begin() + qsizetype(end),
                         [&](const T& a, const T& b) { return at(a).x() < at(b).x(); });
        row = end;
    }
}

// The box a form covers: its own place and all its fields.
QRect FormArea(const TXMLWebPage& page, const TXMLWebComponent& form) {
    QRect area(form.Left(), form.Top(), 1, 1);
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent& c = *page.ComponentAt(i);
        if (c.Type() == ctForm && c.FormType() != fiForm && c.GetAttr("parentform") == form.Id())
            area |= Area(c);
    }
    return area;
}

// The form whose box holds a text wholly, '' for none: such a text is the
// label of a field and stays among the fields when the page stacks.
QString FormHolding(const TXMLWebPage& page, const TXMLWebComponent& text) {
    if (text.Type() != ctText)
        return QString();
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent& f = *page.ComponentAt(i);
        if (f.Type() == ctForm && f.FormType() == fiForm && FormArea(page, f).contains(Area(text)))
            return f.Id();
    }
    return QString();
}

} // namespace

TStackPlan PlanStack(const TXMLWebPage& page) {
    TStackPlan plan;
    struct Entry {
        const TXMLWebComponent* c;
        QPoint at;
        int index;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent& c = *page.ComponentAt(i);
        if (!Stacks(c))
            continue;
        if (const QString form = FormHolding(page, c); !form.isEmpty()) {
            plan.label.insert(c.Id(), form);
            continue;
        }
        const QPoint at = c.Type() == ctForm && c.FormType() == fiForm ? FormPlace(page, c)
                                                                       : QPoint(c.Left(), c.Top());
        entries.push_back({&c, at, i});
    }
    // A plain shape without a link that lies behind another component is
    // that component's backdrop: in one column it becomes the background of
    // what it covered instead of a row of its own.
    QSet<QString> backdrops;
    for (const Entry& e : entries) {
        const TXMLWebComponent& c = *e.c;
        if (!IsDrawnShape(c) || !c.GetAttr("linkurl").isEmpty())
            continue;
        for (const Entry& other : entries)
            if (other.c != e.c && other.c->Type() != ctForm && other.c->ZOrder() > c.ZOrder() &&
                Area(c).intersects(Area(*other.c))) {
                backdrops.insert(c.Id());
                break;
            }
    }
    SortReadingOrder(entries, [](const Entry& e) { return e.at; });
    int order = 0;
    for (const Entry& e : entries) {
        const TXMLWebComponent& c = *e.c;
        QString kind;
        if (backdrops.contains(c.Id()))
            kind = QStringLiteral("qh");
        else
            switch (c.Type()) {
            case ctImage:
            case ctRollImg:
            case ctFlash:
            case ctEmbed:
            case ctIFrame:
                kind = QStringLiteral("qp");
                break;
            case ctShape:
            case ctRoundRect:
            case ctEllipse:
            case ctHr:
                kind = QStringLiteral("ql");
                break;
            case ctNav:
                kind = QStringLiteral("qn");
                break;
            case ctForm:
                kind = c.FormType() == fiForm ? QStringLiteral("qf") : QStringLiteral("qi");
                break;
            case ctBookmark:
                kind = QStringLiteral("qa");
                break;
            default:
                kind = QStringLiteral("qb");
            }
        plan.kind.insert(c.Id(), kind);
        plan.order.insert(c.Id(), order++);
        if (kind == QLatin1String("qh") || c.Type() == ctForm)
            continue;
        // The backdrop stacked highest under the component's middle.
        const TXMLWebComponent* under = nullptr;
        for (const Entry& b : entries)
            if (backdrops.contains(b.c->Id()) && b.c->ZOrder() < c.ZOrder() &&
                Area(*b.c).contains(Area(c).center()) &&
                (!under || b.c->ZOrder() > under->ZOrder()))
                under = b.c;
        if (under)
            plan.backdrop.insert(c.Id(), under->Id());
    }
    return plan;
}

QString StackCss(const TXMLWebPage& page, const TStackPlan& plan, const THtmlContext& context,
                 bool exportMode) {
    QString rules;
    for (auto it = plan.order.constBegin(); it != plan.order.constEnd(); ++it) {
        rules += QStringLiteral("[id=") + CssStringInSheet(QStringLiteral("qs-") + it.key()) +
                 QStringLiteral("] {order:%1;").arg(it.value());
        const TXMLWebComponent* under = page.FindComponent(plan.backdrop.value(it.key()));
        if (under) {
            const QString colour = under->GetAttr("bgcolor");
            if (under->Type() == ctShape && under->GetIntAttr("fillstyle") == 0) {
                static const QRegularExpression plainColour(
                    QStringLiteral("^#?[0-9A-Za-z]{1,20}$"));
                if (plainColour.match(colour).hasMatch())
                    rules += QStringLiteral(" background-color:") + colour + QLatin1Char(';');
            } else if (const QString picture =
                           exportMode ? under->ExportFileName()
                                      : LocalFileUrl(under->GetAttr("previewfile"), false);
                       !picture.isEmpty()) {
                rules += QStringLiteral(" background:url(") + CssStringInSheet(picture) +
                         QStringLiteral(") center / 100% 100% no-repeat;");
            }
        }
        rules += QStringLiteral("}") + kCrLf;
    }
    const QString sheet = ReadTextLines(context.componentFolder + QStringLiteral("stack.css"));
    // The breakpoint: a window narrower than the stack width stacks.
    const QString general =
        FormatOneInteger(sheet, std::max(1, context.stackWidth - 1), QStringLiteral("stack.css"));
    return general + QStringLiteral("<style type=\"text/css\">") + kCrLf +
           QStringLiteral("@media screen and (max-width: %1px) {").arg(context.stackWidth - 1) +
           kCrLf + rules + QStringLiteral("}") + kCrLf + QStringLiteral("</style>") + kCrLf;
}

QString StackedFormItems(const TXMLWebPage& page, const TStackPlan& plan, const QString& formId,
                         bool forExport, const THtmlContext& context) {
    // Each field a row of its own, in reading order, its label before it.
    std::vector<const TXMLWebComponent*> items;
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent* c = page.ComponentAt(i);
        if ((c->Type() == ctForm && c->FormType() != fiForm &&
             c->GetAttr("parentform") == formId) ||
            plan.label.value(c->Id()) == formId)
            items.push_back(c);
    }
    SortReadingOrder(items, [](const TXMLWebComponent* c) { return QPoint(c->Left(), c->Top()); });
    QString s;
    for (const TXMLWebComponent* c : items)
        s += (c->Type() == ctText ? QStringLiteral("<div class=\"qi qt\">")
                                  : QStringLiteral("<div class=\"qi\">")) +
             PublishedHtml(*c, forExport, context) + QStringLiteral("</div>") + kCrLf;
    return s;
}

bool IsLaidOut(const TXMLWebComponent& c) {
    switch (c.Type()) {
    case ctJs:
    case ctHtml:
        return !NotLimited(c);
    case ctBookmark:
        return false;
    case ctForm:
        return c.FormType() != fiForm && c.FormType() != fiHidden;
    default:
        return true;
    }
}

TContentBounds ContentBounds(const TXMLWebPage& page) {
    TContentBounds b;
    bool first = true;
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent& c = *page.ComponentAt(i);
        if (!IsLaidOut(c))
            continue;
        const int left = c.Left();
        const int right = c.Left() + c.Width();
        if (first || left < b.minLeft)
            b.minLeft = left;
        if (first || right > b.maxRight)
            b.maxRight = right;
        first = false;
    }
    return b;
}

bool NeedsRolloverScript(const TXMLWebPage& page) {
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const int type = page.ComponentAt(i)->Type();
        if (type == ctNav || type == ctRollImg)
            return true;
    }
    return false;
}

int BackgroundSoundLoop(const TXMLWebPage& page) {
    bool ok = false;
    const int loop = ParseWholeNumber(page.GetBodyAttr("bgsoundloop"), &ok);
    return ok ? loop : -1;
}

namespace {

// The form items of a page by the form they belong to ("parentform", exact
// case), each list in page order: one pass over the page for all its forms.
using TFormItems = QHash<QString, QList<const TXMLWebComponent*>>;

TFormItems FormItemsByForm(const TXMLWebPage& page) {
    TFormItems items;
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent* c = page.ComponentAt(i);
        // A form inside a form would leave the outer one unclosed; forms are
        // always written on their own.
        if (c->Type() == ctForm && c->FormType() != fiForm)
            items[c->GetAttr("parentform")].append(c);
    }
    return items;
}

QString FormItemsHtml(const TFormItems& items, const QString& formId, bool forExport,
                      const THtmlContext& context) {
    QString s;
    for (const TXMLWebComponent* c : items.value(formId))
        s += PublishedHtml(*c, forExport, context) + kCrLf;
    return s;
}

} // namespace

QString FormItemsHtml(const TXMLWebPage& page, const QString& formId, bool forExport,
                      const THtmlContext& context) {
    return FormItemsHtml(FormItemsByForm(page), formId, forExport, context);
}

void WritePageHtml(const TXMLWebPage& page, bool exportMode, const THtmlContext& context,
                   const PageHtmlSink& sink) {
    const TContentBounds bounds = ContentBounds(page);
    const bool rollover = NeedsRolloverScript(page);

    QString s;
    s +=
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" >") + kCrLf;
    if (!exportMode)
        s += QStringLiteral("<!-- saved from url=(0014)about:internet -->") + kCrLf;
    s += QStringLiteral("<html lang=\"") + HtmlAttrEscape(context.language) +
         QStringLiteral("\">") + kCrLf + QStringLiteral("<head>") + kCrLf;

    // Site exit, site enter, page exit, page enter.
    for (int n = 3; n >= 0; --n) {
        const QString digit = QString::number(n);
        const int style = page.GetBodyIntAttr(QStringLiteral("effectstyle") + digit);
        if (style > 0)
            s += HttpEquivMeta(QString::fromLatin1(kTransitionEvents[n]),
                               QStringLiteral("revealTrans(Duration=") +
                                   page.GetBodyAttr(QStringLiteral("effectduration") + digit) +
                                   QStringLiteral(",Transition=") + QString::number(style - 1) +
                                   QLatin1Char(')'));
    }

    if (exportMode) {
        QString charset = page.GetBodyAttr("charsetcode");
        if (charset.isEmpty())
            charset = QStringLiteral("iso-8859-1");
        s += HttpEquivMeta(QStringLiteral("content-type"),
                           QStringLiteral("text/html; charset=") + charset);
    }
    for (const char* name : {"author", "description", "keywords"}) {
        const QString value = page.GetBodyAttr(QString::fromLatin1(name));
        if (!value.isEmpty())
            s += NamedMeta(QString::fromLatin1(name), value);
    }
    s += NamedMeta(QStringLiteral("generator"), QStringLiteral("Quillon V2"));
    // Small screens: the whole design scaled to the screen's width, or the
    // screen's own width for a page that stacks its components.
    if (context.smallScreens == kScaleToFit)
        s += NamedMeta(QStringLiteral("viewport"),
                       QStringLiteral("width=%1").arg(std::max(1, LaidOutWidth(page, bounds))));
    else if (context.smallScreens == kStack)
        s += NamedMeta(QStringLiteral("viewport"),
                       QStringLiteral("width=device-width, initial-scale=1"));

    const QString title = page.GetBodyAttr("title");
    if (!title.isEmpty())
        s += QStringLiteral("<title>") + HtmlTextEscape(title) + QStringLiteral("</title>") + kCrLf;
    const QString headCode = page.GetBodyAttr("headcode");
    if (!headCode.isEmpty())
        s += headCode + kCrLf;
    // Style sheets and scripts belong to the head.
    if (!context.siteCss.isEmpty())
        s += context.siteCss;
    const bool centred = page.GetBodyIntAttr("align") != 0;
    if (centred)
        s += FormatOneInteger(
            ReadTextLines(context.componentFolder + QStringLiteral("JavaScripts/center.js")),
            bounds.minLeft + bounds.maxRight, QStringLiteral("center.js"));
    if (rollover)
        s += kCrLf +
             ReadTextLines(context.componentFolder + QStringLiteral("JavaScripts/rollimg.js"));
    const bool stack = context.smallScreens == kStack;
    TStackPlan plan;
    if (stack) {
        plan = PlanStack(page);
        s += kCrLf + StackCss(page, plan, context, exportMode);
    }
    s += QStringLiteral("</head>") + kCrLf + kCrLf;

    // The body tag.
    s += kCrLf + QStringLiteral("<body");
    const QString bgPreview = page.GetBodyAttr("bgpreview");
    if (!bgPreview.isEmpty()) {
        s += QStringLiteral(" background=\"") +
             HtmlAttrEscape(exportMode ? page.GetBodyAttr("bgoutput") : bgPreview) + QLatin1Char('"');
        s += BodyAttr("bgProperties", page.GetBodyAttr("bgfixed"));
    }
    s += BodyAttr("Text", page.GetBodyAttr("textcolor"));
    s += BodyAttr("bgColor", page.GetBodyAttr("backgroundcolor"));
    s += BodyAttr("Link", page.GetBodyAttr("hyperlinkcolor"));
    s += BodyAttr("VLink", page.GetBodyAttr("visitlinkcolor"));
    s += BodyAttr("ALink", page.GetBodyAttr("activelinkcolor"));
    s += QLatin1Char('>') + kCrLf;
    const QString soundPreview = page.GetBodyAttr("bgspreview");
    if (!soundPreview.isEmpty())
        s += QStringLiteral("<bgsound src=\"") +
             HtmlAttrEscape(exportMode ? page.GetBodyAttr("bgsoutput") : soundPreview) +
             QLatin1Char('"') + QStringLiteral(" loop=%1").arg(BackgroundSoundLoop(page)) +
             QLatin1Char('>') + kCrLf;

    // The components: code that stands outside any box first, then the main
    // body. Each one's text is handed on as soon as it is made, so a page is
    // never held whole.
    sink(s);
    s.clear();
    // In a stacked page every fragment stands in a wrapper the small-screen
    // rules flow; the wrapper has no position or size of its own, so a wide
    // window lays the page out exactly as without it.
    const auto wrapped = [&](const TXMLWebComponent& c, const QString& html) {
        if (stack)
            sink(QStringLiteral("<div id=\"qs-") + HtmlAttrEscape(c.Id()) +
                 QStringLiteral("\" class=\"qs ") + plan.kind.value(c.Id()) +
                 QStringLiteral("\">"));
        sink(html);
        sink(stack ? kCrLf + QStringLiteral("</div>") + kCrLf : kCrLf);
    };
    const auto unbounded = [](const TXMLWebComponent& c) {
        return (c.Type() == ctJs || c.Type() == ctHtml) && NotLimited(c);
    };
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent* c = page.ComponentAt(i);
        if (unbounded(*c)) {
            sink(PublishedHtml(*c, exportMode, context));
            sink(kCrLf);
        }
    }
    sink(kCrLf);
    if (centred)
        sink(QStringLiteral("<div id=\"container\">") + kCrLf);
    const TFormItems formItems = stack ? TFormItems() : FormItemsByForm(page);
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent* c = page.ComponentAt(i);
        // A form's label is written among its fields.
        if (unbounded(*c) || (stack && plan.label.contains(c->Id())))
            continue;
        switch (c->Type()) {
        case ctForm:
            if (c->FormType() == fiForm) {
                wrapped(*c, PublishedHtml(*c, exportMode, context) + kCrLf +
                                (stack ? StackedFormItems(page, plan, c->Id(), exportMode, context)
                                       : FormItemsHtml(formItems, c->Id(), exportMode, context)) +
                                QStringLiteral("</form>"));
                sink(kCrLf);
            } else if (c->GetAttr("parentform").isEmpty()) {
                wrapped(*c, PublishedHtml(*c, exportMode, context));
            }
            break;
        case ctEmbed:
            // A file that is only published has no place on the page.
            if (c->GetIntAttr("embedtype") != 4)
                wrapped(*c, PublishedHtml(*c, exportMode, context));
            break;
        default:
            wrapped(*c, PublishedHtml(*c, exportMode, context));
        }
    }
    if (centred)
        s += kCrLf + QStringLiteral("</div>") + kCrLf;
    else
        s += kCrLf;
    s += QStringLiteral("</body>") + kCrLf + QStringLiteral("</html>");
    sink(s);
}

QString PageHtml(const TXMLWebPage& page, bool exportMode, const THtmlContext& context) {
    QString html;
    WritePageHtml(page, exportMode, context, [&html](const QString& piece) { html += piece; });
    return html;
}

THtmlContext SiteHtmlContext(const TXMLWebSite& site, const QString& siteCss) {
    THtmlContext ctx;
    for (int i = 0; i < site.PageCount(); ++i) {
        const TXMLWebPage* page = site.PageAt(i);
        ctx.pages.Add(page->Id(), page->PageFileName(), page->GetBodyAttr("title"));
    }
    ctx.language = site.Language().isEmpty() ? DefaultPageLanguage() : site.Language();
    switch (site.SmallScreenLayout()) {
    case SmallScreens::Off:
        ctx.smallScreens = kSmallScreensOff;
        break;
    case SmallScreens::ScaleToFit:
        ctx.smallScreens = kScaleToFit;
        break;
    case SmallScreens::Stack:
        ctx.smallScreens = kStack;
        break;
    }
    ctx.stackWidth = site.StackWidth();
    ctx.componentFolder = IncludeTrailingSlash(site.Context().folders.componentFolder);
    ctx.workFolder = site.Context().folders.workFolder;
    ctx.siteCss = siteCss;
    return ctx;
}
