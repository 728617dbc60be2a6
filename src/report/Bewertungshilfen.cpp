/*
 * Opens a Word file from the program folder as a new document and shows it under one of two
 * titles; a path other than BewertungshilfeWord comes out as "Massnahmenliste".
 */
#include "report/Bewertungshilfen.h"

#include "context/AppContext.h"
#include "context/WordOutput.h"
#include "report/Druck2.h"
#include "widgets/ProgressDialog.h"
#include "widgets/WaitCursor.h"
#include "platform/Prompt.h"
#include "word/Word.h"
#include "state/Paths.h"

namespace rendal {

void showAssessmentAidInWord(AppContext &ctx, const QString &relativePath)
{
    WaitCursor hourglass;
    ProgressScope progress(ctx.forms.Drucken2->JvProgressDialog1);
    progress.advance(30);
    word::Word *word = ctx.word.get();
    progress.advance(70);
    // The two parts are joined without a separator, so programFolder has to end in one: the aids'
    // paths start with "Anlagen/".
    word->AddDocument(ctx.shared.paths.programFolder + relativePath);
    progress.advance(40);
    // An aid belongs to no project: its name says which aid it is.
    word->MakeVisible(relativePath == BewertungshilfeWord ? QStringLiteral("Bewertungshilfe")
                                                          : QStringLiteral("Massnahmenliste"));
}

} // namespace rendal
