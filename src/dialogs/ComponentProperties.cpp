/*
 * Converts between a component's stored text attributes and the ComponentProperties value that the
 * property dialog edits, and supplies the tab lists, captions, choice lists and name=value line
 * format that the dialog uses. ReadComponentProperties fills the value with the common settings,
 * then with each type's own settings, passing shapes to ReadShape and form parts to ReadForm.
 * WriteComponentProperties writes the value back through the matching helpers. It reports a change
 * by comparing snapshots of every attribute taken before and after, so the helpers never track
 * changes themselves. FinishComponentEdit runs after the write: it renders a shape picture, or for
 * a Flash movie it applies the source through ApplyFlashSource.
 */
#include "dialogs/ComponentProperties.h"

#include "graphics/FlashHeader.h"

#include "common/gwBase64.h"
#include "dialogs/PageProperties.h"
#include "model/dwWebPage.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QPainter>


#include "graphics/GifWriter.h"

namespace {

// Captures every attribute name with its value, so comparing two snapshots also catches attributes
// that appeared or disappeared.
QMap<QString, QString> Snapshot(const TXMLWebComponent& c) {
    QMap<QString, QString> out;
    const XmlElement node = c.Node();
    for (const QString& name : node.attributeNames())
        out.insert(name, node.getAttribute(name));
    return out;
}

// Matching ignores case, so "post" in FormMethods() gives 1, and a value that is not in the list
// gives -1.
int IndexIn(const QStringList& list, const QString& value) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A typed size with the border added when it is a number; as typed when not.
QString AddBorder(const QString& typed, int border) {
    // With a border of 2*3 = 6, "100" becomes "106"; text that ParseWholeNumber rejects is
    // returned as typed.
    bool ok = false;
    const int n = ParseWholeNumber(typed, &ok);
    return ok ? QString::number(n + border) : typed;
}

// This is the reverse of AddBorder and is used on reading: a stored "106" with border 6 shows as
// "100", so an unchanged OK writes "106" again.
QString LessBorder(const QString& stored, int border) {
    bool ok = false;
    const int n = ParseWholeNumber(stored, &ok);
    return ok ? QString::number(n - border) : stored;
}

// Whether a chosen file replaces the stored one: it exists and is another
// path (case ignored).
bool NewFile(const QString& chosen, const QString& stored) {
    return FileExists(chosen) && chosen.toLower() != stored.toLower();
}

// Nothing is written unless NewFile holds, so pressing OK again with the same path keeps the
// stored picture and its origin size.
void StorePicture(TXMLWebComponent& c, const ComponentProperties& v) {
    if (!NewFile(v.source, c.GetAttr("src")))
        return;
    QSize size = v.pickedSize;
    if (size.width() == 0 && size.height() == 0) {
        // Typed by hand: the size is the file's own when it can be read.
        const QSize read = QImageReader(v.source).size();
        // QImageReader gives an invalid size for a file it cannot read; the size then stays 0x0,
        // and 0 is stored as the origin width and height.
        if (read.isValid())
            size = read;
    }
    // previewfile follows src, so the design surface shows the newly chosen picture.
    c.SetAttr("src", v.source);
    c.SetAttr("previewfile", v.source);
    c.SetIntAttr("originwidth", size.width());
    c.SetIntAttr("originheight", size.height());
}

// changefilename is always written, but filename only while it is on, so switching it off keeps
// the last export name stored.
void StoreExportName(TXMLWebComponent& c, const ComponentProperties& v) {
    c.SetAttr("changefilename", Flag(v.changeFileName));
    if (v.changeFileName)
        c.SetAttr("filename", v.exportName);
}

// Runs after ReadComponentProperties has read the common borders and bgcolor, so the values read
// here replace those for shapes.
void ReadShape(const TXMLWebComponent& c, ComponentProperties& v) {
    v.outline = c.GetIntAttr("spborder") != 0;
    // The common read leaves the default 3 when borderwidth is 0 or absent; for shapes that case
    // shows 1 instead.
    if (c.GetIntAttr("borderwidth") == 0)
        v.borderWidth = 1;
    v.fillStyle = c.GetIntAttr("fillstyle");
    // Only picture fills read the image path; any nonzero fillmode counts as stretched (1).
    if (v.fillStyle == kFillStylePicture) {
        v.fillPicture = c.GetAttr("fillimage");
        v.fillMode = c.GetIntAttr("fillmode") != 0 ? 1 : 0;
    }
    // Round rectangles and ellipses read fromcolor even with a plain fill, because WriteRoundShape
    // stores their plain colour there; tocolor is taken only when present, otherwise the grey
    // default stays.
    if (v.fillStyle != 0 || v.type != ctShape) {
        v.fromColor = HtmlToColor(c.GetAttr("fromcolor"));
        if (!c.GetAttr("tocolor").isEmpty())
            v.toColor = HtmlToColor(c.GetAttr("tocolor"));
    }
    // A round shape's plain fill therefore comes from fromcolor and replaces the bgcolor read
    // earlier, which WriteRoundShape always clears.
    if (v.type != ctShape && v.fillStyle == 0)
        v.fillColor = v.fromColor;
    // A radius of 0 or an absent one keeps the default of 20.
    if (v.type == ctRoundRect && c.GetIntAttr("radius") != 0)
        v.radius = c.GetIntAttr("radius");
}

// Writes the fill of ctShape after the caller's common writes; the borderstyle set here overrides
// the one just written by the caller.
void WriteRectangle(TXMLWebComponent& c, const ComponentProperties& v) {
    c.SetAttr("spborder", Flag(v.outline));
    c.SetAttr("borderstyle", Flag(v.outline));
    c.SetIntAttr("fillstyle", v.fillStyle);
    if (v.fillStyle == kFillStylePicture) {
        c.SetIntAttr("fillmode", v.fillMode);
        if (NewFile(v.fillPicture, c.GetAttr("fillimage"))) {
            c.SetAttr("fillimage", v.fillPicture);
            c.SetAttr("previewfile", v.fillPicture);
        }
    } else if (v.fillStyle != 0) {
        // Effect fills (nonzero and not a picture) force borderstyle to "0", whatever the outline
        // setting.
        c.SetAttr("borderstyle", "0");
    }
    // Picture fills also store both colours; a plain fill stores neither, since its colour is
    // bgcolor.
    if (v.fillStyle != 0) {
        c.SetAttr("fromcolor", ColorToHtml(v.fromColor));
        c.SetAttr("tocolor", ColorToHtml(v.toColor));
    }
}

// For ctRoundRect and ctEllipse, borderstyle and bgcolor are cleared every time, and a plain fill
// colour goes into fromcolor.
void WriteRoundShape(TXMLWebComponent& c, const ComponentProperties& v) {
    c.SetIntAttr("fillstyle", v.fillStyle);
    c.SetAttr("spborder", Flag(v.outline));
    c.SetAttr("borderstyle", "0");
    c.SetAttr("bgcolor", "");
    if (v.type == ctRoundRect)
        c.SetIntAttr("radius", v.radius);
    if (v.fillStyle == 0) {
        c.SetAttr("fromcolor", ColorToHtml(v.fillColor));
    } else if (v.fillStyle == kFillStylePicture) {
        // The picture path changes only for a new existing file, while the tiled or stretched mode
        // is always written.
        if (NewFile(v.fillPicture, c.GetAttr("fillimage")))
            c.SetAttr("fillimage", v.fillPicture);
        c.SetIntAttr("fillmode", v.fillMode);
    } else {
        c.SetAttr("fromcolor", ColorToHtml(v.fromColor));
        c.SetAttr("tocolor", ColorToHtml(v.toColor));
    }
}

// A form itself reads its own attributes and returns at once; a field instead resolves its parent
// among the page's forms and reads its per-kind settings.
void ReadForm(const TXMLWebComponent& c, const TXMLWebPage* page, ComponentProperties& v) {
    v.formName = c.GetAttr("formname");
    if (v.formType == fiForm) {
        v.formTarget = c.GetAttr("formtarget");
        v.action = c.GetAttr("action");
        v.storedMethod = c.GetAttr("method");
        // The index is -1 when the method is empty or is neither GET nor POST; storedMethod keeps
        // the raw text so that WriteForm can restore it.
        v.method = IndexIn(FormMethods(), v.storedMethod.trimmed());
        v.encType = c.GetAttr("enctype");
        return;
    }
    // With a null page, forms stays empty, so parentForm stays -1 and WriteForm leaves parentform
    // as stored.
    if (page)
        v.forms = PageForms(*page);
    const QString parent = c.GetAttr("parentform");
    // An empty parentform skips the search; ids match ignoring case and the first match wins.
    for (int i = 0; i < v.forms.size() && !parent.isEmpty(); ++i)
        if (v.forms[i].id.compare(parent, Qt::CaseInsensitive) == 0) {
            v.parentForm = i;
            break;
        }
    v.formValue = c.GetAttr("formvalue");
    switch (v.formType) {
    case fiButton:
        // Stored numbers are clamped into the ranges of the choice lists, e.g. buttontype 5 shows
        // as 2 and a negative maxlength as 0.
        v.buttonType = qBound(0, c.GetIntAttr("buttontype"), 2);
        break;
    case fiText:
        v.maxLength = qMax(0, c.GetIntAttr("maxlength"));
        v.inputType = qBound(0, c.GetIntAttr("inputtype"), 2);
        break;
    case fiTextArea:
        v.formValue = StoredToLines(v.formValue);
        break;
    case fiCheckBox:
        v.checked = c.GetIntAttr("checked") == 1;
        break;
    case fiRadio:
        v.checked = c.GetIntAttr("radiostate") == 1;
        break;
    case fiImage:
        v.source = c.GetAttr("src");
        v.originWidth = c.GetIntAttr("originwidth");
        v.originHeight = c.GetIntAttr("originheight");
        v.exportName = c.GetAttr("filename");
        v.changeFileName = c.GetIntAttr("changefilename") != 0;
        break;
    case fiSelect:
        v.options = ReadNameValues(c.GetAttr("options"));
        break;
    default:
        break;
    }
}

// Mirrors ReadForm. A form itself writes only its own attributes and returns; a field writes only
// what its kind shows.
void WriteForm(TXMLWebComponent& c, const ComponentProperties& v) {
    c.SetAttr("formname", v.formName);
    if (v.formType == fiForm) {
        c.SetAttr("formtarget", v.formTarget);
        c.SetAttr("action", v.action);
        // A stored method the list does not hold, or one spelt in another
        // case, stays as it is unless another one is chosen.
        const int stored = IndexIn(FormMethods(), v.storedMethod.trimmed());
        // Example: a stored "post" reads as index 1. Keeping 1 takes the second branch and writes
        // "post" back unchanged, while choosing 0 writes "GET". With nothing stored and nothing
        // chosen, an empty method is written.
        if (v.method >= 0 && v.method < 2 && v.method != stored)
            c.SetAttr("method", FormMethods()[v.method]);
        else if (v.method < 0 || v.method >= 2 || !v.storedMethod.isEmpty())
            c.SetAttr("method", v.storedMethod);
        c.SetAttr("enctype", v.encType);
        return;
    }
    // parentform is written only for a valid chosen index, so a parent that was not resolved stays
    // as stored.
    if (v.parentForm >= 0 && v.parentForm < v.forms.size())
        c.SetAttr("parentform", v.forms[v.parentForm].id);
    switch (v.formType) {
    case fiButton:
        c.SetAttr("formvalue", v.formValue);
        c.SetIntAttr("buttontype", v.buttonType);
        break;
    case fiText:
        c.SetAttr("formvalue", v.formValue);
        c.SetIntAttr("maxlength", v.maxLength);
        c.SetIntAttr("inputtype", v.inputType);
        break;
    case fiTextArea:
        c.SetAttr("formvalue", LinesToStored(v.formValue));
        break;
    case fiCheckBox:
        c.SetAttr("formvalue", v.formValue);
        c.SetAttr("checked", Flag(v.checked));
        break;
    case fiRadio:
        c.SetAttr("formvalue", v.formValue);
        c.SetAttr("radiostate", Flag(v.checked));
        break;
    case fiImage:
        // Image buttons follow the same picture and export-name rules as image components.
        StorePicture(c, v);
        StoreExportName(c, v);
        break;
    case fiHidden:
        c.SetAttr("formvalue", v.formValue);
        break;
    case fiSelect:
        c.SetAttr("options", WriteNameValues(v.options));
        break;
    default:
        break;
    }
}

} // namespace

