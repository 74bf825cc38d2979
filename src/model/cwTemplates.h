// Site templates: packed site files with a thumbnail, one folder per
// category (shipped ones in the data folder, the user's own in
// "MyTemplates"), and saving the open site as a template of one's own.
#pragma once

#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

class TXMLWebSite;

extern const char* const kMyTemplatesCategory; // "MyTemplates"

struct TemplateCategory {
    QString name;
    QString folder; // ends with "/"
};

struct TemplateItem {
    QString caption;  // N + ".wss"
    QString path;     // the site file
    QImage thumbnail; // the picture centred on white, 130 x 133
};

constexpr int kThumbCellWidth = 130;
constexpr int kThumbCellHeight = 133;
constexpr int kSavedThumbWidth = 134;
constexpr int kSavedThumbHeight = 131;

// The categories: every subfolder of the shipped templates folder, sorted
// ignoring case, then "MyTemplates" (the user's folder) last.
std::vector<TemplateCategory> TemplateCategories(const QString& shippedFolder,
                                                 const QString& myTemplatesFolder);
// The templates of one category: for every subfolder N a site file N/N.wss
// whose root is "site" with a "templatepreview"; sorted by caption except in
// "MyTemplates", which keeps the folder order.
std::vector<TemplateItem> ListTemplates(const TemplateCategory& category);
// The thumbnail picture: JPEG when the bytes start FF D8 FF, else GIF.
QImage DecodeThumbnail(const QString& base64Text);
// The caption shown under a thumbnail: without extension, and when wider
// than the cell its first 8 characters followed by "..".
QString ThumbnailCaption(const QString& caption, const QFontMetrics& metrics,
                         int cellWidth = kThumbCellWidth);

// The user's own templates as the save dialog lists them: the subfolders of
// "MyTemplates", which is created when missing.
QStringList ExistingTemplateNames(const QString& myTemplatesFolder);
// The folder a typed template name saves to; '' when the name is empty or is
// not a plain folder name (a separator, "." or ".."), so a save never lands
// outside "MyTemplates".
QString TemplateFolderFor(const QString& myTemplatesFolder, const QString& name);
// "MyTemplate", then MyTemplate1, MyTemplate2, ... while the name is taken.
QString ProposeTemplateName(const QString& myTemplatesFolder);
// The saved thumbnail: picture stretched to 134 x 131, JPEG, Base64 lines
// ended by CR LF.
QString MakeTemplateThumbnail(const QImage& picture);
// Writes a packed copy of site into folder/<folder name>.wss with its
// resources and thumbnailText as "templatepreview"; site is not changed.
// Throws SiteFileError (after the message) when the save fails.
void SaveSiteAsTemplate(TXMLWebSite& site, const QString& folder, const QString& thumbnailText);
// Deletes the template folder that holds wssPath, but only a folder directly
// inside myTemplatesFolder; false when nothing was removed.
bool RemoveTemplate(const QString& wssPath, const QString& myTemplatesFolder);
// Opens a template as a new untitled site: loaded with its "DOV://"
// addresses made absolute, site name "New Site", thumbnail cleared. Throws
// SiteFileError when the file cannot be loaded as a site.
void OpenTemplateAsNewSite(TXMLWebSite& site, const QString& wssPath);
