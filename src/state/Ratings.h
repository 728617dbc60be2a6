#pragma once
// The ratings concern of the shared values: the defect classification slots of
// the checklist dialogs, the tanks' condition results and the texts the
// settings give the deadline steps and defect classes.
#include <QString>
#include <array>

namespace rendal {

// One assessed point. Class 0 (no defect) goes with step 0 and flag 0; a
// class above 0 with a step above 0.
struct Rating {
    int cls = 0;   // 0 none, 1 "geringfügiger Mangel", 2 "erheblicher Mangel", 3 "gefährlicher Mangel"
    int step = 0;  // 0 none, 1..4 the configured deadline texts (Frist1..Frist4)
    int flag = 0;  // 1: the report asks for a re-inspection
    bool operator==(const Rating &) const = default;
};

struct Ratings {
    // The slots of the five checklist dialogs; all 0 when the program starts.
    std::array<Rating, 8> orderCheck{};    // TOrdnungspruefungForm
    std::array<Rating, 7> maintenance{};   // TWartungform
    std::array<Rating, 11> plantData{};    // TAbscheideranlageForm
    std::array<Rating, 8> tightness{};     // TDichtheitForm
    std::array<Rating, 4> sizing{};        // TBemessungLFAForm
    // The sizing's "OK" has rated slots 2 and 3: from then on they follow
    // the required sizes.
    bool sizingRated = false;

    // The tanks' condition results. Tank order: class I or compact system,
    // class II, sludge trap, other treatment system.
    std::array<int, 4> tankConditionFlags{};
    std::array<int, 4> tankConditionSteps{};

    // Texts of the defect classification; index 0 = step or class 1.
    std::array<QString, 4> deadlineTexts;
    std::array<QString, 3> defectClassTexts;
    QString deadlineText(int step) const { return step >= 1 && step <= 4 ? deadlineTexts[step - 1] : QString(); }
    QString defectClassText(int cls) const { return cls >= 1 && cls <= 3 ? defectClassTexts[cls - 1] : QString(); }
};

} // namespace rendal
