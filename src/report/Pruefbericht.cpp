#include "report/Pruefbericht.h"

#include "context/AppContext.h"
#include "context/WordOutput.h"
#include "app/Hauptfenster.h"
#include "report/Druck2.h"
#include "widgets/ProgressDialog.h"
#include "calc/LFAKonfig.h"
#include "capture/Abscheideranlage.h"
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
    ConditionGates g;
    g.sludgeTrap = construction == 0 || konfig->sCheckBox1->isChecked();
    g.classII = (construction == 0 && arrangement == 1) || arrangement == 2 || (other && konfig->sCheckBox3->isChecked());
    g.classIFirst = (construction == 0 && arrangement == 0) || arrangement == 2 || (other && konfig->sCheckBox4->isChecked());
    g.classISecond = construction == 1 || (other && konfig->sCheckBox2->isChecked());
    g.otherTreatment = (construction == 0 && arrangement == 3) || (other && konfig->sCheckBox5->isChecked());
    return g;
}

QString conditionsNoPageShows(const AppContext &ctx)
{
    const ConditionGates g = conditionGates(ctx);
    const Forms &f = ctx.forms;
    // In the order of section 7; the class I window serves the compact
    // system too, in either of its passes.
    const struct {
        ConditionTank tank;
        const char *part;
        const QWidget *window;
        bool shown;
    } tanks[] = {
        {TankSludgeTrap, "Schlammfang", f.BaulicherZustandSF, g.sludgeTrap},
        {TankClassII, "LFA Klasse II", f.BaulicherZustandLFAII, g.classII},
        {TankClassI, "LFA Klasse I", f.BaulicherZustandLFAI, g.classIFirst || g.classISecond},
        {TankOther, "Sonstige Behandlungsanlage", f.ZustandSonstigeAnlagen, g.otherTreatment},
    };
    QStringList parts;
    for (const auto &t : tanks)
        if (ctx.shared.ratings.tankConditionFlags[t.tank] > 0 && !t.shown)
            parts << QStringLiteral("- %1 (Fenster \"%2\")").arg(QString::fromUtf8(t.part), t.window->windowTitle());
    if (parts.isEmpty())
        return QString();
    const QComboBox *arrangement = f.AbscheideranlageForm->AnordnungCombo;
    const bool chosen = arrangement->currentIndex() >= 0 && arrangement->currentIndex() < 5;
    const QString why =
        chosen ? QStringLiteral("Die Anlage hat nach ihrer Anordnung (\"%1\", \"%2\") kein solches Teil.")
                     .arg(arrangement->currentText(), f.AbscheideranlageForm->AnordnungBehälter->currentText())
               : QStringLiteral("Die Anordnung der Anlage ist aber noch nicht gewählt.");
    return QStringLiteral("Mit Mängeln angegeben ist der bauliche Zustand von:\n%1\n\n"
                          "%2 Der Prüfbericht zeigte diese Mängel daher auf keiner Seite, zählte sie aber auf dem "
                          "Deckblatt.\n\n"
                          "Bitte wählen Sie die Anordnung im Fenster \"Anschluss-, Bestands- und Betriebsdaten\" "
                          "(bei \"andere Konfiguration ...\" die Anlagenteile im Fenster \"Konfiguration LFA\"), "
                          "oder setzen Sie im genannten Fenster den Zustand auf \"Mängelfrei\". "
                          "Der Prüfbericht wurde nicht erstellt.")
        .arg(parts.join('\n'), why);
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
        word->AddDocument(ctx.shared.paths.templateFolder + ctx.shared.paths.reportTemplateFile);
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
