// Builds the shipped site templates with the program's own model and saves
// them the way "Save as Template" does: six sites in three categories, each
// with its own palette, type and words, its pictures drawn here. The
// thumbnail is the first page drawn from its components: boxes, pictures,
// drawn shapes and button pictures, and the design form of rich text.
#include "app/AppSettings.h"
#include "graphics/cwNavBar.h"
#include "graphics/PagePreviews.h"
#include "model/cwLinks.h"
#include "model/cwTemplates.h"
#include "model/dwWebSite.h"
#include "richtext/RichTextComponent.h"
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextTable.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

using Attrs = std::map<QString, QString>;

// ------------------------------------------------------------ building

TXMLWebPage* AddPage(TXMLWebSite& site, const QString& name, const Attrs& body) {
    // The page moves into the site. AddPage returns its index, and PageAt turns that into a
    // pointer the site owns. Body attributes are set one by one from the map.
    auto page = site.NewPage();
    page->SetName(name);
    page->SetExt(".html");
    for (const auto& [k, v] : body)
        page->SetBodyAttr(k, v);
    return site.PageAt(site.AddPage(std::move(page)));
}

// The rectangle becomes left, top, width and height. Attributes are copied in key order, and the
// component moves into the page, which owns the returned pointer.
TXMLWebComponent* Add(TXMLWebPage& page, int type, QRect r, const Attrs& attrs = {}) {
    auto c = page.NewComponent(type);
    c->SetLeft(r.left());
    c->SetTop(r.top());
    c->SetWidth(r.width());
    c->SetHeight(r.height());
    for (const auto& [k, v] : attrs)
        c->SetAttr(k, v);
    return page.ComponentAt(page.AddComponent(std::move(c)));
}

// One paragraph of rich text, built run by run.
struct Run {
    // A bare run is 10-point, regular, without a link and in the page's text colour. SetRichText
    // applies only the settings that differ from these.
    Run(const char* t, int s = 10, bool b = false, const QString& l = QString(), TColor c = clNone)
        : text(QString::fromUtf8(t)), size(s), bold(b), link(l), color(c) {}
    QString text;
    int size;
    bool bold;
    QString link; // stored link address
    TColor color; // clNone: the page's text colour
};

// The page's text and link colours go into the document first, so unformatted runs and links match
// the page. Paragraphs are separated with insertBlock, and each paragraph gets the alignment. The
// finished document is stored on the component.
void SetRichText(TXMLWebComponent& c, const TXMLWebPage& page,
                 const std::vector<std::vector<Run>>& paragraphs,
                 RichAlign align = RichAlign::Left) {
    TRichTextDocument doc;
    SetPageColors(doc, page.GetBodyAttr("textcolor"), page.GetBodyAttr("hyperlinkcolor"));
    QTextCursor cursor(doc.document());
    bool first = true;
    for (const auto& runs : paragraphs) {
        if (!first)
            cursor.insertBlock();
        first = false;
        ApplyAlignment(cursor, align);
        for (const Run& run : runs) {
            const int start = cursor.position();
            cursor.insertText(run.text);
            // After insertText the cursor sits at the end of the run. Moving it back to start
            // while keeping the anchor selects exactly that run, so the formats below touch only
            // its text.
            cursor.setPosition(start, QTextCursor::KeepAnchor);
            // Size 10 is treated as the default and is left alone.
            if (run.size != 10)
                ApplyFontSize(cursor, run.size);
            if (run.bold)
                ApplyBold(cursor, true);
            if (run.color != clNone)
                ApplyTextColor(cursor, run.color);
            if (!run.link.isEmpty())
                SetHyperlink(cursor, TextLink{run.link, "", "", ""}, doc.styles().hyperlinkColor);
            cursor.clearSelection();
            cursor.movePosition(QTextCursor::End);
            // The format is reset so the next run does not inherit this run's size, bold, colour
            // or link.
            cursor.setCharFormat(QTextCharFormat());
        }
    }
    StoreComponentRichText(c, doc);
}

QString PageLink(const TXMLWebPage& page) {
    // The form of an internal link stored in link attributes. It rests on the target page's Id, so
    // that page must already be in the site.
    return "page://" + page.Id();
}

// ------------------------------------------------------------ themed sites