// Each side is clamped to 8..2000 pixels, so a 0x0 movie gets an 8x8 picture. For 400x300, r =
// max(3, 300/4) = 75 and the centre is (200,150), giving the triangle (163,75), (163,225),
// (275,150).
void WriteFlashPreview(const QString& path, QSize size) {
    const QSize s(qBound(8, size.width(), 2000), qBound(8, size.height(), 2000));
    QImage image(s, QImage::Format_RGB32);
    image.fill(QColor(224, 224, 224));
    QPainter p(&image);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, 0, s.width() - 1, s.height() - 1);
    const int r = qMax(3, qMin(s.width(), s.height()) / 4);
    const QPoint c(s.width() / 2, s.height() / 2);
    const QPoint triangle[3] = {c + QPoint(-r / 2, -r), c + QPoint(-r / 2, r), c + QPoint(r, 0)};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 0, 0));
    p.drawPolygon(triangle, 3);
    p.end();
    GifWriter::save(image, path, std::nullopt, GifWriter::Mode::Scratch);
}

// Types that are not listed get no extra tab. WriteComponentProperties writes colours and borders
// only for types listed here with ColorsAndBorders, so editing this list changes what is stored.
QList<PropertyTab> PropertyTabsOf(int type) {
    using T = PropertyTab;
    switch (type) {
    case ctText:
        return {T::ColorsAndBorders};
    case ctImage:
        return {T::Image, T::ColorsAndBorders};
    case ctShape:
    case ctRoundRect:
    case ctEllipse:
        return {T::ColorsAndBorders};
    case ctFlash:
        return {T::Flash};
    case ctMarquee:
        return {T::Marquee, T::ColorsAndBorders};
    case ctHr:
        return {T::HorizontalRule};
    case ctHtml:
        return {T::HtmlCode};
    case ctForm:
        return {T::Form};
    case ctBookmark:
        return {T::Bookmark};
    case ctEmbed:
        return {T::PlugIn, T::Parameters};
    default:
        return {};
    }
}

