// The page-wide settings kept on a page's "body" element, as one plain value
// the page properties dialog edits, with the reading and writing rules.
#pragma once

#include "common/gwCommonFunc.h"

#include <QString>
#include <QStringList>

#include <array>

class TXMLWebPage;

constexpr int kPageEventCount = 4;   // Page-Enter, Page-Exit, Site-Enter, Site-Exit
constexpr int kPageEffectCount = 25; // "None" and 24 transitions
constexpr int kMaxEffectDuration = 100;
constexpr int kMinSoundLoop = 1;
constexpr int kMaxSoundLoop = 9999;

// Entries of the character set list.
enum PageCharset { csUserDefine = 0, csAnsi = 1, csUtf8 = 2 };
// Entries of the "Small screens" list of the site tab.
enum PageSmallScreens { pssScaleToFit = 0, pssStack = 1, pssOff = 2 };
constexpr int kMinStackWidth = 200;
constexpr int kMaxStackWidth = 4000;

struct PageProperties {
    // clNone is "default" (nothing written into the page).
    TColor textColor = clNone;
    TColor backgroundColor = clNone;
    TColor hyperlinkColor = clNone;
    TColor visitLinkColor = clNone;
    TColor activeLinkColor = clNone;

    QString title;
    QString author;
    // Multi-line texts as shown, lines separated by '\n'.
    QString keywords;
    QString description;
    QString headCode;

    bool bgImageOn = false;
    QString bgImage;
    bool bgFixed = false;
    bool bgSoundOn = false;
    QString bgSound;
    bool soundForever = true;
    int soundLoop = 1;

    int charset = csAnsi;
    // The typed code; used only with csUserDefine.
    QString charsetCode;
    int align = 0; // 0 Left, 1 Center

    std::array<int, kPageEventCount> effectStyle{};
    std::array<int, kPageEventCount> effectDuration{};

    // The site tab: settings of the page's site, shared by all its pages.
    // A page outside a site keeps these defaults and writes none of them.
    int smallScreens = pssScaleToFit;
    int stackWidth = 600;
    QString language;

    bool operator==(const PageProperties&) const = default;
};

QStringList PageEventNames();
QStringList PageEffectNames();
QStringList PageCharsetNames();
QStringList PageAlignNames();
QStringList PageSmallScreensNames();
// The code a fixed entry of the character set list stands for ('' for
// csUserDefine).
QString PageCharsetCode(int charset);
// The swatch of a colour button left at "default".
TColor PageDefaultColor(const QString& attribute);

// Stored multi-line text (lines ended by CR LF) and the text shown.
QString StoredToLines(const QString& stored);
QString LinesToStored(const QString& lines);

PageProperties ReadPageProperties(const TXMLWebPage& page);
// Writes every attribute the dialog owns, the site's settings included when
// the page belongs to a site; true when any stored value changed.
bool WritePageProperties(TXMLWebPage& page, const PageProperties& properties);
