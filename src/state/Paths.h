#pragma once
// The paths concern of the shared values: the folders and files the program
// reads and writes. Folders end with "/" where the settings give them with a
// closing separator.
#include <QString>
#include <array>

namespace rendal {

struct Paths {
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

    // The settings file of the machine, shared by every user of it.
    QString machineSettingsFile() const { return machineSettingsFolder + QStringLiteral("ProductID.ini"); }
};

} // namespace rendal