QString PropertyTabCaption(PropertyTab tab) {
    switch (tab) {
    case PropertyTab::ColorsAndBorders:
        return "Colors and Borders";
    case PropertyTab::Image:
        return "Image";
    case PropertyTab::Flash:
        return "Flash";
    case PropertyTab::Marquee:
        return "Marquee";
    case PropertyTab::HorizontalRule:
        return "Horizontal Rule";
    case PropertyTab::HtmlCode:
        return "Html Code";
    case PropertyTab::Form:
        return "Form";
    case PropertyTab::Bookmark:
        return "Bookmark";
    case PropertyTab::PlugIn:
        return "Plug-In";
    case PropertyTab::Parameters:
        return "Parameters";
    }
    return QString();
}

// The eight names match the 0..7 clamp that ReadComponentProperties applies to borderstyle.
QStringList BorderStyleNames() {
    QStringList out;
    for (int i = 0; i < 8; ++i)
        out << BorderStyleName(i);
    return out;
}
QStringList MarqueeDirections() {
    return {"Left", "Right", "Up", "Down"};
}
QStringList MarqueeBehaviors() {
    return {"scroll", "alternate", "slide"};
}
QStringList FlashWindowModes() {
    return {"window", "opaque", "transparent"};
}
QStringList FormMethods() {
    return {"GET", "POST"};
}
QStringList FormTargets() {
    return {"_blank", "_parent", "_self", "_top"};
}
QStringList FormButtonTypes() {
    return {"&General", "&Submit", "&Reset"};
}
QStringList FormInputTypes() {
    return {"Standard text", "Password", "Filename"};
}

