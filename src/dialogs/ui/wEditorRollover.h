// The "Rollover Image" dialog: the normal and mouse-over pictures, the
// alternative text, the mouse-over sound and the link of a rollover image,
// with a preview that swaps the pictures under the mouse. It edits a copy and
// writes the component on OK only.
#pragma once

#include "app/AppSettings.h"
#include "dialogs/RolloverProperties.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QAudioOutput;
class QLineEdit;
class QMediaPlayer;
class QPushButton;
class QScrollArea;
class TRolloverPreview;
class TXMLWebComponent;

// The link of a component as the hyperlink dialog edits it.
struct RolloverLink {
    QString url;
    QString target;
    QString title;
};

class TfrmEditorRollover : public QDialog {
    Q_OBJECT
public:
    // Edits a link (without a text-link style); true on OK.
    using LinkEditor = std::function<bool(QWidget*, RolloverLink& link)>;

    // settings gives and keeps the last picture and sound folders; it must
    // outlive the dialog.
    explicit TfrmEditorRollover(AppSettings& settings, QWidget* parent = nullptr);
    ~TfrmEditorRollover() override;

    // Fills the controls and the preview from c, which OK then writes.
    void LoadComponent(TXMLWebComponent& c);
    RolloverProperties Values() const;
    void SetValues(const RolloverProperties& values);
    bool ComponentChanged() const { return m_changed; }

    // The hyperlink dialog; without a link editor the "&Hyperlink" button is
    // disabled. Files are chosen through ChooseOpenFile.
    void SetLinkEditor(LinkEditor editor);

    // The pictures the preview shows (the placeholder for a path that names
    // no file) and the sound last started.
    QImage NormalPicture() const { return m_normal; }
    QImage MouseOverPicture() const { return m_mouseOver; }
    QString PlayedSound() const { return m_playedSound; }
    static QImage PlaceholderPicture();

    struct Controls {
        QScrollArea* preview = nullptr;
        TRolloverPreview* picture = nullptr;
        QLineEdit* original = nullptr;
        QPushButton* originalBrowse = nullptr;
        QLineEdit* mouseOver = nullptr;
        QPushButton* mouseOverBrowse = nullptr;
        QLineEdit* alt = nullptr;
        QLineEdit* sound = nullptr;
        QPushButton* soundBrowse = nullptr;
        QPushButton* hyperlink = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void originalChanged();
    void mouseOverChanged();
    void placePicture();
    void mouseEntered();
    void mouseLeft();
    void browsePicture(QLineEdit* box);
    void browseSound();
    void editLink();
    void btnOkClick();
    QString choose(const QString& start, const QString& filter);

    AppSettings* m_settings;
    TXMLWebComponent* m_component = nullptr;
    Controls m_c;
    RolloverLink m_link;
    QString m_previewFile;
    QString m_preloadPreviewFile;
    QImage m_normal;
    QImage m_mouseOver;
    LinkEditor m_linkEditor;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QString m_playedSound;
    bool m_changed = false;
};

// The picture of the preview box: shows the normal picture, and the
// mouse-over picture in its place while the mouse is over it.
class TRolloverPreview : public QWidget {
    Q_OBJECT
public:
    explicit TRolloverPreview(QWidget* parent = nullptr);
    void setPictures(const QImage& normal, const QImage& mouseOver);
    void setHovered(bool hovered);
    bool hovered() const { return m_hovered; }

Q_SIGNALS:
    void entered();
    void left();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage m_normal;
    QImage m_mouseOver;
    bool m_hovered = false;
};

// Runs the dialog on a rollover image; true when OK changed its attributes.
// Without a link editor the link is kept as stored.
bool EditRolloverComponent(QWidget* parent, TXMLWebComponent& c, AppContext& ctx,
                           TfrmEditorRollover::LinkEditor linkEditor = {});
