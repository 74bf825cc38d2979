// The design pictures of components: shapes, navigation bar buttons and the
// pictures of script effects, regenerated into the work folder for a page that
// was loaded but not shown yet, and by the design surface for what it shows.
#include "graphics/PagePreviews.h"

#include "common/FileWriteError.h"
#include "common/gwBase64.h"
#include "common/gwMessages.h"
#include "graphics/cwNavBar.h"
#include "graphics/cwWebShape.h"
#include "model/dwWebPage.h"

#include <stdexcept>

// The pictures go into the work folder: scratch files, not synced to disk.
void WritePreviewData(const QString& base64, const QString& path) {
    try {
        GifWriter::saveBytes(DecodeBase64Loose(base64), path, GifWriter::Mode::Scratch);
    } catch (const FileWriteError& e) {
        throw UserError(QStringLiteral("The preview file %1 could not be written.").arg(path),
                        e.Reason());
    }
}

namespace {

// Decodes base64 into path; there is nothing to write for an empty text.
void WriteDecodedIfAny(const QString& base64, const QString& path) {
    if (!base64.isEmpty())
        WritePreviewData(base64, path);
}

// workFolder + the component's "filename" + ext. The name comes from the
// document, so it is cut to a bare file name; when nothing usable is left a
// generated name takes its place, and nothing is written outside the folder.
QString NamedWorkFile(const TXMLWebComponent& c, const QString& workFolder, const QString& ext) {
    const QString name = c.FileName();
    if (name.isEmpty() || !IsSafeFileName(name + ext))
        return GenerateName(workFolder, "js", ext);
    return IncludeTrailingSlash(workFolder) + name + ext;
}

// An extension taken from a document, usable in a file name of ours.
QString SafeExt(const QString& path) {
    const QString ext = ExtractFileExt(path);
    return IsSafeFileName("x" + ext) ? ext : QString();
}

void BuildShapePreview(TXMLWebComponent& c, const QString& workFolder) {
    const QString path = GenerateName(workFolder, "shape", ".gif");
    // Stored first: a rectangle with a picture fill replaces it with the
    // picture itself while rendering.
    c.SetAttr("previewfile", path);
    TWebShape shape;
    shape.LoadFromComponent(c);
    shape.RenderShape(path, GifWriter::Mode::Scratch);
}

void BuildNavBarPreview(TXMLWebComponent& c, const QString& workFolder) {
    if (const int stored = c.GetIntAttr("navcount"); stored > MaxNavButtons())
        ShowInfo(QStringLiteral("The navigation bar \"%1\" names %2 buttons; only the first %3 "
                                "are drawn and published.")
                     .arg(c.FileName().isEmpty() ? c.Id() : c.FileName())
                     .arg(stored)
                     .arg(MaxNavButtons()));
    TNavBar bar;
    bar.LoadFromComponent(c);
    c.SetAttr("preview", bar.RenderButtons(workFolder, GifWriter::Mode::Scratch));
}

void BuildScriptPreview(TXMLWebComponent& c, const QString& workFolder) {
    const int kind = c.GetIntAttr("jspaser");
    const QString imageSrc = c.GetAttr("jsimagesrc");
    const QString param = c.GetAttr("paramdata");
    if (kind == 4) {
        if (imageSrc.isEmpty()) {
            const QString path = NamedWorkFile(c, workFolder, ".gif");
            c.SetAttr("jspreview", path);
            WriteDecodedIfAny(param, path);
            return;
        }
        c.SetAttr("jspreview", imageSrc);
        if (!FileExists(imageSrc) && !param.isEmpty()) {
            const QString path = GenerateName(workFolder, "js", "") + SafeExt(imageSrc);
            c.SetAttr("jspreview", path);
            WritePreviewData(param, path);
        }
        return;
    }
    const QString still = GenerateName(workFolder, "js", ".gif");
    c.SetAttr("previewfile", still);
    WriteDecodedIfAny(c.GetAttr("previewdata"), still);
    if (kind == 2) {
        if (FileExists(imageSrc)) {
            c.SetAttr("jspreview", imageSrc);
        } else {
            const QString ext = imageSrc.isEmpty() ? QString(".gif") : SafeExt(imageSrc);
            const QString path = NamedWorkFile(c, workFolder, ext);
            c.SetAttr("jspreview", path);
            WriteDecodedIfAny(param, path);
        }
    }
}

} // namespace

void RebuildComponentPreview(TXMLWebComponent& c, const QString& workFolder) {
    switch (c.Type()) {
    case ctShape:
        if (c.GetIntAttr("fillstyle") != 0)
            BuildShapePreview(c, workFolder);
        break;
    case ctRoundRect:
    case ctEllipse:
        BuildShapePreview(c, workFolder);
        break;
    case ctNav:
        BuildNavBarPreview(c, workFolder);
        break;
    case ctJs:
        BuildScriptPreview(c, workFolder);
        break;
    default:
        break;
    }
}

void BuildPreviews(TXMLWebPage& page) {
    page.RefreshComponents();
    const QString workFolder = page.Context().folders.workFolder;
    ForceDirectories(workFolder);
    for (int i = 0; i < page.ComponentCount(); ++i)
        RebuildComponentPreview(*page.ComponentAt(i), workFolder);
}