// What makes one template look like itself: its palette, type and words.
struct Theme {
    QString siteName;
    QString headFrom, headTo;                 // header band gradient
    QString background;                       // page
    QString text;                             // body text
    QString link;                             // links and headings
    QString accent;                           // cards and rules
    QString card;                             // card fill
    QString buttonFrom, buttonTo, buttonOver; // navigation buttons
    TColor buttonCaption;
    QString buttonFont;
    QString tagline;
    QString footer;
};

// One page of a themed site: its name, its caption in the menu, its title.
struct PagePlan {
    QString name;
    QString caption;
    QString title;
};

// The page width. It sets the width of the header band, the 30-pixel side margins of the layouts,
// and the width of the thumbnail canvas.
constexpr int kWidth = 900;

QColor Colour(const QString& html) {
    return QColor(html);
}

// A button picture: a rounded bar in a vertical gradient, transparent
// around its corners.
QString ButtonPicture(const QString& folder, const QString& name, const QString& from,
                      const QString& to, int w, int h) {
    // The image starts fully transparent, and antialiasing is off, so each pixel at the rounded
    // corners is either fully in the bar or fully clear. The picture is saved as PNG at folder +
    // name, so folder must end with a separator.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, Colour(from));
    g.setColorAt(1, Colour(to));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRect(0, 0, w, h), 8, 8);
    p.end();
    const QString path = folder + name + ".png";
    img.save(path);
    return path;
}

// An illustration in the site's colours: sky, sun, two hills.
QString ScenePicture(const QString& folder, const QString& name, const Theme& t, int w, int h) {
    // The sky gradient fills the whole image, so it needs no clearing first. At 360 x 240 the sun
    // is centred at (270, 60) with radius 30. The hills are ellipses starting at y = 120 and y =
    // 144 that run past the edges and are cut off.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, Colour(t.headTo).lighter(150));
    sky.setColorAt(1, Colour(t.background));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(Colour(t.accent).lighter(130));
    p.drawEllipse(QPoint(w * 3 / 4, h / 4), h / 8, h / 8);
    p.setBrush(Colour(t.headFrom).lighter(120));
    p.drawEllipse(QRect(-w / 4, h / 2, w, h));
    p.setBrush(Colour(t.headFrom));
    p.drawEllipse(QRect(w / 3, h * 3 / 5, w, h));
    p.end();
    const QString path = folder + name + ".jpg";
    // Saved as JPEG at quality 88, under the same folder + name scheme as the buttons.
    img.save(path, "JPG", 88);
    return path;
}

TXMLWebComponent* Text(TXMLWebPage& page, QRect r, const std::vector<std::vector<Run>>& paras,
                       RichAlign align = RichAlign::Left) {
    // A text component in r, filled with the paragraphs through SetRichText.
    TXMLWebComponent* c = Add(page, ctText, r);
    SetRichText(*c, page, paras, align);
    return c;
}

// A table of two columns, a heading row in the theme's colour.
void Table(TXMLWebPage& page, QPoint at, int width, const Theme& t,
           const std::vector<std::pair<QString, QString>>& rows) {
    // The height of 40 holds only until the table is laid out. Width and height are set again from
    // RichTableSize at the end.
    TXMLWebComponent* c = Add(page, ctTable, QRect(at, QSize(width, 40)));
    TRichTextDocument doc;
    SetPageColors(doc, page.GetBodyAttr("textcolor"), page.GetBodyAttr("hyperlinkcolor"));
    QTextCursor cursor(doc.document());
    QTextTable* table = InsertNewTable(cursor, int(rows.size()), 2, width);
    // Props are read from the new table, then changed: one-colour borders in the accent colour,
    // 4-pixel padding, no spacing between cells, and a white background.
    RichTableProps props = TableProps(table);
    props.borderStyle = TableBorderStyle::OneColor;
    props.cellBorderStyle = TableBorderStyle::OneColor;
    props.borderColor = HtmlToColor(t.accent);
    props.cellBorderColor = HtmlToColor(t.accent);
    props.cellPadding = 4;
    props.cellHSpacing = 0;
    props.cellVSpacing = 0;
    props.color = clWhite;
    SetTableProps(table, props);
    // Row 0 holds the headings: its cells get the card colour and bold text. Each cell gets half
    // the width, for example 280 of 560.
    for (int r = 0; r < int(rows.size()); ++r)
        for (int col = 0; col < 2; ++col) {
            QTextTableCell cell = table->cellAt(r, col);
            RichCellProps cp = CellProps(cell);
            cp.width = width / 2;
            if (r == 0)
                cp.color = HtmlToColor(t.card);
            SetCellProps(table, cell, cp);
            QTextCursor in = cell.firstCursorPosition();
            const int start = in.position();
            in.insertText(col == 0 ? rows[size_t(r)].first : rows[size_t(r)].second);
            if (r == 0) {
                in.setPosition(start, QTextCursor::KeepAnchor);
                ApplyBold(in, true);
            }
        }
    StoreComponentRichText(*c, doc);
    const QSize size = RichTableSize(doc);
    // The component is never narrower than asked for, but it grows if the laid-out table is wider.
    c->SetWidth(std::max(width, size.width()));
    c->SetHeight(size.height());
}