// Each filter is a run of "description|patterns" pairs joined by '|'.
QString PlugInFilter(int embedType) {
    switch (embedType) {
    case 1:
        return "All Sounds "
               "(*.wav;*.mid;*.midi;*.rmi;*.ra;*.ram;*.au;*.snd;*.aif;*.aiff;*.mp3)|*.wav;*.mid;"
               "*.midi;*.rmi;*.ra;*.ram;*.au;*.snd;*.aif;*.aiff;*.mp3|Wave Sounds (*.wav)|*.wav|"
               "MIDI Sounds (*.mid;*.midi;*.rmi)|*.mid;*.midi;*.rmi|Real Audio Sounds "
               "(*.ra;*.ram)|*.ra;*.ram|Audio Sounds (*.au;*.snd)|*.au;*.snd|Aiff Sounds "
               "(*.aif;*.aiff)|*.aif;*.aiff|Mp3 Sounds (*.mp3)|*.mp3|All Files(*.*)|*.*";
    case 2:
        return "Windows Media Files(*.avi;*.asf;*.asx;*.wmv;*.wmx)|*.avi;*.asf;*.asx;*.wmv;*.wmx|"
               "All Files(*.*)|*.*";
    case 3:
        return "Real Media Files(*.ra;*.rm;*.ram)|*.ra;*.rm;*.ram|All Files(*.*)|*.*";
    default:
        return QString();
    }
}

