/*
 * Turns the ratings of the checklist dialogs into label texts and colours and condenses them into
 * totals. sectionClass reduces one dialog's ratings to their highest class, which the verdict
 * functions turn into a text and a colour. The totals visit the dialogs through forEachDialog, and
 * their SharedValues overloads pass on the ratings held there. No result is stored, so a call
 * reflects the ratings as they stand.
 */
#include "state/Classification.h"

#include "state/SharedValues.h"

#include <algorithm>
#include <numeric>

namespace rendal {
namespace {

constexpr int Red = 255;
constexpr int Green = 32768;

// The totals see only the dialogs listed here, so a further one must be added to count. Spans let
// f take arrays of different lengths.
template <typename F>
void forEachDialog(const Ratings &r, F f)
{
    f(std::span<const Rating>(r.orderCheck));
    f(std::span<const Rating>(r.maintenance));
    f(std::span<const Rating>(r.plantData));
    f(std::span<const Rating>(r.tightness));
    f(std::span<const Rating>(r.sizing));
}

} // namespace

QString defectLabelText(int cls, const QString &remedy, const SharedValues &shared)
{
    return shared.ratings.defectClassText(cls) + QStringLiteral(", ") + remedy;
}

QString ratingText(const Rating &rating, const SharedValues &shared)
{
    if (rating.cls == 0)
        return NoDefectsText;
    return defectLabelText(rating.cls, shared.ratings.deadlineText(rating.step) + QStringLiteral(" Frist"), shared);
}

int ratingColour(const Rating &rating, int noDefectColour)
{
    return rating.cls > 0 ? Red : noDefectColour;
}

int sectionClass(std::span<const Rating> points)
{
    int highest = 0;
    for (const Rating &r : points)
        highest = std::max(highest, r.cls);
    return highest;
}

// The default branch takes class 3 and also any value outside 0 to 2.
QString verdictText(int sectionClass)
{
    switch (sectionClass) {
    case 0: return QStringLiteral("Mängelfrei");
    case 1: return QStringLiteral("geringfügige Mängel");
    case 2: return QStringLiteral("erhebliche Mängel");
    default: return QStringLiteral("gefährliche Mängel");
    }
}

int verdictColour(int sectionClass)
{
    return sectionClass == 0 ? Green : Red;
}

int deadlineMaximum(const Ratings &ratings)
{
    int highest = *std::max_element(ratings.tankConditionSteps.begin(), ratings.tankConditionSteps.end());
    forEachDialog(ratings, [&](std::span<const Rating> points) {
        for (const Rating &r : points)
            highest = std::max(highest, r.step);
    });
    return highest;
}

int defectTotal(const Ratings &ratings)
{
    int total = std::accumulate(ratings.tankConditionFlags.begin(), ratings.tankConditionFlags.end(), 0);
    // Adds the dialog's highest class, not its number of defects: classes 1, 3 and 2 add 3.
    forEachDialog(ratings, [&](std::span<const Rating> points) { total += sectionClass(points); });
    return total;
}

int reportFlagTotal(const Ratings &ratings)
{
    int total = 0;
    forEachDialog(ratings, [&](std::span<const Rating> points) {
        for (const Rating &r : points)
            total += r.flag;
    });
    return total;
}

int deadlineMaximum(const SharedValues &shared) { return deadlineMaximum(shared.ratings); }
int defectTotal(const SharedValues &shared) { return defectTotal(shared.ratings); }
int reportFlagTotal(const SharedValues &shared) { return reportFlagTotal(shared.ratings); }

} // namespace rendal
