#include "calc/BemessungLFANeu.h"

#include <QLabel>
#include <QVBoxLayout>

namespace rendal {

TBemessungLFAForm::TBemessungLFAForm(AppContext &ctx)
    : FormBase(ctx, "BemessungLFAForm", QStringLiteral("Bemessung der Abscheideranlage"))
{
    JvgLabel10 = named(new QLabel(QStringLiteral("Abscheiderkombination: noch keine Eingabe")), "JvgLabel10");
    auto *column = new QVBoxLayout(this);
    column->addWidget(JvgLabel10);
}

} // namespace rendal
