// The editor of one link state: text and background colour, font, size and
// the five decorations.
#pragma once

#include "app/ui/ColorButton.h"
#include "model/dwWebCssStyle.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// A colour button whose "not set" entry is named noneText and whose swatch
// shows an empty pattern while no colour is set.
class TCssColorButton : public TColorButton {
    Q_OBJECT
public:
    TCssColorButton(const QString& noneText, QWidget* parent = nullptr);
    // The colour the swatch shows while no colour is set; clNone (the
    // default) shows the empty pattern.
    void setNoneSwatch(TColor color);

private:
    void drawSwatch();
    TColor m_noneSwatch = clNone;
};

class TFrameCssEditor : public QWidget {
    Q_OBJECT
public:
    explicit TFrameCssEditor(QWidget* parent = nullptr);

    void SetInfo(const TCssFontInfo& info);
    // The state as edited; while the font and size are hidden they keep the
    // values last set.
    TCssFontInfo Info() const;
    // The link state's page edits neither font nor size.
    void SetFontEditable(bool editable);

    struct Controls {
        TCssColorButton* color = nullptr;
        TCssColorButton* background = nullptr;
        QLabel* fontLabel = nullptr;
        QComboBox* font = nullptr;
        QLabel* sizeLabel = nullptr;
        QLineEdit* size = nullptr;
        QCheckBox* decorations[5] = {}; // N, U, T, L, B
    };
    const Controls& controls() const { return m_c; }

Q_SIGNALS:
    void changed();

private:
    void selectFont(const QString& name);

    Controls m_c;
    bool m_fontEditable = true;
    TCssFontInfo m_read;
    bool m_loading = false;
};
