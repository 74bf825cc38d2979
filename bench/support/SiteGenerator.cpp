/*
 * Builds a test site from a seed. WriteSiteMedia first writes a fixed set of pictures, a movie and
 * a sound into a media folder. Generator then fills a TXMLWebSite with pages whose components are
 * dealt from a shuffled deck of types and given random geometry, styles, links and rich texts.
 * Every random choice comes from BenchRandom in a fixed call order, so the choices follow from the
 * options and the seed, and adding or moving a draw changes everything after it. Rich texts and
 * tables are made once per site into small pools that components share. GenerateSiteFile ties
 * these steps together and saves site.wss.
 */
#include "SiteGenerator.h"

#include "richtext/RichTextComponent.h"
#include "common/gwBase64.h"
#include "common/gwCommonFunc.h"
#include "graphics/GifWriter.h"
#include "model/dwWebComponent.h"
#include "model/dwWebCssStyle.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextForm.h"
#include "richtext/RichTextHtml.h"
#include "richtext/RichTextTable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextList>

#include <map>
#include <stdexcept>
#include <vector>

// Each call advances the state by a fixed step and then mixes it, so the stream depends only on
// the starting state.
std::uint64_t BenchRandom::next() {
    // splitmix64: tiny, fast and the same everywhere.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Both ends are included: range(0, 255) takes next() % 256. An empty or reversed range returns lo
// without drawing.
int BenchRandom::range(int lo, int hi) {
    if (hi <= lo)
        return lo;
    return lo + int(next() % std::uint64_t(hi - lo + 1));
}

namespace {

const char* const kWords[] = {
    "garden",  "river",   "summer",  "photo",   "family",  "recipe",  "travel",  "music",
    "club",    "meeting", "news",    "school",  "village", "market",  "bicycle", "harbour",
    "winter",  "light",   "letters", "about",   "contact", "friends", "history", "concert",
    "kitchen", "tour",    "evening", "morning", "garden",  "notes",   "weekend", "island",
};
// The count is derived from the array, so words can be added without touching anything else.
constexpr int kWordCount = int(sizeof(kWords) / sizeof(kWords[0]));

// Draws count words and joins them with single spaces; a count of 0 gives an empty string.
QString words(BenchRandom& rnd, int count) {
    QString out;
    for (int i = 0; i < count; ++i) {
        if (i)
            out += QLatin1Char(' ');
        out += QString::fromLatin1(kWords[rnd.range(0, kWordCount - 1)]);
    }
    return out;
}

QString colour(BenchRandom& rnd) {
    return ColorToHtml(RGBColor(rnd.range(0, 255), rnd.range(0, 255), rnd.range(0, 255)));
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Throws when the file can't be opened or when fewer bytes than given were written, so a
    // failed write stops generation.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

// Paints a diagonal gradient between two random colours with twelve random ellipses on top. Each
// call uses 6 + 12 × 7 = 90 draws.
QImage picture(BenchRandom& rnd, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(rnd.range(0, 255), rnd.range(0, 255), rnd.range(0, 255)));
    g.setColorAt(1, QColor(rnd.range(0, 255), rnd.range(0, 255), rnd.range(0, 255)));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor(rnd.range(0, 255), rnd.range(0, 255), rnd.range(0, 255)));
        p.drawEllipse(rnd.range(0, w), rnd.range(0, h), rnd.range(5, w / 2), rnd.range(5, h / 2));
    }
    p.end();
    return img;
}

// Encodes into memory through Qt's image writer for the named format, and throws when the writer
// fails.
QByteArray encoded(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, format))
        throw std::runtime_error(std::string("cannot encode a picture as ") + format);
    return bytes;
}

// The media files of a site, by role.
struct Media {
    QStringList photos; // pictures of picture components
    QString logoA;      // two different files of one name
    QString logoB;
    QString fill;      // picture fill of shapes
    QString navNormal; // navigation bar button pictures
    QString navOver;
    QString rollNormal; // rollover pictures
    QString rollOver;
    QString movie;
    QString sound;
    QString background;
};

// Only builds the paths under folder and writes nothing. WriteSiteMedia and Generator both call
// it, so the files written and the paths stored agree.
Media mediaIn(const QString& folder) {
    const QString m = IncludeTrailingSlash(folder);
    Media media;
    media.photos = {m + "photo1.jpg", m + "photo2.png", m + "photo3.jpg", m + "photo4.gif"};
    media.logoA = m + "a/logo.gif";
    media.logoB = m + "b/logo.gif";
    media.fill = m + "fill.png";
    media.navNormal = m + "button.png";
    media.navOver = m + "button_over.png";
    media.rollNormal = m + "roll.jpg";
    media.rollOver = m + "roll_over.jpg";
    media.movie = m + "intro.swf";
    media.sound = m + "chime.wav";
    media.background = m + "paper.jpg";
    return media;
}

