#include "html/cwComponentPaser.h"

#include "graphics/cwNavBar.h"
#include "common/gwBase64.h"
#include "html/gwHtmlText.h"
#include "model/cwLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QStringBuilder>

namespace {

// Every element these writers emit ends with CR LF rather than a bare newline.
const QString kCrLf = QStringLiteral("\r\n");

// Keyword tables picked by a stored integer attribute through TableName. Each has three entries,
// matching the count the wrappers below pass.
const char* const kFlashModes[] = {"window", "opaque", "transparent"};
const char* const kButtonKinds[] = {"button", "submit", "reset"};
const char* const kTextKinds[] = {"text", "password", "file"};

// Out-of-range indexes are clamped into the table.
QString TableName(const char* const* table, int count, int index) {
    // Clamping means a stored -1 gives the first name and a stored 5 gives the last
    // ("transparent", "reset" or "file"). Any integer therefore still yields a keyword from the
    // table.
    if (index < 0)
        index = 0;
    if (index >= count)
        index = count - 1;
    return QString::fromLatin1(table[index]);
}
QString FlashModeName(int i) {
    return TableName(kFlashModes, 3, i);
}
QString ButtonKindName(int i) {
    return TableName(kButtonKinds, 3, i);
}
QString TextKindName(int i) {
    return TableName(kTextKinds, 3, i);
}

QString A(const TXMLWebComponent& c, const char* name) {
    return c.GetAttr(QString::fromLatin1(name));
}
int I(const TXMLWebComponent& c, const char* name) {
    return c.GetIntAttr(QString::fromLatin1(name));
}
// Attribute text for a double-quoted place.
QString Q(const TXMLWebComponent& c, const char* name) {
    return HtmlAttrEscape(A(c, name));
}

// The file a component refers to: its exported address, or the local file as
// a file URL when previewing.
QString FileRef(const TXMLWebComponent& c, bool exportMode, const char* previewAttr,
                bool mustExist = true) {
    // In export mode previewAttr is ignored; the address is whatever ExportFileName holds.
    if (exportMode)
        return c.ExportFileName();
    // With mustExist set, LocalFileUrl hands back the plain path when the file is not on disk, so
    // the preview refers to the path text itself.
    return LocalFileUrl(A(c, previewAttr), mustExist);
}

// The " style=..." piece of a form item: position:absolute; then the listed
// keys, then the z-order.
QString FormStyle(const TXMLWebComponent& c, std::initializer_list<const char*> keys) {
    // Example: keys {"left","top"} with left 10, top 20 and zorder 3 give `
    // style="position:absolute;left:10px;top:20px;z-index:3"`. "px" is appended even when a value
    // is empty.
    QString s = QStringLiteral(" style=\"position:absolute;");
    for (const char* key : keys)
        s += QString::fromLatin1(key) + QLatin1Char(':') + Q(c, key) + QStringLiteral("px;");
    s += QStringLiteral("z-index:") + Q(c, "zorder") + QLatin1Char('"');
    return s;
}

QString FormValue(const TXMLWebComponent& c) {
    const QString v = A(c, "formvalue");
    // An empty formvalue writes no value attribute at all, rather than value="".
    return v.isEmpty() ? QString("") : QStringLiteral(" value=\"") + HtmlAttrEscape(v) + '"';
}

// Low byte of an integer attribute as a flag.
bool ByteFlag(const TXMLWebComponent& c, const char* name) {
    // Only the low eight bits count: a stored 256 reads as false, 257 as true.
    return (I(c, name) & 0xFF) != 0;
}

// "page://" + id occurrences whose id is a whole id: the next character cannot
// continue an id.
bool ContinuesId(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-');
}

// Every "page://" + id of a known page, as a whole id, replaced by the page's
// file name in one pass over the text. An id may itself hold characters that
// end an id elsewhere ("a.b"), so each place where an id could end is tried,
// and of the pages matching there the first in site order wins.
QString ReplacePageIds(const QString& html, const TPageFileTable& pages) {
    static const QString kLink = QStringLiteral("page://");
    const qsizetype n = html.size();
    QString out;
    out.reserve(n);
    qsizetype from = 0;
    qsizetype search = 0;
    while (true) {
        const qsizetype at = html.indexOf(kLink, search, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const qsizetype idStart = at + kLink.size();
        // No id can be longer than the longest known id, so ends beyond that are never tried. The
        // limit is clamped to the text's end.
        const qsizetype last = std::min(n, idStart + pages.LongestId());
        int best = -1;
        qsizetype bestEnd = idStart;
        // Ends start one past idStart, so an empty id is never looked up.
        for (qsizetype end = idStart + 1; end <= last; ++end) {
            // An end followed by an id character would cut an id in half, so that place is
            // skipped.
            if (end < n && ContinuesId(html[end]))
                continue;
            const int page = pages.IndexOfId(QStringView(html).mid(idStart, end - idStart));
            if (page >= 0 && (best < 0 || page < best)) {
                best = page;
                bestEnd = end;
            }
        }
        if (best < 0) {
            search = idStart;
            continue;
        }
        // Unchanged text since the last replacement is copied, then the file name takes the place
        // of both the marker and the id.
        out += QStringView(html).mid(from, at - from);
        out += pages.pages[best].fileName;
        // Both positions move past the id, so replaced text is never scanned again.
        from = search = bestEnd;
    }
    // Whatever follows the last replacement, or the whole text when nothing matched, is copied
    // once.
    out += QStringView(html).mid(from);
    return out;
}

// Writes title, target and, when withStyle is set, class from linkstyle. Each is written only when
// its attribute is non-empty; RolloverHtml asks for no class.
QString LinkAttrs(const TXMLWebComponent& c, bool withStyle) {
    QString s;
    if (!A(c, "linktitle").isEmpty())
        s += QStringLiteral(" title=\"") + Q(c, "linktitle") + '"';
    if (!A(c, "linktype").isEmpty())
        s += QStringLiteral(" target=\"") + Q(c, "linktype") + '"';
    if (withStyle && !A(c, "linkstyle").isEmpty())
        s += QStringLiteral(" class=\"") + Q(c, "linkstyle") + '"';
    return s;
}

// Opens an <a> whose onMouseOver value is left unclosed. SoundCall may append to it, and the
// caller then writes the closing quote. The functions called belong to the swap-image script the
// page includes when NeedsRolloverScript holds.
QString SwapImageOpen(const QString& name, const QString& picture) {
    return QStringLiteral(
               "<a onMouseOut=\"MM_swapImgRestore()\" onMouseOver=\"MM_swapImage('%1','','%2',1)")
        .arg(JsStringInAttr(name), JsStringInAttr(picture));
}

// The name played is id + "sound", the same name NavHtml and RolloverHtml give their hidden
// <embed>. The call only works alongside that element.
QString SoundCall(const TXMLWebComponent& c) {
    if (A(c, "mouseoversound").isEmpty())
        return QString("");
    return QStringLiteral(";jsPlay('") + JsStringInAttr(c.Id() + QStringLiteral("sound")) +
           QStringLiteral("')");
}

// Both paths are made absolute and cleaned, and the folder gets a trailing '/'. So
// "/w/scratch2/p.png" is not inside "/w/scratch". The check compares text only.
bool IsInside(const QString& path, const QString& folder) {
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return p.startsWith(f);
}

// A picture that sends a form says what it does: its alt text, else its
// value or name, else "Submit".
QString ImageButtonName(const TXMLWebComponent& c) {
    // Emptiness is tested on the trimmed text, but the untrimmed attribute is what gets returned.
    for (const char* attr : {"alt", "formvalue", "formname"})
        if (!A(c, attr).trimmed().isEmpty())
            return A(c, attr);
    return QStringLiteral("Submit");
}

// Types 2 .. 18 -------------------------------------------------------------

// The file name of a path or address without folder and extension.
QString BaseNameOf(const QString& path) {
    // Forward slashes are turned into backslashes before ExtractFileName takes the last part, so
    // addresses and local paths are handled alike.
    const QString name =
        ExtractFileName(QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension is cut, and only when the dot is not the first character:
    // "photo.big.jpg" gives "photo.big", and ".hidden" stays whole.
    return dot > 0 ? name.left(dot) : name;
}

// A button's picture shows its caption, so the caption is its text; a
// button without one takes the bar's alt text, then the title of the page
// it leads to.
QString NavButtonName(const TXMLWebComponent& c, int i, const TPageFileTable& pages) {
    // Each button's attributes carry its index as a suffix: navtext0, navurl0, navtarget0 and so
    // on.
    const QString n = QString::number(i);
    QString name = c.GetAttr(QStringLiteral("navtext") + n).trimmed();
    if (name.isEmpty())
        name = A(c, "alt");
    if (name.isEmpty())
        name = pages.PageTitleOfLink(c.GetAttr(QStringLiteral("navurl") + n));
    return name;
}

// open, the component's stored HTML (with its link) and close, links to pages
// rewritten. The stored HTML can be very large: it is copied as few times as
// the rewriting allows, never once per piece joined to it.
QString AroundStoredHtml(const TXMLWebComponent& c, const QString& open, const QString& close,
                         const THtmlContext& ctx) {
    const QString content = RewritePageLinks(WrapLink(c, A(c, "exporthtml"), ctx.pages), ctx.pages);
    const QString head = RewritePageLinks(open, ctx.pages);
    QString html;
    // One reservation, then three appends, so the large content is copied into the result only
    // once.
    html.reserve(head.size() + content.size() + close.size());
    html += head;
    html += content;
    html += close;
    return html;
}

QString TextHtml(const TXMLWebComponent& c, const THtmlContext& ctx) {
    return AroundStoredHtml(c, BoxDiv(c, true, true) + QStringLiteral("\">") + kCrLf,
                            QStringLiteral("</div>") + kCrLf, ctx);
}

QString ImageHtml(const TXMLWebComponent& c, bool exportMode, const THtmlContext& ctx) {
    const QString file = FileRef(c, exportMode, "src");
    QString size;
    // A bordered picture shrinks by twice the border width: Width 100 with borderwidth 3 gives
    // width=94. Otherwise the stored width and height are written as they are.
    if (I(c, "borderstyle") != 0) {
        const int bw = I(c, "borderwidth");
        size =
            QStringLiteral(" width=%1 height=%2").arg(c.Width() - 2 * bw).arg(c.Height() - 2 * bw);
    } else {
        size = QStringLiteral(" width=") + BareAttrValue(A(c, "width")) +
               QStringLiteral(" height=") + BareAttrValue(A(c, "height"));
    }
    // A picture always has a text: its own, else (when it is the whole
    // content of a link) the link's; a picture that leads nowhere and has
    // none is decoration, alt="".
    const bool thumbnail = I(c, "thumbnail") == 1;
    QString alt = A(c, "alt");
    if (alt.isEmpty())
        alt = thumbnail ? (A(c, "linktitle").isEmpty() ? BaseNameOf(file) : A(c, "linktitle"))
                        : LinkedPictureName(c, ctx.pages);
    QString img = QStringLiteral("<img src=\"") + HtmlAttrEscape(file) +
                  QStringLiteral("\" border=0") + size + QStringLiteral(" alt=\"") +
                  HtmlAttrEscape(alt) + QStringLiteral("\">");
    QString s = BoxDiv(c, true, true) + QStringLiteral("\">");
    if (thumbnail) {
        // In preview the thumbnail's link uses the raw src path, while the <img> uses the file URL
        // FileRef gave.
        const QString target = exportMode ? file : A(c, "src");
        s += QStringLiteral("<a href=\"") + HtmlAttrEscape(target) +
             QStringLiteral("\" target=\"_blank\">") + img + QStringLiteral("</a>");
    } else {
        s += WrapLink(c, img, ctx.pages);
    }
    return s + QStringLiteral("</div>") + kCrLf;
}

// A drawn picture (a shape) named by the link it stands in, alt="" without one.
QString PictureTag(const QString& file, const TXMLWebComponent& c, const TPageFileTable& pages) {
    return QStringLiteral("<img border=0 src=\"") + HtmlAttrEscape(file) +
           QStringLiteral("\" alt=\"") + HtmlAttrEscape(LinkedPictureName(c, pages)) +
           QStringLiteral("\">");
}

QString ShapeHtml(const TXMLWebComponent& c, bool exportMode, const THtmlContext& ctx) {
    // fillstyle selects the form: 0 is an empty box, -1 a fill picture whose use fillmode decides,
    // and any other value a single picture of previewfile.
    const int fill = I(c, "fillstyle");
    // An unfilled shape still keeps its border and background and carries its link around a
    // non-breaking space, so the box stays clickable.
    if (fill == 0)
        return BoxDiv(c, true, true) + QStringLiteral("\">") +
               WrapLink(c, QStringLiteral("&nbsp;"), ctx.pages) + QStringLiteral("</div>") + kCrLf;
    const QString file = FileRef(c, exportMode, "previewfile");
    if (fill == -1) {
        const int mode = I(c, "fillmode");
        const bool hasImage = !A(c, "fillimage").isEmpty();
        QString s = BoxDiv(c, false, false);
        // fillmode 0 tiles the picture as the box's CSS background. BoxDiv was asked for no border
        // or background here, so the style carries only this image.
        if (mode == 0 && hasImage)
            s += QStringLiteral("; background-image:url(") + CssUrlValue(file) + QLatin1Char(')');
        s += QStringLiteral("\">");
        // fillmode 1 places the picture as an element, linked when the shape has a link. Without
        // fillimage, both modes leave the box empty.
        if (mode == 1 && hasImage)
            s += WrapLink(c, PictureTag(file, c, ctx.pages), ctx.pages);
        return s + QStringLiteral("</div>") + kCrLf;
    }
    return BoxDiv(c, false, false) + QStringLiteral("\">") +
           WrapLink(c, PictureTag(file, c, ctx.pages), ctx.pages) + QStringLiteral("</div>") +
           kCrLf;
}

QString NavHtml(const TXMLWebComponent& c, bool exportMode, const THtmlContext& ctx) {
    const QString id = c.Id();
    // Each button gets its own positioned div, offset from the bar's top-left. For a horizontal
    // bar with navwidth 80 and navspace 5, button 2 sits at left + 170.
    const int count = NavButtonCount(c);
    const bool vertical = I(c, "navstyle") != 0;
    const int w = I(c, "navwidth"), h = I(c, "navheight"), space = I(c, "navspace");
    QString s;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        const int x = vertical ? 0 : i * (w + space);
        const int y = vertical ? i * (h + space) : 0;
        const QString name = id + n;
        // Per-button files share a base: base + "i.gif" is shown, and base + "a.gif" is swapped in
        // on hover and preloaded from onLoad. Preview URLs are built even for files not on disk.
        const QString base =
            exportMode ? c.ExportFileName() + n : LocalFileUrl(A(c, "preview") + n, false);
        s += AnchorDiv(id, c.Left() + x, c.Top() + y, c.ZOrder()) + QStringLiteral("\">");
        s += SwapImageOpen(name, base + QStringLiteral("a.gif")) + SoundCall(c) + QLatin1Char('"');
        const QString url = c.GetAttr(QStringLiteral("navurl") + n);
        // A button without a navurl gets href="#" and no target. AttrPair drops an empty target.
        if (!url.isEmpty())
            s += AttrPair(QStringLiteral(" href"), ResolveLink(url, ctx.pages)) +
                 AttrPair(QStringLiteral(" target"), c.GetAttr(QStringLiteral("navtarget") + n));
        else
            s += AttrPair(QStringLiteral(" href"), QStringLiteral("#"));
        s += QStringLiteral("><img name=\"") + HtmlAttrEscape(name) +
             QStringLiteral("\" onLoad=\"MM_preloadImages('") +
             JsStringInAttr(base + QStringLiteral("a.gif")) + QStringLiteral("')\" alt=\"") +
             HtmlAttrEscape(NavButtonName(c, i, ctx.pages)) + QStringLiteral("\" border=0 src=\"") +
             HtmlAttrEscape(base + QStringLiteral("i.gif")) + QStringLiteral("\"></a></div>") +
             kCrLf;
    }
    if (!A(c, "mouseoversound").isEmpty()) {
        // The exported site carries the sound itself (the export queues it as
        // "exportsound"); a local file address would work on this computer only.
        QString sound = exportMode ? A(c, "exportsound") : QString();
        // Preview always uses the local sound, and export falls back to it when no exportsound was
        // queued.
        if (sound.isEmpty())
            sound = LocalFileUrl(A(c, "mouseoversound"), true);
        s += QStringLiteral("<embed name=\"") + HtmlAttrEscape(id + QStringLiteral("sound")) +
             QStringLiteral("\" src=\"") + HtmlAttrEscape(sound) +
             QStringLiteral("\" autostart=\"false\" mastersound hidden=\"true\" volume=100 width=0 "
                            "height=0>") +
             kCrLf;
    }
    return s;
}

// Flash uses a plain positioned div without overflow or size, and writes the movie both as
// <object> params and as an <embed> with the same file and mode.
QString FlashHtml(const TXMLWebComponent& c, bool exportMode) {
    const QString file = HtmlAttrEscape(FileRef(c, exportMode, "src"));
    // Any stored wmode outside 0..2 is clamped into the table.
    const QString mode = FlashModeName(I(c, "wmode"));
    QString s;
    s += QStringLiteral(
             "<div id=\"%1\" style=\"position:absolute; left:%2px; top:%3px; z-index:%4\">")
             .arg(HtmlAttrEscape(c.Id()))
             .arg(c.Left())
             .arg(c.Top())
             .arg(c.ZOrder()) +
         kCrLf;
    s += QStringLiteral("<object width=%1 height=%2 "
                        "classid=\"clsid:D27CDB6E-AE6D-11CF-96B8-444553540000\" "
                        "codebase=\"https://download.macromedia.com/pub/shockwave/cabs/flash/"
                        "swflash.cab\">")
             .arg(c.Width())
             .arg(c.Height()) +
         kCrLf;
    s += QStringLiteral("<param name=movie value=\"") + file + QStringLiteral("\">") + kCrLf;
    s += QStringLiteral("<param name=quality value=high>") + kCrLf;
    s += QStringLiteral("<param name=loop value=%1>").arg(I(c, "loop")) + kCrLf;
    s += QStringLiteral("<param name=wmode value=") + mode + QLatin1Char('>') + kCrLf;
    s += QStringLiteral("<embed src=\"") + file +
         QStringLiteral("\" width=%1 height=%2 quality=high TYPE=application/x-shockwave-flash "
                        "wmode=")
             .arg(c.Width())
             .arg(c.Height()) +
         mode +
         QStringLiteral(" pluginspage=\"https://www.macromedia.com/shockwave/download/"
                        "index.cgi?P1_Prod_Version=ShockwaveFlash\"></embed>") +
         kCrLf;
    s += QStringLiteral("</object>") + kCrLf;
    s += QStringLiteral("</div>") + kCrLf;
    return s;
}

QString MarqueeHtml(const TXMLWebComponent& c, const THtmlContext& ctx) {
    QString s = BoxDiv(c, true, true) + QStringLiteral("\">") + kCrLf + QStringLiteral("<marquee");
    for (const char* name :
         {"width", "height", "behavior", "direction", "scrollamount", "scrolldelay", "loop"})
        s += AttrPair(QLatin1Char(' ') + QString::fromLatin1(name), A(c, name));
    s += QLatin1Char('>') + kCrLf;
    return AroundStoredHtml(
        c, s, QStringLiteral("</marquee>") + kCrLf + QStringLiteral("</div>") + kCrLf, ctx);
}

// jspaser selects how the stored script is prepared: 1 fills font placeholders, 2 and 4 bring in a
// picture, and 3 fills colours. Every kind then has paramname replaced by value.
QString ScriptHtml(const TXMLWebComponent& c, bool exportMode, const THtmlContext& ctx) {
    QString code = A(c, "script");
    // value starts as paramdata. Kinds 2 and 4 replace it with the picture's address.
    QString value = A(c, "paramdata");
    const int kind = I(c, "jspaser");
    if (kind == 1) {
        const struct {
            const char* placeholder;
            const char* attr;
            const char* key;
        } fonts[] = {{"%fontname%", "jsfontname", "name="},
                     {"%fontsize%", "jsfontsize", "size="},
                     {"%fontcolor%", "jsfontcolor", "color="}};
        for (const auto& f : fonts) {
            const QString setting = A(c, f.attr);
            // Only settings that are present are filled in; for example, jsfontsize "12" turns
            // "%fontsize%" into "size=12". Placeholders without a setting stay in the code.
            if (!setting.isEmpty())
                code = FastReplace(code, QString::fromLatin1(f.placeholder),
                                   QString::fromLatin1(f.key) + setting, true, true);
        }
    } else if (kind == 2 || kind == 4) {
        const QString picture = A(c, "jspreview");
        const QString data = A(c, "paramdata");
        // The picture data is decoded onto disk when the path lies in the scratch folder or does
        // not exist yet. An existing file elsewhere is left as it is.
        if (!data.isEmpty() && !picture.isEmpty() &&
            (IsInside(picture, ctx.workFolder) || !FileExists(picture)))
            DecodeBase64ToFile(data, picture);
        value = FileRef(c, exportMode, "jspreview");
        if (kind == 4) {
            // If the script holds the parameter name inside double quotes, the quoted value
            // becomes "file" width="W" height="H". Two attributes are added that way.
            value += QStringLiteral("\" width=\"") + A(c, "width") +
                     QStringLiteral("\" height=\"") + A(c, "height");
            // A non-zero highlightmode swaps in script2, so earlier edits to code are dropped for
            // kind 4.
            if (I(c, "highlightmode") != 0)
                code = A(c, "script2");
            const QString url = A(c, "linkurl");
            if (!url.isEmpty()) {
                QString link = QLatin1Char('"') + HtmlAttrEscape(ResolveLink(url, ctx.pages)) +
                               QLatin1Char('"');
                if (!A(c, "linktype").isEmpty())
                    link += QStringLiteral(" target=\"") + Q(c, "linktype") + '"';
                // Each quoted "#" in the script becomes the quoted, resolved link address,
                // followed by a target when linktype is set.
                code = FastReplace(code, QStringLiteral("\"#\""), link, false, false);
            }
        }
    } else if (kind == 3) {
        QStringList colors;
        // Attributes color1 to color7, in that order, are the arguments FormatStrings fills into
        // the script.
        for (int i = 1; i <= 7; ++i)
            colors << c.GetAttr(QStringLiteral("color") + QString::number(i));
        code = FormatStrings(code, colors);
    }
    code = FastReplace(code, A(c, "paramname"), value, true, false);
    // With usediv the code is wrapped in a positioned div. top and left are written exactly as
    // stored, without "px".
    if (I(c, "usediv") != 0)
        return QStringLiteral("<div style=\"position:absolute; top:") + Q(c, "top") +
               QStringLiteral("; left:") + Q(c, "left") + QStringLiteral("; z-index:") +
               Q(c, "zorder") + QStringLiteral("\">") + code + QStringLiteral("</div>");
    return code;
}

QString RuleHtml(const TXMLWebComponent& c, bool exportMode) {
    QString s = BoxDiv(c, false, false) + QStringLiteral("\">") + kCrLf;
    // usimage 1 writes the rule's picture, passing an empty page table, so a link address is never
    // turned into a page title here.
    if (I(c, "usimage") == 1) {
        s += PictureTag(FileRef(c, exportMode, "previewfile"), c, TPageFileTable()) + kCrLf;
    } else {
        s += QStringLiteral("<hr size=") + BareAttrValue(A(c, "hrsize")) +
             QStringLiteral(" width=") + BareAttrValue(A(c, "width"));
        const QString noshade = A(c, "noshade");
        // noshade is written unless it is empty or the literal "false".
        if (!noshade.isEmpty() && noshade != QLatin1String("false"))
            s += QStringLiteral(" NOSHADE=") + BareAttrValue(noshade);
        if (!A(c, "hrcolor").isEmpty())
            s += QStringLiteral(" color=") + BareAttrValue(A(c, "hrcolor"));
        s += QLatin1Char('>') + kCrLf;
    }
    return s + QStringLiteral("</div>") + kCrLf;
}

QString DrawnShapeHtml(const TXMLWebComponent& c, bool exportMode, const THtmlContext& ctx) {
    return BoxDiv(c, false, false) + QStringLiteral("\">") +
           WrapLink(c, PictureTag(FileRef(c, exportMode, "previewfile"), c, ctx.pages), ctx.pages) +
           QStringLiteral("</div>") + kCrLf;
}

QString CodeHtml(const TXMLWebComponent& c) {
    // notlimitsize writes the code with no box at all, only a preceding CR LF, so it takes no
    // place in the layout. Either way the code is written as it is, not escaped.
    if (I(c, "notlimitsize") != 0)
        return kCrLf + A(c, "script");
    return BoxDiv(c, false, false) + QStringLiteral("\">") + kCrLf + A(c, "script") +
           QStringLiteral("</div>") + kCrLf;
}

QString RolloverHtml(const TXMLWebComponent& c, bool exportMode, const THtmlContext& ctx) {
    const QString normal = FileRef(c, exportMode, "previewfile");
    // In preview the hover picture must exist to become a file URL; otherwise its plain path is
    // used.
    const QString over =
        exportMode ? A(c, "exportfilename2") : LocalFileUrl(A(c, "preloadpreviewfile"), true);
    const QString sound =
        exportMode ? A(c, "exportsound") : LocalFileUrl(A(c, "mouseoversound"), true);
    const QString id = c.Id();
    QString s = BoxDiv(c, true, false) + QStringLiteral("\">") + kCrLf;
    // Same pattern as a navigation button: the <img> named by the component's id is swapped, and a
    // sound call is added when there is one.
    s += SwapImageOpen(id, over) + SoundCall(c) + QLatin1Char('"');
    const QString url = A(c, "linkurl");
    // Without a link the anchor still gets href="#", because it carries the hover handlers.
    s += QStringLiteral(" href=\"") +
         (url.isEmpty() ? QStringLiteral("#") : HtmlAttrEscape(ResolveLink(url, ctx.pages))) +
         QLatin1Char('"') + LinkAttrs(c, false) + QLatin1Char('>') + kCrLf;
    s += QStringLiteral("<img name=\"") + HtmlAttrEscape(id) +
         QStringLiteral("\" onLoad=\"MM_preloadImages('") + JsStringInAttr(over) +
         QStringLiteral("')\" width=") + BareAttrValue(A(c, "width")) + QStringLiteral(" height=") +
         BareAttrValue(A(c, "height")) + QStringLiteral(" alt=\"") +
         HtmlAttrEscape(A(c, "alt").isEmpty() ? LinkedPictureName(c, ctx.pages) : A(c, "alt")) +
         QStringLiteral("\" border=0 src=\"") + HtmlAttrEscape(normal) + QStringLiteral("\">") +
         kCrLf + QStringLiteral("</a></div>") + kCrLf;
    if (!A(c, "mouseoversound").isEmpty())
        s += QStringLiteral("<embed name=\"") + HtmlAttrEscape(id + QStringLiteral("sound")) +
             QStringLiteral("\" src=\"") + HtmlAttrEscape(sound) +
             QStringLiteral("\" autostart=\"false\" mastersound hidden=\"true\" volume=100 width=0 "
                            "height=0></embed>") +
             kCrLf;
    return s;
}

// Option lines "text=value"; blank lines are skipped; the value of a line is
// that of the first line with the same text (ignoring case).
QString OptionsHtml(const QString& options) {
    struct Entry {
        QString text, value;
    };
    QList<Entry> entries;
    const QStringList lines = JoinLinesCrLf(options).split(kCrLf);
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first '=' splits, so "a=b=c" has text "a" and value "b=c". A line without '='
        // is text with an empty value.
        entries.append(eq < 0 ? Entry{line, QString("")} : Entry{line.left(eq), line.mid(eq + 1)});
    }
    QString s;
    for (const Entry& e : entries) {
        QString value = e.value;
        // The search runs from the first entry, so e itself is found at the latest, and its own
        // value is kept only when no earlier entry has the same text.
        for (const Entry& first : entries)
            if (first.text.compare(e.text, Qt::CaseInsensitive) == 0) {
                value = first.value;
                break;
            }
        s += QStringLiteral("<option value=\"%1\">%2</option>")
                 .arg(HtmlAttrEscape(value), HtmlTextEscape(e.text)) +
             kCrLf;
    }
    return s;
}

QString FormItemHtml(const TXMLWebComponent& c, bool exportMode) {
    // formname is escaped once here and shared by every kind below.
    const QString name = QStringLiteral(" name=\"") + Q(c, "formname") + QLatin1Char('"');
    switch (c.FormType()) {
    // fiForm writes only the opening <form> tag with its present attributes.
    case fiForm: {
        QString s = QStringLiteral("<form") + name;
        const struct {
            const char* attr;
            const char* html;
        } parts[] = {{"formtarget", " target"},
                     {"method", " method"},
                     {"action", " action"},
                     {"enctype", " enctype"}};
        // AttrPair writes nothing for an empty attribute, so absent target, method, action or
        // enctype leave no trace.
        for (const auto& p : parts)
            s += AttrPair(QString::fromLatin1(p.html), A(c, p.attr));
        return s + QLatin1Char('>');
    }
    case fiButton:
        return QStringLiteral("<input") + name + QStringLiteral(" type=\"") +
               ButtonKindName(I(c, "buttontype")) + QLatin1Char('"') + FormValue(c) +
               FormStyle(c, {"left", "top"}) + QLatin1Char('>');
    case fiText: {
        QString s = QStringLiteral("<input") + name + FormValue(c) + QStringLiteral(" type=\"") +
                    TextKindName(I(c, "inputtype")) + QLatin1Char('"');
        // maxlength 0 means no limit and writes nothing.
        if (I(c, "maxlength") != 0)
            s += QStringLiteral(" maxlength=") + BareAttrValue(A(c, "maxlength"));
        return s + FormStyle(c, {"width", "left", "top"}) + QLatin1Char('>');
    }
    case fiTextArea:
        return QStringLiteral("<textarea") + name +
               FormStyle(c, {"width", "height", "left", "top"}) + QLatin1Char('>') +
               HtmlTextEscape(A(c, "formvalue")) + QStringLiteral("</textarea>");
    case fiCheckBox:
        return QStringLiteral("<input type=\"checkbox\"") + name + FormValue(c) +
               (I(c, "checked") > 0 ? QStringLiteral(" checked") : QString()) +
               FormStyle(c, {"left", "top"}) + QLatin1Char('>');
    case fiRadio:
        return QStringLiteral("<input type=\"radio\"") + name + FormValue(c) +
               (I(c, "radiostate") > 0 ? QStringLiteral(" checked") : QString()) +
               FormStyle(c, {"left", "top"}) + QLatin1Char('>');
    case fiImage:
        // An image button is named by alt, formvalue or formname in that order, with "Submit" as
        // the last fallback.
        return QStringLiteral("<input type=\"image\"") + name + FormStyle(c, {"left", "top"}) +
               QStringLiteral(" border=0 src=\"") +
               HtmlAttrEscape(FileRef(c, exportMode, "previewfile")) + QStringLiteral("\" alt=\"") +
               HtmlAttrEscape(ImageButtonName(c)) + QStringLiteral("\">");
    case fiHidden:
        // A hidden field has no style, so it has no position or z-order.
        return QStringLiteral("<input type=\"hidden\"") + name + FormValue(c) + QLatin1Char('>');
    case fiSelect: {
        QString s = QStringLiteral("<select") + name;
        // size is written only above 1, and multiple only when the stored value is positive.
        if (I(c, "selsize") > 1)
            s += QStringLiteral(" size=\"") + Q(c, "selsize") + QLatin1Char('"');
        if (I(c, "multiple") > 0)
            s += QStringLiteral(" multiple");
        s += FormStyle(c, {"left", "top", "width"}) + QLatin1Char('>') + kCrLf;
        return s + OptionsHtml(A(c, "options")) + QStringLiteral("</select>") + kCrLf;
    }
    default:
        return QString("");
    }
}

QString TableHtml(const TXMLWebComponent& c, const THtmlContext& ctx) {
    // Unlike TextHtml, no CR LF follows the opening div before the stored table HTML.
    return AroundStoredHtml(c, BoxDiv(c, true, true) + QStringLiteral("\">"),
                            QStringLiteral("</div>") + kCrLf, ctx);
}

QString BookmarkHtml(const TXMLWebComponent& c) {
    // A bookmark is a named anchor holding a non-breaking space, positioned without a size.
    return AnchorDiv(c.Id(), c.Left(), c.Top(), c.ZOrder()) + QStringLiteral("\">") + kCrLf +
           QStringLiteral("<a name=\"") + Q(c, "bookname") + QStringLiteral("\">&nbsp;</a>") +
           kCrLf + QStringLiteral("</div>") + kCrLf;
}

QString EmbedHtml(const TXMLWebComponent& c, bool exportMode) {
    // Preview uses the raw src path here, not a file URL as the other writers do.
    const QString file = HtmlAttrEscape(exportMode ? c.ExportFileName() : A(c, "src"));
    const QString id = c.Id();
    // embedtype 3, compared as the whole integer, adds console and controls attributes named by
    // the component's id.
    const bool real = I(c, "embedtype") == 3;
    QString s = BoxDiv(c, false, false) + QStringLiteral("\">") + kCrLf +
                QStringLiteral("<embed src=\"") + file + QLatin1Char('"');
    if (!A(c, "pluginaddress").isEmpty())
        s += QStringLiteral(" pluginspage=\"") + Q(c, "pluginaddress") + QLatin1Char('"');
    s += QStringLiteral(" width=") + BareAttrValue(A(c, "width")) + QStringLiteral(" height=") +
         BareAttrValue(A(c, "height"));
    if (ByteFlag(c, "hideembed"))
        s += QStringLiteral(" hidden=true");
    s += ByteFlag(c, "autostart") ? QStringLiteral(" autostart=true")
                                  : QStringLiteral(" autostart=false");
    if (ByteFlag(c, "loop"))
        s += QStringLiteral(" loop=true");
    if (real)
        s += QStringLiteral(" console=") + BareAttrValue(id) +
             QStringLiteral(" controls=\"ImageWindow\"");
    if (!A(c, "customparams").isEmpty())
        s += QLatin1Char(' ') +
             QString(A(c, "customparams")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    s += QLatin1Char('>');
    if (!A(c, "noembed").isEmpty())
        s += QStringLiteral("<noembed>") + A(c, "noembed") + QStringLiteral("</noembed>");
    s += kCrLf + QStringLiteral("</div>") + kCrLf;
    // For embedtype 3 with realcontrol 0, a second embed sharing the same console id is placed
    // directly under the first box. It is as wide as the first and 70 pixels high.
    if (real && I(c, "realcontrol") == 0)
        s += AnchorDiv(id, c.Left(), c.Top() + c.Height(), c.ZOrder()) + QStringLiteral("\">") +
             kCrLf + QStringLiteral("<embed src=\"") + file + QStringLiteral("\" console=") +
             BareAttrValue(id) + QStringLiteral(" controls=\"All\" width=") +
             BareAttrValue(A(c, "width")) + QStringLiteral(" height=70>") + kCrLf +
             QStringLiteral("</div>") + kCrLf;
    return s;
}

QString FrameHtml(const TXMLWebComponent& c, bool exportMode, const THtmlContext& ctx) {
    // frametype 1 shows a file. Any other value takes src as a page id, which becomes that page's
    // file name, or "#" when no page has it.
    const QString address = I(c, "frametype") == 1 ? FileRef(c, exportMode, "src")
                                                   : ctx.pages.PageFileNameById(A(c, "src"));
    // A frame is named by the page it shows, else by its file or its name.
    QString title = I(c, "frametype") == 1
                        ? BaseNameOf(A(c, "src"))
                        : ctx.pages.PageTitleOfLink(QStringLiteral("page://") + A(c, "src"));
    // When neither a page title nor a file base name is found, the component id names the frame.
    if (title.isEmpty())
        title = c.Id();
    return AnchorDiv(c.Id(), c.Left(), c.Top(), c.ZOrder()) + QStringLiteral("\">") + kCrLf +
           QStringLiteral("<iframe title=\"") + HtmlAttrEscape(title) +
           QStringLiteral("\" name=\"") + HtmlAttrEscape(c.Id()) + QStringLiteral("\" width=") +
           BareAttrValue(A(c, "width")) + QStringLiteral(" height=") +
           BareAttrValue(A(c, "height")) + QStringLiteral(" src=\"") + HtmlAttrEscape(address) +
           QStringLiteral("\" scrolling=\"") + Q(c, "scroll") +
           QStringLiteral("\" frameborder=\"") + Q(c, "frameborder") +
           QStringLiteral("\"></iframe>") + kCrLf + QStringLiteral("</div>") + kCrLf;
}

// Design-time pieces --------------------------------------------------------

// A local file as the design surface loads it.
QString DesignFile(const QString& path) {
    // mustExist is false, so a missing file still becomes a file URL.
    return HtmlAttrEscape(LocalFileUrl(path, false));
}
QString Stretched(const QString& path) {
    return QStringLiteral("<img width=100% height=100% src=\"") + DesignFile(path) +
           QStringLiteral("\">");
}
QString Natural(const QString& path) {
    return QStringLiteral("<img src=\"") + DesignFile(path) + QStringLiteral("\">");
}
QString FramedId(const TXMLWebComponent& c) {
    return QStringLiteral(
               "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=0 WIDTH=100% Height=100%><TR><TD "
               "height=25 align=center>") +
           HtmlTextEscape(c.Id()) + QStringLiteral("</TD></TR></TD></TR></TABLE>");
}
QString Unquoted(const QString& key, const QString& value) {
    // An empty value writes nothing; otherwise the key is followed by the bare value.
    return value.isEmpty() ? QString("") : key + BareAttrValue(value);
}

// Forms, hidden fields and lists use icons from the component folder. The other fields become real
// controls sized to fill their box.
QString DesignFormItem(const TXMLWebComponent& c, const QString& folder) {
    switch (c.FormType()) {
    case fiForm:
        return Natural(folder + QStringLiteral("form.gif"));
    case fiButton:
        return QStringLiteral("<input type=\"") + ButtonKindName(I(c, "buttontype")) +
               QLatin1Char('"') + FormValue(c) + QLatin1Char('>');
    case fiText: {
        QString s = QStringLiteral("<input type=\"") + TextKindName(I(c, "inputtype")) +
                    QLatin1Char('"') + FormValue(c);
        if (I(c, "maxlength") != 0)
            s += QStringLiteral(" maxlength=") + BareAttrValue(A(c, "maxlength"));
        return s + QStringLiteral(" style=\"width:100%\">");
    }
    case fiTextArea:
        return QStringLiteral("<textarea style=\"width:100%;height:100%\">") +
               HtmlTextEscape(A(c, "formvalue")) + QStringLiteral("</textarea>");
    case fiCheckBox:
        return QStringLiteral("<input type=\"checkbox\"") +
               (I(c, "checked") > 0 ? QStringLiteral(" checked") : QString()) + QLatin1Char('>');
    case fiRadio:
        return QStringLiteral("<input type=\"radio\"") +
               (I(c, "radiostate") > 0 ? QStringLiteral(" checked") : QString()) + QLatin1Char('>');
    case fiImage:
        return Stretched(A(c, "previewfile"));
    case fiHidden:
        return Natural(folder + QStringLiteral("hidden.gif"));
    case fiSelect:
        return QStringLiteral(
                   "<table width=100% height=21 CELLSPACING=0 CELLPADDING=0 "
                   "style=\"position:relative;top:1;\"><TR><TD align=right "
                   "style=\"border-left:2px solid gray;border-right:1px solid "
                   "silver;border-top:2px solid gray;border-bottom:1px solid silver;\">") +
               Natural(folder + QStringLiteral("arrow.jpg")) + QStringLiteral("</td></tr></table>");
    default:
        return QString("");
    }
}

} // namespace

// ---------------------------------------------------------------- helpers

QString LinkedPictureName(const TXMLWebComponent& c, const TPageFileTable& pages) {
    // The name is taken in order from linktitle, then the linked page's title, then the resolved
    // address. A picture without a link has none.
    if (A(c, "linkurl").isEmpty())
        return QString("");
    if (!A(c, "linktitle").isEmpty())
        return A(c, "linktitle");
    const QString title = pages.PageTitleOfLink(A(c, "linkurl"));
    // Without either, the address says where the link goes.
    return title.isEmpty() ? ResolveLink(A(c, "linkurl"), pages) : title;
}

QString TPageFileTable::PageTitleOfLink(const QString& address) const {
    if (!address.startsWith(QLatin1String("page://")))
        return QString("");
    const int at = IndexOfId(address.mid(7).section(QLatin1Char('#'), 0, 0));
    return at < 0 ? QString("") : pages[at].title;
}

int TPageFileTable::IndexOfId(QStringView id) const {
    // Ids are looked up by their case-folded form, with -1 for an id no page has.
    return m_byId.value(id.toString().toCaseFolded(), -1);
}

QString TPageFileTable::PageFileNameById(const QString& id) const {
    const int at = IndexOfId(id);
    // An unknown id gives "#", so a link to a removed page stays on the same page.
    return at < 0 ? QStringLiteral("#") : pages[at].fileName;
}

QString BoxDiv(const TXMLWebComponent& c, bool withBorder, bool withBackground) {
    // Put together in one go: a chain of arg() calls scanned the text six
    // times, and every component of every page begins with this.
    QString s = QStringLiteral("<div id=\"") % HtmlAttrEscape(c.Id()) %
                QLatin1StringView("\" style=\"position:absolute; overflow:hidden; left:") %
                QString::number(c.Left()) % QLatin1StringView("px; top:") %
                QString::number(c.Top()) % QLatin1StringView("px; width:") %
                QString::number(c.Width()) % QLatin1StringView("px; height:") %
                QString::number(c.Height()) % QLatin1StringView("px; z-index:") %
                QString::number(c.ZOrder());
    // The border is appended only when asked for and borderstyle is non-zero. For bordercolor
    // "#000", borderwidth 2 and style 1 this gives "; border:#000 2px " followed by
    // BorderStyleName(1).
    const int style = I(c, "borderstyle");
    if (withBorder && style != 0)
        s += QStringLiteral("; border:") + Q(c, "bordercolor") + QLatin1Char(' ') +
             Q(c, "borderwidth") + QStringLiteral("px ") + BorderStyleName(style);
    if (withBackground && !A(c, "bgcolor").isEmpty())
        s += QStringLiteral("; background-color:") + Q(c, "bgcolor");
    // The style attribute is returned still open. Callers append more style or close it with
    // "\">".
    return s;
}

QString AnchorDiv(const QString& id, int left, int top, int zorder) {
    // Unlike BoxDiv, this gives no size, overflow, border or background, and its style is also
    // left open for the caller.
    return QStringLiteral(
               "<div id=\"%1\" style=\"position:absolute; left:%2px; top:%3px; z-index:%4")
        .arg(HtmlAttrEscape(id))
        .arg(left)
        .arg(top)
        .arg(zorder);
}

QString ResolveLink(const QString& address, const TPageFileTable& pages) {
    // Page ids are resolved through PageFileNameById, so a link to an unknown page becomes "#".
    return ResolveLink(address, [&pages](const QString& id) { return pages.PageFileNameById(id); });
}

QString WrapLink(const TXMLWebComponent& c, const QString& inner, const TPageFileTable& pages) {
    const QString url = A(c, "linkurl");
    // Without a linkurl the inner markup is returned unchanged, with no anchor.
    if (url.isEmpty())
        return inner;
    return QStringLiteral("<a href=\"") + HtmlAttrEscape(ResolveLink(url, pages)) +
           QLatin1Char('"') + LinkAttrs(c, true) + QLatin1Char('>') + inner +
           QStringLiteral("</a>");
}

QString LocalFileUrl(const QString& path, bool mustExist) {
    // Empty paths, files that must exist but do not, and text already holding "://" come back
    // unchanged. Only the rest become file URLs.
    if (path.isEmpty())
        return path;
    if (mustExist && !FileExists(path))
        return path;
    if (path.contains(QLatin1String("://")))
        return path;
    return LocalFileUrl(path);
}

QString AttrPair(const QString& name, const QString& value) {
    if (value.isEmpty())
        return QString("");
    return name + QStringLiteral("=\"") + HtmlAttrEscape(value) + QLatin1Char('"');
}

QString RewritePageLinks(const QString& html, const TPageFileTable& pages) {
    // The marker includes the opening quote, so only quoted attribute values trigger the work.
    // Text without one is returned without any copy.
    const QString marker = QStringLiteral("\"page://");
    if (!html.contains(marker))
        return html;
    QString out = ReplacePageIds(html, pages);
    // Links still pointing into the site name pages that are gone.
    qsizetype from = 0;
    while (true) {
        const qsizetype at = out.indexOf(marker, from);
        if (at < 0)
            break;
        // The search starts after the opening quote, so close is the quote that ends this value.
        const qsizetype close = out.indexOf(QLatin1Char('"'), at + 1);
        if (close < 0)
            break; // no closing quote: the rest stays as it is
        const QString dead = out.mid(at + 1, close - at - 1);
        // Every copy of the dead address in the text is replaced, not only this one. from then
        // moves past the opening quote so the scan goes on.
        out = FastReplace(out, dead, QStringLiteral("#"), true, true);
        from = at + 1;
    }
    return out;
}

// ---------------------------------------------------------------- writers

QString PublishedHtml(const TXMLWebComponent& c, bool exportMode, const THtmlContext& ctx) {
    // A component without a node writes nothing.
    if (!c.HasNode())
        return QString("");
    switch (c.Type()) {
    case ctText:
        return TextHtml(c, ctx);
    case ctImage:
        return ImageHtml(c, exportMode, ctx);
    case ctShape:
        return ShapeHtml(c, exportMode, ctx);
    case ctNav:
        return NavHtml(c, exportMode, ctx);
    case ctFlash:
        return FlashHtml(c, exportMode);
    case ctMarquee:
        return MarqueeHtml(c, ctx);
    case ctJs:
        return ScriptHtml(c, exportMode, ctx);
    case ctHr:
        return RuleHtml(c, exportMode);
    case ctRoundRect:
    case ctEllipse:
        return DrawnShapeHtml(c, exportMode, ctx);
    case ctHtml:
        return CodeHtml(c);
    case ctRollImg:
        return RolloverHtml(c, exportMode, ctx);
    case ctForm:
        return FormItemHtml(c, exportMode);
    case ctTable:
        return TableHtml(c, ctx);
    case ctBookmark:
        return BookmarkHtml(c);
    case ctEmbed:
        return EmbedHtml(c, exportMode);
    case ctIFrame:
        return FrameHtml(c, exportMode, ctx);
    default:
        return QString("");
    }
}

QString DesignHtml(const TXMLWebComponent& c, const QString& componentFolder) {
    if (!c.HasNode())
        return QString("");
    // A trailing '/' is added unless the folder is empty or already ends with one, so icon names
    // can be appended directly.
    const QString folder = componentFolder.isEmpty() || componentFolder.endsWith(QLatin1Char('/'))
                               ? componentFolder
                               : componentFolder + QLatin1Char('/');
    switch (c.Type()) {
    case ctText:
        // Text shows its "html" attribute as it is, while the published page uses "exporthtml".
        return A(c, "html");
    case ctImage:
    case ctFlash:
    case ctRollImg:
        return Stretched(A(c, "previewfile"));
    case ctShape: {
        // Mirrors ShapeHtml: a positive fill shows the picture at its own size, and any negative
        // fill with fillmode 1 stretches it. Other negative fills use the picture as a cell
        // background, and 0 shows nothing.
        const int fill = I(c, "fillstyle");
        if (fill > 0)
            return Natural(A(c, "previewfile"));
        if (fill < 0 && I(c, "fillmode") == 1)
            return Stretched(A(c, "previewfile"));
        if (fill < 0)
            return QStringLiteral("<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0 WIDTH=100% "
                                  "Height=100%><TR><TD background=\"") +
                   DesignFile(A(c, "previewfile")) + QStringLiteral("\">&nbsp;</TD></TR></TABLE>");
        return QString("");
    }
    case ctNav: {
        QString s;
        const int count = NavButtonCount(c);
        const bool vertical = I(c, "navstyle") != 0;
        for (int i = 0; i < count; ++i) {
            // The same offsets as NavHtml, relative to the component's own box rather than the
            // page.
            const int x = vertical ? 0 : i * (I(c, "navwidth") + I(c, "navspace"));
            const int y = vertical ? i * (I(c, "navheight") + I(c, "navspace")) : 0;
            s += QStringLiteral("<div style=\"position:absolute; left:%1px; top:%2px;\"><img "
                                "border=\"0\" src=\"%3\"></div>")
                     .arg(x)
                     .arg(y)
                     .arg(DesignFile(A(c, "preview") + QString::number(i) +
                                     QStringLiteral("i.gif")));
        }
        return s;
    }
    case ctMarquee:
        return QStringLiteral("<marquee") +
               Unquoted(QStringLiteral(" behavior="), A(c, "behavior")) +
               Unquoted(QStringLiteral(" direction="), A(c, "direction")) +
               Unquoted(QStringLiteral(" scrollamount="), A(c, "scrollamount")) +
               Unquoted(QStringLiteral(" scrolldelay="), A(c, "scrolldelay")) +
               Unquoted(QStringLiteral(" loop="), A(c, "loop")) +
               QStringLiteral(" width=100% height=100%>") + A(c, "html") +
               QStringLiteral("</marquee>");
    case ctJs: {
        // A script whose picture is missing (one that came without it, or a
        // scratch file that is gone) shows its framed id, not a broken picture.
        const bool stretched = I(c, "jspaser") == 4;
        // Kind 4 shows jspreview stretched to the box; every other kind shows previewfile at its
        // own size.
        const QString picture = A(c, stretched ? "jspreview" : "previewfile");
        // Addresses holding "://" are not checked on disk; only local paths fall back to the
        // framed id.
        if (!picture.contains(QLatin1String("://")) && !FileExists(picture))
            return FramedId(c);
        return stretched ? Stretched(picture) : Natural(picture);
    }
    case ctHr: {
        if (I(c, "usimage") == 1)
            return Natural(A(c, "previewfile"));
        // The design rule reads the same attributes as RuleHtml but leaves out the width.
        QString s = QStringLiteral("<hr size=") + BareAttrValue(A(c, "hrsize"));
        const QString noshade = A(c, "noshade");
        if (!noshade.isEmpty() && noshade != QLatin1String("false"))
            s += QStringLiteral(" NOSHADE=") + BareAttrValue(noshade);
        s += Unquoted(QStringLiteral(" color="), A(c, "hrcolor"));
        return s + QLatin1Char('>');
    }
    case ctRoundRect:
    case ctEllipse:
        return QStringLiteral("<img border=0 src=\"") + DesignFile(A(c, "previewfile")) +
               QStringLiteral("\">");
    case ctHtml:
    case ctIFrame:
        return FramedId(c);
    case ctForm:
        return DesignFormItem(c, folder);
    case ctTable:
        return A(c, "htmlcode");
    case ctBookmark:
        return Natural(folder + QStringLiteral("mark.gif"));
    case ctEmbed: {
        static const char* const icons[] = {"audio.gif", "mplayer.gif", "real.gif"};
        // Only the low byte counts here: 1 to 3 pick an icon, higher values use html.gif, and 0 or
        // below writes an empty src.
        const int kind = I(c, "embedtype") & 0xFF;
        QString icon;
        if (kind >= 1 && kind <= 3)
            icon = folder + QString::fromLatin1(icons[kind - 1]);
        else if (kind > 3)
            icon = folder + QStringLiteral("html.gif");
        return QStringLiteral("<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=0 WIDTH=100% "
                              "Height=100%><TR><TD align=center valign=center><img src=\"") +
               (icon.isEmpty() ? QString("") : DesignFile(icon)) + QStringLiteral("\"> ") +
               HtmlTextEscape(ExtractFileName(A(c, "src"))) + QStringLiteral("</TD></TR></TABLE>");
    }
    default:
        return QString("");
    }
}
