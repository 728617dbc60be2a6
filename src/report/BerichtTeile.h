#pragma once
// Section 3.7 of the report: which part blocks a plant gets, and what each
// block writes. The choice is a table of cases read from the plant data, the
// sludge-trap count and a few answers of the part dialogs; every block is a
// table of rows for the one field writer.
#include "report/ReportFill.h"

#include <vector>

namespace rendal::report {

enum class PartBlock {
    Compact,        // 3.7.1
    SludgeTrap1,    // 3.7.2, one block per trap
    SludgeTrap2,
    SludgeTrap3,
    SludgeTrap4,
    ClassII,        // 3.7.3
    ClassI,         // 3.7.4
    OtherTreatment, // 3.7.5
    Sampling,       // 3.7.6
};

// The blocks in the order of writing, before the report's progress step
// (compact case, S-II-P case) and after it (S-I-P case, S-II-I-P case, parts
// by answer, water recirculation). A block that two cases choose comes twice;
// it writes the same values both times.
std::vector<PartBlock> partBlocksFirst(const AppContext &ctx);
std::vector<PartBlock> partBlocksRest(const AppContext &ctx);

// What a block writes.
Table partBlockTable(PartBlock block);
// The one table of the four sludge traps, for trap 1 to 4.
Table sludgeTrapTable(int trap);

} // namespace rendal::report