// A Flash movie header with a frame of 400 x 300 twips * 20 and no body to
// speak of; enough for every reader of movie files.
QByteArray movieBytes() {
    // The header is the three letters, one version byte and a four-byte little-endian length, 8
    // bytes in all, hence size = 8 + rest.size().
    QByteArray b("FWS");
    b.append(char(6));
    QByteArray rest;
    // RECT with 15-bit fields: 0, 8000, 0, 6000 twips.
    const unsigned bits = 15;
    std::vector<int> fields = {0, 8000, 0, 6000};
    unsigned long long acc = bits; // first 5 bits: field width
    int accBits = 5;
    QByteArray rect;
    // Bytes are sent from the top of acc as soon as eight bits are waiting, so at most 22 bits are
    // ever pending and the 64-bit acc never loses unsent bits. The 5 + 4 × 15 = 65 bits give 8
    // full bytes plus 1 bit, which is padded into a ninth byte.
    for (int v : fields) {
        acc = (acc << bits) | unsigned(v);
        accBits += int(bits);
        while (accBits >= 8) {
            rect.append(char((acc >> (accBits - 8)) & 0xFF));
            accBits -= 8;
        }
    }
    if (accBits > 0)
        rect.append(char((acc << (8 - accBits)) & 0xFF));
    rest += rect;
    rest += QByteArray("\x00\x0C\x01\x00", 4); // frame rate 12, one frame
    rest += QByteArray(64, '\0');
    // rest is 9 + 4 + 64 = 77 bytes, so the length field holds 85.
    const quint32 size = quint32(8 + rest.size());
    for (int i = 0; i < 4; ++i)
        b.append(char((size >> (8 * i)) & 0xFF));
    return b + rest;
}

QByteArray soundBytes(BenchRandom& rnd) {
    // Makes one second of 8-bit mono sound at 8000 samples a second: unsigned samples within 20 of
    // the midpoint 128.
    const int samples = 8000;
    QByteArray pcm(samples, '\0');
    for (int i = 0; i < samples; ++i)
        pcm[i] = char(128 + rnd.range(-20, 20));
    auto le32 = [](quint32 v) {
        QByteArray b;
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    auto le16 = [](quint16 v) { return QByteArray() + char(v & 0xFF) + char(v >> 8); };
    // This is a standard RIFF/WAVE header. The RIFF size counts the 36 header bytes after it plus
    // the data. Then come a 16-byte PCM format chunk (format 1, one channel, 8000 Hz, 8000 bytes a
    // second, 1-byte frames, 8 bits) and the data chunk.
    QByteArray wav = "RIFF" + le32(quint32(36 + pcm.size())) + "WAVEfmt " + le32(16) + le16(1) +
                     le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8) + "data" +
                     le32(quint32(pcm.size())) + pcm;
    return wav;
}

// Rich texts made with the text editor's own document and writers, so the
// stored form and both HTML forms are what the editor would store.
struct RichVariant {
    QString form, design, published;
};

// Builds one to four paragraphs of plain, bold and italic words, some with a page link, and
// sometimes a list block followed by two more lines. The document is then stored in the editor's
// stored form and in both HTML forms.
RichVariant richText(BenchRandom& rnd, const QStringList& pageIds) {
    TRichTextDocument doc;
    QTextCursor cursor(doc.document());
    const int paragraphs = rnd.range(1, 4);
    for (int p = 0; p < paragraphs; ++p) {
        if (p)
            cursor.insertBlock();
        QTextCharFormat plain;
        cursor.insertText(words(rnd, rnd.range(4, 14)) + QLatin1Char(' '), plain);
        QTextCharFormat strong;
        strong.setFontWeight(QFont::Bold);
        if (rnd.chance(50))
            SetFormatColor(strong, RGBColor(rnd.range(0, 200), 0, rnd.range(0, 200)));
        cursor.insertText(words(rnd, rnd.range(1, 3)), strong);
        cursor.insertText(QStringLiteral(" "), plain);
        if (rnd.chance(60) && !pageIds.isEmpty()) {
            // A link to another page of the site, as the link dialog stores it.
            const int start = cursor.position();
            cursor.insertText(words(rnd, 2), plain);
            // Moving back to start with KeepAnchor selects the words just typed, which
            // SetHyperlink turns into the link. Clearing and moving to End puts the cursor after
            // them again for the italic text.
            cursor.setPosition(start, QTextCursor::KeepAnchor);
            TextLink link;
            // All page ids are made before any text, so a link can name any page of the site,
            // including pages added later.
            link.url = QStringLiteral("page://") + pageIds[rnd.range(0, int(pageIds.size()) - 1)];
            if (rnd.chance(30))
                link.target = QStringLiteral("_blank");
            SetHyperlink(cursor, link, RGBColor(0, 0, 255));
            cursor.clearSelection();
            cursor.movePosition(QTextCursor::End);
        }
        QTextCharFormat italic;
        italic.setFontItalic(true);
        cursor.insertText(QStringLiteral(" ") + words(rnd, rnd.range(2, 8)) + QStringLiteral("."),
                          italic);
    }
    if (rnd.chance(40)) {
        cursor.insertBlock();
        cursor.insertText(words(rnd, 3));
        ToggleBulletList(cursor);
        for (int i = 0; i < 2; ++i) {
            cursor.insertBlock();
            cursor.insertText(words(rnd, rnd.range(2, 5)));
        }
    }
    RichVariant v;
    v.form = EncodeRichTextForm(doc);
    v.design = RichTextHtml(doc, RichHtmlForm::Design);
    v.published = RichTextHtml(doc, RichHtmlForm::Published);
    return v;
}

