// Builds the shipped site templates with the program's own model and saves
// them the way "Save as Template" does. The thumbnail is the first page drawn
// from its components: boxes, pictures, drawn shapes and button pictures,
// and the design form of rich text.
#include "app/AppSettings.h"
#include "graphics/PagePreviews.h"
#include "model/cwLinks.h"
#include "model/cwTemplates.h"
#include "model/dwWebSite.h"
#include "richtext/RichTextComponent.h"
#include "richtext/RichTextDocument.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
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
    auto page = site.NewPage();
    page->SetName(name);
    page->SetExt(".html");
    for (const auto& [k, v] : body)
        page->SetBodyAttr(k, v);
    return site.PageAt(site.AddPage(std::move(page)));
}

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
    Run(const char* t, int s = 10, bool b = false, const QString& l = QString(), TColor c = clNone)
        : text(QString::fromUtf8(t)), size(s), bold(b), link(l), color(c) {}
    QString text;
    int size;
    bool bold;
    QString link; // stored link address
    TColor color; // clNone: the page's text colour
};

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
            cursor.setPosition(start, QTextCursor::KeepAnchor);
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
            cursor.setCharFormat(QTextCharFormat());
        }
    }
    StoreComponentRichText(c, doc);
}

QString PageLink(const TXMLWebPage& page) {
    return "page://" + page.Id();
}

// A banner, a heading, a picture, body text and a footer rule; an about page.
void BuildSimple(TXMLWebSite& site, const QString& pictures) {
    const Attrs body{{"title", "My Home Page"},
                     {"textcolor", "#333333"},
                     {"backgroundcolor", "#f4f8fc"},
                     {"hyperlinkcolor", "#1f5fa8"}};
    TXMLWebPage* index = AddPage(site, "index", body);
    TXMLWebPage* about =
        AddPage(site, "about",
                {{"title", "About Me"}, {"textcolor", "#333333"}, {"backgroundcolor", "#f4f8fc"}});
    Add(*index, ctShape, {0, 0, 760, 90},
        {{"shapetype", "0"},
         {"fillstyle", "2"},
         {"fromcolor", "#1f5fa8"},
         {"tocolor", "#7fb3e6"},
         {"spborder", "0"}});
    SetRichText(*Add(*index, ctText, {30, 22, 600, 50}), *index,
                {{{"Welcome to my home page", 24, true, QString(), clWhite}}});
    Add(*index, ctImage, {30, 120, 240, 160},
        {{"src", pictures + "photo.jpg"},
         {"previewfile", pictures + "photo.jpg"},
         {"alt", "A landscape"},
         {"borderstyle", "1"},
         {"borderwidth", "1"},
         {"bordercolor", "#7f9fbf"}});
    SetRichText(*Add(*index, ctText, {300, 120, 430, 160}), *index,
                {{{"Hello!", 14, true}},
                 {{"This is where I write about the things I like: walks in the hills, "
                   "photographs and good books."}},
                 {{"Read more "}, {"about me", 10, false, PageLink(*about)}, {"."}}});
    Add(*index, ctHr, {30, 310, 700, 10},
        {{"hrsize", "2"}, {"noshade", "1"}, {"hrcolor", "#7fb3e6"}});
    SetRichText(*Add(*index, ctText, {30, 325, 700, 24}), *index, {{{"Made with Quillon", 8}}},
                RichAlign::Center);

    Add(*about, ctShape, {0, 0, 760, 60},
        {{"shapetype", "0"},
         {"fillstyle", "2"},
         {"fromcolor", "#1f5fa8"},
         {"tocolor", "#7fb3e6"},
         {"spborder", "0"}});
    SetRichText(*Add(*about, ctText, {30, 14, 600, 40}), *about,
                {{{"About me", 20, true, QString(), clWhite}}});
    SetRichText(*Add(*about, ctText, {30, 90, 700, 120}), *about,
                {{{"Write a few lines about yourself here."}},
                 {{"Back to the "}, {"home page", 10, false, PageLink(*index)}, {"."}}});
}

