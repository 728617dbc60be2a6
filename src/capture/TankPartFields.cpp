/*
 * Builds the input widgets of the tank part dialogs and adds them to a checklist grid in a shared
 * row order. The lists feed the combo boxes, and the chosen item is read back by text, because an
 * editable box may hold text that matches no entry. The constructor of TankPartFields creates the
 * widgets and sets their starting state; the add functions then place those same widgets in the
 * grid the dialog hands in. The density check reads the shared sizing values, runs the density
 * form when the value is still 0, and so decides whether an elevation dialog opens.
 */
#include "capture/TankPartFields.h"

#include "context/AppContext.h"
#include "widgets/FormBase.h"
#include "calc/Dichtefaktor.h"
#include "widgets/Checklist.h"
#include "platform/ui/Events.h"
#include "state/SizingValues.h"
#include "state/ProjectState.h"
#include "widgets/Factories.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace rendal {

// Built on the first call and shared by later callers, so the returned reference stays valid until
// the program ends.
const QStringList &manufacturerItems()
{
    static const QStringList items = {
        QStringLiteral("ACO PASSVANT"), QStringLiteral("BENE"), QStringLiteral("BUDERUS"),
        QStringLiteral("DYWIDAG"), QStringLiteral("HAURATON"), QStringLiteral("Heidelberger Abwassertechnik"),
        QStringLiteral("MALL Umweltsysteme"), QStringLiteral("NEUTRA - ZEISS"), QStringLiteral("RHEBAU")};
    return items;
}

// The position of an entry is its combo box index. DefaultMaterialIndex counts from 0 to
// "Stahlbeton (SB)" at 24, so inserting or removing an entry before it means changing that
// constant too.
const QStringList &materialItems()
{
    static const QStringList items = {
        QStringLiteral("Asbestzememt (AZ)"),
        QStringLiteral("Beton (B)"),
        QStringLiteral("Betonsegmente (BS)"),
        QStringLiteral("Edelstahl (CNS)"),
        QStringLiteral("Nichtidentifiziertes Eisen und Stahl (EIS)"),
        QStringLiteral("Faserzement (FZ)"),
        QStringLiteral("Glasfaserverstärkter Kunststoff (GFK)"),
        QStringLiteral("Grauguss (GG)"),
        QStringLiteral("Duktiles Gusseisen (GGG)"),
        QStringLiteral("Nichtidentifizierter Kunststoff (KST)"),
        QStringLiteral("Mauerwerk (MA)"),
        QStringLiteral("Ortbeton (OB)"),
        QStringLiteral("Porosit (P)"),
        QStringLiteral("Polymerbeton (PC)"),
        QStringLiteral("Polymermodifizierter Zementbeton (PCC)"),
        QStringLiteral("Polyethylen (PE)"),
        QStringLiteral("Polyethylen hoher Dichte (PEHD)"),
        QStringLiteral("Polyesterharz (PH)"),
        QStringLiteral("Polyesterharzbeton (PHB)"),
        QStringLiteral("Polypropylen (PP)"),
        QStringLiteral("Polyvinylchlorid (PVC)"),
        QStringLiteral("Polyvinylchlorid hart (PVCU)"),
        QStringLiteral("Stahlfaserbeton (SFB)"),
        QStringLiteral("Spannbeton (SPB)"),
        QStringLiteral("Stahlbeton (SB)"),
        QStringLiteral("Stahl (ST)"),
        QStringLiteral("Steinzeug (STZ)"),
        QStringLiteral("Spritzbeton (SZB)"),
        QStringLiteral("Nichtidentifizierter Werkstoff (W)"),
        QStringLiteral("Ziegelwerk (ZG)"),
        QStringLiteral("unterschiedliche Werkstoffe (MIX)"),
    };
    return items;
}

const QStringList &sludgeVolumeItems()
{
    static const QStringList items = {
        QStringLiteral("650"),   QStringLiteral("2500"),  QStringLiteral("3000"),  QStringLiteral("5000"),
        QStringLiteral("6000"),  QStringLiteral("8000"),  QStringLiteral("10000"), QStringLiteral("12000"),
        QStringLiteral("14000"), QStringLiteral("17000"), QStringLiteral("19000"), QStringLiteral("22500"),
        QStringLiteral("25000"), QStringLiteral("30000"), QStringLiteral("35000"), QStringLiteral("40000"),
        QStringLiteral("50000")};
    return items;
}

QComboBox *typingCombo(const char *name, const QStringList &items, int index)
{
    auto *combo = named(new QComboBox, name);
    combo->setEditable(true);
    // Return in the edit field would otherwise append the typed text to the list and add an item
    // that the fixed lists don't have.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    // Has to follow addItems, because Qt selects item 0 by itself when items go into an empty
    // combo box. With -1 nothing is selected.
    combo->setCurrentIndex(index);
    return combo;
}

QComboBox *manufacturerCombo()
{
    auto *combo = typingCombo("HerstellerComboBox", manufacturerItems(), -1);
    // Set after the index, since changing the index rewrites the edit text. The placeholder is not
    // a list item, so chosenItem gives -1 for it.
    combo->setEditText(PleaseChooseText);
    return combo;
}

QComboBox *materialCombo()
{
    auto *combo = named(new QComboBox, "MaterialCombo");
    combo->addItems(materialItems());
    combo->setCurrentIndex(DefaultMaterialIndex);
    return combo;
}

int chosenItem(const QComboBox *combo)
{
    // A drop-down list can only show one of its items, so its index is reliable. In an editable
    // box the index stays at the last chosen item while the user types, so the text is looked up
    // instead: "BENE" gives 1, "BENE 2" gives -1.
    if (!combo->isEditable())
        return combo->currentIndex();
    return combo->findText(combo->currentText(), Qt::MatchExactly);
}

