/*
 * Brings an application context into one fixed, repeatable state, partly through the dialogs'
 * controls and partly by writing the shared values directly. A general pass first gives unanswered
 * lists some answer; the specific entries then overwrite the ones that matter, so the order of the
 * two must stay. The constants hold the choices that define the plant, and the filling code
 * selects its list items through them.
 */
#pragma once
// A fully recorded inspection: a compact system of another configuration
// (S-II-I-P) with every part of that configuration ticked, four sludge traps,
// a FAME share, every answer list of every dialog answered and the sizing
// computed, so that every block of the inspection report runs. Used by the
// whole-report test and the report benchmark.
#include "context/AppContext.h"
#include "report/Druck2.h"
#include "records/Einstellungen.h"
#include "context/Forms.h"
#include "app/Hauptfenster.h"
#include "calc/Abwasseranfallstellen.h"
#include "calc/Dichtefaktor.h"
#include "calc/LFAKonfig.h"
#include "capture/Abscheideranlage.h"
#include "capture/AnlagenGepr.h"
#include "capture/Ordnungspruefung.h"
#include "capture/SchlammfangMenge.h"
#include "capture/Wasserkreislauf.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "state/Ratings.h"
#include "state/SharedValues.h"
#include "state/SizingValues.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace rendal::test {

// The plant of the fixture.
constexpr int FilledArrangement = 4;  // "andere Konfiguration ..."
// This and the two neighbouring choices are zero-based list positions, so a reordered list in a
// dialog changes the plant without any compile error.
constexpr int FilledConstruction = 1; // "Kompaktanlage"
constexpr int FilledOther = 2;        // "S-II-I-P"
// A count, unlike the positions above: the list that takes it is given one less.
constexpr int FilledTraps = 4;

// Answers every list that nothing has answered yet, in every window: the
// second item where there is one (in most lists a finding), else the first.
// Editable lists keep what they show, so no typed value is made up.
inline void answerEveryList(Forms &forms)
{
    // The search goes through nested children too, so lists inside group boxes are reached. Empty
    // lists are skipped, and a list that already has a selection is left alone, which makes the
    // pass depend on the state it finds. Selecting an item emits the list's change signals, so
    // connected handlers run while the loop is going.
    for (QWidget *window : forms.all())
        for (QComboBox *list : window->findChildren<QComboBox *>())
            if (!list->isEditable() && list->currentIndex() < 0 && list->count() > 0)
                list->setCurrentIndex(list->count() > 1 ? 1 : 0);
}

