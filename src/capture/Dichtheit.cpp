#include "capture/Dichtheit.h"

#include <QVBoxLayout>

namespace rendal {

TDichtheitForm::TDichtheitForm(AppContext &ctx)
    : FormBase(ctx, "DichtheitForm", QStringLiteral("Dichtheit der Anlage"))
{
    auto *layout = new QVBoxLayout(this);
    auto picker = [this, layout](const char *name) {
        auto *p = named(new QDateEdit(this), name);
        p->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        p->setCalendarPopup(true);
        p->setEnabled(false);
        layout->addWidget(p);
        return p;
    };
    DateTimePicker1 = picker("DateTimePicker1");
    DateTimePicker2 = picker("DateTimePicker2");
    DateTimePicker3 = picker("DateTimePicker3");
}

} // namespace rendal
