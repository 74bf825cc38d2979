/*
 * Maps a page's body attributes, and its site's settings, to and from the PageProperties value
 * that the page properties dialog edits. ReadPageProperties turns stored text into dialog values,
 * clamping numbers and falling back to defaults for values out of range. WritePageProperties
 * writes them back through BodyWriter, which records whether any attribute text changed, and also
 * sets the site's small-screen layout, stack width and language. The name lists supply the
 * dialog's list entries, whose indices match the PageCharset and PageSmallScreens values and the
 * effect style numbers.
 */
#include "dialogs/PageProperties.h"

#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <algorithm>

namespace {

// The order matches colorField and the colour array in WritePageProperties, so an index i names
// the same colour in all three.
const char* const kColorAttrs[] = {"textcolor", "backgroundcolor", "hyperlinkcolor",
                                   "visitlinkcolor", "activelinkcolor"};

// i must be 0 to 4, the index into kColorAttrs.
TColor* colorField(PageProperties& p, int i) {
    TColor* fields[] = {&p.textColor, &p.backgroundColor, &p.hyperlinkColor, &p.visitLinkColor,
                        &p.activeLinkColor};
    return fields[i];
}

// Sets an attribute and notes whether its text changed (a missing attribute
// reads as '').
class BodyWriter {
public:
    explicit BodyWriter(TXMLWebPage& page) : m_page(page) {}
    // The old text is read before setting, since afterwards it would always match.
    void set(const QString& name, const QString& value) {
        if (m_page.GetBodyAttr(name) != value)
            m_changed = true;
        m_page.SetBodyAttr(name, value);
    }
    bool changed() const { return m_changed; }

private:
    TXMLWebPage& m_page;
    bool m_changed = false;
};

} // namespace

QStringList PageEventNames() {
    return {"Page-Enter", "Page-Exit", "Site-Enter", "Site-Exit"};
}

QStringList PageEffectNames() {
    return {"None",
            "Box in",
            "Box out",
            "Circle in",
            "Circle out",
            "Wipe up",
            "Wipe down",
            "Wipe right",
            "Wipe left",
            "Vertical blinds",
            "Horizontal blinds",
            "Checkerboard across",
            "Checkerboard down",
            "Random dissolve",
            "Split vertical in",
            "Split vertical out",
            "Split horizontal in",
            "Split horizontal out",
            "Strips left down",
            "Strips left up",
            "Strips right down",
            "Strips right up",
            "Random bars horizontal",
            "Random bars vertical",
            "Random"};
}

QStringList PageCharsetNames() {
    return {"User Define", "Ansi", "UTF8"};
}

QStringList PageAlignNames() {
    return {"Left", "Center"};
}

QStringList PageSmallScreensNames() {
    return {"Scale to fit", "Stack", "Off"};
}

// csUserDefine and any other value give '', because that code is typed by the user.
QString PageCharsetCode(int charset) {
    switch (charset) {
    case csAnsi:
        return "ISO-8859-1";
    case csUtf8:
        return "UTF8";
    default:
        return QString();
    }
}

// Any name not listed here, text colour included, gives black.
TColor PageDefaultColor(const QString& attribute) {
    if (attribute == "backgroundcolor")
        return clWhite;
    if (attribute == "hyperlinkcolor")
        return RGBColor(0, 0, 255);
    if (attribute == "visitlinkcolor")
        return RGBColor(128, 0, 128);
    if (attribute == "activelinkcolor")
        return RGBColor(255, 0, 0);
    return clBlack;
}

