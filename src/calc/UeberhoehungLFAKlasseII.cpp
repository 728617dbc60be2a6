/*
 * Builds a window holding just LabeledEdit2, the maximum oil storage volume in litres, which reads
 * "0" at the start; no handlers are connected here.
 */
#include "calc/UeberhoehungLFAKlasseII.h"

#include <QFormLayout>
#include <QLineEdit>

namespace rendal {

TUeberhoehungLFAKlasseIIForm::TUeberhoehungLFAKlasseIIForm(AppContext &ctx)
    : FormBase(ctx, "UeberhoehungLFAKlasseIIForm", QStringLiteral("Überhöhungsberechnung LFA Klasse II"))
{
    LabeledEdit2 = named(new QLineEdit(QStringLiteral("0")), "LabeledEdit2");
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Max. Ölspeichervolumen (l)"), LabeledEdit2);
}

} // namespace rendal
