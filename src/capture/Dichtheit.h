#pragma once
#include "app/FormBase.h"

#include <QDateEdit>

namespace rendal {

class TDichtheitForm : public FormBase {
public:
    explicit TDichtheitForm(AppContext &ctx);

    // Test dates of the supply pipes, the outlet pipe and the sampling shaft.
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QDateEdit *DateTimePicker3;

    // Whether PDF files can be shown: the viewer is part of the program.
    static bool IsAcrobatInstalled() { return true; }
};

} // namespace rendal
