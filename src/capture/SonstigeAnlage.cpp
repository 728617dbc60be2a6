#include "capture/SonstigeAnlage.h"

#include "app/AppContext.h"
#include "capture/Teildialog.h"
#include "platform/Events.h"

#include <QPushButton>

namespace rendal {

TSonstigeAnlageForm::TSonstigeAnlageForm(AppContext &c)
    : ChecklistForm(c, "SonstigeAnlageForm", QStringLiteral("Sonstige Behandlungsanlage Daten"))
{
    const auto edit = [](const char *name) { return named(new QLineEdit, name); };
    HerstellerComboBox = manufacturerCombo();
    TypenbezeichnungEdit = edit("TypenbezeichnungEdit");
    PruefzeichenEdit = edit("PruefzeichenEdit");
    PruefzeichenDatumEdit = edit("PruefzeichenDatumEdit");
    GrösseEdit = edit("GrösseEdit");
    PrinzipEdit = edit("PrinzipEdit");
    PrinzipEdit->setToolTip(QStringLiteral(
        "Hier eine kurze Beschreibung des Behandlungsprinzips (z.B. Flotation, Neutralisation...)"));
    MaterialCombo = materialCombo();
    BeschichtungCheckBox = named(new QCheckBox(QStringLiteral("Innenbeschichtung vorhanden")), "BeschichtungCheckBox");
    MaterialInnebeschichtungEdit = edit("MaterialInnebeschichtungEdit");
    MaterialInnebeschichtungEdit->setEnabled(false);
    EinbauortRadioGroup = answerList("EinbauortRadioGroup", {QStringLiteral("oberirdisch"), QStringLiteral("unterirdisch")});
    EinbauortRadioGroup->setCurrentIndex(1);
    TypenschildRadioGroup = answerList("TypenschildRadioGroup", {QStringLiteral("Ja"), QStringLiteral("Nein")});
    BemerkungenEdit = edit("BemerkungenEdit");

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    grid.addSection(QStringLiteral("Produktdaten"));
    grid.addQuestion(QStringLiteral("Hersteller"), HerstellerComboBox);
    grid.addRemark(QStringLiteral("Typenbezeichnung"), TypenbezeichnungEdit);
    grid.addRemark(QStringLiteral("Prüfzeichen / Bauartzulassung"), PruefzeichenEdit);
    grid.addRemark(QStringLiteral("Einbaudatum"), PruefzeichenDatumEdit);
    grid.addRemark(QStringLiteral("Größe in Liter"), GrösseEdit);
    grid.addRemark(QStringLiteral("Art der Behandlungsanlage (Behandlungsprinzip)"), PrinzipEdit);
    grid.addQuestion(QStringLiteral("Material Baukörper"), MaterialCombo);
    grid.addQuestion(QString(), BeschichtungCheckBox);
    grid.addRemark(QStringLiteral("Material Innenbeschichtung"), MaterialInnebeschichtungEdit);
    grid.addSection(QStringLiteral("Einbau"));
    grid.addQuestion(QStringLiteral("Einbauort"), EinbauortRadioGroup);
    grid.addQuestion(QStringLiteral("Typenschild vorhanden?"), TypenschildRadioGroup);
    grid.addRemark(QStringLiteral("Bemerkungen:"), BemerkungenEdit);
    layOut(QStringLiteral("Sonstige Behandlungsanlagen - Daten erfassen"), page, grid);
    setMinimumWidth(700);

    onClick(BeschichtungCheckBox, ctx.prompt, [this] { BeschichtungCheckBoxClick(); });
}

void TSonstigeAnlageForm::BeschichtungCheckBoxClick()
{
    MaterialInnebeschichtungEdit->setEnabled(BeschichtungCheckBox->isChecked());
}

void TSonstigeAnlageForm::OKButtonClick()
{
    const QString missed = QStringLiteral("Sie haben einen Punkt übersehen: ");
    for (const auto &[list, name] : {std::pair{TypenschildRadioGroup, "Typenschild....!"},
                                     std::pair{EinbauortRadioGroup, "Einbauort....!"}}) {
        if (list->currentIndex() < 0) {
            setBackground(list, vcl::clRed);
            ctx.prompt.showMessage(missed + QString::fromUtf8(name));
            return;
        }
    }
    accept();
}

} // namespace rendal