// The parts every page shares: the header band with the site's name, the
// navigation bar, the footer. Returns the top of the page's own content.
int Frame(TXMLWebPage& page, const Theme& t, const std::vector<TXMLWebPage*>& pages,
          const std::vector<PagePlan>& plans, const QString& pictures, int footerTop) {
    // A gradient band across the full 900-pixel width and 110 pixels high. The site name and
    // tagline are written over it in white.
    Add(page, ctShape, {0, 0, kWidth, 110},
        {{"shapetype", "0"},
         {"fillstyle", "2"},
         {"fromcolor", t.headFrom},
         {"tocolor", t.headTo},
         {"spborder", "0"}});
    Text(page, {30, 22, 600, 44}, {{{qPrintable(t.siteName), 26, true, QString(), clWhite}}});
    Text(page, {32, 70, 600, 24}, {{{qPrintable(t.tagline), 11, false, QString(), clWhite}}});

    // The bar is rebuilt for each page. Its button pictures are drawn again each time under the
    // same file names, which overwrites the earlier files. The mouse-over picture runs its
    // gradient from buttonOver to buttonFrom.
    TNavBar bar;
    bar.SetVertical(false);
    bar.SetSpacing(8);
    bar.SetButtonWidth(132);
    bar.SetButtonHeight(34);
    bar.SetFontName(t.buttonFont);
    bar.SetFontSize(11);
    bar.SetFontColor(t.buttonCaption);
    bar.SetFontStyle(nfsBold);
    bar.SetActiveColor(t.buttonCaption);
    bar.SetNormalPicture(ButtonPicture(pictures, "button", t.buttonFrom, t.buttonTo, 132, 34));
    bar.SetMouseOverPicture(
        ButtonPicture(pictures, "buttonover", t.buttonOver, t.buttonFrom, 132, 34));
    // plans[i] is read beside pages[i], so both lists must have the same length and order. Each
    // page gets a button, including the page the bar is on.
    for (size_t i = 0; i < pages.size(); ++i)
        bar.Add({plans[i].caption, PageLink(*pages[i]), QString(), 0, 0});
    // The 10 x 10 rectangle is only a starting size. SaveToComponent writes the bar's settings
    // into the component.
    TXMLWebComponent* nav = Add(page, ctNav, {30, 126, 10, 10}, {{"alt", "Menu"}});
    bar.SaveToComponent(*nav);

    // The rule spans the page minus 30-pixel margins, 840 pixels. The centred footer text sits 16
    // pixels below it.
    Add(page, ctHr, {30, footerTop, kWidth - 60, 10},
        {{"hrsize", "2"}, {"noshade", "1"}, {"hrcolor", t.accent}});
    Text(page, {30, footerTop + 16, kWidth - 60, 24}, {{{qPrintable(t.footer), 9}}},
         RichAlign::Center);
    // The content top is fixed at 190 whatever footerTop is. The menu ends at 126 + 34 = 160,
    // which leaves 30 pixels of space.
    return 190;
}

TXMLWebPage* ThemedPage(TXMLWebSite& site, const Theme& t, const PagePlan& plan) {
    // Visited links keep the normal link colour, and active links use the accent.
    return AddPage(site, plan.name,
                   {{"title", plan.title},
                    {"textcolor", t.text},
                    {"backgroundcolor", t.background},
                    {"hyperlinkcolor", t.link},
                    {"visitlinkcolor", t.link},
                    {"activelinkcolor", t.accent},
                    {"align", "1"}});
}

