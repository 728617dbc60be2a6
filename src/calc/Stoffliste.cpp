/*
 * Shows one picture from the program folder in a window that a click on it closes. Each opening
 * reads the file anew, and a failure empties the label before an error naming the file is thrown.
 * To stand beside a dialog, the window first becomes that dialog's child and is then shown and
 * moved.
 */
#include "calc/Stoffliste.h"

#include "context/AppContext.h"
#include "calc/SizingControls.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "platform/Shell.h"
#include "state/Paths.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

namespace rendal {
namespace {

// The shipped picture is far smaller; a larger file is none of ours.
constexpr qint64 MaxPictureBytes = 64LL * 1024 * 1024;

} // namespace

TStofflisteForm::TStofflisteForm(AppContext &c)
    : FormBase(c, "StofflisteForm", QStringLiteral("Stoffliste"))
{
    image1 = named(new QLabel, "image1");
    image1->setToolTip(QStringLiteral("Zum Schließen klicken"));
    image1->setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(image1);
    onLabelClick(image1, ctx.prompt, [this] { image1Click(); });
}

void TStofflisteForm::opening()
{
    runHandler(ctx.prompt, [this] { FormShow(); });
}

void TStofflisteForm::FormShow()
{
    const QString file = ctx.shared.paths.programFolder + QStringLiteral("Anlagen/Stoffliste.png");
    QByteArray bytes;
    QString reason;
    if (!readRegularFile(file, MaxPictureBytes, &bytes, &reason)) {
        // Without this the picture of an earlier showing would stay under the error.
        image1->clear();
        throw RendalError(QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden (%2).")
                              .arg(QDir::toNativeSeparators(file), reason));
    }
    QBuffer buffer(&bytes);
    // The reader works on `bytes` through the buffer, so both must live until read() is done.
    QImageReader reader(&buffer);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        image1->clear();
        throw RendalError(QStringLiteral("Das Bild \"%1\" kann nicht geladen werden: %2")
                              .arg(file, reader.errorString()));
    }
    image1->setPixmap(QPixmap::fromImage(picture));
    // The window takes the new picture's size only after the pixmap is set.
    adjustSize();
}

void TStofflisteForm::image1Click()
{
    close();
}

void TStofflisteForm::showBeside(QWidget *dialog)
{
    // setParent() hides a window, so it comes before show() and is skipped when the parent is
    // already right.
    if (parentWidget() != dialog)
        setParent(dialog, Qt::Window);
    show();
    raise();
    if (dialog->isVisible())
        move(dialog->frameGeometry().topRight() + QPoint(8, 0));
}

} // namespace rendal