bool manufacturerGiven(const QComboBox *combo, bool loading)
{
    const QString text = combo->currentText();
    // The placeholder and a text of blanks both pass while loading; the stricter test below
    // applies only outside it.
    if (loading)
        return !text.isEmpty();
    return !text.trimmed().isEmpty() && text != PleaseChooseText;
}

void onUserChange(QComboBox *combo, Prompt &prompt, std::function<void()> handler)
{
    // Qt emits activated and textEdited only for user actions, which keeps setCurrentIndex and
    // setEditText from running the handler. The combo box is the context object, so both
    // connections end with it.
    QObject::connect(combo, &QComboBox::activated, combo, guarded(prompt, handler));
    // A combo box has a line edit only while it is editable, so setEditable(true) must come before
    // this call, or typing goes unnoticed.
    if (combo->lineEdit())
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, guarded(prompt, handler));
}

QPushButton *toolButton(const char *name, const QString &caption)
{
    return pushButton(name, caption, caption);
}

// The layout makes the panel the parent of the widgets, so they are deleted with it. The panel
// itself has no parent yet; the caller has to place it.
QWidget *rowPanel(std::initializer_list<QWidget *> widgets, bool stretch)
{
    auto *panel = new QWidget;
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets)
        row->addWidget(w);
    if (stretch)
        row->addStretch();
    return panel;
}

bool liquidDensityKnown(AppContext &ctx, const QString &request)
{
    TDichtefaktorForm *density = ctx.forms.DichtefaktorForm;
    // A density of 0 stands for "not known yet".
    if (ctx.shared.sizing.liquidDensity != 0)
        return true;
    if (!ctx.shared.project.loading)
        ctx.prompt.showMessage(request);
    density->showModalForm();
    // Read again, because the form may have been closed without giving a density. Loading
    // suppresses only the message, not the call of the form.
    return ctx.shared.sizing.liquidDensity != 0;
}

void showElevationDialog(AppContext &ctx, FormBase *elevation)
{
    if (liquidDensityKnown(ctx, QStringLiteral("Bitte machen Sie erst Angaben über die maßgebende Leichtflüssigkeit!")))
        elevation->showModalForm();
}

TankPartFields::TankPartFields(Prompt &prompt)
    : HerstellerComboBox(manufacturerCombo()),
      TypenbezeichnungEdit(lineEdit("TypenbezeichnungEdit")),
      PruefzeichenEdit(lineEdit("PruefzeichenEdit")),
      MaterialCombo(materialCombo()),
      BeschichtungCheckBox(named(new QCheckBox(QStringLiteral("Innenbeschichtung vorhanden")), "BeschichtungCheckBox")),
      MaterialInnebeschichtungEdit(lineEdit("MaterialInnebeschichtungEdit")),
      EinbauortRadioGroup(answerList("EinbauortRadioGroup", {QStringLiteral("oberirdisch"), QStringLiteral("unterirdisch")})),
      TypenschildRadioGroup(answerList("TypenschildRadioGroup", {QStringLiteral("Ja"), QStringLiteral("Nein")})),
      BemerkungenEdit(lineEdit("BemerkungenEdit"))
{
    // Matches the check box, which starts unticked.
    MaterialInnebeschichtungEdit->setEnabled(false);
    EinbauortRadioGroup->setCurrentIndex(1);
    // The handler captures this, so the object must stay at its address as long as the check box
    // can be clicked.
    onClick(BeschichtungCheckBox, prompt, [this] { BeschichtungCheckBoxClick(); });
}

void TankPartFields::BeschichtungCheckBoxClick()
{
    // Only the enabled state changes; a material already typed stays in the field when the box is
    // unticked.
    MaterialInnebeschichtungEdit->setEnabled(BeschichtungCheckBox->isChecked());
}

void TankPartFields::addProductRows(ChecklistGrid &grid, QLineEdit *installationDate,
                                    const std::function<void()> &ownRows) const
{
    grid.addSection(QStringLiteral("Produktdaten"));
    grid.addQuestion(QStringLiteral("Hersteller"), HerstellerComboBox);
    grid.addRemark(QStringLiteral("Typenbezeichnung"), TypenbezeichnungEdit);
    grid.addRemark(QStringLiteral("Prüfzeichen / Bauartzulassung"), PruefzeichenEdit);
    grid.addRemark(QStringLiteral("Einbaudatum"), installationDate);
    // Called exactly once and before this method returns, so it may capture the caller's locals by
    // reference. An empty std::function would throw here; a dialog without rows of its own must
    // pass a function that does nothing.
    ownRows();
    grid.addQuestion(QStringLiteral("Material Baukörper"), MaterialCombo);
    // The question text is empty because the check box carries its own caption.
    grid.addQuestion(QString(), BeschichtungCheckBox);
    grid.addRemark(QStringLiteral("Material Innenbeschichtung"), MaterialInnebeschichtungEdit);
}

void TankPartFields::addInstallationRows(ChecklistGrid &grid, const QString &title) const
{
    grid.addSection(title);
    grid.addQuestion(QStringLiteral("Einbauort"), EinbauortRadioGroup);
    grid.addQuestion(QStringLiteral("Typenschild vorhanden?"), TypenschildRadioGroup);
}

void TankPartFields::addRemarksRow(ChecklistGrid &grid) const
{
    grid.addRemark(QStringLiteral("Bemerkungen:"), BemerkungenEdit);
}

} // namespace rendal
