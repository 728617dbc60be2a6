#pragma once
// The opening of every Word output: the word processor, or the message that
// none starts.
#include "context/AppContext.h"
#include "platform/Formats.h"
#include "platform/Prompt.h"
#include "word/Word.h"

#include <QDir>
#include <QFileInfo>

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

// A new document from a template the program fills itself. A template that is
// missing or unreadable is named with what it is for (`of`: "der
// Fotodokumentation", "des Betriebstagebuchs"), so the inspector knows which
// file in the template folder to restore.
inline void addTemplateDocument(word::Word &word, const QString &path, const QString &of)
{
    const auto unusable = [&](const QString &why) {
        return RendalError(QStringLiteral("Die Vorlage %1 \"%2\" %3").arg(of, QDir::toNativeSeparators(path), why));
    };
    if (!QFileInfo(path).isFile())
        throw unusable(QStringLiteral("fehlt."));
    try {
        word.AddDocument(path);
    } catch (const RendalError &e) {
        throw unusable(QStringLiteral("kann nicht gelesen werden:\n") + e.text);
    }
}

} // namespace rendal
