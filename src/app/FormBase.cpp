#include "app/FormBase.h"

#include "app/AppContext.h"
#include "platform/Prompt.h"

namespace rendal {

FormBase::FormBase(AppContext &c, const char *formName, const QString &caption)
    : QDialog(nullptr), ctx(c)
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(caption);
}

int FormBase::showModalForm()
{
    return ctx.prompt.showModal(this);
}

} // namespace rendal
