#pragma once
// Protocols of further structures: ten slots.
#include "capture/PrufProtokoll.h"

namespace rendal {

class TPrufProtokoll3Form : public ProtocolAttachmentForm {
public:
    explicit TPrufProtokoll3Form(AppContext &ctx);
    QString *entry(int k) override;
};

} // namespace rendal
