#pragma once
// Keeping the template folder supplied: the twelve report templates and the
// "Skizzen" folder are installed from the program folder's master copies,
// and a master modified later than its copy is offered as an update; a
// replaced copy is kept.
#include <QString>
#include <array>

class QWidget;

namespace rendal {

struct AppContext;
class System;

struct ReportTemplate {
    const char *file;       // "BerichtSoloHV-2SF-1.docx"
    const char *offerName;  // how the update question names it
    int traps;              // the sludge-trap count it is made for
};

// In installation order: by sludge-trap count, variants 1 to 3 in each.
const std::array<ReportTemplate, 12> &reportTemplates();
// File name without its ending, as the messages quote it.
QString templateBaseName(const QString &file);

// Whether a word processor opens the templates.
bool IsWordInstalled(const System &system);

// Copies every report template missing in the template folder from the template
// source folder, and "Skizzen" when the template folder has none; shows where the
// templates went (or which copies failed) and records the template folder in the
// machine settings file once every copy succeeded. A master that does not exist
// is skipped: nothing is copied for it and nothing is reported.
void InstallReportTemplates(AppContext &ctx);

// Offers each report template whose master copy was modified later than the
// template folder's copy (Ja, Nein, Abbrechen; no answer ends the pass), unless
// the copy holds the master's bytes already: that one takes the master's time
// instead. "Ja" keeps the user's copy in "Ersetzte Vorlagen" of the template
// folder under a new name before the master replaces it, and the message names
// that file; where it cannot be kept, the template stays as it is. A copy
// missing from the template folder is installed; a missing master is skipped.
void UpdateReportTemplates(AppContext &ctx);

// The logbook and photo documentation templates of "Skizzen": added when
// missing, offered and replaced as the report templates when their master is newer.
void UpdateSkizzenTemplates(AppContext &ctx);

// The template folder may lie on a share that stops answering: what follows
// does its file work on a thread of its own while the window waits in its
// event loop, asks its questions on the window's thread, and shows a window
// (owned by `owner`) where it takes longer than a moment, which names the
// folder once the work stops and lets it go on "Abbrechen"; the message then
// says what stays undone.

// The start's set-up of the template folder: where `install`, the folder is
// made and the templates installed (InstallReportTemplates); then the
// updates (UpdateReportTemplates, UpdateSkizzenTemplates). An error of a
// step is shown, and the next step runs.
void setUpTemplateFolder(AppContext &ctx, bool install, QWidget *owner);

// Makes `folder` the template folder, made where missing, its templates
// installed from `source`. A folder that cannot be made, or does not answer,
// changes nothing and is named; false then.
bool moveTemplateFolder(AppContext &ctx, const QString &folder, const QString &source, QWidget *owner);

} // namespace rendal