// Only one final line break is dropped: "a\r\nb\r\n" becomes "a\nb", while "a\r\n\r\n" becomes
// "a\n".
QString StoredToLines(const QString& stored) {
    QString text = stored;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

// For example, "a" is stored as "a\r\n", and "a\n" as "a\r\n\r\n", which StoredToLines reads back
// as "a\n".
QString LinesToStored(const QString& lines) {
    if (lines.isEmpty())
        return QString();
    // Every shown line, the empty last one of a text ending in a line break
    // included, so that reading back shows the same text.
    return QString(lines).replace("\r\n", "\n").split('\n').join("\r\n") + "\r\n";
}

PageProperties ReadPageProperties(const TXMLWebPage& page) {
    PageProperties p;
    for (int i = 0; i < 5; ++i) {
        // An absent colour reads as clNone (default) rather than being parsed.
        const QString value = page.GetBodyAttr(kColorAttrs[i]);
        *colorField(p, i) = value.isEmpty() ? clNone : HtmlToColor(value);
    }
    p.title = page.GetBodyAttr("title");
    p.author = page.GetBodyAttr("author");
    p.keywords = StoredToLines(page.GetBodyAttr("keywords"));
    p.description = StoredToLines(page.GetBodyAttr("description"));
    p.headCode = StoredToLines(page.GetBodyAttr("headcode"));

    p.bgFixed = page.GetBodyAttr("bgfixed") == "fixed";
    p.bgImage = page.GetBodyAttr("bgimage");
    // The on/off switches come from the paths: an empty stored path means off.
    p.bgImageOn = !p.bgImage.isEmpty();
    p.bgSound = page.GetBodyAttr("bgsound");
    p.bgSoundOn = !p.bgSound.isEmpty();

    // The page writer plays a loop value that is not a number endlessly, so
    // the dialog shows it as "Forever" too.
    const QString loop = page.GetBodyAttr("bgsoundloop");
    bool isNumber = false;
    const int count = loop.toInt(&isNumber);
    p.soundForever = loop.isEmpty() || loop == "-1" || !isNumber;
    if (!p.soundForever)
        p.soundLoop = std::clamp(count, kMinSoundLoop, kMaxSoundLoop);

    // Stored values run from -1 to 1 while the list indices run from 0 to 2, hence the +1: stored
    // -1 is csUserDefine, 0 is Ansi and 1 is UTF8; any other value falls back to Ansi.
    const int charset = page.GetBodyIntAttr("charset") + 1;
    p.charset = charset >= csUserDefine && charset <= csUtf8 ? charset : csAnsi;
    // The typed code is read only for a user-defined set.
    if (p.charset == csUserDefine)
        p.charsetCode = page.GetBodyAttr("charsetcode");
    // Any stored value but 1 reads as left.
    p.align = page.GetBodyIntAttr("align") == 1 ? 1 : 0;

    for (int i = 0; i < kPageEventCount; ++i) {
        const QString digit = QString::number(i);
        const int style = page.GetBodyIntAttr("effectstyle" + digit);
        // Styles outside 0 to 24 read as "None"; durations are clamped to 0 to 100.
        p.effectStyle[i] = style >= 0 && style < kPageEffectCount ? style : 0;
        p.effectDuration[i] =
            std::clamp(page.GetBodyIntAttr("effectduration" + digit), 0, kMaxEffectDuration);
    }
    if (const TXMLWebSite* site = page.Site()) {
        // The switch has no default, so a layout outside these three keeps pssScaleToFit.
        switch (site->SmallScreenLayout()) {
        case SmallScreens::ScaleToFit:
            p.smallScreens = pssScaleToFit;
            break;
        case SmallScreens::Stack:
            p.smallScreens = pssStack;
            break;
        case SmallScreens::Off:
            p.smallScreens = pssOff;
            break;
        }
        p.stackWidth = site->StackWidth();
        p.language = site->Language();
    }
    return p;
}

bool WritePageProperties(TXMLWebPage& page, const PageProperties& p) {
    BodyWriter w(page);
    const TColor colors[] = {p.textColor, p.backgroundColor, p.hyperlinkColor, p.visitLinkColor,
                             p.activeLinkColor};
    for (int i = 0; i < 5; ++i)
        w.set(kColorAttrs[i], colors[i] == clNone ? QString() : ColorToHtml(colors[i]));
    w.set("title", p.title);
    w.set("author", p.author);
    w.set("keywords", LinesToStored(p.keywords));
    w.set("description", LinesToStored(p.description));

    // An unchanged path keeps its stored spelling.
    if (p.bgImageOn) {
        // Only a path that differs beyond letter case rewrites bgimage and its preview; "Pic.GIF"
        // against a stored "pic.gif" writes nothing.
        if (p.bgImage.compare(page.GetBodyAttr("bgimage"), Qt::CaseInsensitive) != 0) {
            w.set("bgimage", p.bgImage);
            w.set("bgpreview", p.bgImage);
        }
    } else {
        // Turning the image off clears its path, its preview and its stored data.
        w.set("bgimage", QString());
        w.set("bgpreview", QString());
        w.set("bgimagedata", QString());
    }
    if (p.bgSoundOn) {
        if (p.bgSound.compare(page.GetBodyAttr("bgsound"), Qt::CaseInsensitive) != 0) {
            w.set("bgsound", p.bgSound);
            w.set("bgspreview", p.bgSound);
        }
    } else {
        w.set("bgsound", QString());
        w.set("bgspreview", QString());
    }
    w.set("bgfixed", p.bgFixed ? QString("fixed") : QString());
    // Forever is stored as "-1", which ReadPageProperties reads back as soundForever.
    w.set("bgsoundloop",
          p.soundForever ? QString("-1")
                         : QString::number(std::clamp(p.soundLoop, kMinSoundLoop, kMaxSoundLoop)));

    // A user-defined set with no code is the same as Ansi.
    const QString typed = p.charsetCode.trimmed();
    if (p.charset == csUtf8) {
        w.set("charset", "1");
        w.set("charsetcode", PageCharsetCode(csUtf8));
    } else if (p.charset == csUserDefine && !typed.isEmpty()) {
        w.set("charset", "-1");
        w.set("charsetcode", typed);
    } else {
        // Ansi, and a user-defined set left blank, store charset "0" with ISO-8859-1.
        w.set("charset", "0");
        w.set("charsetcode", PageCharsetCode(csAnsi));
    }
    w.set("align", QString::number(p.align == 1 ? 1 : 0));
    w.set("headcode", LinesToStored(p.headCode));

    // The same range rules as in reading, so a written value reads back unchanged.
    for (int i = 0; i < kPageEventCount; ++i) {
        const QString digit = QString::number(i);
        const int style =
            p.effectStyle[i] >= 0 && p.effectStyle[i] < kPageEffectCount ? p.effectStyle[i] : 0;
        w.set("effectstyle" + digit, QString::number(style));
        w.set("effectduration" + digit,
              QString::number(std::clamp(p.effectDuration[i], 0, kMaxEffectDuration)));
    }
    bool siteChanged = false;
    if (TXMLWebSite* site = page.Site()) {
        // Any unknown index is written as scale to fit.
        const SmallScreens mode = p.smallScreens == pssStack ? SmallScreens::Stack
                                  : p.smallScreens == pssOff ? SmallScreens::Off
                                                             : SmallScreens::ScaleToFit;
        const int width = std::clamp(p.stackWidth, kMinStackWidth, kMaxStackWidth);
        const QString lang = p.language.trimmed();
        // A site node without a "smallscreens" attribute counts as changed even when the layout
        // already reads equal, so the first write reports it.
        siteChanged = site->SmallScreenLayout() != mode ||
                      !site->SiteNode().hasAttribute("smallscreens") ||
                      site->StackWidth() != width || site->Language() != lang;
        // The setters run even when nothing differs, which is why the comparison had to be made
        // first.
        site->SetSmallScreenLayout(mode);
        site->SetStackWidth(width);
        site->SetLanguage(lang);
    }
    return w.changed() || siteChanged;
}
