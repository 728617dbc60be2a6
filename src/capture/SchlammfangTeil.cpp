#include "capture/SchlammfangTeil.h"

#include "app/AppContext.h"
#include "calc/Dichtefaktor.h"
#include "calc/UeberhoehungSF.h"
#include "calc/UeberhoehungSF2.h"
#include "calc/UeberhoehungSF3.h"
#include "calc/UeberhoehungSF4.h"
#include "capture/Schlammfang.h"
#include "capture/Schlammfang2.h"
#include "capture/Schlammfang3.h"
#include "capture/Schlammfang4.h"
#include "capture/SchlammfangMenge.h"
#include "capture/Teildialog.h"
#include "capture/ZustandSF.h"
#include "platform/Events.h"
#include "platform/Formats.h"

#include <QHBoxLayout>
#include <QStandardItemModel>

namespace rendal {
namespace {

constexpr int TypePlateFine = 0;     // "Mängelfrei"
constexpr int TypePlateMissing = 6;  // "Typenschild fehlt/nicht lesbar"

QLineEdit *edit(const char *name)
{
    return named(new QLineEdit, name);
}

// "Ja", "Nein", and the elevation check's third answer, which the inspector
// cannot pick himself.
QComboBox *elevationAnswer(const char *name)
{
    QComboBox *list = answerList(name, {QStringLiteral("Ja"), QStringLiteral("Nein")});
    list->addItem(QStringLiteral("nicht erforderlich (Warnanlage vorhanden)"));
    if (auto *model = qobject_cast<QStandardItemModel *>(list->model()))
        model->item(2)->setEnabled(false);
    return list;
}

// The type-plate answers of the traps in use and of the trap just answered.
struct TypePlates {
    bool anyNo = false;
    bool anyYes = false;
};

TypePlates typePlates(AppContext &ctx, const TSchlammfangTeilForm *answered)
{
    TypePlates plates;
    const auto note = [&](const TSchlammfangTeilForm *f) {
        const int answer = f->TypenschildRadioGroup->currentIndex();
        plates.anyNo |= answer == 1;
        plates.anyYes |= answer == 0;
    };
    for (int k = 1; k <= sludgeTrapCount(ctx); ++k)
        note(sludgeTrap(ctx, k));
    if (answered)
        note(answered);
    return plates;
}

} // namespace

TSchlammfangTeilForm::TSchlammfangTeilForm(AppContext &c, int k, const char *formName, const QString &caption,
                                           const QString &header)
    : ChecklistForm(c, formName, caption), trap(k)
{
    HerstellerComboBox = manufacturerCombo();
    TypenbezeichnungEdit = edit("TypenbezeichnungEdit");
    PruefzeichenEdit = edit("PruefzeichenEdit");
    BaujahrEdit = edit("BaujahrEdit");
    LiterEdit = typingCombo("LiterEdit", sludgeVolumeItems(), 0);
    MaterialCombo = materialCombo();
    BeschichtungCheckBox = named(new QCheckBox(QStringLiteral("Innenbeschichtung vorhanden")), "BeschichtungCheckBox");
    MaterialInnebeschichtungEdit = edit("MaterialInnebeschichtungEdit");
    MaterialInnebeschichtungEdit->setEnabled(false);
    EinbauortRadioGroup = answerList("EinbauortRadioGroup", {QStringLiteral("oberirdisch"), QStringLiteral("unterirdisch")});
    EinbauortRadioGroup->setCurrentIndex(1);
    TypenschildRadioGroup = answerList("TypenschildRadioGroup", {QStringLiteral("Ja"), QStringLiteral("Nein")});
    ÜberhöhungZulaufRadiGroup = elevationAnswer("ÜberhöhungZulaufRadiGroup");
    ÜberhöhungAblaufRadioGroup = elevationAnswer("ÜberhöhungAblaufRadioGroup");
    BemerkungenEdit = edit("BemerkungenEdit");
    Button1 = named(new QPushButton(QStringLiteral("Überhöhung berechnen")), "Button1");
    Button1->setToolTip(QStringLiteral("Überhöhung berechnen"));
    Button1->setAutoDefault(false);

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    grid.addSection(QStringLiteral("Produktdaten"));
    grid.addQuestion(QStringLiteral("Hersteller"), HerstellerComboBox);
    grid.addRemark(QStringLiteral("Typenbezeichnung"), TypenbezeichnungEdit);
    grid.addRemark(QStringLiteral("Prüfzeichen / Bauartzulassung"), PruefzeichenEdit);
    grid.addRemark(QStringLiteral("Einbaudatum"), BaujahrEdit);
    grid.addQuestion(QStringLiteral("Inhalt in Liter"), LiterEdit);
    grid.addQuestion(QStringLiteral("Material Baukörper"), MaterialCombo);
    grid.addQuestion(QString(), BeschichtungCheckBox);
    grid.addRemark(QStringLiteral("Material Innenbeschichtung"), MaterialInnebeschichtungEdit);
    grid.addSection(QStringLiteral("Einbau"));
    grid.addQuestion(QStringLiteral("Einbauort"), EinbauortRadioGroup);
    grid.addQuestion(QStringLiteral("Typenschild vorhanden?"), TypenschildRadioGroup);
    grid.addQuestion(QStringLiteral("Überhöhung Zulauf:"), ÜberhöhungZulaufRadiGroup);
    grid.addQuestion(QStringLiteral("Überhöhung Ablauf:"), ÜberhöhungAblaufRadioGroup);
    grid.addRemark(QStringLiteral("Bemerkungen:"), BemerkungenEdit);
    auto *tools = new QWidget;
    auto *toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->addWidget(Button1);
    toolRow->addStretch();
    grid.addRemark(QString(), tools);
    layOut(header, page, grid);
    setMinimumWidth(640);
    // The header's text label becomes Panel2, the one the count dialog renames.
    Panel2 = nullptr;
    for (QLabel *label : findChildren<QLabel *>())
        if (label->text() == header && label->parentWidget()->objectName() == QStringLiteral("HeaderPanel"))
            Panel2 = named(label, "Panel2");
    Q_ASSERT(Panel2);

    Prompt &p = ctx.prompt;
    onClick(BeschichtungCheckBox, p, [this] { BeschichtungCheckBoxClick(); });
    onSelect(TypenschildRadioGroup, p, [this] { TypenschildRadioGroupChange(); });
    onPress(Button1, p, [this] { Button1Click(); });
}

FormBase *TSchlammfangTeilForm::elevationDialog() const
{
    FormBase *const dialogs[] = {ctx.forms.UeberhoehungSFForm, ctx.forms.UeberhoehungSF2Form,
                                 ctx.forms.UeberhoehungSF3Form, ctx.forms.UeberhoehungSF4Form};
    return dialogs[trap - 1];
}

void TSchlammfangTeilForm::BeschichtungCheckBoxClick()
{
    MaterialInnebeschichtungEdit->setEnabled(BeschichtungCheckBox->isChecked());
}

void TSchlammfangTeilForm::TypenschildRadioGroupChange()
{
    applyTypePlateFinding(ctx, this);
}

void TSchlammfangTeilForm::Button1Click()
{
    TDichtefaktorForm *density = ctx.forms.DichtefaktorForm;
    if (density->liquidDensity == 0) {
        if (!ctx.shared.loading)
            ctx.prompt.showMessage(QStringLiteral("Bitte machen Sie erst Angaben über die maßgebende Leichtflüssigkeit!"));
        density->showModalForm();
        if (density->liquidDensity == 0)
            return;
    }
    elevationDialog()->showModalForm();
}

void TSchlammfangTeilForm::OKButtonClick()
{
    if (LiterEdit->currentText().trimmed().isEmpty()) {
        ctx.prompt.showMessage(QStringLiteral("Bitte ergänzen Sie das Schlammfangvolumen der Anlage"));
        return;
    }
    const QString missed = QStringLiteral("Sie haben einen Punkt übersehen: ");
    const struct {
        QComboBox *list;
        QString topic;
        bool dropDown;  // only the first trap's dialog opens the list
    } questions[] = {
        {EinbauortRadioGroup, QStringLiteral("Einbauort...!"), false},
        {TypenschildRadioGroup, QStringLiteral("Typenschild...!"), trap == 1},
        {ÜberhöhungZulaufRadiGroup, QStringLiteral("Überhöhung Zulauf...!"), trap == 1},
        {ÜberhöhungAblaufRadioGroup, QStringLiteral("Überhöhung Ablauf...!"), trap == 1},
    };
    for (const auto &q : questions) {
        if (q.list->currentIndex() >= 0)
            continue;
        setBackground(q.list, vcl::clRed);
        ctx.prompt.showMessage(missed + q.topic);
        if (q.dropDown && q.list->isVisible())
            q.list->showPopup();
        return;
    }
    // Every volume in use is converted before anything is stored: a wrong
    // number leaves the installed volume and the done mark as they were.
    fmt::toFloat(LiterEdit->currentText());
    const double volume = sludgeVolumeInUse(ctx);
    ctx.shared.installedSludgeVolume = volume;
    ctx.forms.WievielSFForm->nameEdit(trap)->setRightImage(TWievielSFForm::DoneImage);
    accept();
}

int sludgeTrapCount(AppContext &ctx)
{
    return ctx.forms.WievielSFForm->ComboBox1->currentIndex() + 1;
}

TSchlammfangTeilForm *sludgeTrap(AppContext &ctx, int trap)
{
    TSchlammfangTeilForm *const traps[] = {ctx.forms.SFForm, ctx.forms.SF2Form, ctx.forms.SF3Form, ctx.forms.SF4Form};
    return traps[trap - 1];
}

double sludgeVolumeInUse(AppContext &ctx)
{
    double sum = 0;
    for (int k = 1; k <= sludgeTrapCount(ctx); ++k)
        sum += fmt::toFloat(sludgeTrap(ctx, k)->LiterEdit->currentText());
    return sum;
}

void applyTypePlateFinding(AppContext &ctx, const TSchlammfangTeilForm *answered)
{
    QComboBox *finding = ctx.forms.BaulicherZustandSF->sfeinbauedit1;
    const TypePlates plates = typePlates(ctx, answered);
    if (plates.anyNo)
        finding->setCurrentIndex(TypePlateMissing);
    else if (answered->TypenschildRadioGroup->currentIndex() == 0)
        finding->setCurrentIndex(TypePlateFine);
}

void reapplyTypePlateFinding(AppContext &ctx)
{
    QComboBox *finding = ctx.forms.BaulicherZustandSF->sfeinbauedit1;
    const int current = finding->currentIndex();
    if (current != TypePlateFine && current != TypePlateMissing)
        return;
    const TypePlates plates = typePlates(ctx, nullptr);
    if (plates.anyNo)
        finding->setCurrentIndex(TypePlateMissing);
    else if (plates.anyYes)
        finding->setCurrentIndex(TypePlateFine);
}

} // namespace rendal
