// Section 7 of the report, the condition of the plant's parts: for each
// rated area of a condition dialog the no-defect or with-defect box, the
// chosen findings and a class text per finding taken from the finding's
// position in its list; the float's own density; the remark.
#include "context/AppContext.h"
#include "capture/TankCondition.h"
#include "capture/Zustand.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "capture/ZustandSF.h"
#include "capture/ZustandSonstigeAnlagen.h"
#include "platform/Formats.h"
#include "report/Berichtsfelder.h"
#include "report/ReportSections.h"
#include "report/ReportSources.h"
#include "state/Ratings.h"
#include "state/SizingValues.h"


namespace rendal::report {
namespace {

// A finding's class text: the class abbreviation ("GFM" geringfügiger Mangel
// for class 1, "EM" erheblicher Mangel for class 2), then ", " and the
// deadline text of `step`; a step of 0 writes the bare abbreviation. Class 0:
// no class text.
struct FindingClass {
    int cls = 0;
    int step = 0;
};
// Finding classes by position in a list; a position past the end has none.
using ClassMap = std::vector<FindingClass>;

constexpr FindingClass EM1{2, 1}, EM2{2, 2}, EM3{2, 3}, EM4{2, 4}, GFM1{1, 1};
constexpr FindingClass EMBare{2, 0};
constexpr FindingClass Sound{};  // "Mängelfrei" at position 0 of a first list

// By position in the first lists, whose position 0 is "Mängelfrei".
const ClassMap &innerWallClasses()
{
    static const ClassMap map{Sound, EM3, EM4, EM3, EM4, EM3, EM3, EM3};
    return map;
}
// The class I and other-system dialogs offer all 19 positions, the class II
// dialog the first 16, the sludge-trap dialog the first 7.
ClassMap fittingsClasses(int count)
{
    static const ClassMap all{Sound, EM3, EM3, EM3, EM3, EM2, EM1, EM4, EM3, EM3,
                              EM3,   EM3, EM3, EM1, EM3, EM3, EM1, EM2, EM2};
    return ClassMap(all.begin(), all.begin() + count);
}
const ClassMap &coverClasses()
{
    static const ClassMap map{Sound, EM1, EM1};
    return map;
}
const ClassMap &calibrationClasses()
{
    static const ClassMap map{Sound, EM3};
    return map;
}
const ClassMap &samplingClasses()
{
    static const ClassMap map{Sound, EM3, GFM1};
    return map;
}

// An extra list holds the first list's findings one position lower. What
// follows them ("Trennwand undicht" of the class II fittings, "Freier Text",
// the own free-text findings) has no class unless `further` names one.
ClassMap extraClasses(const ClassMap &first, const ClassMap &further = {})
{
    ClassMap extra(first.begin() + 1, first.end());
    extra.insert(extra.end(), further.begin(), further.end());
    return extra;
}

using ListOf = std::function<const QComboBox *(const AppContext &)>;

template <class Form, class Owner>
ListOf listOf(Form *Forms::*form, QComboBox *Owner::*list)
{
    return [=](const AppContext &ctx) { return static_cast<const Owner *>(ctx.forms.*form)->*list; };
}

const FindingClass *classOf(const ClassMap &map, int position)
{
    return position >= 0 && position < int(map.size()) && map[size_t(position)].cls > 0 ? &map[size_t(position)]
                                                                                          : nullptr;
}

QString classText(const AppContext &ctx, const FindingClass &c)
{
    const QString abbreviation = c.cls == 1 ? QStringLiteral("GFM") : QStringLiteral("EM");
    return c.step > 0 ? abbreviation + QStringLiteral(", ") + ctx.shared.ratings.deadlineText(c.step) : abbreviation;
}

using FoundOf = std::function<const FindingClass *(const AppContext &)>;

// A class field: the class text of the finding `found` names, written where
// `when` holds (never without a finding), and the defect it states.
TextRow classRow(const char *field, const FoundOf &found, const TestOf &when)
{
    return {field, [found](const AppContext &ctx) { return classText(ctx, *found(ctx)); }, when,
            [found](const AppContext &ctx) {
                const FindingClass *c = found(ctx);
                return Defect{c->cls, c->step};
            }};
}

// A box "mit Mängeln" names no class of its own: it states at least a
// defect of the lowest class, with no deadline. The findings' class texts
// beside it give the class and deadline.
const RatingOf AnyDefect = [](const AppContext &) { return Defect{1, 0}; };

// One rated area: its first list decides, its extra lists add findings.
struct Area {
    const char *soundBox;
    const char *defectBox;
    std::vector<ListOf> lists;              // the first list, then the extra lists
    std::vector<const char *> findings;     // one finding field per list
    std::vector<const char *> classes;      // one class field per list
    ClassMap first;
    ClassMap extra;
};

void addArea(Table &t, const Area &a)
{
    const ListOf first = a.lists.front();
    const TestOf sound = [first](const AppContext &ctx) { return first(ctx)->currentIndex() == 0; };
    const TestOf defect = [first](const AppContext &ctx) { return first(ctx)->currentIndex() != 0; };
    t.push_back(TickRow{a.soundBox, sound});
    t.push_back(TickRow{a.defectBox, defect, AnyDefect});
    for (size_t j = 0; j < a.lists.size(); ++j) {
        const ListOf list = a.lists[j];
        t.push_back(TextRow{a.findings[j], [list](const AppContext &ctx) { return list(ctx)->currentText(); }, defect});
    }
    for (size_t j = 0; j < a.lists.size(); ++j) {
        const ListOf list = a.lists[j];
        const ClassMap map = j == 0 ? a.first : a.extra;
        const FoundOf found = [list, map](const AppContext &ctx) { return classOf(map, list(ctx)->currentIndex()); };
        t.push_back(classRow(a.classes[j], found,
                             [defect, found](const AppContext &ctx) { return defect(ctx) && found(ctx); }));
    }
}

// A field of the section, spelled as the catalogue spells it. The blocks'
// fields follow one pattern, with the block number and the tank's prefix put in.
const char *field(const QString &name)
{
    const ReportField *f = findReportField(name);
    if (!f)
        throw RendalError(QStringLiteral("Das Berichtsfeld \"%1\" ist nicht im Feldkatalog.").arg(name));
    return f->name;
}

// The finding and class fields of an area's lists: `<prefix><area>1..n` and
// `Klasse<area><list>7_<block>`.
std::pair<std::vector<const char *>, std::vector<const char *>> listFields(const QString &prefix, const char *area,
                                                                            int lists, int block)
{
    std::vector<const char *> findings, classes;
    for (int j = 1; j <= lists; ++j) {
        findings.push_back(field(prefix + QString::fromUtf8(area) + QString::number(j)));
        classes.push_back(field(QStringLiteral("Klasse") + QString::fromUtf8(area) + QString::number(j) +
                                 QStringLiteral("7_") + QString::number(block)));
    }
    return {findings, classes};
}

// An area of block `block`: its boxes `<sound>7_<block>` and `<defect>7_<block>`.
Area area(int block, const QString &prefix, const char *name, const char *sound, const char *defect,
          std::vector<ListOf> lists, ClassMap first, ClassMap extra)
{
    const QString suffix = QStringLiteral("7_%1").arg(block);
    auto [findings, classes] = listFields(prefix, name, int(lists.size()), block);
    return {field(QString::fromUtf8(sound) + suffix), field(QString::fromUtf8(defect) + suffix), std::move(lists),
            std::move(findings), std::move(classes), std::move(first), std::move(extra)};
}

// Tank block `block` of the dialog `form`: inner wall, fittings, the float
// calibration of the separators (own density of `density` with `decimals`),
// cover and remark.
template <class Form>
Table tankTable(Form *Forms::*form, int block, const QString &prefix, int fittingsCount,
                double SizingValues::*density = nullptr, int decimals = 0)
{
    using T = TankConditionForm;
    Table t;
    addArea(t, area(block, prefix, "Innen", "InnenMangelfrei", "InnenmitMangel",
                    {listOf(form, &T::sfinnenedit1), listOf(form, &T::sfinnenedit2), listOf(form, &T::sfinnenedit3),
                     listOf(form, &T::sfinnenedit4), listOf(form, &T::sfinnenedit5)},
                    innerWallClasses(), extraClasses(innerWallClasses())));
    const ClassMap fittings = fittingsClasses(fittingsCount);
    addArea(t, area(block, prefix, "Einbau", "EinbauMängelfrei", "EinbaumitMängel",
                    {listOf(form, &T::sfeinbauedit1), listOf(form, &T::sfeinbauedit2), listOf(form, &T::sfeinbauedit3)},
                    fittings, extraClasses(fittings)));
    if (density) {
        // The own density goes into the field of the box that is ticked.
        const QString suffix = QStringLiteral("7_%1").arg(block);
        const ListOf list = listOf(form, &T::ComboBox1);
        const TextOf densityText = [density, decimals](const AppContext &ctx) {
            return fmt::fixed(ctx.shared.sizing.*density, 2, decimals);
        };
        const TestOf sound = [list](const AppContext &ctx) { return list(ctx)->currentIndex() == 0; };
        const TestOf defect = [list](const AppContext &ctx) { return list(ctx)->currentIndex() != 0; };
        const FoundOf found = [list](const AppContext &ctx) {
            return classOf(calibrationClasses(), list(ctx)->currentIndex());
        };
        t.insert(t.end(), {
            TickRow{field("TarierMängelfrei" + suffix), sound},
            TextRow{field("EigendichteOK" + suffix), densityText, sound},
            TickRow{field("TariermitMangel" + suffix), defect, AnyDefect},
            TextRow{field("Eigendichte" + suffix), densityText, defect},
            classRow(field("KlasseTarierung" + suffix), found,
                     [found](const AppContext &ctx) { return found(ctx) != nullptr; }),
        });
    }
    addArea(t, area(block, prefix, "Abdeck", "AbdeckMängelfrei", "AbdeckmitMängel",
                    {listOf(form, &T::sfabdeckedit1), listOf(form, &T::sfabdeckedit2)}, coverClasses(),
                    extraClasses(coverClasses())));
    t.push_back(TextRow{field(QStringLiteral("Bemerkung7_%1").arg(block)),
                        textOf(form, static_cast<QLineEdit *Form::*>(&T::sfbemerkedit))});
    return t;
}

} // namespace

// The first fittings lists end at position 6 (sludge trap), 15 (class II)
// and 18 (class I or compact system, other treatment system).
Table conditionSludgeTrapTable() { return tankTable(&Forms::BaulicherZustandSF, 1, QStringLiteral("SF"), 7); }
Table conditionClassIITable()
{
    return tankTable(&Forms::BaulicherZustandLFAII, 2, QStringLiteral("FA"), 16, &SizingValues::floatDensityClassII, 2);
}
Table conditionClassITable()
{
    return tankTable(&Forms::BaulicherZustandLFAI, 3, QStringLiteral("LFAI"), 19, &SizingValues::floatDensityClassI, 3);
}
Table conditionOtherTreatmentTable()
{
    return tankTable(&Forms::ZustandSonstigeAnlagen, 4, QStringLiteral("Sonstige"), 19);
}

Table conditionSamplingTable()
{
    using Z = TZustandForm;
    constexpr auto Hub = &Forms::ZustandForm;
    Table t;
    // "Freier Text" left chosen in an extra list is itself rated "EM".
    addArea(t, area(5, QStringLiteral("P"), "Einbau", "EinbauMängelfrei", "EinbaumitMängel",
                    {listOf(Hub, &Z::sfeinbauedit1), listOf(Hub, &Z::sfeinbauedit2), listOf(Hub, &Z::sfeinbauedit3)},
                    samplingClasses(), extraClasses(samplingClasses(), {EMBare})));
    return t;
}

void fillConditionSludgeTrap(ReportFill &fill) { write(fill, conditionSludgeTrapTable()); }
void fillConditionClassII(ReportFill &fill) { write(fill, conditionClassIITable()); }
void fillConditionClassI(ReportFill &fill) { write(fill, conditionClassITable()); }
void fillConditionOtherTreatment(ReportFill &fill) { write(fill, conditionOtherTreatmentTable()); }
void fillConditionSampling(ReportFill &fill) { write(fill, conditionSamplingTable()); }

} // namespace rendal::report
