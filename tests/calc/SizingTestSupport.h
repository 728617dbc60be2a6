#pragma once
// A whole program for the sizing dialog tests: the classification texts, a
// plant arrangement and a governing liquid, so that the hub can rate.
#include "calc/BemessungLFANeu.h"
#include "calc/Dichtefaktor.h"
#include "capture/Abscheideranlage.h"
#include "capture/CaptureTestSupport.h"

#include <QCheckBox>
#include <QComboBox>

namespace rendal::test {

struct SizingContext : ChecklistContext {
    TBemessungLFAForm *hub = forms().BemessungLFAForm;
    TDichtefaktorForm *density = forms().DichtefaktorForm;

    // Arrangement S-I-P (or another item of the plant's list) and petrol:
    // liquid density 0,85 and fd 1.
    void plantWithPetrol(int arrangement = 0)
    {
        forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(arrangement);
        density->CheckBox1->setChecked(true);
    }
    void answerQuestions(int suitable, int wrongDischarges)
    {
        hub->RadioGroup1->setCurrentIndex(suitable);
        hub->RadioGroup2->setCurrentIndex(wrongDischarges);
        hub->RadioGroup1Click();
    }
};

} // namespace rendal::test
