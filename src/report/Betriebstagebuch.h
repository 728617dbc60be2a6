#pragma once
// "Berichte erzeugen" > "Betriebstagebuch erzeugen": the operator's logbook of
// the inspected plant as a new document from the logbook template, filled from
// the dialogs as they stand (operator, site, arrangement, self-check, sources,
// drainage, the first photo, the tanks and the sampling facility). It reads
// each control as it writes the field and stores nothing.
#include <QString>

namespace rendal {
struct AppContext;
}

namespace rendal::report {

// Below the template folder.
inline const QString LogbookTemplate = QStringLiteral("Skizzen/Betriebstagebuch_LFA.docx");
// Where the first photo goes: the cover page's empty centred paragraph.
inline const QString LogbookPhotoBookmark = QStringLiteral("Foto");

// One run. Throws RendalError (shown by the handler frame once the cursor and
// the progress dialog are back) when the template is missing or cannot be
// read, or when a field cannot be written; the document is shown with what was
// filled before that field.
void betriebstagebuch(AppContext &ctx);

} // namespace rendal::report
