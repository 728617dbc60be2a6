#include "report/Fotodokumentation.h"

#include "context/AppContext.h"
#include "app/Hauptfenster.h"
#include "report/Druck2.h"
#include "widgets/ProgressDialog.h"
#include "context/WordOutput.h"
#include "widgets/WaitCursor.h"
#include "capture/Bilder.h"
#include "platform/Formats.h"
#include "platform/Prompt.h"
#include "report/Berichtsfelder.h"
#include "state/Paths.h"
#include "word/Word.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <exception>

namespace rendal::report {
namespace {

QLineEdit *captionEdit(const TBilderForm &photos, const PhotoSlotNames &slot)
{
    auto *edit = photos.findChild<QLineEdit *>(slot.captionEdit);
    if (!edit)
        throw RendalError(QStringLiteral("Das Bildtextfeld \"%1\" fehlt im Fotodialog.").arg(slot.captionEdit));
    return edit;
}

// Every range of the template, in document order.
QStringList allPhotoRanges()
{
    QStringList ranges;
    for (int g = 1; g <= PhotoGroupCount; ++g) {
        ranges << photoGroupRange(g);
        if (g < PhotoGroupCount)
            ranges << photoBreakRange(g);
    }
    return ranges;
}

QString photoDocumentationPath(const AppContext &ctx)
{
    return ctx.shared.paths.templateFolder + QChar('/') + PhotoDocumentationTemplate;
}

} // namespace

QString photoNumberText(int slot) { return QStringLiteral("Foto %1:").arg(slot); }

QStringList photoRangesToRemove(const std::array<bool, 4> &groupHasPhoto)
{
    // Document order matters: a break range ends where the next group's range
    // starts, so it goes before that group's range does.
    QStringList ranges;
    bool earlierStays = false;
    for (int g = 1; g <= PhotoGroupCount; ++g) {
        const bool stays = groupHasPhoto[size_t(g - 1)];
        if (!stays)
            ranges << photoGroupRange(g);
        earlierStays = earlierStays || stays;
        if (g < PhotoGroupCount && !(groupHasPhoto[size_t(g)] && earlierStays))
            ranges << photoBreakRange(g);
    }
    return ranges;
}

PhotoPlacement placePhotos(word::Word &word, const TBilderForm &photos, const std::optional<word::DocumentNames> &names)
{
    const auto hasBookmark = [&names](const QString &name) { return !names || names->bookmarks.contains(name); };
    PhotoPlacement placement;
    std::array<bool, 4> groupHasPhoto{};
    for (const PhotoSlotNames &slot : photoSlotTable()) {
        if (!photos.hasPhoto(slot.slot))
            continue;
        groupHasPhoto[size_t(slot.group - 1)] = true;
        if (hasBookmark(slot.bookmark)) {
            word.GoToBookmark(slot.bookmark);
            // A print copy fits its place as it is; its cell and the page bound it all the same.
            word.InsertPictureData(photos.photos.at(size_t(slot.slot - 1)).printCopy,
                                   QStringLiteral("Foto %1").arg(slot.slot), word::PictureRoom{});
        } else {
            placement.missingPlaces << slot.bookmark;
        }
        if (!names || names->texts.contains(slot.captionField))
            word.SetFieldText(slot.captionField, captionEdit(photos, slot)->text());
        else
            placement.missingPlaces << slot.captionField;
        // The number stands in a field of its own, so that the caption stays the
        // caption alone. Templates from before it, and the inspector's own, have
        // no such field: their cells read as they always did.
        if (names && names->texts.contains(slot.numberField))
            word.SetFieldText(slot.numberField, photoNumberText(slot.slot));
    }
    for (const QString &range : allPhotoRanges())
        if (!hasBookmark(range))
            placement.missingRanges << range;
    if (placement.missingRanges.isEmpty())
        for (const QString &range : photoRangesToRemove(groupHasPhoto))
            word.RemoveBookmarkRange(range);
    return placement;
}

namespace {

// The run up to the shown document; returns what the template lacked.
PhotoPlacement makeDocument(AppContext &ctx, const QString &path)
{
    // Both come back on every way out, before an error is shown.
    ProgressScope progress(ctx.forms.Drucken2->JvProgressDialog1);
    progress.advance(30);
    WaitCursor hourglass;
    word::Word *word = ctx.word.get();
    progress.advance(30);
    addTemplateDocument(*word, path, QStringLiteral("der Fotodokumentation"));

    PhotoPlacement placement;
    std::exception_ptr failure;
    try {
        placement = placePhotos(*word, *ctx.forms.BilderForm, word->Names());
    } catch (...) {
        failure = std::current_exception();
    }
    // The inspector sees what was placed, also before an error naming its cause.
    progress.advance(130);
    failure = showDocument(
        *word, outputTitle(ctx, QStringLiteral("Fotodokumentation"), ctx.forms.Form1->Standortedit->text()), failure);
    if (failure)
        std::rethrow_exception(failure);
    return placement;
}

} // namespace

void photosInPlace(AppContext &ctx)
{
    if (!ctx.forms.BilderForm->waitForImports(QStringLiteral("Dokument erstellen")))
        throw RendalError(QStringLiteral("Das Dokument wurde nicht erstellt, weil ein Foto noch gelesen wird. ") +
                          NothingChanged);
}

void FotodokumentationErstellen(AppContext &ctx)
{
    // The documents show every photo the inspector chose, also one still decoding.
    photosInPlace(ctx);
    if (!ctx.forms.BilderForm->anyPhoto()) {
        ctx.prompt.showMessage(QStringLiteral("Es sind keine Fotos vorhanden."));
        return;
    }
    const QString path = photoDocumentationPath(ctx);
    const PhotoPlacement placement = makeDocument(ctx, path);
    const QStringList missing = placement.missingPlaces + placement.missingRanges;
    if (missing.isEmpty())
        return;
    QString text = QStringLiteral("Der Vorlage \"%1\" fehlen Textmarken oder Formularfelder der Fotodokumentation:\n%2")
                       .arg(QDir::toNativeSeparators(path), missing.join(QStringLiteral(", ")));
    if (!placement.missingRanges.isEmpty())
        text += QStringLiteral("\n\nSeiten ohne Foto wurden daher nicht entfernt.");
    text += QStringLiteral("\n\nDie Fotos sind eingefügt, soweit die Vorlage Plätze für sie hat. Bitte prüfen Sie die Vorlage.");
    ctx.prompt.showMessage(text);
}

} // namespace rendal::report