// A card: a rounded panel with a heading and a few words on it.
void Card(TXMLWebPage& page, const Theme& t, QRect r, const char* heading, const char* words,
          const QString& link = QString()) {
    // The panel is drawn first so the text lies over it. The text is inset 14 pixels left and
    // right, 12 at the top and 10 at the bottom: a 268 x 120 card leaves 240 x 98 for words.
    Add(page, ctRoundRect, r,
        {{"shapetype", "1"},
         {"radius", "14"},
         {"fillstyle", "0"},
         {"fromcolor", t.card},
         {"spborder", "1"},
         {"borderwidth", "1"},
         {"bordercolor", t.accent}});
    std::vector<std::vector<Run>> paras{{{heading, 13, true, QString(), HtmlToColor(t.link)}},
                                        {{words}}};
    // The optional third paragraph is a "Read more" link in the page's link colour.
    if (!link.isEmpty())
        paras.push_back({{"Read more", 10, false, link}});
    Text(page, r.adjusted(14, 12, -14, -10), paras);
}

// The content of one themed site: what each of its pages says.
struct SiteWords {
    // BuildThemed uses pages[0] as home, pages[1] as the list page and the last entry as contact.
    // Any page between the second and the last gets the picture layout.
    std::vector<PagePlan> pages; // home first
    const char* welcome;
    const char* intro;
    // Three heading and words pairs for the home cards. Pair 1 is shown again on the list page,
    // and the words of pair 2 open every extra page.
    const char* cards[3][2];
    const char* listHeading;
    std::vector<std::pair<QString, QString>> table; // first row: headings
    const char* listIntro;
    const char* contactIntro;
    const char* address;
};

