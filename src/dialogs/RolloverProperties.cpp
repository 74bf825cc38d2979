/*
 * Reads and writes a rollover image component's attributes as a RolloverProperties value. It also
 * holds small helpers for the rollover dialog: the check that both pictures are given, the
 * placement of the preview picture, and the start folder of a file dialog. Writing goes through
 * AttrWriter, so the result tells whether any stored text changed.
 */
#include "dialogs/RolloverProperties.h"

#include "dialogs/AttrWriter.h"
#include "model/dwWebComponent.h"

const char* const kRolloverBlankMessage = "Original image and mouseover image can not be blank.";
const char* const kRolloverSoundFilter =
    "All Sounds "
    "(*.wav;*.mid;*.midi;*.rmi;*.ra;*.ram;*.au;*.snd;*.aif;*.aiff;*.mp3)|*.wav;*.mid;*.midi;*."
    "rmi;*.ra;*.ram;*.au;*.snd;*.aif;*.aiff;*.mp3|Wave Sounds (*.wav)|*.wav|MIDI Sounds "
    "(*.mid;*.midi;*.rmi)|*.mid;*.midi;*.rmi|Real Audio Sounds (*.ra;*.ram)|*.ra;*.ram|Audio "
    "Sounds (*.au;*.snd)|*.au;*.snd|Aiff Sounds (*.aif;*.aiff)|*.aif;*.aiff|Mp3 Sounds "
    "(*.mp3)|*.mp3|All Files(*.*)|*.*";

RolloverProperties ReadRolloverProperties(const TXMLWebComponent& c) {
    RolloverProperties p;
    p.src = c.GetAttr("src");
    p.preloadImg = c.GetAttr("preloadimg");
    p.alt = c.GetAttr("alt");
    p.sound = c.GetAttr("mouseoversound");
    p.linkUrl = c.GetAttr("linkurl");
    p.linkType = c.GetAttr("linktype");
    p.linkTitle = c.GetAttr("linktitle");
    p.previewFile = c.GetAttr("previewfile");
    p.preloadPreviewFile = c.GetAttr("preloadpreviewfile");
    return p;
}

bool WriteRolloverProperties(TXMLWebComponent& c, const RolloverProperties& p) {
    AttrWriter w(c);
    w.set("linkurl", p.linkUrl);
    w.set("linktype", p.linkType);
    w.set("linktitle", p.linkTitle);
    w.set("alt", p.alt);
    w.set("mouseoversound", p.sound);
    // The stored path is read before any write, so the preview copy is reset to the new path only
    // when the path itself changes.
    if (p.src != c.GetAttr("src")) {
        w.set("src", p.src);
        w.set("previewfile", p.src);
    }
    // The same rule applies to the mouseover picture and its design copy.
    if (p.preloadImg != c.GetAttr("preloadimg")) {
        w.set("preloadimg", p.preloadImg);
        w.set("preloadpreviewfile", p.preloadImg);
    }
    return w.changed();
}

bool RolloverPathsFilled(const RolloverProperties& p) {
    return !p.src.isEmpty() && !p.preloadImg.isEmpty();
}

QPoint PreviewOffset(const QSize& picture, const QSize& box) {
    // For example, a 60 x 200 picture in a 100 x 100 box sits at (20, 0).
    const int x = picture.width() < box.width() ? (box.width() - picture.width()) / 2 : 0;
    const int y = picture.height() < box.height() ? (box.height() - picture.height()) / 2 : 0;
    return {x, y};
}

QString BrowseStart(const QString& currentPath, const QString& lastFolder) {
    return currentPath.isEmpty() ? lastFolder : currentPath;
}
