#pragma once
// The viewer for the plant's documents: it shows a PDF file (every page,
// scrolling, zoom) or a picture file, and prints what it shows. A file it
// cannot show leaves an empty view with a note; the caller decides whether
// to say more. The viewer reads no file itself: the file may lie on a share
// that stops answering, so it is read on a thread of its own (readHeld),
// and the viewer shows what was read.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

class QBuffer;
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

    // Turns to the file: what it holds is shown once it was read (read()).
    void navigate(const QString &path);
    QString location() const { return location_; }
    // Whether the file turned to waits to be read.
    bool unread() const { return unread_; }
    // Shows the file at `path` from what was read of it: its bytes, or the
    // error number of a read that failed (readRegularFile); false when it
    // cannot be shown (the view then shows a note).
    bool show(const QString &path, const QByteArray &content, int readError = 0);
    // Reads the file turned to, where it waits to be read, and shows it
    // (readHeld: `owner`'s window names `what`, the file's folder in the
    // inspector's words, where it does not answer). A read let go leaves
    // the file unread, and the view says why; false then.
    bool read(QWidget *owner, const QString &what);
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
    bool unread_ = false;
    QByteArray content_;
    QBuffer *contentDevice_;  // what the PDF document reads its pages from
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
