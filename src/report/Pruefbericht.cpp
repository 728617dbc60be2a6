#include "report/Pruefbericht.h"

#include "context/AppContext.h"
#include "context/WordOutput.h"
#include "app/Hauptfenster.h"
#include "report/Druck2.h"
#include "widgets/ProgressDialog.h"
#include "calc/LFAKonfig.h"
#include "capture/Abscheideranlage.h"
#include "capture/Bilder.h"
#include "capture/Dichtheit.h"
#include "capture/Zustand.h"
#include "capture/TankCondition.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "capture/ZustandSF.h"
#include "capture/ZustandSonstigeAnlagen.h"
#include "platform/Formats.h"
#include "platform/Prompt.h"
#include "report/Fotodokumentation.h"
#include "report/ReportSections.h"
#include "state/Paths.h"
#include "state/Ratings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <exception>

namespace rendal {

QString missingFieldsMessage(const QStringList &fields, const QString &templateFile)
{
    QString file = templateFile;
    while (file.startsWith('/') || file.startsWith('\\'))
        file.remove(0, 1);
    return QStringLiteral("Der Vorlage \"%1\" fehlen Formularfelder, die der Prüfbericht füllt:\n%2\n\n"
                          "Alle übrigen Felder sind ausgefüllt. Bitte prüfen Sie die Vorlage.")
        .arg(file, fields.join(QStringLiteral(", ")));
}

namespace report {

ConditionGates conditionGates(const AppContext &ctx)
{
    const auto *plant = ctx.forms.AbscheideranlageForm;
    const auto *konfig = ctx.forms.LFAKonfigForm;
    const int arrangement = plant->AnordnungCombo->currentIndex();
    const int construction = plant->AnordnungBehälter->currentIndex();
    const bool other = arrangement == 4;
    // Stacked tanks are the parts their arrangement names, one above the
    // other: each has its condition block, as in a plant of single tanks.
    const bool stacked = construction == 2 && arrangement >= 0 && arrangement <= 3;
    const bool apart = construction == 0 || stacked;
    ConditionGates g;
    g.sludgeTrap = construction == 0 || stacked || konfig->sCheckBox1->isChecked();
    g.classII = (apart && arrangement == 1) || arrangement == 2 || (other && konfig->sCheckBox3->isChecked());
    g.classIFirst = (apart && arrangement == 0) || arrangement == 2 || (other && konfig->sCheckBox4->isChecked());
    g.classISecond = construction == 1 || (other && konfig->sCheckBox2->isChecked());
    g.otherTreatment = (apart && arrangement == 3) || (other && konfig->sCheckBox5->isChecked());
    return g;
}

bool LeftOut::anyTank() const { return std::find(tanks.begin(), tanks.end(), true) != tanks.end(); }
bool LeftOut::any() const
{
    return anyTank() || std::find(tightness.begin(), tightness.end(), true) != tightness.end();
}

LeftOut leftOutOfReport(const AppContext &ctx)
{
    const ConditionGates g = conditionGates(ctx);
    std::array<bool, 4> printed{};
    printed[TankClassI] = g.classIFirst || g.classISecond;
    printed[TankClassII] = g.classII;
    printed[TankSludgeTrap] = g.sludgeTrap;
    printed[TankOther] = g.otherTreatment;
    const Ratings &ratings = ctx.shared.ratings;
    LeftOut out;
    for (size_t t = 0; t < out.tanks.size(); ++t)
        out.tanks[t] = ratings.tankConditionFlags[t] > 0 && !printed[t];
    const std::array<bool, 8> tightPrinted = tightnessSlotsPrinted(ctx);
    for (size_t s = 0; s < out.tightness.size(); ++s)
        out.tightness[s] = ratings.tightness[s].cls > 0 && !tightPrinted[s];
    return out;
}

bool arrangementChosen(const AppContext &ctx)
{
    const int arrangement = ctx.forms.AbscheideranlageForm->AnordnungCombo->currentIndex();
    return arrangement >= 0 && arrangement < 5;
}

namespace {

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// A tank condition window: the part, the window, the boxes of "andere
// Konfiguration ..." that open its block, and the menu entry that opens it.
struct TankWindow {
    ConditionTank tank;
    const char *part;
    const QWidget *window;
    std::vector<const QCheckBox *> boxes;
    const char *menu;  // nullptr: no menu entry opens it
};

// In the order of section 7.
std::vector<TankWindow> tankWindows(const AppContext &ctx)
{
    const Forms &f = ctx.forms;
    const TLFAKonfigForm *k = f.LFAKonfigForm;
    return {
        {TankSludgeTrap, "Schlammfang", f.BaulicherZustandSF, {k->sCheckBox1},
         "Menü \"Baulicher Zustand der Anlage\" > \"Schlammfang\""},
        {TankClassII, "LFA Klasse II", f.BaulicherZustandLFAII, {k->sCheckBox3},
         "Menü \"Baulicher Zustand der Anlage\" > \"LFA Klasse II\" > \"Hauptfenster\""},
        {TankClassI, "LFA Klasse I", f.BaulicherZustandLFAI, {k->sCheckBox4, k->sCheckBox2}, nullptr},
        {TankOther, "Sonstige Behandlungsanlage", f.ZustandSonstigeAnlagen, {k->sCheckBox5}, nullptr},
    };
}

QString plantWindow(const AppContext &ctx) { return quoted(ctx.forms.AbscheideranlageForm->windowTitle()); }

// How a tank's window is reached where the condition hub does not offer it:
// for a compact plant the hub offers the compact system's window alone (the
// plant data window disables the other three buttons).
QString reachOf(const AppContext &ctx, const TankWindow &t)
{
    const Forms &f = ctx.forms;
    if (f.AbscheideranlageForm->AnordnungBehälter->currentIndex() != 1 || t.tank == TankClassI)
        return QString();
    if (t.menu)
        return QStringLiteral(" Das Fenster öffnen Sie über das %1.").arg(QString::fromUtf8(t.menu));
    return QStringLiteral(" Das Fenster öffnet sich erst, wenn im Fenster %1 eine andere Bauart als %2 gewählt ist "
                          "(dann im Fenster %3 mit %4).")
        .arg(plantWindow(ctx), quoted(f.AbscheideranlageForm->AnordnungBehälter->itemText(1)),
             quoted(f.ZustandForm->windowTitle()), quoted(f.ZustandForm->JvNavPanelButton4->text()));
}

QString tankLine(const TankWindow &t)
{
    return QStringLiteral("- %1 (Fenster \"%2\")").arg(QString::fromUtf8(t.part), t.window->windowTitle());
}

// Why a tank's block is not part of this report.
QString whyNotPrinted(const AppContext &ctx, const TankWindow &t)
{
    const TAbscheideranlageForm *plant = ctx.forms.AbscheideranlageForm;
    if (plant->AnordnungCombo->currentIndex() == 4) {
        QStringList boxes;
        for (const QCheckBox *box : t.boxes)
            boxes << quoted(box->text());
        return QStringLiteral("Im Fenster %1 ist %2 nicht angekreuzt.")
            .arg(quoted(ctx.forms.LFAKonfigForm->windowTitle()), boxes.join(QStringLiteral(" oder ")));
    }
    // A compact plant's arrangement may well name the part: it is only
    // that the report gives it no block of its own.
    if (plant->AnordnungBehälter->currentIndex() == 1)
        return QStringLiteral("Bei der Bauart %1 hat der Prüfbericht für dieses Teil keinen eigenen Abschnitt.")
            .arg(quoted(plant->AnordnungBehälter->currentText()));
    return QStringLiteral("Die Anlage hat nach ihrer Anordnung (%1, %2) kein solches Teil.")
        .arg(quoted(plant->AnordnungCombo->currentText()), quoted(plant->AnordnungBehälter->currentText()));
}

// The tightness slots that can hold a defect: the joint test, the three
// tanks of the separate test; the protocols' slot prints whenever it has one.
QString tightnessLine(const AppContext &ctx, size_t slot)
{
    static const char *const tests[] = {"Gemeinsame Prüfung", "Schlammfang", "LFA Klasse II", "LFA Klasse I",
                                        "Dichtheitsprotokolle"};
    const TDichtheitForm *tight = ctx.forms.DichtheitForm;
    const QComboBox *mode = tight->AdvOfficeRadioGroup1;
    const QString needed = mode->itemText(slot == 0 ? 0 : 1);
    const QString why = mode->currentIndex() < 0
                            ? QStringLiteral("Dort ist weder %1 noch %2 gewählt.")
                                  .arg(quoted(mode->itemText(0)), quoted(mode->itemText(1)))
                            : QStringLiteral("Dort ist %1 gewählt, nicht %2.").arg(quoted(mode->currentText()), quoted(needed));
    return QStringLiteral("- Dichtheitsprüfung %1 \"nicht bestanden\" (Fenster \"%2\"). %3")
        .arg(QString::fromUtf8(tests[std::min<size_t>(slot, std::size(tests) - 1)]), tight->windowTitle(), why);
}

} // namespace

QString leftOutRefusal(const AppContext &ctx)
{
    const LeftOut out = leftOutOfReport(ctx);
    if (!out.anyTank() || arrangementChosen(ctx))
        return QString();
    QStringList parts;
    for (const TankWindow &t : tankWindows(ctx))
        if (out.tanks[t.tank])
            parts << tankLine(t) + reachOf(ctx, t);
    return QStringLiteral("Mit Mängeln angegeben ist der bauliche Zustand von:\n%1\n\n"
                          "Die Anordnung der Anlage ist aber noch nicht gewählt: ohne sie zeigte der Prüfbericht "
                          "diese Mängel auf keiner Seite.\n\n"
                          "Bitte wählen Sie die Anordnung im Fenster %2 (bei \"andere Konfiguration ...\" die "
                          "Anlagenteile im Fenster %3), oder setzen Sie im genannten Fenster den Zustand auf "
                          "\"Mängelfrei\". Der Prüfbericht wurde nicht erstellt.")
        .arg(parts.join('\n'), plantWindow(ctx), quoted(ctx.forms.LFAKonfigForm->windowTitle()));
}

QString leftOutQuestion(const AppContext &ctx)
{
    const LeftOut out = leftOutOfReport(ctx);
    if (!out.any())
        return QString();
    QStringList parts;
    for (const TankWindow &t : tankWindows(ctx))
        if (out.tanks[t.tank])
            parts << QStringLiteral("%1 mit Mängeln. %2%3").arg(tankLine(t), whyNotPrinted(ctx, t), reachOf(ctx, t));
    for (size_t slot = 0; slot < out.tightness.size(); ++slot)
        if (out.tightness[slot])
            parts << tightnessLine(ctx, slot);
    return QStringLiteral("Nicht Teil dieses Prüfberichts sind diese Angaben:\n%1\n\n"
                          "Der Prüfbericht zeigt sie auf keiner Seite und zählt sie auf dem Deckblatt nicht. "
                          "Im Projekt bleiben sie erhalten.\n\n"
                          "Soll der Prüfbericht so erstellt werden? Mit \"Nein\" kehren Sie zum Fenster \"%2\" "
                          "zurück.")
        .arg(parts.join('\n'), ctx.forms.Drucken2->windowTitle());
}

namespace {

// The fill sequence after the document exists: cover, order check and every
// section in the report's order, with the progress steps 3 to 13 between them.
void fillSequence(ReportFill &fill, ProgressDialog &progress)
{
    const auto step = [&] { progress.advance(10); };
    fillCover(fill);
    step(); // 30
    fillOrderCheck(fill);
    fillPipeRouting(fill);
    fillArrangement(fill);
    step(); // 40
    fillSourcesAndRecirculation(fill);
    step(); // 50
    fillCleaners(fill);
    fillPartBlocksFirst(fill);
    step(); // 60
    fillPartBlocksRest(fill);
    fillSizing(fill);
    step(); // 70
    fillMaintenance(fill);
    if (conditionGates(fill.ctx).sludgeTrap)
        fillConditionSludgeTrap(fill);
    step(); // 80
    if (conditionGates(fill.ctx).classII)
        fillConditionClassII(fill);
    if (conditionGates(fill.ctx).classIFirst)
        fillConditionClassI(fill);
    step(); // 90
    if (conditionGates(fill.ctx).classISecond)
        fillConditionClassI(fill);
    if (conditionGates(fill.ctx).otherTreatment)
        fillConditionOtherTreatment(fill);
    fillConditionSampling(fill);
    step(); // 100
    fillTightness(fill);
    step(); // 110
    fillAppendixInstalled(fill);
    step(); // 120
    fillAppendixRest(fill);
    fillPhotoAppendix(fill);
    step(); // 130
}

} // namespace
} // namespace report

void generateInspectionReport(AppContext &ctx)
{
    ProgressDialog &progress = *ctx.forms.Drucken2->JvProgressDialog1;
    progress.advance(10); // 10
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The hourglass and the progress dialog go whichever way the run ends.
    const auto restore = [&] {
        QGuiApplication::restoreOverrideCursor();
        progress.hideProgress();
    };

    word::Word *word = ctx.word.get();
    progress.advance(10); // 20
    try {
        // The photo appendix takes every photo chosen: none still comes in while the report is filled.
        report::photosInPlace(ctx);
        // The photo appendix's template is read with the report's: one piece of file work less.
        word::Word::ToInsert ahead;
        if (ctx.forms.Drucken2->FotoCheckBox->isChecked() && ctx.forms.BilderForm->anyPhoto())
            ahead.files << report::photoAppendixTemplate(ctx);
        word->AddDocumentReadingAhead(ctx.shared.paths.templateFolder + ctx.shared.paths.reportTemplateFile, ahead);
    } catch (...) {
        restore();
        throw;
    }

    std::exception_ptr failure;
    QStringList missing;
    try {
        ReportFill fill(ctx, *word);
        report::fillSequence(fill, progress);
        missing = fill.missing();
    } catch (...) {
        failure = std::current_exception();
    }
    // Final step: the document is shown also after a failed write, and the
    // cursor and progress dialog come back even when showing it fails.
    failure = showDocument(*word, outputTitle(ctx, QStringLiteral("Prüfbericht"), ctx.forms.Form1->Standortedit->text()),
                           failure);
    restore();
    if (failure)
        std::rethrow_exception(failure);
    if (!missing.isEmpty())
        throw RendalError(missingFieldsMessage(missing, ctx.shared.paths.reportTemplateFile));
}

} // namespace rendal