// Makes a table of 2–5 rows by 2–4 columns with a width of 90 per column (3 columns give 270). The
// first row holds single words and the other rows numbers 1–9999. Half the tables get a light
// background, with each channel between 200 and 255.
RichVariant richTable(BenchRandom& rnd) {
    TRichTextDocument doc;
    QTextCursor cursor(doc.document());
    const int rows = rnd.range(2, 5);
    const int columns = rnd.range(2, 4);
    QTextTable* table = InsertNewTable(cursor, rows, columns, columns * 90);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Each cell is filled through its own cursor, so the outer cursor's position doesn't
            // matter.
            QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
            cell.insertText(r == 0 ? words(rnd, 1) : QString::number(rnd.range(1, 9999)));
        }
    if (rnd.chance(50)) {
        RichTableProps props = TableProps(table);
        props.color = RGBColor(rnd.range(200, 255), rnd.range(200, 255), rnd.range(200, 255));
        SetTableProps(table, props);
    }
    RichVariant v;
    v.form = EncodeRichTextForm(doc);
    v.design = RichTextHtml(doc, RichHtmlForm::Design);
    v.published = RichTextHtml(doc, RichHtmlForm::Published);
    return v;
}

// The types of the components on a page, dealt from a shuffled deck so every
// page has a realistic mix and every type appears across the site.
std::vector<int> makeDeck() {
    // The deck holds 41 cards: 8 text, 5 image, 3 shape, 2 each of rounded rectangle, ellipse and
    // table, and one of every other type and form item. A page of 41 components therefore gets
    // exactly this mix.
    struct Card {
        int type;
        int count;
    };
    // Form items are dealt as type 14 with a form item code in the high bits.
    const Card cards[] = {
        {ctText, 8},
        {ctImage, 5},
        {ctShape, 3},
        {ctRoundRect, 2},
        {ctEllipse, 2},
        {ctNav, 1},
        {ctTable, 2},
        {ctHr, 1},
        {ctMarquee, 1},
        {ctJs, 1},
        {ctHtml, 1},
        {ctRollImg, 1},
        {ctBookmark, 1},
        {ctEmbed, 1},
        {ctIFrame, 1},
        {ctFlash, 1},
        {ctForm | (fiForm << 8), 1},
        {ctForm | (fiButton << 8), 1},
        {ctForm | (fiText << 8), 1},
        {ctForm | (fiTextArea << 8), 1},
        {ctForm | (fiCheckBox << 8), 1},
        {ctForm | (fiRadio << 8), 1},
        {ctForm | (fiSelect << 8), 1},
        {ctForm | (fiHidden << 8), 1},
        {ctForm | (fiImage << 8), 1},
    };
    // Each card value is repeated count times. Form cards keep the item code above the low 8 bits,
    // and addComponent splits it out again.
    std::vector<int> deck;
    for (const Card& c : cards)
        for (int i = 0; i < c.count; ++i)
            deck.push_back(c.type);
    return deck;
}

// Fisher–Yates: position i swaps with a place drawn from 0..i inclusive, so each card may also
// stay where it is.
void shuffle(std::vector<int>& deck, BenchRandom& rnd) {
    for (int i = int(deck.size()) - 1; i > 0; --i)
        std::swap(deck[size_t(i)], deck[size_t(rnd.range(0, i))]);
}