// Every page is created before any is filled, so the menu and links can use each page's Id. The
// scene is drawn once and shared by the home page and the extra pages.
void BuildThemed(TXMLWebSite& site, const Theme& t, const SiteWords& w, const QString& pictures) {
    std::vector<TXMLWebPage*> pages;
    for (const PagePlan& plan : w.pages)
        pages.push_back(ThemedPage(site, t, plan));
    const QString scene = ScenePicture(pictures, "scene", t, 360, 240);

    // Home: a welcome beside a picture, three cards.
    TXMLWebPage& home = *pages[0];
    // The footer line sits at a different height on each kind of page (570, 500, 480, 440), so it
    // clears that page's content.
    int top = Frame(home, t, pages, w.pages, pictures, 570);
    Text(home, {30, top, 480, 200},
         {{{w.welcome, 18, true, QString(), HtmlToColor(t.link)}},
          {{w.intro}},
          {{"Find out more on the "},
           {qPrintable(w.pages[1].caption), 10, false, PageLink(*pages[1])},
           {" page."}}});
    // The picture fills the right column from x = 540 to 870, beside the 480-pixel welcome text.
    Add(home, ctImage, {540, top, 330, 220},
        {{"src", scene},
         {"previewfile", scene},
         {"alt", "An illustration in the colours of " + t.siteName},
         {"borderstyle", "1"},
         {"borderwidth", "3"},
         {"bordercolor", t.card}});
    // The cards start at x = 30, 316 and 602, 268 pixels wide, so the last ends at 870. They run
    // from y = 430 to 550, above the footer at 570. Only the first card links, to the second page.
    for (int i = 0; i < 3; ++i)
        Card(home, t, {30 + i * 286, top + 240, 268, 120}, w.cards[i][0], w.cards[i][1],
             i == 0 ? PageLink(*pages[1]) : QString());

    // The second page: words and a table.
    TXMLWebPage& list = *pages[1];
    top = Frame(list, t, pages, w.pages, pictures, 500);
    Text(list, {30, top, 840, 80},
         {{{w.listHeading, 18, true, QString(), HtmlToColor(t.link)}}, {{w.listIntro}}});
    // The table lies at x = 30 to 590, and the card at 620 to 870, both starting 96 pixels below
    // the heading text.
    Table(list, {30, top + 96}, 560, t, w.table);
    Card(list, t, {620, top + 96, 250, 130}, w.cards[1][0], w.cards[1][1]);

    // Contact: the address and a form, one field below the other.
    TXMLWebPage& contact = *pages.back();
    top = Frame(contact, t, pages, w.pages, pictures, 480);
    Text(contact, {30, top, 380, 220},
         {{{qPrintable(w.pages.back().title), 18, true, QString(), HtmlToColor(t.link)}},
          {{w.contactIntro}},
          {{w.address}},
          {{"Or write to "}, {"hello@example.com", 10, false, "mailto:hello@example.com"}}});
    // The form's Id is captured so each field below can name it as parentform. Labels stand in a
    // 120-pixel column at x = 440 and fields at x = 560. Rows are 36 pixels apart, with the taller
    // message box and then the button below.
    TXMLWebComponent* form = Add(contact, ctForm, {440, top, 24, 24},
                                 {{"formtype", "1"},
                                  {"formname", "contact"},
                                  {"method", "post"},
                                  {"action", "mailto:hello@example.com"},
                                  {"enctype", "text/plain"}});
    const QString formId = form->Id();
    Text(contact, {440, top + 30, 120, 22}, {{{"Your name"}}});
    Add(contact, ctForm, {560, top + 28, 300, 24},
        {{"formtype", "3"}, {"formname", "name"}, {"parentform", formId}});
    Text(contact, {440, top + 66, 120, 22}, {{{"Your e-mail"}}});
    Add(contact, ctForm, {560, top + 64, 300, 24},
        {{"formtype", "3"}, {"formname", "email"}, {"parentform", formId}});
    Text(contact, {440, top + 102, 120, 22}, {{{"Message"}}});
    Add(contact, ctForm, {560, top + 100, 300, 110},
        {{"formtype", "4"}, {"formname", "message"}, {"parentform", formId}});
    Add(contact, ctForm, {560, top + 222, 100, 28},
        {{"formtype", "2"},
         {"buttontype", "1"},
         {"formvalue", "Send"},
         {"formname", "send"},
         {"parentform", formId}});

    // Any page between the second and the last: a picture and words.
    for (size_t i = 2; i + 1 < pages.size(); ++i) {
        TXMLWebPage& more = *pages[i];
        top = Frame(more, t, pages, w.pages, pictures, 440);
        Text(more, {30, top, 500, 240},
             {{{qPrintable(w.pages[i].title), 18, true, QString(), HtmlToColor(t.link)}},
              {{w.cards[2][1]}},
              {{w.intro}}});
        Add(more, ctImage, {560, top, 310, 206},
            {{"src", scene},
             {"previewfile", scene},
             {"alt", w.pages[i].title},
             {"borderstyle", "1"},
             {"borderwidth", "3"},
             {"bordercolor", t.card}});
    }
}

// ------------------------------------------------------------ thumbnail

QImage Picture(const QString& path) {
    // An empty path, or a file that cannot be loaded, gives a null image.
    QImage img;
    if (!path.isEmpty())
        img.load(path);
    return img;
}

