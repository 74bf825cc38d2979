// The Flash movie dialog: the file dialog with a label that shows the frame
// size of the selected movie, "(" + width + "x" + height + ")", or "Flash"
// while no readable movie is selected. No player runs here, so there is no
// moving preview.
#pragma once

#include <QFileDialog>

class QLabel;

class TfrmFlashOpen : public QFileDialog {
    Q_OBJECT
public:
    explicit TfrmFlashOpen(const QString& folder, QWidget* parent = nullptr);
    QLabel* sizeLabel() const { return m_size; }
    // The label's text for a file.
    static QString SizeText(const QString& path);

private:
    QLabel* m_size;
};

// The chosen movie, or empty when cancelled.
QString ChooseFlashMovieFile(QWidget* parent, const QString& folder);