// Counters that start again on every page: the id of the last form, how many components of each
// type got ids, and how many form items of each kind got names.
struct PageState {
    QString formId; // the last form of the page
    std::map<int, int> idCount;
    std::map<int, int> formNameCount;
};

// Fills one site from the options. It holds the random stream, the media paths, the page ids and
// the pools of rich texts and tables that all pages share. run() starts with NewSite, so
// everything it adds goes into a fresh site.
class Generator {
public:
    Generator(TXMLWebSite& site, const SiteGeneratorOptions& options, const QString& mediaFolder)
        : m_site(site), m_options(options), m_rnd(options.seed), m_media(mediaIn(mediaFolder)) {}

    void run() {
        m_site.NewSite();
        m_site.SetSiteName(
            QStringLiteral("Generated %1x%2").arg(m_options.pages).arg(m_options.components));
        addLinkStyles();
        // Ids first: text and navigation links point at other pages.
        for (int i = 0; i < m_options.pages; ++i)
            m_pageIds << QStringLiteral("p%1").arg(1700000000 + i * 37);
        // The id loop above gives p1700000000, p1700000037 and so on. Twelve texts and four tables
        // are then made up front, and components pick from these pools, so many components share
        // the same content.
        for (int i = 0; i < 12; ++i)
            m_texts.push_back(richText(m_rnd, m_pageIds));
        for (int i = 0; i < 4; ++i)
            m_tables.push_back(richTable(m_rnd));

        const std::vector<int> base = makeDeck();
        for (int i = 0; i < m_options.pages; ++i) {
            auto page = m_site.NewPage();
            page->SetId(m_pageIds[i]);
            // The first page is named index and the others page2, page3 and so on, numbered from
            // one.
            page->SetName(i == 0 ? QStringLiteral("index") : QStringLiteral("page%1").arg(i + 1));
            page->SetExt(QStringLiteral(".html"));
            fillBody(*page, i);
            PageState state;
            std::vector<int> deck = base;
            // Starting next at the end forces a shuffle before the first card and again after
            // every 41 cards. For example, 50 components shuffle before card 1 and before card 42.
            size_t next = deck.size();
            for (int c = 0; c < m_options.components; ++c) {
                if (next >= deck.size()) {
                    shuffle(deck, m_rnd);
                    next = 0;
                }
                addComponent(*page, deck[next++], state);
            }
            m_site.AddPage(std::move(page));
        }
    }

private:
    // Creates three named styles whose hover state copies the link state, with other decorations
    // and a pale background.
    void addLinkStyles() {
        const char* names[] = {"menu", "footer", "plain"};
        for (const char* name : names) {
            auto style = m_site.CssStyle().NewStyle();
            style->SetName(QString::fromLatin1(name));
            TCssFontInfo link;
            link.color = RGBColor(m_rnd.range(0, 128), m_rnd.range(0, 128), 200);
            link.decorations = QStringLiteral("N");
            style->WriteState(csLink, link);
            TCssFontInfo hover = link;
            hover.decorations = QStringLiteral("U");
            hover.bgColor = RGBColor(255, 255, 200);
            style->WriteState(csHover, hover);
            m_site.CssStyle().AddStyle(std::move(style));
        }
    }

    // Pages alternate align 0 and 1. Pages 0, 4, 8 and so on get the background picture, and pages
    // 0, 10, 20 and so on get the looping sound, so the index page has both.
    void fillBody(TXMLWebPage& page, int index) {
        page.SetBodyAttr("title", words(m_rnd, 3));
        page.SetBodyAttr("author", QStringLiteral("Bench"));
        page.SetBodyAttr("keywords", words(m_rnd, 4) + QStringLiteral("\r\n"));
        page.SetBodyAttr("description", words(m_rnd, 10) + QStringLiteral("\r\n"));
        page.SetBodyAttr("textcolor", QStringLiteral("#000000"));
        page.SetBodyAttr("backgroundcolor", QStringLiteral("#ffffff"));
        page.SetBodyAttr("hyperlinkcolor", QStringLiteral("#0000ff"));
        page.SetBodyAttr("charset", QStringLiteral("0"));
        page.SetBodyAttr("charsetcode", QStringLiteral("ISO-8859-1"));
        page.SetBodyAttr("align", QString::number(index % 2));
        if (index % 4 == 0) {
            page.SetBodyAttr("bgimage", m_media.background);
            page.SetBodyAttr("bgpreview", m_media.background);
        }
        if (index % 10 == 0) {
            page.SetBodyAttr("bgsound", m_media.sound);
            page.SetBodyAttr("bgspreview", m_media.sound);
            page.SetBodyAttr("bgsoundloop", QStringLiteral("1"));
        }
    }

