#pragma once
// The inspection's photos in Word: the photo documentation, a document of its
// own, and the report's photo appendix, which inserts the same template. Both
// place the photos through one routine and remove the pages of the groups
// without a photo by the template's ranges.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace rendal {
struct AppContext;
class TBilderForm;
namespace word {
class Word;
struct DocumentNames;
} // namespace word
} // namespace rendal

namespace rendal::report {

// Below the template folder.
inline const QString PhotoDocumentationTemplate = QStringLiteral("Skizzen/Fotodokumentation.docx");

// What the document lacked while the photos were placed.
struct PhotoPlacement {
    QStringList missingPlaces; // picture places and caption fields, in slot order
    QStringList missingRanges; // group and break ranges; then no page was removed
};

// The group and break ranges to remove, in document order, when the groups
// marked true hold a photo: every group without a photo, and every break but
// the one directly before a staying group that has an earlier staying group.
// Whichever groups stay, no empty page and no break at the end remain.
QStringList photoRangesToRemove(const std::array<bool, 4> &groupHasPhoto);

// Puts every photo the inspector chose, also one still being read, into its
// slot before a document with the photos starts. Where the folder of one
// still being read does not answer, it throws (RendalError) naming it, and
// no document is made.
void photosInPlace(AppContext &ctx);

// What the number field of a slot's cell reads when the slot holds a photo:
// "Foto 8:" for slot 8, whichever slots before it are empty.
QString photoNumberText(int slot);

// For each slot that holds a photo: its picture place (the slot's print copy
// embedded there), then its caption field (the caption edit's text as it
// stands), then its number field where the document has one. A slot without a
// photo keeps its place, number and caption as the template has them. Then the
// pages of the groups without a photo go. `names` are the document's names
// (none: every write is tried, but the number goes only where the document is
// known to have its field); a place, caption or range it lacks is skipped and
// reported, a number field it lacks is not (older templates have none), and
// without all ranges nothing is removed.
PhotoPlacement placePhotos(word::Word &word, const TBilderForm &photos, const std::optional<word::DocumentNames> &names);

// "Fotodokumentation erstellen" / "Fotodokumentation erzeugen": a new document
// from the template with every photo, shown in the word processor. Throws
// RendalError (shown by the handler frame once the cursor and the progress
// dialog are back) when the template is missing or cannot be read, or when a
// photo cannot be written; the document is then shown with what was placed.
void FotodokumentationErstellen(AppContext &ctx);

} // namespace rendal::report
