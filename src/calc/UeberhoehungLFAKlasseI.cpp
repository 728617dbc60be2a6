/*
 * Builds a window with one labelled input, LabeledEdit2, for the maximum oil storage volume in
 * litres, preset to "0"; the constructor connects no handlers.
 */
#include "calc/UeberhoehungLFAKlasseI.h"

#include <QFormLayout>
#include <QLineEdit>

namespace rendal {

TUeberhoehungLFAKlasseIForm::TUeberhoehungLFAKlasseIForm(AppContext &ctx)
    : FormBase(ctx, "UeberhoehungLFAKlasseIForm", QStringLiteral("Überhöhungsberechnung LFA Klasse I"))
{
    LabeledEdit2 = named(new QLineEdit(QStringLiteral("0")), "LabeledEdit2");
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Max. Ölspeichervolumen (l)"), LabeledEdit2);
}

} // namespace rendal