// BuildPreviews runs before drawing, because shapes and the menu are drawn from the preview files
// named in their attributes. The canvas is 900 x 680 and starts in the page background, or white
// if the page has none.
QImage DrawPage(TXMLWebPage& page) {
    BuildPreviews(page);
    QImage canvas(kWidth, 680, QImage::Format_RGB32);
    const QString bg = page.GetBodyAttr("backgroundcolor");
    canvas.fill(bg.isEmpty() ? QColor(Qt::white) : QColor(bg));
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    std::vector<TXMLWebComponent*> order;
    for (int i = 0; i < page.ComponentCount(); ++i)
        order.push_back(page.ComponentAt(i));
    // Lower ZOrder is drawn first, so it ends up underneath. The stable sort keeps insertion order
    // among equal values.
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return a->ZOrder() < b->ZOrder(); });
    for (TXMLWebComponent* c : order) {
        const QRect r = c->BoundsRect();
        // A component's bgcolor is filled under whatever the component draws.
        if (const QString fill = c->GetAttr("bgcolor"); !fill.isEmpty())
            p.fillRect(r, QColor(fill));
        switch (c->Type()) {
        case ctImage:
        case ctRollImg:
            p.drawImage(r, Picture(c->GetAttr("src")));
            break;
        case ctForm:
            // Image fields are drawn from their picture, and other form fields as a light grey
            // box.
            if (c->FormType() == fiImage)
                p.drawImage(r, Picture(c->GetAttr("src")));
            else
                p.fillRect(r, QColor(235, 235, 235));
            break;
        case ctShape:
        case ctRoundRect:
        case ctEllipse:
            // Only the RGB part is compared, so any pixel of the key colour becomes fully
            // transparent. The shape is drawn at its own size from the top-left corner, not
            // stretched to the rectangle.
            if (const QImage shape = Picture(c->GetAttr("previewfile")); !shape.isNull()) {
                // The key colour of drawn shapes is transparent.
                QImage clear = shape.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < clear.height(); ++y)
                    for (int x = 0; x < clear.width(); ++x)
                        if ((clear.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                            clear.setPixel(x, y, 0);
                p.drawImage(r.topLeft(), clear);
            }
            break;
        case ctNav:
            // The menu preview is drawn at its own size, like the shapes.
            p.drawImage(r.topLeft(), Picture(c->GetAttr("preview")));
            break;
        case ctText:
        case ctMarquee:
        case ctTable: {
            // Text and marquees keep their HTML under "html", and tables under "htmlcode". The
            // text wraps at the component width and is clipped to its height. save and restore
            // undo the translation before the next component.
            QTextDocument text;
            text.setHtml(c->GetAttr(c->Type() == ctTable ? "htmlcode" : "html"));
            text.setTextWidth(r.width());
            p.save();
            p.translate(r.topLeft());
            text.drawContents(&p, QRect(0, 0, r.width(), r.height()));
            p.restore();
            break;
        }
        case ctHr: {
            const QString colour = c->GetAttr("hrcolor");
            // A filled band at the rectangle's vertical centre, at least one pixel thick. A rule
            // at y = 500 with height 10 and hrsize 2 fills rows 504 and 505.
            p.fillRect(
                QRect(r.left(), r.center().y(), r.width(), std::max(1, c->GetIntAttr("hrsize"))),
                colour.isEmpty() ? QColor(Qt::gray) : QColor(colour));
            break;
        }
        default:
            // Any other type is shown only as a light grey outline.
            p.setPen(QColor(200, 200, 200));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            break;
        }
        // The border is drawn last, over the content, and only when both its style and width are
        // positive.
        if (c->GetIntAttr("borderstyle") > 0 && c->GetIntAttr("borderwidth") > 0) {
            p.setPen(QPen(QColor(c->GetAttr("bordercolor")), c->GetIntAttr("borderwidth")));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    return canvas;
}

void Save(TXMLWebSite& site, const QString& root, const QString& category, const QString& name) {
    // root ends with a separator, so for example "out/Business/Bakery".
    const QString folder = root + category + "/" + name;
    // Shipped sites stack on a phone and are written in English.
    site.SetSmallScreenLayout(SmallScreens::Stack);
    site.SetLanguage("en");
    // The old folder is removed before saving.
    DeleteTree(folder); // no file of an older build stays behind
    // Drawn from a copy: the design pictures it makes are scratch files the
    // template must not refer to.
    TXMLWebSite scratch(site.Context());
    // Only the copy is handed to DrawPage. The preview files that BuildPreviews records stay out
    // of the site that is saved.
    scratch.Assign(site);
    SaveSiteAsTemplate(site, folder, MakeTemplateThumbnail(DrawPage(*scratch.PageAt(0))));
    // One line per saved template on standard output.
    std::printf("%s/%s\n", qPrintable(category), qPrintable(name));
}

} // namespace

// Exits with 2 on wrong usage and 1 if building or saving any site throws; otherwise 0. BeginWork
// is matched by EndWork on both the error and the success path.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: make_templates DATA_FOLDER OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    // Absolute paths with a trailing separator, so later paths can be made by appending names.
    const QString data = IncludeTrailingSlash(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    const QString out = IncludeTrailingSlash(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
    // A throwaway user folder, so the build does not depend on any user's settings. It is deleted
    // when main returns.
    QTemporaryDir user;
    AppContext context;
    context.folders = AppFolders::ForRoots(user.path(), data);
    context.folders.CreateMissing();
    context.folders.BeginWork();
    try {
        // Holds the drawn pictures until every template is saved. The file names repeat for each
        // site, so each site is saved in the same pass before the next one draws over them.
        QTemporaryDir scratch;
        const QString pictures = IncludeTrailingSlash(scratch.path());
        struct Made {
            const char* category;
            const char* name;
            Theme theme;
            SiteWords words;
        };
        // Theme fields are given by position: site name, header from and to, background, text,
        // link, accent, card, button from, to and over, caption colour, button font, tagline,
        // footer.
        const std::vector<Made> made = {
            {"Business",
             "Bakery",
             {"Crumb & Crust", "#7a4a26", "#c98b4f", "#fbf6ee", "#3b2a1e", "#8a4b1f", "#c98b4f",
              "#f3e4cf", "#a9683a", "#7a4a26", "#c98b4f", clWhite, "DejaVu Serif",
              "Bread from the stone oven, every morning", "Crumb & Crust bakery"},
             {{{"index", "Home", "Crumb & Crust"},
               {"menu", "Our Bread", "Our bread"},
               {"contact", "Visit Us", "Visit us"}},
              "Fresh from the oven",
              "We bake with flour from the mill down the road, water and time. Come in, "
              "smell the bread and take a loaf home while it is still warm.",
              {{"Sourdough", "Three days from starter to crust."},
               {"Pastries", "Butter, patience and a hot oven."},
               {"Cakes to order", "Tell us the day, we bake the cake."}},
              "Our bread",
              {{"Loaf", "Price"},
               {"Country sourdough", "4.20"},
               {"Rye with seeds", "4.60"},
               {"Spelt tin loaf", "3.90"},
               {"Baguette", "1.80"}},
              "Every loaf is shaped by hand. Prices are per loaf.",
              "Come by for a coffee and a slice, or send us a note.",
              "12 Mill Lane, open Tuesday to Sunday, 7 to 18."}},
            {"Business",
             "Consulting",
             {"Northwind Advisory", "#12355b", "#2f6f8f", "#f5f8fa", "#1f2d3a", "#1d5f8a",
              "#3a8fb7", "#e3eef5", "#2f6f8f", "#12355b", "#3a8fb7", clWhite, "DejaVu Sans",
              "Clear advice for growing companies", "Northwind Advisory"},
             {{{"index", "Home", "Northwind Advisory"},
               {"services", "Services", "Our services"},
               {"team", "Our Team", "Our team"},
               {"contact", "Contact", "Talk to us"}},
              "Decisions, made clearer",
              "We help owners of small and middle-sized companies plan, finance and grow, "
              "with numbers they understand and steps they can take tomorrow.",
              {{"Planning", "A plan for the next three years, on one page."},
               {"Finance", "Budgets, loans and the talk with the bank."},
               {"People", "A team of four partners with twenty years in trade."}},
              "Our services",
              {{"Service", "Usual length"},
               {"First conversation", "1 hour, free"},
               {"Business plan", "3 to 4 weeks"},
               {"Financing", "2 to 6 weeks"},
               {"Quarterly review", "half a day"}},
              "Every engagement starts with a free conversation.",
              "Tell us where your company stands and where it should go.",
              "Harbour House, 4 Quay Street"}},
            {"Personal",
             "Portfolio",
             {"Mara Lindqvist", "#2b2b2b", "#575757", "#fafafa", "#2b2b2b", "#c0501f", "#e07a3f",
              "#f6e6dc", "#3a3a3a", "#1f1f1f", "#c0501f", clWhite, "DejaVu Sans",
              "Illustration and design", "Mara Lindqvist, illustrator"},
             {{{"index", "Home", "Mara Lindqvist"},
               {"work", "Work", "Selected work"},
               {"about", "About", "About me"},
               {"contact", "Contact", "Get in touch"}},
              "Pictures that tell",
              "I draw for books, magazines and the walls of cafes. Here is some of my work; "
              "if you have a story that needs pictures, write to me.",
              {{"Books", "Covers and inside pages for children and grown-ups."},
               {"Editorial", "A picture for an article, by the deadline."},
               {"Murals", "Walls of cafes, schools and a library."}},
              "Selected work",
              {{"Project", "Year"},
               {"The Lighthouse Keeper (book)", "2024"},
               {"City Magazine covers", "2023"},
               {"Library mural", "2022"},
               {"Garden Notes (book)", "2021"}},
              "A few of the projects I am proud of.",
              "I answer every message within two days.",
              "Studio 3, Old Print Works"}},
            {"Personal",
             "Journal",
             {"Slow Roads", "#3d5a40", "#7a9a5e", "#f7f5ec", "#2e3a2a", "#4f7a3a", "#b08d57",
              "#ece5d0", "#6d8a4f", "#3d5a40", "#b08d57", clWhite, "DejaVu Serif",
              "A travel journal, one valley at a time", "Slow Roads journal"},
             {{{"index", "Home", "Slow Roads"},
               {"trips", "Trips", "Trips so far"},
               {"contact", "Write", "Write to me"}},
              "On the road again",
              "I travel by train, bus and on foot, and write about the places in between: "
              "villages, markets, long walks and the people met on the way.",
              {{"Latest trip", "Eight days along the river, from spring to sea."},
               {"Packing list", "Everything fits in one bag of 30 litres."},
               {"Maps", "Hand-drawn maps of every walk."}},
              "Trips so far",
              {{"Trip", "Days"},
               {"Along the river", "8"},
               {"Three mountain huts", "5"},
               {"Island hopping", "12"},
               {"The old salt road", "6"}},
              "Each trip has its own page of notes and pictures.",
              "Tips for the next trip are always welcome.",
              "Somewhere on the road"}},
            {"Community",
             "Club",
             {"Riverside Rowing Club", "#8c1c13", "#c0392b", "#fdf7f5", "#2a1a18", "#a5281b",
              "#c0392b", "#f6dedb", "#b83227", "#8c1c13", "#d9534f", clWhite, "DejaVu Sans",
              "Rowing on the river since 1921", "Riverside Rowing Club"},
             {{{"index", "Home", "Riverside Rowing Club"},
               {"training", "Training", "Training times"},
               {"news", "News", "Club news"},
               {"contact", "Join", "Join the club"}},
              "Come and row with us",
              "Beginners and old hands, young and old: the club has boats, coaches and a "
              "warm boathouse. Try a session for free.",
              {{"Learn to row", "Six evenings on the water with a coach."},
               {"Regattas", "Our crews race from April to October."},
               {"Boathouse", "Showers, a kitchen and a terrace on the river."}},
              "Training times",
              {{"Day", "Session"},
               {"Tuesday 18:00", "Beginners"},
               {"Thursday 18:00", "Crews"},
               {"Saturday 8:00", "Everyone"},
               {"Sunday 9:00", "Juniors"}},
              "Sessions start at the boathouse; bring sports clothes.",
              "Ask for a free trial session and we will find you a seat in a boat.",
              "The Boathouse, River Walk 2"}},
            {"Community",
             "Choir",
             {"Harmony Street Choir", "#4b2c6f", "#7b59a6", "#faf8fc", "#2d2238", "#5e3a8c",
              "#c9a64a", "#efe7f7", "#6b4a96", "#4b2c6f", "#c9a64a", clWhite, "DejaVu Serif",
              "Singing together, every Wednesday", "Harmony Street Choir"},
             {{{"index", "Home", "Harmony Street Choir"},
               {"concerts", "Concerts", "Concerts"},
               {"contact", "Sing With Us", "Sing with us"}},
              "Voices from our street",
              "Forty neighbours who love to sing: folk songs, gospel and a little Bach. "
              "No audition, just come along on a Wednesday.",
              {{"Rehearsals", "Wednesdays, 19:30, in the church hall."},
               {"Concerts", "Spring and winter, and a summer serenade."},
               {"New voices", "Sopranos, altos, tenors, basses: all welcome."}},
              "Concerts",
              {{"Date", "Programme"},
               {"12 April", "Spring songs"},
               {"21 June", "Summer serenade"},
               {"6 December", "Winter concert"},
               {"20 December", "Carols in the square"}},
              "Entry is free; we pass the hat for the church roof.",
              "Come to a rehearsal or leave us a message.",
              "St. Anne's church hall, Harmony Street"}},
        };
        for (const Made& m : made) {
            // A fresh site for each template, so no page or picture of one theme carries over into
            // the next.
            TXMLWebSite site(context);
            site.NewSite();
            site.SetSiteName(m.theme.siteName);
            BuildThemed(site, m.theme, m.words, pictures);
            Save(site, out, m.category, m.name);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_templates: %s\n", e.what());
        context.folders.EndWork();
        return 1;
    }
    context.folders.EndWork();
    return 0;
}
