#pragma once
// Protocols of the supply pipes: ten slots.
#include "capture/PrufProtokoll.h"

namespace rendal {

class TPrufProtokoll2Form : public ProtocolAttachmentForm {
public:
    explicit TPrufProtokoll2Form(AppContext &ctx);
    QString *entry(int k) override;
};

} // namespace rendal
