/*
 * Displays one PDF or picture at a time from bytes handed to it, with zooming and printing.
 * navigate() clears the view and marks a path as waiting, read() fetches the bytes through
 * readHeld and passes them to show(), and show() loads them and turns the stack to the PDF view,
 * the picture or a note. What is loaded is told by the state itself: a PDF document that is Ready,
 * or a picture that is not null. Page count, zoom and printing all go by that, so a failed load
 * has to leave both empty.
 */
#include "capture/DocumentViewer.h"

#include "widgets/HeldRead.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rendal {
namespace {

constexpr double ZoomStep = 1.25;
constexpr double ZoomMin = 0.1;
constexpr double ZoomMax = 8.0;

QToolButton *zoomButton(const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

// Draws one page into the printer's page rectangle, keeping its proportions.
void drawFitted(QPainter &painter, const QImage &page, const QRect &target)
{
    // The page ends up at the top left, not centred: 1000 x 2000 into an 800 x 800 target becomes
    // 400 x 800.
    QSize s = page.size().scaled(target.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(target.topLeft(), s), page);
}

} // namespace

DocumentViewer::DocumentViewer(QWidget *parent) : QWidget(parent)
{
    contentDevice_ = new QBuffer(this);
    pdf_ = new QPdfDocument(this);
    pdfView_ = new QPdfView(this);
    pdfView_->setDocument(pdf_);
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);

    pictureLabel_ = new QLabel;
    pictureLabel_->setAlignment(Qt::AlignCenter);
    pictureArea_ = new QScrollArea(this);
    // The scroll area takes ownership of the label but does not resize it, so applyZoom() has to
    // set the label's size itself.
    pictureArea_->setWidget(pictureLabel_);
    pictureArea_->setAlignment(Qt::AlignCenter);
    pictureArea_->setBackgroundRole(QPalette::Dark);

    note_ = new QLabel(this);
    note_->setAlignment(Qt::AlignCenter);
    note_->setWordWrap(true);

    stack_ = new QStackedWidget(this);
    stack_->addWidget(note_);
    stack_->addWidget(pdfView_);
    stack_->addWidget(pictureArea_);

    zoomOutButton_ = zoomButton(QStringLiteral("−"), QStringLiteral("Verkleinern (Strg+-)"), this);
    zoomInButton_ = zoomButton(QStringLiteral("+"), QStringLiteral("Vergrößern (Strg++)"), this);
    fitButton_ = zoomButton(QStringLiteral("Seitenbreite"), QStringLiteral("An die Breite anpassen (Strg+0)"), this);
    QObject::connect(zoomOutButton_, &QToolButton::clicked, this, [this] { zoomOut(); });
    QObject::connect(zoomInButton_, &QToolButton::clicked, this, [this] { zoomIn(); });
    QObject::connect(fitButton_, &QToolButton::clicked, this, [this] { fitWidth(); });
    // These shortcuts work only while the focus is in the viewer or one of its children, so they
    // do not act on the rest of the window.
    for (auto [keys, action] : {std::pair{QKeySequence::ZoomIn, 0}, {QKeySequence::ZoomOut, 1}}) {
        auto *sc = new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        QObject::connect(sc, &QShortcut::activated, this, [this, a = action] { a == 0 ? zoomIn() : zoomOut(); });
    }
    auto *fit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(fit, &QShortcut::activated, this, [this] { fitWidth(); });

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch();
    bar->addWidget(zoomOutButton_);
    bar->addWidget(zoomInButton_);
    bar->addWidget(fitButton_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(stack_, 1);
    showNote(QString());
}

void DocumentViewer::showNote(const QString &text)
{
    note_->setText(text);
    stack_->setCurrentWidget(note_);
    // Only the buttons are disabled. The shortcuts still fire, but with nothing loaded applyZoom()
    // draws nothing, and the next navigate() resets the zoom.
    for (QToolButton *b : {zoomInButton_, zoomOutButton_, fitButton_})
        b->setEnabled(false);
}

void DocumentViewer::navigate(const QString &path)
{
    location_ = path;
    unread_ = !path.isEmpty();
    // Closed from the reader down: the document reads through the device, and the device points at
    // content_, so the bytes may go only after both are closed. QBuffer also refuses a new buffer
    // while it is open.
    pdf_->close();
    contentDevice_->close();
    content_.clear();
    picture_ = QImage();
    pictureLabel_->clear();
    fitting_ = true;
    zoom_ = 1.0;
    showNote(QString());
}

bool DocumentViewer::show(const QString &path, const QByteArray &content, int readError)
{
    navigate(path);
    // navigate() has just marked the file as waiting, but its read is already over, even if it
    // failed. A later read() therefore returns at once instead of fetching it again.
    unread_ = false;
    if (path.isEmpty())
        return false;
    const QString name = QFileInfo(path).fileName();
    if (noFileThere(readError)) {
        showNote(QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(name));
        return false;
    }
    const auto cannotShow = [this, &name] {
        showNote(QStringLiteral("Die Datei \"%1\" kann nicht angezeigt werden.").arg(name));
        return false;
    };
    if (readError != 0)
        return cannotShow();
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        // Kept in a member because the document goes on reading from the device as pages are
        // rendered, long after this call.
        content_ = content;
        contentDevice_->setBuffer(&content_);
        contentDevice_->open(QIODevice::ReadOnly);
        pdf_->load(contentDevice_);
        if (pdf_->status() != QPdfDocument::Status::Ready || pdf_->pageCount() < 1) {
            // Drops the half-loaded document, so that isPdf() and pageCount() report nothing
            // shown.
            pdf_->close();
            contentDevice_->close();
            content_.clear();
            return cannotShow();
        }
        stack_->setCurrentWidget(pdfView_);
        pdfView_->pageNavigator()->jump(0, QPointF(), 0);
    } else {
        // A local buffer is enough here, since the picture is decoded completely before the block
        // ends.
        QBuffer device;
        device.setData(content);
        device.open(QIODevice::ReadOnly);
        QImageReader reader(&device);
        // Turns the picture as its stored orientation says, as photos often need.
        reader.setAutoTransform(true);
        picture_ = reader.read();
        if (picture_.isNull())
            return cannotShow();
        stack_->setCurrentWidget(pictureArea_);
    }
    for (QToolButton *b : {zoomInButton_, zoomOutButton_, fitButton_})
        b->setEnabled(true);
    // navigate() has set fitting_, so every new file opens fitted to the width.
    applyZoom();
    return true;
}

