#pragma once
// The defect classification that every checklist dialog shares: one rating
// per assessed point, the texts built from it, and the totals that the
// deadline proposal and the report read over all dialogs.
//
// The ratings live in the shared values (ctx.shared.ratings) for the whole
// program run; only the dialogs' own handlers write them, and opening a
// project rates them anew by replaying those handlers.
#include <QString>
#include <array>
#include <span>

namespace rendal {

struct SharedValues;

// One assessed point. Class 0 (no defect) goes with step 0 and flag 0; a
// class above 0 with a step above 0.
struct Rating {
    int cls = 0;   // 0 none, 1 "geringfügiger Mangel", 2 "erheblicher Mangel", 3 "gefährlicher Mangel"
    int step = 0;  // 0 none, 1..4 the configured deadline texts (Frist1..Frist4)
    int flag = 0;  // 1: the report asks for a re-inspection
    bool operator==(const Rating &) const = default;
};

// The slots of the five checklist dialogs; all 0 when the program starts.
struct Ratings {
    std::array<Rating, 8> orderCheck{};    // TOrdnungspruefungForm
    std::array<Rating, 7> maintenance{};   // TWartungform
    std::array<Rating, 11> plantData{};    // TAbscheideranlageForm
    std::array<Rating, 8> tightness{};     // TDichtheitForm
    std::array<Rating, 4> sizing{};        // TBemessungLFAForm
};

inline const QString NoDefectsText = QStringLiteral("Keine Mängel");
// What a classification label shows before its point is first rated.
inline const QString UnratedText = QStringLiteral("Klassifizierung und Frist zur Mängelbehebung");

// A defect label: class text, ", " and what is to be done, e.g.
// "erheblicher Mangel, Vorgehensweise mit Behörde klären".
QString defectLabelText(int cls, const QString &remedy, const SharedValues &shared);
// "Keine Mängel", or class text, ", ", deadline text and " Frist".
QString ratingText(const Rating &rating, const SharedValues &shared);
// Label colour (VCL BGR number): red for a defect, else noDefectColour.
int ratingColour(const Rating &rating, int noDefectColour = 0);

// The highest class over a dialog's slots, never-rated ones included.
int sectionClass(std::span<const Rating> points);
// "Mängelfrei", "geringfügige Mängel", "erhebliche Mängel", "gefährliche Mängel".
QString verdictText(int sectionClass);
// Green for "Mängelfrei", red otherwise (VCL BGR number).
int verdictColour(int sectionClass);

// Program-wide readers.
// The highest deadline step over all five dialogs and the four tank condition steps.
int deadlineMaximum(const SharedValues &shared);
// The five section classes plus the four tank condition flags; above 0 the
// report ticks "MitMangel".
int defectTotal(const SharedValues &shared);
// All report flags; above 0 the report ticks "NachprüfungJa".
int reportFlagTotal(const SharedValues &shared);

} // namespace rendal
