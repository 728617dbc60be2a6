#pragma once
// Protocols of the installation tests: four slots for the row of the
// installation kind that the tightness dialog's launcher chose.
#include "capture/PrufProtokoll.h"

namespace rendal {

class TPrufProtokoll1Form : public ProtocolAttachmentForm {
public:
    explicit TPrufProtokoll1Form(AppContext &ctx);
    QString *entry(int k) override;

    // The slot captions of an installation kind 1 to 6, slot k 1 to 4.
    static QString slotCaption(int kind, int k);
};

} // namespace rendal