// CR LF and lone CR become LF before the split, so any line ending reads the same. For example,
// "a=1\r\nb\r\n\r\nc=x=y" gives (a,"1"), (b,""), (c,"x=y").
QList<NameValue> ReadNameValues(const QString& stored) {
    QList<NameValue> out;
    QString text = stored;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    for (const QString& line : text.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const int eq = line.indexOf('=');
        if (eq < 0)
            out.append({line, QString()});
        else
            out.append({line.left(eq), line.mid(eq + 1)});
    }
    return out;
}

// Reading this back gives the same list unless a name holds '=' or a name or value holds a line
// break.
QString WriteNameValues(const QList<NameValue>& entries) {
    QString out;
    for (const NameValue& e : entries)
        out += e.name + "=" + e.value + "\r\n";
    return out;
}

// Only components that are a form itself (ctForm with fiForm) are listed, each with its id and
// formname.
QList<PageForm> PageForms(const TXMLWebPage& page) {
    QList<PageForm> out;
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent* c = page.ComponentAt(i);
        if (c->Type() == ctForm && c->FormType() == fiForm)
            out.append({c->Id(), c->GetAttr("formname")});
    }
    return out;
}

// Resetting fillStyle to 0 drops any effect, while fromColor, toColor and fillPicture stay, so the
// effects dialog reopens with them.
void ComponentProperties::ChooseFillColor(TColor color) {
    fillColor = color;
    fillStyle = 0;
}

// SetFillStyle is called only for a nonzero style, so a plain fill leaves ShapeFill's own style;
// the picture path and mode are passed along in every case.
ShapeFill ComponentProperties::FillEffect() const {
    ShapeFill fill;
    fill.fromColor = fromColor;
    fill.toColor = toColor;
    if (fillStyle != 0)
        fill.SetFillStyle(fillStyle);
    fill.picturePath = fillPicture;
    fill.stretched = fillMode == 1;
    return fill;
}

