#include "report/Bewertungshilfen.h"

#include "app/AppContext.h"
#include "app/WordOutput.h"
#include "app/Druck2.h"
#include "app/ProgressDialog.h"
#include "app/WaitCursor.h"
#include "platform/Prompt.h"
#include "word/Word.h"
#include "state/Paths.h"

namespace rendal {

void showAssessmentAidInWord(AppContext &ctx, const QString &relativePath)
{
    WaitCursor hourglass;
    ProgressScope progress(ctx.forms.Drucken2->JvProgressDialog1);
    progress.advance(30);
    word::Word *word = startWord(ctx);
    if (!word)
        return;
    progress.advance(70);
    word->AddDocument(ctx.shared.paths.programFolder + relativePath);
    progress.advance(40);
    word->MakeVisible();
}

} // namespace rendal
