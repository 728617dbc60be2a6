#pragma once
// The values that many windows and subsystems share, kept in one place.
// Paths end with "/" where the original's ended with a separator.
#include "calc/SizingValues.h"
#include "capture/Attachments.h"
#include "state/Classification.h"

#include <QDate>
#include <QString>
#include <array>

class QComboBox;

namespace rendal {

struct SharedValues {
    // Folders and files
    QString programFolder;          // ends with "/"
    QString skinsFolder;            // program folder + "Skins"
    QString userSettingsFolder;     // ends with "/"
    QString machineSettingsFolder;  // ends with "/"
    QString photoRoot;              // ends with "/"
    QString templateFolder;         // no closing separator
    QString templateSourceFolder;
    std::array<QString, 3> reportVariantNames;
    QString reportTemplateFile;     // "/BerichtSoloHV-2SF-1.docx"
    QString photoAppendixStartPage; // "16" or "17"
    QString projectFileName;        // file name of the open project, no folder
    QString reportNumberPrefix;     // yyyymmdd of the first save

    // Texts of the defect classification; index 0 = step or class 1.
    std::array<QString, 4> deadlineTexts;
    std::array<QString, 3> defectClassTexts;
    QString deadlineText(int step) const { return step >= 1 && step <= 4 ? deadlineTexts[step - 1] : QString(); }
    QString defectClassText(int cls) const { return cls >= 1 && cls <= 3 ? defectClassTexts[cls - 1] : QString(); }

    // Results shared between dialogs. Tank order: class I or compact system,
    // class II, sludge trap, other treatment system.
    std::array<int, 4> tankConditionFlags{};
    std::array<int, 4> tankConditionSteps{};
    Ratings ratings;  // the checklist dialogs' defect classification slots
    Attachments attachments;  // attached protocols and the drainage plan
    double installedNominalSize = 0;
    double installedSludgeVolume = 0;
    double requiredNominalSize = 0;
    double requiredSludgeVolume = 0;
    std::array<double, 35> obliqueRain{};  // seven rows of five inputs
    SizingValues sizing;  // the sizing dialogs' values
    QDate nextInspectionDate;

    // Flags and handles
    bool updateOnStart = false;
    bool closeWithoutAsking = false;
    bool commandLineLoad = false;
    bool conversion = false;
    bool loading = false;             // a project is being opened
    QComboBox *freeTextTarget = nullptr;
};

} // namespace rendal
