// The settings the component property dialog edits, as one plain value: the
// position and size, colours and borders, and the settings of each component
// type, with the rules that read them from a component and write them back.
#pragma once

#include "common/gwCommonFunc.h"
#include "graphics/ShapeFill.h"
#include "model/dwWebComponent.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class TXMLWebPage;

// Spin box ranges and defaults.
constexpr int kMinBorderWidth = 1, kMaxBorderWidth = 100, kDefaultBorderWidth = 3;
constexpr int kMinRadius = 1, kMaxRadius = 999, kDefaultRadius = 20;
constexpr int kMinScrollDelay = 60, kMaxScrollDelay = 9999, kDefaultScrollDelay = 85;
constexpr int kMinScrollAmount = 1, kMaxScrollAmount = 999, kDefaultScrollAmount = 6;
constexpr int kMinLoop = -1, kMaxLoop = 999, kDefaultLoop = -1;
constexpr int kMinRuleSize = 1, kMaxRuleSize = 100, kDefaultRuleSize = 2;
constexpr TColor kDefaultBorderColor = RGBColor(128, 128, 128);

// The tabs the dialog can show besides "General".
enum class PropertyTab {
    ColorsAndBorders,
    Image,
    Flash,
    Marquee,
    HorizontalRule,
    HtmlCode,
    Form,
    Bookmark,
    PlugIn,
    Parameters,
};
// The tabs of a component type, the first special one first.
QList<PropertyTab> PropertyTabsOf(int type);
QString PropertyTabCaption(PropertyTab tab);

QStringList BorderStyleNames();
QStringList MarqueeDirections(); // "Left", "Right", "Up", "Down"
QStringList MarqueeBehaviors();  // "scroll", "alternate", "slide"
QStringList FlashWindowModes();  // "window", "opaque", "transparent"
QStringList FormMethods();       // "GET", "POST"
QStringList FormTargets();       // "_blank", "_parent", "_self", "_top"
QStringList FormButtonTypes();   // "&General", "&Submit", "&Reset"
QStringList FormInputTypes();    // "Standard text", "Password", "Filename"
// The file filter of the plug-in source for an "embedtype" ('' for others).
QString PlugInFilter(int embedType);

// One entry of "customparams" or "options": a name (or option text) and a
// value.
struct NameValue {
    QString name;
    QString value;
    bool operator==(const NameValue&) const = default;
};
// Lines "name=value", split at the first "="; blank lines are skipped, a line
// without "=" is a name with an empty value, and names and values are kept
// exactly (blanks included, repeated names too).
QList<NameValue> ReadNameValues(const QString& stored);
// Every entry as "name=value" followed by CR LF, in list order.
QString WriteNameValues(const QList<NameValue>& entries);

// A form of the page a field can belong to.
struct PageForm {
    QString id;
    QString name;
    bool operator==(const PageForm&) const = default;
};
// The forms (type 14, "formtype" 1) of the page, in page order.
QList<PageForm> PageForms(const TXMLWebPage& page);

struct ComponentProperties {
    int type = 0;
    int formType = 0;

    // "General", as typed.
    QString left, top, width, height;

    // "Colors and Borders".
    TColor fillColor = clNone;
    TColor borderColor = kDefaultBorderColor;
    int borderStyle = 0;
    int borderWidth = kDefaultBorderWidth;
    bool outline = false; // shapes: "With Outline"
    int radius = kDefaultRadius;
    int fillStyle = 0; // 0 plain colour, -1 picture, 1 .. 18 an effect
    TColor fromColor = clWhite;
    TColor toColor = RGBColor(128, 128, 128);
    QString fillPicture;
    int fillMode = 0; // 0 tiled, 1 stretched

    // Pictures and files: image, image button, Flash movie, plug-in.
    QString source;
    QString alt;
    int originWidth = 0, originHeight = 0;
    QSize pickedSize{0, 0}; // of the picture or movie chosen with Browse
    bool changeFileName = false;
    QString exportName;

    // "Flash".
    int windowMode = 0;
    bool loopMovie = false;

    // "Marquee".
    int direction = 0;
    int behavior = 0;
    int scrollDelay = kDefaultScrollDelay;
    int scrollAmount = kDefaultScrollAmount;
    int loop = kDefaultLoop;

    // "Horizontal Rule".
    int ruleSize = kDefaultRuleSize;
    bool shading = true;
    TColor ruleColor = clNone; // clNone: default
    bool useImage = false;
    QString ruleImage;

    // "Html Code".
    bool noLimit = false;

    // "Form": the form itself.
    QString formName;
    QString formTarget;
    QString action;
    int method = -1;      // -1: none chosen
    QString storedMethod; // "method" as read
    QString encType;
    // A field.
    QList<PageForm> forms;
    int parentForm = -1; // index into forms; -1 none chosen
    QString formValue;   // text areas: lines separated by '\n'
    int buttonType = 0;
    int maxLength = 0;
    int inputType = 0;
    bool checked = false; // check box "checked", radio button "radiostate"
    QList<NameValue> options;

    // "Bookmark".
    QString bookName;

    // "Plug-In" and "Parameters".
    int embedType = 0;
    QString noEmbed;
    QString pluginAddress;
    bool hideEmbed = false;
    bool autoStart = false;
    bool loopPlugIn = false;
    bool showControls = true;
    QList<NameValue> customParams;

    bool operator==(const ComponentProperties&) const = default;

    bool IsShape() const { return type == ctShape || type == ctRoundRect || type == ctEllipse; }
    bool IsFormItself() const { return type == ctForm && formType == fiForm; }
    // A plain colour from the palette or the colour dialog: no effect any
    // more.
    void ChooseFillColor(TColor color);
    // What the fill effects dialog starts with, and taking its result back.
    ShapeFill FillEffect() const;
    void ApplyFillEffect(const ShapeFill& fill);
};

// The values the dialog shows for a component; page gives the forms a field
// can belong to (may be null for other components).
ComponentProperties ReadComponentProperties(const TXMLWebComponent& component,
                                            const TXMLWebPage* page);
// Writes what the dialog owns for the component's type; true when a stored
// value changed. A Flash movie's source is not written here (see
// ApplyFlashSource).
bool WriteComponentProperties(TXMLWebComponent& component, const ComponentProperties& values);

// The Flash movie's source after OK: an existing file other than "src" (case
// ignored) becomes "src" with its size (picked, else from the header) and a
// design-time picture in the work folder ("previewfile", "previewdata"); a
// path that names no file is stored as typed with no picture. True when a
// stored value changed.
bool ApplyFlashSource(TXMLWebComponent& component, const QString& source, QSize pickedSize,
                      const QString& workFolder);
// A picture standing for a movie on the design surface, written as a GIF
// into path: the movie cannot be played here, so a framed panel with a play
// sign, of the movie's size.
void WriteFlashPreview(const QString& path, QSize size);
// The follow-up after OK for shapes (their picture) and Flash movies.
bool FinishComponentEdit(TXMLWebComponent& component, const ComponentProperties& values,
                         const QString& workFolder);
