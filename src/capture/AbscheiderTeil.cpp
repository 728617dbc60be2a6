/*
 * Runs the part dialog shared by three kinds of separator and carries its answers into other
 * dialogs and the shared sizing values. The kind selects the targets: compact systems use class
 * I's float density, condition dialog and calibration assistant, but have their own elevation
 * dialog. The constructor creates fields and handlers, and layOutWith() then places them, so it
 * has to be called afterwards. Other dialogs are looked up through ctx.forms when a handler runs,
 * not while this one is built. Field handlers pass values on immediately, whereas separatorOK()
 * stores the nominal size only once the required answers are there.
 */
#include "capture/AbscheiderTeil.h"

#include "context/AppContext.h"
#include "calc/Dichtefaktor.h"
#include "calc/Tarierung.h"
#include "calc/Tarierung2.h"
#include "calc/UeberhoehungKompaktanlage.h"
#include "calc/UeberhoehungLFAKlasseI.h"
#include "calc/UeberhoehungLFAKlasseII.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "platform/ui/Events.h"
#include "widgets/Controls.h"
#include "platform/Formats.h"
#include "records/AbscheiderDatenbank.h"
#include "state/SizingValues.h"
#include "state/ProjectState.h"

#include <QLabel>
#include <QPushButton>

namespace rendal {
namespace {

// The order matters: code below selects by index, so 0 has to stay "Ja".
const QStringList JaNein = {QStringLiteral("Ja"), QStringLiteral("Nein")};
const QStringList Vorhanden = {QStringLiteral("vorhanden"), QStringLiteral("nicht vorhanden")};

} // namespace

TAbscheiderTeilForm::TAbscheiderTeilForm(AppContext &c, Kind k, const char *formName, const QString &caption)
    : ChecklistForm(c, formName, caption), TankPartFields(c.prompt), kind(k)
{
    PruefzeichenDatumEdit = lineEdit("PruefzeichenDatumEdit");
    NenngroesseComboBox = typingCombo("NenngroesseComboBox",
                                      {"2", "3", "4", "6", "7", "8", "10", "15", "20", "25", "30", "40", "50", "60",
                                       "80", "100"},
                                      -1);
    // Sets the visible text directly. The size is later read with currentText(), so a typed size
    // outside the list counts as well.
    NenngroesseComboBox->setEditText(QStringLiteral("2"));
    WarnanlageRadiogroup = answerList("WarnanlageRadiogroup", Vorhanden);
    SchichtdickenRadioGroup = answerList("SchichtdickenRadioGroup", Vorhanden);
    ElektrischRadioGroup = answerList("ElektrischRadioGroup", Vorhanden);
    VerschlusseinrichtungRadioGroup = answerList("VerschlusseinrichtungRadioGroup", JaNein);
    sEdit1 = lineEdit("sEdit1", QStringLiteral("0,000"));
    sEdit1->setAlignment(Qt::AlignRight);
    makeNumeric(sEdit1);
    ÜberhöhungZulaufRadiGroup = answerList("ÜberhöhungZulaufRadiGroup", JaNein);
    ÜberhöhungAblaufRadioGroup = answerList("ÜberhöhungAblaufRadioGroup", JaNein);
    LabeledEdit2 = lineEdit("LabeledEdit2", QStringLiteral("0"));
    LabeledEdit2->setAlignment(Qt::AlignRight);
    makeNumeric(LabeledEdit2);
    Button1 = toolButton("Button1", QStringLiteral("Überhöhung berechnen"));
    Button2 = toolButton("Button2", QStringLiteral("Tarierungsassistent"));
    Button3 = toolButton("Button3", QStringLiteral("Abscheider Datenbank öffnen"));

    Prompt &p = ctx.prompt;
    // This field is not created in this constructor; it comes from a base class, which is already
    // built when the body runs.
    onSelect(TypenschildRadioGroup, p, [this] { TypenschildRadioGroupChange(); });
    onPress(Button1, p, [this] { Button1Click(); });
    onPress(Button2, p, [this] { Button2Click(); });
    onPress(Button3, p, [this] { Button3Click(); });
    // Connected after the preset "0" is in place, so building the dialog does not write into the
    // elevation dialog.
    onChange(LabeledEdit2, p, [this] { LabeledEdit2Change(); });
    onExit(LabeledEdit2, p, [this] { LabeledEdit2Exit(); });
    onExit(sEdit1, p, [this] { sEdit1Exit(); });
}

// Lays out the common rows and inserts the caller's own rows between the sensors and the closure
// device. The nominal size is added through a callback, because its place is inside the product
// rows that addProductRows() builds. The fields must already exist when this is called.
void TAbscheiderTeilForm::layOutWith(const QString &header, std::initializer_list<std::pair<QString, QWidget *>> own)
{
    auto *page = new QWidget;
    ChecklistGrid grid(page);
    addProductRows(grid, PruefzeichenDatumEdit,
                   [&] { grid.addQuestion(QStringLiteral("Nenngröße NS"), NenngroesseComboBox); });
    addInstallationRows(grid, QStringLiteral("Einbau und Ausrüstung"));
    grid.addQuestion(QStringLiteral("Warnanlage:"), WarnanlageRadiogroup);
    grid.addQuestion(QStringLiteral("Schichtdickensensor"), SchichtdickenRadioGroup);
    // Despite its name, this field holds the answer for the level sensor.
    grid.addQuestion(QStringLiteral("Niveausensor"), ElektrischRadioGroup);
    for (const auto &[caption, widget] : own)
        grid.addQuestion(caption, widget);
    grid.addQuestion(QStringLiteral("Selbsttätige Verschlusseinrichtung"), VerschlusseinrichtungRadioGroup);
    grid.addQuestion(QStringLiteral("Eigendichte:"), rowPanel({sEdit1, new QLabel(QStringLiteral("g/ml"))}));
    grid.addQuestion(QStringLiteral("Überhöhung Zulauf:"), ÜberhöhungZulaufRadiGroup);
    grid.addQuestion(QStringLiteral("Überhöhung Ablauf:"), ÜberhöhungAblaufRadioGroup);
    grid.addQuestion(QStringLiteral("Max. Ölspeichervolumen (l)"), LabeledEdit2);
    addRemarksRow(grid);
    grid.addRemark(QString(), rowPanel({Button3, Button2, Button1}, false));
    layOut(header, page, grid, 760);
}

double &TAbscheiderTeilForm::floatDensity()
{
    if (kind == Kind::ClassII)
        return ctx.shared.sizing.floatDensityClassII;
    return ctx.shared.sizing.floatDensityClassI;
}

QComboBox *TAbscheiderTeilForm::conditionFittings()
{
    if (kind == Kind::ClassII)
        return ctx.forms.BaulicherZustandLFAII->sfeinbauedit1;
    return ctx.forms.BaulicherZustandLFAI->sfeinbauedit1;
}

QComboBox *TAbscheiderTeilForm::conditionCalibration()
{
    if (kind == Kind::ClassII)
        return ctx.forms.BaulicherZustandLFAII->ComboBox1;
    return ctx.forms.BaulicherZustandLFAI->ComboBox1;
}

FormBase *TAbscheiderTeilForm::elevationDialog()
{
    switch (kind) {
    case Kind::ClassI:
        return ctx.forms.UeberhoehungLFAKlasseIForm;
    case Kind::ClassII:
        return ctx.forms.UeberhoehungLFAKlasseIIForm;
    // Compact leaves the switch for the return below it, which also gives the function a result on
    // every path.
    case Kind::Compact:
        break;
    }
    return ctx.forms.UeberhoehungKompaktanlageForm;
}

// Must choose by kind exactly as elevationDialog() does; otherwise the oil volume would be copied
// into a different dialog from the one Button1 opens.
QLineEdit *TAbscheiderTeilForm::elevationOilVolume()
{
    switch (kind) {
    case Kind::ClassI:
        return ctx.forms.UeberhoehungLFAKlasseIForm->LabeledEdit2;
    case Kind::ClassII:
        return ctx.forms.UeberhoehungLFAKlasseIIForm->LabeledEdit2;
    case Kind::Compact:
        break;
    }
    return ctx.forms.UeberhoehungKompaktanlageForm->LabeledEdit2;
}

// Carries the type-plate answer over to the fittings verdict, replacing whatever was selected
// there. With no answer (index -1) the condition dialog stays untouched. The indexes 0 and 6
// depend on the order of entries in that dialog's list.
void TAbscheiderTeilForm::TypenschildRadioGroupChange()
{
    const int answer = TypenschildRadioGroup->currentIndex();
    if (answer == 0)
        conditionFittings()->setCurrentIndex(0);  // "Mängelfrei"
    else if (answer == 1)
        conditionFittings()->setCurrentIndex(6);  // "Typenschild fehlt/nicht lesbar"
}

// Works in one direction: the first entry of the overall answer sets inflow and outflow to "Ja",
// while a different or missing answer leaves both as they were. The combo box is passed in because
// it is not a field this class creates.
void TAbscheiderTeilForm::overallElevationChange(QComboBox *overallElevation)
{
    if (overallElevation->currentIndex() != 0)
        return;
    ÜberhöhungZulaufRadiGroup->setCurrentIndex(0);
    ÜberhöhungAblaufRadioGroup->setCurrentIndex(0);
}

void TAbscheiderTeilForm::Button1Click()
{
    showElevationDialog(ctx, elevationDialog());
}

void TAbscheiderTeilForm::Button2Click()
{
    if (kind == Kind::ClassII)
        ctx.forms.Tarierung2Form->showModalForm();
    else
        ctx.forms.Tarierung1Form->showModalForm();
}

// The flag telling who called is set before the catalogue opens; after the modal call it would
// come too late for the user's choice there.
void TAbscheiderTeilForm::Button3Click()
{
    TAbscheiderDatenbankForm *catalogue = ctx.forms.AbscheiderDatenbankForm;
    switch (kind) {
    case Kind::ClassI:
        catalogue->classICaller = true;
        break;
    case Kind::ClassII:
        catalogue->classIICaller = true;
        break;
    case Kind::Compact:
        catalogue->compactCaller = true;
        break;
    }
    catalogue->showModalForm();
}

// Copies the text as it stands on every change, so the elevation dialog follows while the user is
// still typing, before LabeledEdit2Exit() rounds to whole litres.
void TAbscheiderTeilForm::LabeledEdit2Change()
{
    elevationOilVolume()->setText(LabeledEdit2->text());
}

void TAbscheiderTeilForm::LabeledEdit2Exit()
{
    LabeledEdit2->setText(fmt::fixed(fmt::toFloat(LabeledEdit2->text()), 6, 0));
}

// Stores the typed float density and judges it against the liquid. For example, with 0,85 typed
// and a liquid density of 0,83, the field shows 0,850, the shared value becomes 0.85 and the
// calibration verdict is set to index 0. Leaving the field again unchanged stops at the
// comparison, so the message does not appear twice.
void TAbscheiderTeilForm::sEdit1Exit()
{
    const double typed = fmt::toFloat(sEdit1->text());
    sEdit1->setText(fmt::fixed(typed, 2, 3));
    double &own = floatDensity();
    // The test for own > 0 lets a stored 0 pass on to the zero check below instead of treating it
    // as an already judged value.
    if (own > 0 && own == typed)
        return;
    // Read back from the rewritten text, so the shared value equals what the field shows and
    // matches when the field is left again unchanged.
    own = fmt::toFloat(sEdit1->text());
    // An own density of 0 is no measurement (the field as it starts, or a Tab
    // through it): nothing to ask for and nothing to judge, so neither the
    // liquid nor the condition dialog's calibration verdict is touched.
    if (own == 0)
        return;
    if (!liquidDensityKnown(ctx, QStringLiteral("Bitte machen Sie NUN Angaben über die maßgebende Leichtflüssigkeit!")))
        return;
    // Strictly greater: a float exactly as dense as the liquid, such as 0,850 against 0,850,
    // counts as insufficient.
    const bool sufficient = own > ctx.shared.sizing.liquidDensity;
    // While a project is loading only the message is suppressed; the verdict below is still set.
    if (!ctx.shared.project.loading)
        ctx.prompt.showMessage(sufficient ? QStringLiteral("Die Eigendichte des Schwimmers ist ausreichend")
                                          : QStringLiteral("Die Eigendichte des Schwimmers ist zu Gering"));
    conditionCalibration()->setCurrentIndex(sufficient ? 0 : 1);
}

// Checks the required answers before the dialog may close. The installation place comes first and
// on its own, because it is also marked and given the focus; the others go through
// answersComplete() in one list. A gap ends the method early, so neither the nominal size is
// stored nor the dialog accepted. Inflow and outflow elevation, float density and oil volume are
// not among the answers checked here.
void TAbscheiderTeilForm::separatorOK(QComboBox *overallElevation)
{
    const QString missed = QStringLiteral("Sie haben einen Punkt übersehen: ");
    if (EinbauortRadioGroup->currentIndex() < 0) {
        ctx.prompt.showMessage(missed + QStringLiteral("Einbauort...!"));
        markUnanswered(EinbauortRadioGroup);
        focusAfterMessage(EinbauortRadioGroup);  // named, not dropped
        return;
    }
    if (!answersComplete(ctx.prompt,
                         {{TypenschildRadioGroup, missed + QStringLiteral("Typenschild...!")},
                          {ElektrischRadioGroup, missed + QStringLiteral("Niveausensor ...!")},
                          {SchichtdickenRadioGroup, missed + QStringLiteral("Schichtdickensensor ...!")},
                          {WarnanlageRadiogroup, missed + QStringLiteral("Warnanlage ...!")},
                          {overallElevation, missed + QStringLiteral("Überhöhung ...!")},
                          {VerschlusseinrichtungRadioGroup, missed + QStringLiteral("Verschlusseinrichtung ...!")}},
                         MarkMissing::PaintRed))
        return;
    // Taken from the text rather than the index, so "20" gives 20 whether it was picked or typed.
    // It is stored before accept(), so it is in place when the dialog ends.
    ctx.shared.sizing.installedNominalSize = fmt::toFloat(NenngroesseComboBox->currentText());
    accept();
}

} // namespace rendal
