#pragma once
// The viewer for the plant's documents: it shows a PDF file (every page,
// scrolling, zoom) or a picture file, and prints what it shows. Navigating
// to a file it cannot show leaves an empty view with a note; the caller
// decides whether to say more.
#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPrinter;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace rendal {

class DocumentViewer : public QWidget {
public:
    explicit DocumentViewer(QWidget *parent = nullptr);

    // Shows the file; false when it could not be read (the view then shows a note).
    bool navigate(const QString &path);
    QString location() const { return location_; }
    // Pages of what is shown: a PDF's page count, 1 for a picture, 0 for nothing.
    int pageCount() const;
    bool isPdf() const;

    // Zoom: 1.0 is the natural size; fitting to the width is the start.
    void zoomIn();
    void zoomOut();
    void fitWidth();
    double zoom() const { return zoom_; }

    // Prints every page, each scaled to fit the printer's page; false when
    // nothing is shown or the printer cannot be opened.
    bool print(QPrinter &printer) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyZoom();
    void showNote(const QString &text);

    QString location_;
    QPdfDocument *pdf_;
    QPdfView *pdfView_;
    QImage picture_;
    QLabel *pictureLabel_;
    QScrollArea *pictureArea_;
    QLabel *note_;
    QStackedWidget *stack_;
    QToolButton *zoomInButton_, *zoomOutButton_, *fitButton_;
    double zoom_ = 1.0;
    bool fitting_ = true;
};

} // namespace rendal
