// The design pictures of a page's components: shapes, navigation bar buttons
// and the pictures of script effects, drawn or decoded into the work folder.
#pragma once

#include <QString>

class TXMLWebComponent;
class TXMLWebPage;

// Draws or decodes the design pictures of a shape, navigation bar or script
// component into workFolder, under new names (a script's own picture under
// its "filename"), and stores their paths in the component; other types are
// left alone. Throws std::runtime_error with a readable text when a picture
// cannot be written.
void RebuildComponentPreview(TXMLWebComponent& component, const QString& workFolder);
// Decodes base64 into the scratch file path; throws std::runtime_error with a
// readable text when it cannot be written.
void WritePreviewData(const QString& base64, const QString& path);
// Regenerates the pictures the design view and the export read into the
// work folder, for a page the editor has not shown yet.
void BuildPreviews(TXMLWebPage& page);