    // Any page may be drawn, the current one included.
    QString pageLink() {
        return QStringLiteral("page://") + m_pageIds[m_rnd.range(0, int(m_pageIds.size()) - 1)];
    }

    // left lies in 0..760 - w/2, so a component 300 wide starts at most at 610. top grows with the
    // page size: 20 components give 0..280.
    void geometry(TXMLWebComponent& c, int w, int h) {
        c.SetIntAttr("left", m_rnd.range(0, 760 - w / 2));
        c.SetIntAttr("top", m_rnd.range(0, 40 + m_options.components * 12));
        c.SetIntAttr("width", w);
        c.SetIntAttr("height", h);
    }

    // Border and background are decided by separate chance draws. Without a border the style is
    // still written, as 0.
    void borderAndBackground(TXMLWebComponent& c) {
        if (m_rnd.chance(30)) {
            c.SetIntAttr("borderstyle", m_rnd.range(1, 7));
            c.SetAttr("bordercolor", colour(m_rnd));
            c.SetIntAttr("borderwidth", m_rnd.range(1, 3));
        } else {
            c.SetIntAttr("borderstyle", 0);
        }
        if (m_rnd.chance(30))
            c.SetAttr("bgcolor", colour(m_rnd));
    }

    // When the first chance draw passes, a second draw chooses between a page link and an outside
    // address. linktype, linkstyle and linktitle are then always written, empty when not chosen.
    void maybeLink(TXMLWebComponent& c) {
        if (!m_rnd.chance(35))
            return;
        if (m_rnd.chance(70))
            c.SetAttr("linkurl", pageLink());
        else
            c.SetAttr("linkurl", QStringLiteral("http://www.example.org/") + words(m_rnd, 1));
        c.SetAttr("linktype", m_rnd.chance(30) ? QStringLiteral("_blank") : QString(""));
        c.SetAttr("linkstyle", QString(""));
        c.SetAttr("linktitle", m_rnd.chance(40) ? words(m_rnd, 2) : QString(""));
    }

    // Tables and texts store the same three forms under different attribute names: editcode and
    // htmlcode for tables, rvf and html for texts.
    void setRich(TXMLWebComponent& c, const RichVariant& v, bool table) {
        c.SetAttr(table ? "editcode" : "rvf", v.form);
        c.SetAttr(table ? "htmlcode" : "html", v.design);
        c.SetAttr("exporthtml", v.published);
    }

    // shapetype is 0, 1 or 2 for plain shape, rounded rectangle and ellipse. Only plain shapes can
    // turn into fill 0 or the picture fill -1, and the second draw is made only when the first
    // fails.
    void shape(TXMLWebComponent& c, int type) {
        geometry(c, m_rnd.range(40, 300), m_rnd.range(20, 180));
        c.SetIntAttr("shapetype", type == ctShape ? 0 : type == ctRoundRect ? 1 : 2);
        int fill = m_rnd.range(1, 18); // gradients, mostly
        if (type == ctShape && m_rnd.chance(15))
            fill = 0;
        else if (type == ctShape && m_rnd.chance(8))
            fill = -1;
        c.SetIntAttr("fillstyle", fill);
        c.SetAttr("fromcolor", colour(m_rnd));
        c.SetAttr("tocolor", colour(m_rnd));
        if (type == ctRoundRect)
            c.SetIntAttr("radius", m_rnd.range(8, 30));
        c.SetIntAttr("spborder", m_rnd.chance(40) ? 1 : 0);
        c.SetIntAttr("borderwidth", m_rnd.range(1, 3));
        c.SetAttr("bordercolor", colour(m_rnd));
        // Only the picture fill names a fill image and its mode.
        if (fill == -1) {
            c.SetAttr("fillimage", m_media.fill);
            c.SetIntAttr("fillmode", m_rnd.range(0, 1));
        }
        maybeLink(c);
    }

