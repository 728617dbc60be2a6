#pragma once
// The report's field catalogue: every named form field that the inspection
// report fills, with its kind, its report section, the sludge trap it belongs
// to and a German label a reader understands. The template generator lays the
// report templates out from it and the report writes into exactly these
// names, so the two cannot drift apart. Pure data: no widgets.
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace rendal {

enum class ReportFieldKind { Text, Check };

// In the order in which the report shows them.
enum class ReportSection {
    Deckblatt,          // cover page with the verdict
    Ordnungspruefung,   // 2
    Anlagendaten,       // 3.1 to 3.6
    Kompaktanlage,      // 3.7.1
    Schlammfang,        // 3.7.2, once for each trap
    AbscheiderKlasseII, // 3.7.3
    AbscheiderKlasseI,  // 3.7.4
    Behandlungsanlage,  // 3.7.5
    Probenahme,         // 3.7.6
    Bemessung,          // 4
    WartungEntsorgung,  // 5 and 6
    Zustand,            // 7
    Dichtheit,          // 8 and 9
    Messanhang,         // measurement appendix
    Fotodokumentation,  // the photo documentation's captions and numbers, inserted at "NeueSeite"
};

struct ReportField {
    const char *name;  // UTF-8, exactly as the templates spell it
    ReportFieldKind kind;
    ReportSection section;
    int trap;          // 1 to 4 for a sludge trap's fields, else 0
    const char *label; // UTF-8

    QString qname() const { return QString::fromUtf8(name); }
    QString qlabel() const { return QString::fromUtf8(label); }
};

// All fields: the report's own and the photo documentation's Text1..Text20
// (captions) and FotoNr1..FotoNr20 (the numbers before them).
std::span<const ReportField> reportFields();
// nullptr for a name the report does not know.
const ReportField *findReportField(const QString &name);

// The names a report template for `traps` sludge traps (1 to 4) holds: every
// section, the trap block for traps 1 to `traps`, no photo documentation field.
QStringList reportTemplateFieldNames(int traps);
// Every field name of the report and of the photo documentation, for a test
// double of the word processor that knows the filled document.
QStringList allReportFieldNames();

// Text fields that the report fills from one value, each group in the order
// the report shows them: the inspection date on the cover and under the
// appendix, the installed sizes in the appendix's table and in its overview.
// A reader should never find two of one group in one cell.
const std::vector<QStringList> &reportFieldsOfOneValue();

// The name of a trap-1 field for trap `trap` ("SchlammHersteller", 3 ->
// "Schlamm3Hersteller"); a name outside the trap block comes back unchanged.
QString trapFieldName(const QString &trap1Name, int trap);

// The bookmark at which the photo appendix starts, and the photo
// documentation's picture places.
inline const QString NeueSeiteBookmark = QStringLiteral("NeueSeite");
QStringList photoBookmarkNames(); // Bild1..Bild20

// One photo slot of the photo documentation (and of the report's photo
// appendix, which inserts it): its picture place, its caption field, the
// number field before the caption, the photo dialog's caption edit that gives
// the caption, and its page group.
struct PhotoSlotNames {
    int slot;            // 1 to 20
    QString bookmark;    // "Bild1" .. "Bild20"
    QString captionField; // "Text1" .. "Text20"
    QString numberField; // "FotoNr1" .. "FotoNr20": "Foto <slot>:" for a placed photo
    QString captionEdit; // "Edit1" .. "Edit9", "sEdit1" .. "sEdit11"
    int group;           // 1 to 4: slots 1-6, 7-12, 13-18, 19-20
};
const std::vector<PhotoSlotNames> &photoSlotTable();
// The range around each group's page content ("Gruppe1" .. "Gruppe4") and
// around each page break between two groups ("Umbruch1" .. "Umbruch3";
// "Umbruch<b>" lies between group b and group b + 1).
inline constexpr int PhotoGroupCount = 4;
QString photoGroupRange(int group);
QString photoBreakRange(int breakAfterGroup);

const char *sectionTitle(ReportSection section);

} // namespace rendal
