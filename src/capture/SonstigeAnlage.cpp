#include "capture/SonstigeAnlage.h"

#include "context/AppContext.h"
#include "platform/ui/Events.h"

#include <QPushButton>

namespace rendal {

TSonstigeAnlageForm::TSonstigeAnlageForm(AppContext &c)
    : ChecklistForm(c, "SonstigeAnlageForm", QStringLiteral("Sonstige Behandlungsanlage Daten")), TankPartFields(c.prompt)
{
    PruefzeichenDatumEdit = lineEdit("PruefzeichenDatumEdit");
    GrösseEdit = lineEdit("GrösseEdit");
    PrinzipEdit = lineEdit("PrinzipEdit");
    PrinzipEdit->setToolTip(QStringLiteral(
        "Hier eine kurze Beschreibung des Behandlungsprinzips (z.B. Flotation, Neutralisation...)"));

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    addProductRows(grid, PruefzeichenDatumEdit, [&] {
        grid.addRemark(QStringLiteral("Größe in Liter"), GrösseEdit);
        grid.addRemark(QStringLiteral("Art der Behandlungsanlage (Behandlungsprinzip)"), PrinzipEdit);
    });
    addInstallationRows(grid, QStringLiteral("Einbau"));
    addRemarksRow(grid);
    layOut(QStringLiteral("Sonstige Behandlungsanlagen - Daten erfassen"), page, grid);
    setMinimumWidth(700);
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
