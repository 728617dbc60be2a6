#pragma once
// The defect classification that every checklist dialog shares: one rating
// per assessed point, the texts built from it, and the totals that the
// deadline proposal and the report read over all dialogs.
//
// The ratings live in the shared values (ctx.shared.ratings) for the whole
// program run; only the dialogs' own handlers write them, and opening a
// project rates them anew by replaying those handlers.
#include "state/Ratings.h"

#include <QString>
#include <span>

namespace rendal {

struct SharedValues;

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

// Program-wide readers, over the shared ratings or over a set of ratings
// from which the report has taken what none of its pages prints.
// The highest deadline step over all five dialogs and the four tank condition steps.
int deadlineMaximum(const Ratings &ratings);
int deadlineMaximum(const SharedValues &shared);
// The five section classes plus the four tank condition flags; above 0 the
// report ticks "MitMangel".
int defectTotal(const Ratings &ratings);
int defectTotal(const SharedValues &shared);
// All report flags; above 0 the report ticks "NachprüfungJa".
int reportFlagTotal(const Ratings &ratings);
int reportFlagTotal(const SharedValues &shared);

} // namespace rendal