// Taking an effect clears the plain colour to clNone; the picture path and mode change only when
// the result is a picture, otherwise the previous ones stay.
void ComponentProperties::ApplyFillEffect(const ShapeFill& fill) {
    fillStyle = fill.FillStyle();
    fromColor = fill.fromColor;
    toColor = fill.toColor;
    fillColor = clNone;
    if (fill.picture) {
        fillPicture = fill.picturePath;
        fillMode = fill.stretched ? 1 : 0;
    }
}

// Reads the common border and fill settings first, then each type's own settings, and the position
// and size last.
ComponentProperties ReadComponentProperties(const TXMLWebComponent& c, const TXMLWebPage* page) {
    ComponentProperties v;
    v.type = c.Type();
    v.formType = c.FormType();

    v.borderStyle = qBound(0, c.GetIntAttr("borderstyle"), 7);
    // An absent or zero width keeps the default 3; other values are clamped, e.g. 250 shows as
    // 100.
    if (c.GetIntAttr("borderwidth") != 0)
        v.borderWidth = qBound(kMinBorderWidth, c.GetIntAttr("borderwidth"), kMaxBorderWidth);
    if (!c.GetAttr("bordercolor").isEmpty())
        v.borderColor = HtmlToColor(c.GetAttr("bordercolor"));
    v.fillColor = HtmlToColor(c.GetAttr("bgcolor"));

    switch (v.type) {
    case ctImage:
        v.source = c.GetAttr("src");
        v.alt = c.GetAttr("alt");
        v.originWidth = c.GetIntAttr("originwidth");
        v.originHeight = c.GetIntAttr("originheight");
        v.exportName = c.GetAttr("filename");
        v.changeFileName = c.GetIntAttr("changefilename") != 0;
        break;
    case ctShape:
    case ctRoundRect:
    case ctEllipse:
        ReadShape(c, v);
        break;
    case ctFlash:
        v.source = c.GetAttr("src");
        v.windowMode = qBound(0, c.GetIntAttr("wmode"), 2);
        v.loopMovie = c.GetIntAttr("loop") != 0;
        v.exportName = c.GetAttr("filename");
        v.changeFileName = c.GetIntAttr("changefilename") != 0;
        break;
    case ctMarquee:
        // Unknown or absent text reads as index 0 ("scroll", "Left"), and matching ignores case.
        v.behavior = qMax(0, IndexIn(MarqueeBehaviors(), c.GetAttr("behavior")));
        v.direction = qMax(0, IndexIn(MarqueeDirections(), c.GetAttr("direction")));
        // Zero means absent and keeps the default; other values are clamped, e.g. a scrolldelay of
        // 20 shows as 60.
        if (c.GetIntAttr("scrolldelay") != 0)
            v.scrollDelay = qBound(kMinScrollDelay, c.GetIntAttr("scrolldelay"), kMaxScrollDelay);
        if (c.GetIntAttr("scrollamount") != 0)
            v.scrollAmount =
                qBound(kMinScrollAmount, c.GetIntAttr("scrollamount"), kMaxScrollAmount);
        if (c.GetIntAttr("loop") != 0)
            v.loop = qBound(kMinLoop, c.GetIntAttr("loop"), kMaxLoop);
        break;
    case ctHr:
        if (c.GetIntAttr("hrsize") != 0)
            v.ruleSize = qBound(kMinRuleSize, c.GetIntAttr("hrsize"), kMaxRuleSize);
        // Only the exact text "true" turns shading off.
        v.shading = c.GetAttr("noshade") != "true";
        v.ruleColor = HtmlToColor(c.GetAttr("hrcolor"));
        v.useImage = c.GetIntAttr("usimage") == 1;
        v.ruleImage = c.GetAttr("src");
        break;
    case ctHtml:
        v.noLimit = c.GetIntAttr("notlimitsize") == 1;
        break;
    case ctForm:
        ReadForm(c, page, v);
        break;
    case ctBookmark:
        v.bookName = c.GetAttr("bookname");
        break;
    case ctEmbed:
        v.source = c.GetAttr("src");
        v.noEmbed = c.GetAttr("noembed");
        v.pluginAddress = c.GetAttr("pluginaddress");
        // Only the low byte is tested, so a stored 256 reads as off.
        v.hideEmbed = (c.GetIntAttr("hideembed") & 0xFF) != 0;
        v.autoStart = (c.GetIntAttr("autostart") & 0xFF) != 0;
        v.loopPlugIn = (c.GetIntAttr("loop") & 0xFF) != 0;
        v.embedType = c.GetIntAttr("embedtype");
        // A realcontrol of 0 or an absent one means the controls are shown.
        v.showControls = c.GetIntAttr("realcontrol") == 0;
        v.customParams = ReadNameValues(c.GetAttr("customparams"));
        break;
    default:
        break;
    }

    v.left = c.GetAttr("left");
    v.top = c.GetAttr("top");
    v.width = c.GetAttr("width");
    v.height = c.GetAttr("height");
    // Example: a stored width "120" with borderWidth 5 shows as "110".
    if (v.type == ctImage && v.borderStyle != 0) {
        // The boxes show the picture without its border.
        v.width = LessBorder(v.width, 2 * v.borderWidth);
        v.height = LessBorder(v.height, 2 * v.borderWidth);
    }
    return v;
}

