// The page writer: one page of the site as a complete HTML document, joining
// the published fragments of its components.
#include "html/PageHtml.h"
#include "html/cwComponentPaser.h"
#include "html/gwHtmlText.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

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

} // namespace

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

QString FormItemsHtml(const TXMLWebPage& page, const QString& formId, bool forExport,
                      const THtmlContext& context) {
    QString s;
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent* c = page.ComponentAt(i);
        // A form inside a form would leave the outer one unclosed; forms are
        // always written on their own.
        if (c->Type() != ctForm || c->FormType() == fiForm)
            continue;
        if (c->GetAttr("parentform") == formId)
            s += PublishedHtml(*c, forExport, context) + kCrLf;
    }
    return s;
}

QString PageHtml(const TXMLWebPage& page, bool exportMode, const THtmlContext& context) {
    const TContentBounds bounds = ContentBounds(page);
    const bool rollover = NeedsRolloverScript(page);

    QString s;
    s +=
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" >") + kCrLf;
    if (!exportMode)
        s += QStringLiteral("<!-- saved from url=(0014)about:internet -->") + kCrLf;
    s += QStringLiteral("<html>") + kCrLf + QStringLiteral("<head>") + kCrLf;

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

    const QString title = page.GetBodyAttr("title");
    if (!title.isEmpty())
        s += QStringLiteral("<title>") + HtmlTextEscape(title) + QStringLiteral("</title>") + kCrLf;
    const QString headCode = page.GetBodyAttr("headcode");
    if (!headCode.isEmpty())
        s += headCode + kCrLf;
    s += QStringLiteral("</head>") + kCrLf + kCrLf;

    if (!context.siteCss.isEmpty())
        s += context.siteCss;
    const bool centred = page.GetBodyIntAttr("align") != 0;
    if (centred)
        s += FormatOneInteger(
            ReadTextLines(context.componentFolder + QStringLiteral("Javascripts/center.js")),
            bounds.minLeft + bounds.maxRight, QStringLiteral("center.js"));
    if (rollover)
        s += kCrLf +
             ReadTextLines(context.componentFolder + QStringLiteral("Javascripts/rollimg.js"));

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

    // The components: the main body, and code that stands outside any box.
    QString mainBody;
    QString unbounded;
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent* c = page.ComponentAt(i);
        switch (c->Type()) {
        case ctJs:
        case ctHtml: {
            const QString html = PublishedHtml(*c, exportMode, context) + kCrLf;
            if (NotLimited(*c))
                unbounded += html;
            else
                mainBody += html;
            break;
        }
        case ctForm:
            if (c->FormType() == fiForm)
                mainBody += PublishedHtml(*c, exportMode, context) + kCrLf +
                            FormItemsHtml(page, c->Id(), exportMode, context) +
                            QStringLiteral("</form>") + kCrLf + kCrLf;
            else if (c->GetAttr("parentform").isEmpty())
                mainBody += PublishedHtml(*c, exportMode, context) + kCrLf;
            break;
        case ctEmbed:
            // A file that is only published has no place on the page.
            if (c->GetIntAttr("embedtype") != 4)
                mainBody += PublishedHtml(*c, exportMode, context) + kCrLf;
            break;
        default:
            mainBody += PublishedHtml(*c, exportMode, context) + kCrLf;
        }
    }
    s += unbounded + kCrLf;
    if (centred)
        s += QStringLiteral("<div id=\"container\">") + kCrLf + mainBody + kCrLf +
             QStringLiteral("</div>") + kCrLf;
    else
        s += mainBody + kCrLf;
    s += QStringLiteral("</body>") + kCrLf + QStringLiteral("</html>");
    return s;
}

THtmlContext SiteHtmlContext(const TXMLWebSite& site, const QString& siteCss) {
    THtmlContext ctx;
    for (int i = 0; i < site.PageCount(); ++i) {
        const TXMLWebPage* page = site.PageAt(i);
        ctx.pages.Add(page->Id(), page->PageFileName());
    }
    ctx.componentFolder = IncludeTrailingSlash(site.Context().folders.componentFolder);
    ctx.workFolder = site.Context().folders.workFolder;
    ctx.siteCss = siteCss;
    return ctx;
}