    // The bar's size follows its buttons. Four horizontal buttons 90 wide with space 5 give 4 × 95
    // = 380 by the button height, while a vertical bar is one button wide.
    void navBar(TXMLWebComponent& c) {
        const int count = m_rnd.range(3, 6);
        const bool vertical = m_rnd.chance(50);
        const int w = m_rnd.range(70, 110);
        const int h = m_rnd.range(20, 28);
        const int space = m_rnd.range(2, 8);
        geometry(c, vertical ? w : count * (w + space), vertical ? count * (h + space) : h);
        c.SetIntAttr("navstyle", vertical ? 1 : 0);
        c.SetIntAttr("navwidth", w);
        c.SetIntAttr("navheight", h);
        c.SetIntAttr("navspace", space);
        c.SetAttr("fontname", QStringLiteral("DejaVu Sans"));
        c.SetIntAttr("fontsize", m_rnd.range(8, 11));
        c.SetIntAttr("fontcolor", int(RGBColor(m_rnd.range(0, 80), 0, m_rnd.range(0, 80))));
        c.SetIntAttr("fontstyle", m_rnd.range(0, 3));
        c.SetIntAttr("activecolor", int(RGBColor(255, m_rnd.range(0, 255), 0)));
        c.SetAttr("normalimage", m_media.navNormal);
        c.SetAttr("mouseoverimage", m_media.navOver);
        if (m_rnd.chance(20))
            c.SetAttr("mouseoversound", m_media.sound);
        c.SetAttr("alt", QString(""));
        c.SetIntAttr("navcount", count);
        // Writes numbered attributes navtext0, navurl0 and so on, one set per button, with their
        // number given by navcount.
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            c.SetAttr("navtext" + n, words(m_rnd, 1));
            c.SetAttr("navurl" + n, pageLink());
            c.SetAttr("navtarget" + n, QString(""));
            c.SetIntAttr("navstate" + n, 0);
        }
    }

    // Names count per form kind on the page, so the second button gets its type name plus 2. A
    // form stores its id as the page's current form, and every later item points at that form
    // through parentform. This relies on addComponent having set the id already.
    void formItem(TXMLWebComponent& c, int formType, PageState& state) {
        c.SetIntAttr("formtype", formType);
        c.SetAttr("formname",
                  FormItemTypeName(formType) + QString::number(++state.formNameCount[formType]));
        if (formType == fiForm) {
            geometry(c, 400, 200);
            c.SetAttr("method", QStringLiteral("post"));
            c.SetAttr("action", QStringLiteral("http://www.example.org/cgi-bin/form.cgi"));
            c.SetAttr("formtarget", QString(""));
            c.SetAttr("enctype", QString(""));
            state.formId = c.Id();
            return;
        }
        c.SetAttr("parentform", state.formId);
        switch (formType) {
        case fiButton:
            geometry(c, 80, 24);
            c.SetIntAttr("buttontype", m_rnd.range(0, 2));
            c.SetAttr("formvalue", words(m_rnd, 1));
            break;
        case fiText:
            geometry(c, 160, 22);
            c.SetIntAttr("inputtype", m_rnd.range(0, 2));
            c.SetIntAttr("maxlength", m_rnd.range(0, 40));
            c.SetAttr("formvalue", QString(""));
            break;
        case fiTextArea:
            geometry(c, 240, 80);
            c.SetAttr("formvalue", words(m_rnd, 6));
            break;
        case fiCheckBox:
            geometry(c, 20, 20);
            c.SetIntAttr("checked", m_rnd.range(0, 1));
            c.SetAttr("formvalue", QStringLiteral("on"));
            break;
        case fiRadio:
            geometry(c, 20, 20);
            c.SetIntAttr("radiostate", m_rnd.range(0, 1));
            c.SetAttr("formvalue", words(m_rnd, 1));
            break;
        case fiSelect: {
            geometry(c, 140, 22);
            QStringList options;
            // Options are joined with CRLF as name=number lines, numbered from 1.
            for (int i = 0, n = m_rnd.range(2, 6); i < n; ++i)
                options << words(m_rnd, 1) + QLatin1Char('=') + QString::number(i + 1);
            c.SetAttr("options", options.join(QStringLiteral("\r\n")));
            c.SetIntAttr("selsize", m_rnd.range(1, 3));
            c.SetIntAttr("multiple", m_rnd.range(0, 1));
            break;
        }
        case fiHidden:
            geometry(c, 20, 20);
            c.SetAttr("formvalue", QString::number(m_rnd.range(1, 100000)));
            break;
        case fiImage:
            geometry(c, 80, 30);
            c.SetAttr("src", m_media.rollNormal);
            c.SetAttr("previewfile", m_media.rollNormal);
            break;
        default:
            break;
        }
    }

    // A card holds the type in its low 8 bits and a form item code above them. A form item dealt
    // before any form on the page becomes a form itself, so parentform is never empty.
    void addComponent(TXMLWebPage& page, int card, PageState& state) {
        int type = card & 0xFF;
        int formType = card >> 8;
        if (type == ctForm && formType != fiForm && state.formId.isEmpty())
            formType = fiForm;
        // What NewComponent writes, in its order, but with ids counted per
        // type (the ids it chooses on a page filled in this order, without
        // looking through the page for each one) and reproducible file names
        // instead of the tick count.
        auto c = std::make_unique<TXMLWebComponent>(
            page.BodyNode().ownerDocument().createElement(QStringLiteral("Component")));
        c->SetIntAttr("type", type);
        c->SetAttr("id", ComponentTypeName(type) + QString::number(++state.idCount[type]));
        // zorder takes the page's component count before this one is added. The file counter runs
        // across the whole site, unlike the ids, which are counted per page.
        c->SetIntAttr("zorder", page.ComponentCount());
        c->SetAttr("filename", ComponentTypeName(type) + QString::number(++m_fileCounter));
        c->SetIntAttr("lock", 0);
        switch (type) {
        case ctText:
            geometry(*c, m_rnd.range(120, 400), m_rnd.range(40, 200));
            borderAndBackground(*c);
            setRich(*c, m_texts[size_t(m_rnd.range(0, int(m_texts.size()) - 1))], false);
            maybeLink(*c);
            break;
        case ctImage: {
            geometry(*c, m_rnd.range(60, 320), m_rnd.range(40, 240));
            borderAndBackground(*c);
            // Some images use one of the two logo.gif files, which share a name but sit in
            // different folders, instead of a photo.
            QString src = m_media.photos[m_rnd.range(0, int(m_media.photos.size()) - 1)];
            if (m_rnd.chance(15))
                src = m_rnd.chance(50) ? m_media.logoA : m_media.logoB;
            c->SetAttr("src", src);
            c->SetAttr("previewfile", src);
            c->SetIntAttr("thumbnail", m_rnd.chance(10) ? 1 : 0);
            c->SetAttr("alt", words(m_rnd, 2));
            maybeLink(*c);
            break;
        }
        case ctShape:
        case ctRoundRect:
        case ctEllipse:
            shape(*c, type);
            break;
        case ctNav:
            navBar(*c);
            break;
        case ctFlash:
            geometry(*c, 400, 300);
            c->SetAttr("src", m_media.movie);
            c->SetIntAttr("loop", 1);
            c->SetIntAttr("wmode", m_rnd.range(0, 2));
            break;
        case ctMarquee:
            geometry(*c, m_rnd.range(200, 500), 24);
            borderAndBackground(*c);
            setRich(*c, m_texts[size_t(m_rnd.range(0, int(m_texts.size()) - 1))], false);
            c->SetAttr("behavior", QStringLiteral("scroll"));
            c->SetAttr("direction", QStringLiteral("left"));
            c->SetAttr("scrollamount", QStringLiteral("6"));
            c->SetAttr("scrolldelay", QStringLiteral("85"));
            c->SetAttr("loop", QStringLiteral("-1"));
            break;
        case ctJs:
            geometry(*c, 200, 40);
            c->SetIntAttr("jspaser", 1);
            c->SetAttr(
                "script",
                QStringLiteral("<script language=\"JavaScript\">\r\nvar msg=\"paramname\";\r\n"
                               "document.write('<font %fontname% %fontsize% %fontcolor%>'"
                               "+msg+'</font>');\r\n</script>"));
            c->SetAttr("paramname", QStringLiteral("paramname"));
            c->SetAttr("paramdata", words(m_rnd, 5));
            c->SetAttr("jsfontname", QStringLiteral("Arial"));
            c->SetAttr("jsfontsize", QStringLiteral("3"));
            c->SetAttr("jsfontcolor", colour(m_rnd));
            c->SetIntAttr("usediv", 1);
            break;
        case ctHr:
            geometry(*c, m_rnd.range(200, 700), 8);
            c->SetIntAttr("usimage", 0);
            c->SetAttr("hrsize", QStringLiteral("2"));
            c->SetAttr("noshade", m_rnd.chance(50) ? QStringLiteral("true") : QString(""));
            c->SetAttr("hrcolor", colour(m_rnd));
            break;
        case ctHtml:
            geometry(*c, 300, 60);
            c->SetAttr("script", QStringLiteral("<p style=\"color:%1\">%2</p>\r\n<!-- %3 -->")
                                     .arg(colour(m_rnd), words(m_rnd, 8), words(m_rnd, 3)));
            c->SetIntAttr("notlimitsize", m_rnd.chance(20) ? 1 : 0);
            break;
        case ctRollImg:
            geometry(*c, 120, 40);
            borderAndBackground(*c);
            c->SetAttr("src", m_media.rollNormal);
            c->SetAttr("previewfile", m_media.rollNormal);
            c->SetAttr("preloadimg", m_media.rollOver);
            c->SetAttr("preloadpreviewfile", m_media.rollOver);
            c->SetAttr("alt", words(m_rnd, 1));
            maybeLink(*c);
            break;
        case ctForm:
            formItem(*c, formType, state);
            break;
        case ctTable:
            geometry(*c, m_rnd.range(180, 360), m_rnd.range(60, 160));
            borderAndBackground(*c);
            setRich(*c, m_tables[size_t(m_rnd.range(0, int(m_tables.size()) - 1))], true);
            break;
        case ctBookmark:
            geometry(*c, 20, 20);
            // The bookmark name reuses the site-wide file counter, which has already been raised
            // for this component.
            c->SetAttr("bookname", words(m_rnd, 1) + QString::number(m_fileCounter));
            break;
        case ctEmbed:
            geometry(*c, 160, 40);
            c->SetAttr("src", m_media.sound);
            c->SetIntAttr("embedtype", 1);
            c->SetIntAttr("autostart", 0);
            c->SetIntAttr("loop", 0);
            c->SetIntAttr("hideembed", 0);
            break;
        case ctIFrame:
            geometry(*c, 300, 200);
            c->SetIntAttr("frametype", 0);
            c->SetAttr("src", m_pageIds[m_rnd.range(0, int(m_pageIds.size()) - 1)]);
            c->SetAttr("scroll", QStringLiteral("auto"));
            c->SetAttr("frameborder", QStringLiteral("0"));
            break;
        default:
            break;
        }
        // c is moved into the page and is not used after this.
        page.AddComponent(std::move(c));
    }

    TXMLWebSite& m_site;
    SiteGeneratorOptions m_options;
    // Seeded from options.seed; every choice in the site comes from this one stream, in call
    // order.
    BenchRandom m_rnd;
    Media m_media;
    QStringList m_pageIds;
    std::vector<RichVariant> m_texts;
    std::vector<RichVariant> m_tables;
    // Counts components across all pages to give them distinct file names.
    int m_fileCounter = 0;
};

} // namespace