// Writes the position and size, then the common colours, then each type's settings, so a later
// write wins for a shared attribute: WriteRoundShape clears bgcolor, and a rule's height
// overwrites the General one.
bool WriteComponentProperties(TXMLWebComponent& c, const ComponentProperties& v) {
    const QMap<QString, QString> before = Snapshot(c);

    c.SetAttr("left", v.left);
    c.SetAttr("top", v.top);
    if (v.type == ctImage && v.borderStyle != 0) {
        c.SetAttr("width", AddBorder(v.width, 2 * v.borderWidth));
        c.SetAttr("height", AddBorder(v.height, 2 * v.borderWidth));
    } else {
        c.SetAttr("width", v.width);
        c.SetAttr("height", v.height);
    }

    // Applies to text, image, shape and marquee components, per PropertyTabsOf.
    if (PropertyTabsOf(v.type).contains(PropertyTab::ColorsAndBorders)) {
        c.SetAttr("bgcolor", ColorToHtml(v.fillColor));
        c.SetAttr("bordercolor", ColorToHtml(v.borderColor));
        c.SetIntAttr("borderstyle", v.borderStyle);
        c.SetIntAttr("borderwidth", v.borderWidth);
        if (v.type == ctShape)
            WriteRectangle(c, v);
        else if (v.type == ctRoundRect || v.type == ctEllipse)
            WriteRoundShape(c, v);
    }

    switch (v.type) {
    case ctImage:
        StorePicture(c, v);
        StoreExportName(c, v);
        c.SetAttr("alt", v.alt);
        break;
    case ctFlash:
        c.SetIntAttr("wmode", v.windowMode);
        c.SetAttr("loop", Flag(v.loopMovie));
        StoreExportName(c, v);
        break;
    case ctMarquee:
        // Index 0 and the defaults are written as empty text, which ReadComponentProperties reads
        // back as the same values.
        c.SetAttr("behavior", v.behavior <= 0 ? QString() : MarqueeBehaviors().value(v.behavior));
        c.SetAttr("direction",
                  v.direction <= 0 ? QString() : MarqueeDirections().value(v.direction));
        c.SetAttr("scrolldelay", v.scrollDelay == kDefaultScrollDelay
                                     ? QString()
                                     : QString::number(v.scrollDelay));
        c.SetAttr("scrollamount", v.scrollAmount == kDefaultScrollAmount
                                      ? QString()
                                      : QString::number(v.scrollAmount));
        // Both -1 and 0 are stored as empty, which reads back as the default -1.
        c.SetAttr("loop", v.loop == -1 || v.loop == 0 ? QString() : QString::number(v.loop));
        break;
    case ctHr:
        c.SetIntAttr("hrsize", v.ruleSize);
        // The height follows the rule size, e.g. ruleSize 2 gives 17.
        c.SetIntAttr("height", v.ruleSize + 15);
        c.SetAttr("hrcolor", ColorToHtml(v.ruleColor));
        c.SetAttr("noshade", v.shading ? QString() : QStringLiteral("true"));
        c.SetAttr("usimage", Flag(v.useImage));
        c.SetAttr("src", v.useImage ? v.ruleImage : QString());
        c.SetAttr("previewfile", v.useImage ? v.ruleImage : QString());
        break;
    case ctHtml:
        c.SetAttr("notlimitsize", Flag(v.noLimit));
        break;
    case ctForm:
        WriteForm(c, v);
        break;
    case ctBookmark:
        c.SetAttr("bookname", v.bookName);
        break;
    case ctEmbed:
        c.SetAttr("src", v.source);
        c.SetAttr("noembed", v.noEmbed);
        c.SetAttr("pluginaddress", v.pluginAddress);
        c.SetAttr("hideembed", Flag(v.hideEmbed));
        c.SetAttr("autostart", Flag(v.autoStart));
        c.SetAttr("loop", Flag(v.loopPlugIn));
        // realcontrol is written only for embed type 3; for other types the stored value stays as
        // it is.
        if (v.embedType == 3)
            c.SetAttr("realcontrol", v.showControls ? "0" : "1");
        c.SetAttr("customparams", WriteNameValues(v.customParams));
        break;
    default:
        break;
    }
    return Snapshot(c) != before;
}