// One page with a coloured band, a title, three columns of text and a
// rounded box for contact details.
void BuildPlain(TXMLWebSite& site) {
    TXMLWebPage* index = AddPage(site, "index",
                                 {{"title", "Our Company"},
                                  {"textcolor", "#202020"},
                                  {"backgroundcolor", "#ffffff"},
                                  {"hyperlinkcolor", "#8a3b12"}});
    Add(*index, ctShape, {0, 0, 760, 110}, {{"fillstyle", "0"}, {"bgcolor", "#8a3b12"}});
    SetRichText(*Add(*index, ctText, {30, 30, 700, 60}), *index,
                {{{"Our Company", 28, true, QString(), clWhite}}});
    const char* headings[] = {"What we do", "Who we are", "Where to find us"};
    const char* texts[] = {"Describe your products and services in a few words.",
                           "Introduce your team and what makes it different.",
                           "Give your address and opening hours."};
    for (int i = 0; i < 3; ++i)
        SetRichText(*Add(*index, ctText, {30 + i * 240, 140, 220, 150}), *index,
                    {{{headings[i], 14, true}}, {{texts[i]}}});
    Add(*index, ctRoundRect, {30, 310, 700, 70},
        {{"shapetype", "1"},
         {"radius", "16"},
         {"fillstyle", "0"},
         {"fromcolor", "#f3e3d3"},
         {"spborder", "1"},
         {"borderwidth", "1"},
         {"bordercolor", "#8a3b12"}});
    SetRichText(
        *Add(*index, ctText, {50, 330, 660, 30}), *index,
        {{{"Call us or write to "}, {"info@example.com", 10, false, "mailto:info@example.com"}}},
        RichAlign::Center);
}

// ------------------------------------------------------------ thumbnail

QImage Picture(const QString& path) {
    QImage img;
    if (!path.isEmpty())
        img.load(path);
    return img;
}

QImage DrawPage(TXMLWebPage& page) {
    BuildPreviews(page);
    QImage canvas(760, 560, QImage::Format_RGB32);
    const QString bg = page.GetBodyAttr("backgroundcolor");
    canvas.fill(bg.isEmpty() ? QColor(Qt::white) : QColor(bg));
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    std::vector<TXMLWebComponent*> order;
    for (int i = 0; i < page.ComponentCount(); ++i)
        order.push_back(page.ComponentAt(i));
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return a->ZOrder() < b->ZOrder(); });
    for (TXMLWebComponent* c : order) {
        const QRect r = c->BoundsRect();
        if (const QString fill = c->GetAttr("bgcolor"); !fill.isEmpty())
            p.fillRect(r, QColor(fill));
        switch (c->Type()) {
        case ctImage:
        case ctRollImg:
            p.drawImage(r, Picture(c->GetAttr("src")));
            break;
        case ctForm:
            if (c->FormType() == fiImage)
                p.drawImage(r, Picture(c->GetAttr("src")));
            else
                p.fillRect(r, QColor(235, 235, 235));
            break;
        case ctShape:
        case ctRoundRect:
        case ctEllipse:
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
            p.drawImage(r.topLeft(), Picture(c->GetAttr("preview")));
            break;
        case ctText:
        case ctMarquee:
        case ctTable: {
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
            p.fillRect(
                QRect(r.left(), r.center().y(), r.width(), std::max(1, c->GetIntAttr("hrsize"))),
                colour.isEmpty() ? QColor(Qt::gray) : QColor(colour));
            break;
        }
        default:
            p.setPen(QColor(200, 200, 200));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            break;
        }
        if (c->GetIntAttr("borderstyle") > 0 && c->GetIntAttr("borderwidth") > 0) {
            p.setPen(QPen(QColor(c->GetAttr("bordercolor")), c->GetIntAttr("borderwidth")));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    return canvas;
}

void Save(TXMLWebSite& site, const QString& root, const QString& category, const QString& name) {
    const QString folder = root + category + "/" + name;
    // Shipped sites stack on a phone and are written in English.
    site.SetSmallScreenLayout(SmallScreens::Stack);
    site.SetLanguage("en");
    DeleteTree(folder); // no file of an older build stays behind
    // Drawn from a copy: the design pictures it makes are scratch files the
    // template must not refer to.
    TXMLWebSite scratch(site.Context());
    scratch.Assign(site);
    SaveSiteAsTemplate(site, folder, MakeTemplateThumbnail(DrawPage(*scratch.PageAt(0))));
    std::printf("%s/%s\n", qPrintable(category), qPrintable(name));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: make_templates DATA_FOLDER OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QString data = IncludeTrailingSlash(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    const QString out = IncludeTrailingSlash(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
    QTemporaryDir user;
    AppContext context;
    context.folders = AppFolders::ForRoots(user.path(), data);
    context.folders.CreateMissing();
    context.folders.BeginWork();
    try {
        {
            TXMLWebSite cafe(context);
            if (cafe.LoadFromFile(data + "demo/demo.wss") != kLoadedSite)
                throw std::runtime_error("the demo site is not a site file");
            cafe.SetSiteName("Cafe");
            Save(cafe, out, "Business", "Cafe");
        }
        {
            TXMLWebSite plain(context);
            plain.NewSite();
            plain.SetSiteName("Company");
            BuildPlain(plain);
            Save(plain, out, "Business", "Company");
        }
        {
            TXMLWebSite simple(context);
            simple.NewSite();
            simple.SetSiteName("Home Page");
            BuildSimple(simple, data + "demo/images/");
            Save(simple, out, "Personal", "HomePage");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_templates: %s\n", e.what());
        context.folders.EndWork();
        return 1;
    }
    context.folders.EndWork();
    return 0;
}