// Writes fourteen files under folder/media using a generator of its own, seeded from seed mixed
// with a constant, so the media and the site draw from separate streams. Returns the media
// folder's absolute path.
QString WriteSiteMedia(const QString& folder, std::uint32_t seed) {
    // Working sites refer to their files by absolute paths.
    const QString media =
        IncludeTrailingSlash(QDir(folder).absolutePath()) + QStringLiteral("media");
    // The a and b subfolders hold the two logo.gif files that share a name.
    QDir().mkpath(media + "/a");
    QDir().mkpath(media + "/b");
    const Media m = mediaIn(media);
    // The order of the writes below decides which draws each picture gets; reordering them changes
    // every file written after.
    BenchRandom rnd(seed ^ 0x5EED);
    writeFile(m.photos[0], encoded(picture(rnd, 320, 240), "JPG"));
    writeFile(m.photos[1], encoded(picture(rnd, 200, 150), "PNG"));
    writeFile(m.photos[2], encoded(picture(rnd, 640, 480), "JPG"));
    writeFile(m.photos[3], GifWriter::encode(picture(rnd, 160, 120), std::nullopt));
    writeFile(m.logoA, GifWriter::encode(picture(rnd, 90, 40), std::nullopt));
    writeFile(m.logoB, GifWriter::encode(picture(rnd, 120, 50), std::nullopt));
    writeFile(m.fill, encoded(picture(rnd, 64, 64), "PNG"));
    writeFile(m.navNormal, encoded(picture(rnd, 90, 24), "PNG"));
    writeFile(m.navOver, encoded(picture(rnd, 90, 24), "PNG"));
    writeFile(m.rollNormal, encoded(picture(rnd, 120, 40), "JPG"));
    writeFile(m.rollOver, encoded(picture(rnd, 120, 40), "JPG"));
    writeFile(m.background, encoded(picture(rnd, 256, 256), "JPG"));
    writeFile(m.movie, movieBytes());
    writeFile(m.sound, soundBytes(rnd));
    return media;
}

void BuildGeneratedSite(TXMLWebSite& site, const SiteGeneratorOptions& options,
                        const QString& mediaFolder) {
    // A temporary Generator is enough, because everything it builds lives in site once run
    // returns.
    Generator(site, options, mediaFolder).run();
}

// Creates folder, writes the media, builds the site with the given context and saves it as
// folder/site.wss. A failed media write throws before anything is saved.
QString GenerateSiteFile(const AppContext& context, const SiteGeneratorOptions& options,
                         const QString& folder) {
    QDir().mkpath(folder);
    const QString media = WriteSiteMedia(folder, options.seed);
    TXMLWebSite site(context);
    BuildGeneratedSite(site, options, media);
    const QString path = IncludeTrailingSlash(folder) + QStringLiteral("site.wss");
    site.SaveToFile(path);
    return path;
}