// Expects the forms used below to exist already, since their pointers are used unchecked. It is
// meant for a new context: controls that are not named here keep whatever they held, apart from
// the unanswered lists.
inline void fillInspection(AppContext &ctx)
{
    Forms &f = ctx.forms;
    // Has to come before the single entries. They replace its blanket choice where a certain
    // answer is wanted; run after them, it would leave them alone but could still set off handlers
    // that change what they entered.
    answerEveryList(f);
    // The class and deadline texts as the program's start and default settings leave them.
    ctx.shared.ratings.defectClassTexts = {QStringLiteral("geringfügiger Mangel"), QStringLiteral("erheblicher Mangel"),
                                           QStringLiteral("gefährlicher Mangel")};
    ctx.shared.ratings.deadlineTexts = {QStringLiteral("1 Monat"), QStringLiteral("3 Monate"), QStringLiteral("6 Monate"),
                                        QStringLiteral("max. 5 Jahre")};

    // Cover.
    ctx.shared.project.reportNumberPrefix = QStringLiteral("20240305");
    TForm1 &m = *f.Form1;
    m.Berichtnummeredit->setText(QStringLiteral("-12"));
    m.AuftraggeberFirmaEdit->setText(QStringLiteral("Stadtwerke Musterstadt"));
    m.AuftraggeberAnsprechpartnerEdit->setText(QStringLiteral("Frau Sommer"));
    m.AuftraggeberStrasseEdit->setText(QStringLiteral("Am Hafen 3"));
    m.AuftraggeberPLZEdit->setText(QStringLiteral("34117"));
    m.AuftraggeberOrtEdit->setText(QStringLiteral("Kassel"));
    m.BetreiberFirmaEdit->setText(QStringLiteral("Autohaus Müller GmbH"));
    m.BetreiberAnsprechpartnerEdit->setText(QStringLiteral("Herr Weiß"));
    m.BetreiberStrasseEdit->setText(QStringLiteral("Industriestraße 7"));
    m.BetreiberPLZEdit->setText(QStringLiteral("34123"));
    m.BetreiberOrtEdit->setText(QStringLiteral("Kassel-Bettenhausen"));
    m.Standortedit->setText(QStringLiteral("Waschplatz hinter Halle 2"));
    m.PrüfunganwesendEdit->setText(QStringLiteral("Herr Weiß (Betriebsleiter)"));
    m.PruefungskriterienRadioGroup->setCurrentIndex(1);
    // The same day that the report number's prefix spells out as year, month and day; change the
    // two together to keep the cover consistent.
    m.DatumEdit->setDate(QDate(2024, 3, 5));
    m.Vorschrift100->setChecked(true);
    m.VorschriftM143->setChecked(false);
    m.Vorschrift1610->setChecked(true);
    m.Vorschrift101->setChecked(true);
    m.VorschriftSonstige->setChecked(true);
    m.VorschriftSonstige->setText(QStringLiteral("AwSV"));
    m.OrdnungspruefungCheckBox->setChecked(true);
    m.TechnischePruefungCheckBox->setChecked(true);
    m.TeilpruefungCheckBox->setChecked(false);
    m.HinweiseMemo->setText(QStringLiteral("Schlammfang 3 stark verschlammt, Probenahmeschacht zugestellt."));
    TAnlagenGepr &scope = *f.AnlagenGepr;
    for (QCheckBox *box : {scope.CheckBox1, scope.CheckBox2, scope.CheckBox3, scope.CheckBox4, scope.CheckBox5})
        box->setChecked(true);
    // Unticked explicitly, like the other boxes set to false and the emptied text here, so that
    // the result does not hang on the dialog's initial state.
    scope.CheckBox6->setChecked(false);
    scope.Edit1->setText(QStringLiteral("Hofablauf"));
    scope.Edit2->setText(QString());
    // The figures repeat the installed nominal size of 6 and the installed sludge volume of 3000
    // set in the sizing at the end.
    scope.LabeledEdit1->setText(QStringLiteral("Kompaktanlage NS 6 / SF 3000"));
    scope.LabeledEdit2->setText(QStringLiteral("DN 150 von Waschplatz"));
    scope.LabeledEdit3->setText(QStringLiteral("DN 150 zum Kontrollschacht"));
    f.EinstellungenForm->PruferPLZOrtEdit->setText(QStringLiteral("Göttingen"));
    f.EinstellungenForm->SachvertändigeStelleCheckBox->setChecked(true);
    TDrucken2 &o = *f.Drucken2;
    o.ComboBox2->setEditText(QStringLiteral("Dipl.-Ing. Petra Schulz"));
    o.ComboBox3->setEditText(QStringLiteral("nach Mängelbeseitigung"));
    o.BefristungComboBox->setCurrentIndex(TDrucken2::DreiMonate);
    o.BedenkenCheckBox->setChecked(false);
    o.StillegenCheckBox->setChecked(true);
    for (QCheckBox *box : {o.PlanCheckBox, o.BemessungCheckBox, o.FotoAnlageCheckBox, o.ProtokolleCheckbox,
                           o.FachkundeCheckBox, o.KalibrierCheckBox})
        box->setChecked(true);
    o.FotoCheckBox->setChecked(false); // no photos: the photo appendix stays out

    // Section 2.
    TOrdnungspruefungForm &order = *f.OrdnungspruefungForm;
    // The positions chosen in this section run from 0 to 3, so that not every question gets the
    // same kind of answer.
    order.BetriebstagebuchRadioGroup->setCurrentIndex(2);
    order.LabeledEdit1->setText(QStringLiteral("Einträge seit 2022 fehlen"));
    order.WasserrechtlicheGenehmigungRadioGroup->setCurrentIndex(0);
    order.ZustimmungdesBetreibersRadioGroup->setCurrentIndex(1);
    order.DibtRadioGroup->setCurrentIndex(2);
    order.BedienungsanleitungRadioGroup->setCurrentIndex(0);
    order.WaschmittelRadioGroup->setCurrentIndex(3);
    order.Waschmittel2RAdioGroup->setCurrentIndex(1);
    order.SachkundeRadioGroup->setCurrentIndex(0);
    order.EntwaesserungsplanRadioGroup->setCurrentIndex(0);
    order.LabeledEdit8->setText(QStringLiteral("Plan von 1998"));

    // Sections 3.1 to 3.6.
    TAbscheideranlageForm &plant = *f.AbscheideranlageForm;
    plant.LeitungsverlaufRadioGroup->setCurrentIndex(1);
    plant.LeitungsverlaufEdit1->setText(QStringLiteral("Zulauf Halle 2 nicht im Plan"));
    plant.AnordnungBehälter->setCurrentIndex(FilledConstruction);
    // Selects the entry for another configuration, which is why the configuration dialog is filled
    // further down as well.
    plant.AnordnungCombo->setCurrentIndex(FilledArrangement);
    plant.AnordnungLabel->setText(QStringLiteral("Baujahr 1995"));
    plant.EntwässerungssystemCombo->setCurrentIndex(4);
    plant.EntwässerungsystemRadio->setCurrentIndex(0);
    plant.EntwässerungsystemEdit->setText(QStringLiteral("Einleitung in Schmutzwasserkanal"));
    plant.ReinigunganzahlCombo->setCurrentIndex(3);
    plant.Celsius1Combo->setCurrentIndex(2);
    plant.Bar1Combo->setCurrentIndex(2);
    plant.Celsius2Combo->setCurrentIndex(1);
    plant.Bar2Combo->setCurrentIndex(7);
    // Typed text rather than a list position, so that a value entered by hand is covered next to
    // the picked ones.
    plant.Celsius3Combo->setEditText(QStringLiteral("55°C"));
    plant.Bar3Combo->setCurrentIndex(0);
    plant.ReinigungsgeräteBemerkungEdit->setText(QStringLiteral("Gerät 2 mit 110 bar"));
    TLFAKonfigForm &other = *f.LFAKonfigForm;
    // Names the configuration itself; the five boxes that follow tick its parts.
    other.sComboBox1->setCurrentIndex(FilledOther);
    for (QCheckBox *box : {other.sCheckBox1, other.sCheckBox2, other.sCheckBox3, other.sCheckBox4, other.sCheckBox5})
        box->setChecked(true);
    TAbwasseranfallstellenForm &sources = *f.AbwasseranfallstellenForm;
    // Positions 0, 5, 10 and 15 get the first item, the other twelve the second. Position 11 is
    // then moved to the third item, so three different answers occur among the sixteen sources.
    for (int i = 0; i < 16; ++i)
        sources.sources()[size_t(i)]->setCurrentIndex(i % 5 == 0 ? 0 : 1);
    sources.sources()[11]->setCurrentIndex(2);
    sources.Edit1->setText(QStringLiteral("Tankwagenplatz"));
    sources.Edit2->setText(QStringLiteral("Kehrmaschine"));
    sources.LabeledEdit1->setText(QStringLiteral("laut Betreiber"));
    TWasserkreislaufForm &water = *f.WasserkreislaufForm;
    water.RadioGroup1->setCurrentIndex(0);
    water.RadioGroup2->setCurrentIndex(0);
    water.RadioGroup3->setCurrentIndex(1);
    water.RadioGroup4->setCurrentIndex(4);
    water.RadioGroup5->setCurrentIndex(0);
    water.RadioGroup6->setCurrentIndex(2);
    water.Label1->setText(QStringLiteral("Keine Mängel"));
    water.LabeledEdit1->setText(QStringLiteral("UV-Lampe 2023 getauscht"));

    // Four sludge traps, diesel with a FAME share.
    f.WievielSFForm->ComboBox1->setCurrentIndex(FilledTraps - 1);
    f.DichtefaktorForm->RadioGroup1->setCurrentIndex(2);

    // The sizing as its dialogs leave it.
    SizingValues &s = ctx.shared.sizing;
    // Written directly and as the last step, so these numbers stand whatever the handlers of the
    // controls above have stored. Nothing is recalculated here: whoever changes one value has to
    // adjust those that depend on it.
    s.A = 850;
    s.r = 0.015;
    // Area times rain intensity: 850 x 0.015 = 12.75.
    s.Qr = 12.75;
    s.Qs1 = 1;
    s.Qs2 = 2;
    s.Qs3 = 2;
    // The sum of the three partial flows: 1 + 2 + 2 = 5.
    s.Qs = 5;
    s.Fs = 200;
    s.fx = 2;
    s.fd = 1;
    s.ff = 1.25;
    s.liquidDensity = 0.85;
    s.floatDensityClassI = 0.87;
    s.floatDensityClassII = 0.9;
    // The size without FAME times the factor ff: 4.4 x 1.25 = 5.5. With a factor of 1 the two
    // sizes would be equal and a mix-up of them would go unnoticed.
    s.calculatedNominalSize = 5.5;
    s.nominalSizeWithoutFame = 4.4;
    s.calculatedSludgeVolume = 2500;
    // The installed plant meets the requirement in both respects: the nominal size exactly, 6
    // against 6, and the sludge volume with room to spare, 3000 against 2500.
    s.installedNominalSize = 6;
    s.installedSludgeVolume = 3000;
    s.requiredNominalSize = 6;
    s.requiredSludgeVolume = 2500;
}

} // namespace rendal::test
