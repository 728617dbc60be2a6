#include "calc/BemessungLFANeu.h"

#include "app/AppContext.h"

#include <QLabel>
#include <QVBoxLayout>

namespace rendal {

TBemessungLFAForm::TBemessungLFAForm(AppContext &ctx)
    : FormBase(ctx, "BemessungLFAForm", QStringLiteral("Bemessung der Abscheideranlage"))
{
    ctx.shared.sizing.Fs = 100;  // sludge load "gering" until the sludge dialog says otherwise
    JvgLabel10 = named(new QLabel(QStringLiteral("Abscheiderkombination: noch keine Eingabe")), "JvgLabel10");
    auto *column = new QVBoxLayout(this);
    column->addWidget(JvgLabel10);
}

} // namespace rendal
