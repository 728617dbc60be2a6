#pragma once
// The opening of every Word output: the word processor, or the message that
// none starts.
#include "app/AppContext.h"
#include "platform/Prompt.h"
#include "word/Word.h"

namespace rendal {

// The word processor ready for a new document; nullptr after the message
// "Microsoft Word kann nicht starten. Installiert?" when none starts.
inline word::Word *startWord(AppContext &ctx)
{
    word::Word *word = ctx.word.get();
    if (!word || !word->Start()) {
        ctx.prompt.showMessage(word::kCannotStartMessage);
        return nullptr;
    }
    return word;
}

} // namespace rendal