// Snapshots the attributes before the update and reports a change only if the set of stored texts
// differs afterwards.
bool ApplyFlashSource(TXMLWebComponent& c, const QString& source, QSize pickedSize,
                      const QString& workFolder) {
    const QMap<QString, QString> before = Snapshot(c);
    if (FileExists(source)) {
        // An existing file equal to src (case ignored) changes nothing, so the result is false.
        if (source.toLower() != c.GetAttr("src").toLower()) {
            c.SetAttr("src", source);
            QSize size = pickedSize;
            // If either side of pickedSize is zero, the size comes from the movie header; it
            // starts invalid, so if no size is read the component keeps its width and height.
            if (size.width() == 0 || size.height() == 0) {
                size = QSize();
                ReadFlashFrameSize(source, size);
            }
            if (size.isValid() && !size.isEmpty()) {
                c.SetWidth(size.width());
                c.SetHeight(size.height());
            }
            // The preview is drawn at the component's size after the update above, and previewdata
            // receives EncodeFileBase64 of the written file.
            const QString preview = GenerateName(workFolder, "swf", ".gif");
            WriteFlashPreview(preview, QSize(c.Width(), c.Height()));
            c.SetAttr("previewfile", preview);
            c.SetAttr("previewdata", EncodeFileBase64(preview));
        }
    } else {
        // A path that names no file is stored as typed and the preview is cleared; if it already
        // matched src and previewfile was empty, no change is reported.
        c.SetAttr("src", source);
        c.SetAttr("previewfile", "");
    }
    return Snapshot(c) != before;
}

// For shapes, the preview is always re-rendered and the result is true; Flash movies return
// whether ApplyFlashSource changed anything, and other types return false.
bool FinishComponentEdit(TXMLWebComponent& c, const ComponentProperties& v,
                         const QString& workFolder) {
    if (v.IsShape()) {
        RenderShapePreview(c, workFolder);
        return true;
    }
    if (v.type == ctFlash)
        return ApplyFlashSource(c, v.source, v.pickedSize, workFolder);
    return false;
}
