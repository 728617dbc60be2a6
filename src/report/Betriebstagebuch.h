#pragma once
// "Berichte erzeugen" > "Betriebstagebuch erzeugen": the operator's logbook of
// the inspected plant as a new document from the logbook template, filled from
// the dialogs as they stand (operator, site, arrangement, self-check, sources,
// drainage, the first photo, the tanks and the sampling facility). It reads
// each control as it writes the field and stores nothing.
#include "word/PictureRoom.h"

#include <QString>

namespace rendal {
struct AppContext;
}

namespace rendal::report {

// Below the template folder.
inline const QString LogbookTemplate = QStringLiteral("Skizzen/Betriebstagebuch_LFA.docx");
// Where the first photo goes: the cover page's empty centred paragraph.
inline const QString LogbookPhotoBookmark = QStringLiteral("Foto");
// The room the shipped template leaves the photo under "Foto der Anlage:",
// measured on the cover: the text column's 170 mm in width. In height, of the
// page's 257 mm between its 20 mm margins, the heading (12 + 18.4 + 6 pt) and
// the eleven lines above the photo (11 x (11.5 + 3) pt) take 69.1 mm, the
// photo line's descent and space after (2.1 + 3 pt) and the page break's
// paragraph (1.2 pt) 2.2 mm: 185.7 mm are left, of which 5.7 mm stay in
// reserve for word processors whose lines come out a little higher. Within
// 170 x 180 mm a photo of any shape, from 1 : 4 to 4 : 1, stays on the cover
// and no empty page follows it.
inline constexpr word::PictureRoom LogbookCoverPhotoRoom{170, 180};

// One run. Throws RendalError (shown by the handler frame once the cursor and
// the progress dialog are back) when the template is missing or cannot be
// read, or when a field cannot be written; the document is shown with what was
// filled before that field.
void betriebstagebuch(AppContext &ctx);

} // namespace rendal::report