bool DocumentViewer::read(QWidget *owner, const QString &what)
{
    if (!unread_)
        return true;
    const QString path = location_;
    const HeldFile file = readHeld(owner, Place::fileIn(what, path), path);
    // show() is not called here, so location_ and unread_ stay as they are and the next read()
    // tries the same file again.
    if (file.letGo()) {
        showNote(notAnsweringText(file.end.waitedOn) +
                 QStringLiteral(" Die Datei \"%1\" wurde nicht gelesen; sie wird gelesen, sobald dieses Fenster "
                                "wieder geöffnet wird.")
                     .arg(QFileInfo(path).fileName()));
        return false;
    }
    return show(path, file.bytes, file.error);
}

int DocumentViewer::pageCount() const
{
    if (isPdf())
        return pdf_->pageCount();
    return picture_.isNull() ? 0 : 1;
}

bool DocumentViewer::isPdf() const
{
    return pdf_->status() == QPdfDocument::Status::Ready;
}

void DocumentViewer::zoomIn()
{
    if (fitting_)
        zoom_ = isPdf() ? pdfView_->zoomFactor() : zoom_;
    fitting_ = false;
    // For a picture, zoom_ already holds the fitted factor, so the first step starts from the
    // visible size: 0.4 becomes 0.5. Near the limit the step is cut: 7.0 gives 8.0, not 8.75.
    zoom_ = std::min(ZoomMax, zoom_ * ZoomStep);
    applyZoom();
}

void DocumentViewer::zoomOut()
{
    if (fitting_)
        zoom_ = isPdf() ? pdfView_->zoomFactor() : zoom_;
    fitting_ = false;
    zoom_ = std::max(ZoomMin, zoom_ / ZoomStep);
    applyZoom();
}

void DocumentViewer::fitWidth()
{
    fitting_ = true;
    applyZoom();
}

void DocumentViewer::applyZoom()
{
    if (isPdf()) {
        if (fitting_) {
            pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        } else {
            pdfView_->setZoomMode(QPdfView::ZoomMode::Custom);
            pdfView_->setZoomFactor(zoom_);
        }
        return;
    }
    if (picture_.isNull())
        return;
    if (fitting_) {
        // With a viewport 804 wide, 800 are used: a picture 1600 wide gets 0.5, one 400 wide stays
        // at 1.0, as fitting never enlarges. The floor of 50 keeps the factor positive while the
        // viewport is still tiny.
        const int width = std::max(50, pictureArea_->viewport()->width() - 4);
        zoom_ = std::min(1.0, double(width) / picture_.width());
    }
    // At least one pixel each way: a 5000 x 3 picture at 0.1 would otherwise round to a height of
    // 0.
    const QSize s = (QSizeF(picture_.size()) * zoom_).toSize().expandedTo(QSize(1, 1));
    // Scaled from the untouched picture_ each time, so repeated zooming does not add up losses.
    pictureLabel_->setPixmap(QPixmap::fromImage(picture_.scaled(s, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    pictureLabel_->resize(s);
}

void DocumentViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The PDF view refits itself in its fit-to-width mode; only a picture has to be scaled anew. A
    // zoom chosen by hand survives resizing.
    if (fitting_ && !picture_.isNull())
        applyZoom();
}

bool DocumentViewer::print(QPrinter &printer) const
{
    const int pages = pageCount();
    if (pages < 1)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect target = printer.pageLayout().paintRectPixels(printer.resolution());
    // Starts at 0, 0 because the painter's origin is already the corner of the printable area.
    const QRect area(QPoint(0, 0), target.size());
    for (int i = 0; i < pages; ++i) {
        // The painter's begin() has opened the first sheet, so a new one is needed only from the
        // second page on.
        if (i > 0)
            printer.newPage();
        if (isPdf()) {
            // Rendered at no more than 300 dpi: finer pages only cost memory.
            const double dpi = std::min(printer.resolution(), 300);
            // Page sizes come in points, 72 to the inch: 595 x 842 at 300 dpi gives 2479 x 3508
            // pixels. On a finer printer drawFitted() enlarges the image to the sheet.
            const QSize pixels = (pdf_->pagePointSize(i) * dpi / 72.0).toSize();
            drawFitted(painter, pdf_->render(i, pixels), area);
        } else {
            drawFitted(painter, picture_, area);
        }
    }
    return painter.end();
}

} // namespace rendal
