/*
 * Builds a window whose single input, LabeledEdit2, takes the maximum oil storage volume in litres
 * and starts at "0"; no handlers are connected here.
 */
#include "calc/UeberhoehungKompaktanlage.h"

#include <QFormLayout>
#include <QLineEdit>

namespace rendal {

TUeberhoehungKompaktanlageForm::TUeberhoehungKompaktanlageForm(AppContext &ctx)
    : FormBase(ctx, "UeberhoehungKompaktanlageForm", QStringLiteral("Überhöhungsberechnung Kompaktanlage"))
{
    LabeledEdit2 = named(new QLineEdit(QStringLiteral("0")), "LabeledEdit2");
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Max. Ölspeichervolumen (l)"), LabeledEdit2);
}

} // namespace rendal
