// The navigation bar style library "navbar/all.nav": categories of button
// designs, each with a preview sheet on which its variants are rectangles,
// and the cache of the variants' button pictures in the user folder.
#pragma once

#include "common/XmlDocument.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

class TNavBar;

// The label of a category or design: its "name", "Error" when missing.
QString NavLabel(const XmlElement& element);

// One variant of a design: its id and its rectangle on the preview sheet.
struct TNavVariant {
    QString Id;
    int Left = 0, Top = 0, Right = 0, Bottom = 0; // "maskleft" ... "maskbottom"
    // Right and bottom exclusive.
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    QRect Rect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

struct TNavDesign {
    XmlElement Node;
    QString Name;  // "name", "Error" when missing
    QString Style; // "style": "false" is a horizontal bar, anything else vertical
    bool Vertical() const { return Style != QLatin1String("false"); }

    // The preview sheet decoded from "PreviewData"; null when there is none
    // or it cannot be read.
    QImage PreviewSheet() const;
    // The "Item" children in document order.
    std::vector<TNavVariant> Variants() const;
    // Index of the first variant whose rectangle holds the point; -1 none.
    int VariantAt(int x, int y) const;
    // The first child whose "id" equals id: the element that holds the
    // variant's pictures. Null when there is none.
    XmlElement FindVariant(const QString& id) const;
};

struct TNavCategory {
    XmlElement Node;
    QString Name;
    std::vector<TNavDesign> Designs;
};

class TNavLibrary {
public:
    // Reads the library; false, and an empty library, when the file is
    // missing, cannot be parsed or its root element is not "NavBar".
    bool Load(const QString& path);
    // The same from the bytes of a library file.
    bool LoadBytes(const QByteArray& bytes);
    void Clear();

    bool IsEmpty() const { return m_categories.empty(); }
    // Every "Category" element of the document, wherever it is, in
    // document order; its element children are its designs.
    const std::vector<TNavCategory>& Categories() const { return m_categories; }
    // The first design whose name equals name, ignoring case; null when none.
    const TNavDesign* FindDesign(const QString& name) const;

private:
    bool Build();

    XmlDocument m_doc;
    std::vector<TNavCategory> m_categories;
};

// componentFolder + "navbar/all.nav".
QString NavLibraryFile(const QString& componentFolder);

// The button pictures of a chosen variant element, decoded once into
// cacheFolder + id + "in.gif" and + id + "over.gif"; existing cache files are
// used as they are. A path is '' when the variant has no picture of that
// kind. Throws std::runtime_error with a readable text when the id cannot
// name a file or a picture cannot be written.
struct TNavVariantPictures {
    QString Id;
    QString NormalPath;
    QString MouseOverPath;
};
TNavVariantPictures CachedVariantPictures(const XmlElement& variant, const QString& cacheFolder);

// Applies a chosen variant to a bar: the design's layout and the cached
// pictures (an absent picture clears that picture of the bar). Returns the
// pictures used, so the editor can show their paths.
TNavVariantPictures ApplyNavVariant(TNavBar& bar, const XmlElement& variant,
                                    const QString& cacheFolder);
