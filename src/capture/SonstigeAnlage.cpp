/*
 * Builds the data dialog for another treatment system from the shared rows of TankPartFields plus
 * its own size and principle edits. OK closes it once type plate and place of installation are
 * answered; the text edits are not part of that check.
 */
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
    // The callback adds size and principle together, in this order, at the point where
    // addProductRows runs it. It holds the grid by reference, so it must not be kept beyond this
    // constructor.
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
    // The named list drops open with the focus, as in the other part dialogs:
    // a red list alone leaves the keys where they were.
    const QString missed = QStringLiteral("Sie haben einen Punkt übersehen: ");
    // A false result returns before accept(), so the dialog stays open for the missing answer.
    if (!answersComplete(ctx.prompt,
                         {{TypenschildRadioGroup, missed + QStringLiteral("Typenschild....!")},
                          {EinbauortRadioGroup, missed + QStringLiteral("Einbauort....!")}},
                         MarkMissing::PaintRed))
        return;
    accept();
}

} // namespace rendal
