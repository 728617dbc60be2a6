#pragma once
// What every dialog of the program shares: the application context, its
// caption and form name, and closing by hiding (what was entered stays).
#include <QDialog>
#include <QString>

namespace rendal {

struct AppContext;

class FormBase : public QDialog {
public:
    FormBase(AppContext &ctx, const char *formName, const QString &caption);

    AppContext &ctx;

    // The original's ShowModal: through Prompt, so that tests can script it.
    int showModalForm();
};

// Names a control after the original and returns it, for one-line creation:
//   OKButton = named(new QPushButton("OK", this), "OKButton");
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

} // namespace rendal
