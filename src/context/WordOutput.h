#pragma once
// What every Word output shares: its title, showing the document, opening its template.
#include "context/AppContext.h"
#include "platform/Formats.h"
#include "platform/Prompt.h"
#include "state/ProjectState.h"
#include "state/SiteExample.h"
#include "word/DocxWord.h"
#include "word/Word.h"

#include <QDir>
#include <exception>

namespace rendal {

// What a generated document is called, so that two of them tell apart: its
// kind, whose it is (the project file's name, or the site while the project
// has no file) and the tank where there is one, e.g. "Skizze - Muster -
// Schlammfang 1". The output adds the time.
inline QString outputTitle(const AppContext &ctx, const QString &kind, const QString &site,
                           const QString &tank = QString())
{
    QString project = ctx.shared.project.projectFileName;
    if (project.endsWith(QLatin1String(".vrx"), Qt::CaseInsensitive))
        project.chop(4);
    QStringList parts{kind};
    for (const QString &part : {project.isEmpty() ? ownSite(site) : project, tank})
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.join(QStringLiteral(" - "));
}

// Whether both name the same place that did not answer.
inline bool samePlaceNotAnswering(const std::exception_ptr &failure, const RendalError &notShown)
{
    const auto *left = dynamic_cast<const PlaceNotAnswering *>(&notShown);
    if (!left)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const PlaceNotAnswering &e) {
        return e.place.what == left->place.what && e.place.shown == left->place.shown;
    } catch (...) {
    }
    return false;
}

// Shows the document, also after its filling failed (`failure`, or none), so
// that the inspector sees what was filled. What follows is the filling's
// error; where nothing opens the document, its place joins that message, so
// that one message says both. Where the user let the document go on a place
// that did not answer, the filling's error names that place too: the
// document's own says it whole. Returns what the caller is to throw, or none.
inline std::exception_ptr showDocument(word::Word &word, const QString &title, std::exception_ptr failure)
{
    try {
        word.MakeVisible(title);
    } catch (const RendalError &notShown) {
        if (!failure || samePlaceNotAnswering(failure, notShown))
            return std::current_exception();
        try {
            std::rethrow_exception(failure);
        } catch (const RendalError &e) {
            return std::make_exception_ptr(RendalError(e.text + QStringLiteral("\n\n") + notShown.text));
        } catch (...) {
        }
    } catch (...) {
        if (!failure)
            return std::current_exception();
    }
    return failure;
}

// A new document from a template the program fills itself. A template that is
// missing or unreadable is named with what it is for (`of`: "der
// Fotodokumentation", "des Betriebstagebuchs"), so the inspector knows which
// file in the template folder to restore. A place that does not answer (the
// template folder, the output folder) is named by the word layer itself: no
// fault of the template.
// `ahead` names what the document will insert (Word::AddDocumentReadingAhead).
inline void addTemplateDocument(word::Word &word, const QString &path, const QString &of,
                                const word::Word::ToInsert &ahead = {})
{
    const auto unusable = [&](const QString &why) {
        return RendalError(QStringLiteral("Die Vorlage %1 \"%2\" %3").arg(of, QDir::toNativeSeparators(path), why));
    };
    if (word::lookForDocument(path) == word::DocumentLook::Missing)
        throw unusable(QStringLiteral("fehlt."));
    try {
        word.AddDocumentReadingAhead(path, ahead);
    } catch (const PlaceNotAnswering &) {
        throw;
    } catch (const RendalError &e) {
        throw unusable(QStringLiteral("kann nicht gelesen werden:\n") + e.text);
    }
}

} // namespace rendal
