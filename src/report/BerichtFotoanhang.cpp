// The photo appendix: the photo documentation template inserted on a new page
// at "NeueSeite", with the photos placed as in the photo documentation.
#include "report/ReportSections.h"

#include "context/AppContext.h"
#include "report/Druck2.h"
#include "capture/Bilder.h"
#include "report/Berichtsfelder.h"
#include "report/Fotodokumentation.h"
#include "state/Paths.h"

#include <QCheckBox>

namespace rendal::report {

QString photoAppendixTemplate(const AppContext &ctx)
{
    return ctx.shared.paths.templateFolder + QChar('/') + PhotoDocumentationTemplate;
}

void fillPhotoAppendix(ReportFill &fill)
{
    AppContext &ctx = fill.ctx;
    photosInPlace(ctx);  // a photo still decoding belongs in the appendix
    // "Fotodokumentation der Mängel" alone decides; any slot's photo counts.
    if (!ctx.forms.Drucken2->FotoCheckBox->isChecked() || !ctx.forms.BilderForm->anyPhoto())
        return;
    word::Word &word = fill.word();
    if (const auto names = word.Names(); names && !names->bookmarks.contains(NeueSeiteBookmark)) {
        fill.noteMissing(NeueSeiteBookmark);
        return;
    }
    word.GoToBookmark(NeueSeiteBookmark);
    word.InsertNewPage();
    word.InsertFile(photoAppendixTemplate(ctx));
    const PhotoPlacement placement = placePhotos(word, *ctx.forms.BilderForm, word.Names());
    for (const QString &name : placement.missingPlaces + placement.missingRanges)
        fill.noteMissing(name);
}

} // namespace rendal::report
