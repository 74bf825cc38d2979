// The "Page Properties" dialog: title and meta data, background picture and
// music, colours, character set, alignment, head code and page transitions of
// one page. It edits a copy and writes the page's "body" attributes on OK only.
#pragma once

#include "app/AppSettings.h"
#include "dialogs/PageProperties.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TColorButton;
class TXMLWebPage;

class TfrmEditorBody : public QDialog {
    Q_OBJECT
public:
    // settings gives and keeps the folder of the sound picker; it must
    // outlive the dialog.
    explicit TfrmEditorBody(AppSettings& settings, QWidget* parent = nullptr);

    // Fills the controls from page, which OK then writes.
    void LoadPage(TXMLWebPage& page);
    // The values the controls show, and showing a value.
    PageProperties Values() const;
    void SetValues(const PageProperties& values);
    // True after OK when the page's attributes changed.
    bool PageChanged() const { return m_pageChanged; }

    // The controls, for the window's own wiring and for tests.
    struct Controls {
        QTabWidget* tabs = nullptr;
        QLineEdit* title = nullptr;
        QLineEdit* author = nullptr;
        QPlainTextEdit* keywords = nullptr;
        QPlainTextEdit* description = nullptr;
        QCheckBox* bgImage = nullptr;
        QLineEdit* bgImageFile = nullptr;
        QPushButton* bgImageBrowse = nullptr;
        QCheckBox* bgFixed = nullptr;
        QCheckBox* bgSound = nullptr;
        QLineEdit* bgSoundFile = nullptr;
        QPushButton* bgSoundBrowse = nullptr;
        QCheckBox* forever = nullptr;
        QLabel* loopLabel = nullptr;
        QSpinBox* loop = nullptr;
        TColorButton* colors[5] = {}; // text, background, link, visited, active
        QComboBox* charset = nullptr;
        QLineEdit* charsetCode = nullptr;
        QComboBox* align = nullptr;
        QPlainTextEdit* headCode = nullptr;
        QComboBox* event = nullptr;
        QComboBox* effect = nullptr;
        QSpinBox* duration = nullptr;
        QComboBox* smallScreens = nullptr;
        QSpinBox* stackWidth = nullptr;
        QLineEdit* language = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    QWidget* buildGeneral();
    QWidget* buildBackground();
    QWidget* buildAppearance();
    QWidget* buildHeader();
    QWidget* buildAdvanced();
    QWidget* buildSite();
    void updateEnabling();
    void onCharsetChosen(int index);
    void onEventChosen(int index);
    void onEffectChosen(int index);
    void browsePicture();
    void browseSound();
    void openHeadFile();
    void btnOkClick();

    AppSettings* m_settings;
    TXMLWebPage* m_page = nullptr;
    Controls m_c;
    // Effect and duration of every event; the shown event's pair lives in the
    // controls until another event is chosen.
    std::array<int, kPageEventCount> m_effectStyle{};
    std::array<int, kPageEventCount> m_effectDuration{};
    int m_shownEvent = -1;
    bool m_pageChanged = false;
};
