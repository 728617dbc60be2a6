#pragma once
// The files attached to a project: the PDF protocols of the tightness tests
// and the drainage plan. An entry is empty (nothing attached), the full path
// of a chosen file or of the project folder's copy after an open, or the bare
// file name after a save (the save copies each file into the project folder).
#include <QString>
#include <array>

namespace rendal {

struct Attachments {
    // Which row of the installation protocols the attachment dialog works on:
    // 1 joint test or compact system, 2 sludge trap, 3 class II, 4 class I,
    // 5 sampling shaft, 6 outlet pipe; 0 before any launcher ran.
    int installationKind = 0;
    std::array<std::array<QString, 4>, 6> installationProtocols;  // [kind - 1][slot - 1]
    std::array<QString, 10> pipeProtocols;       // "Prüfung Leitung 1" .. 10
    std::array<QString, 10> structureProtocols;  // "Prüfung Bauwerk 1" .. 10
    QString drainagePlanFile;
};

// Where the project file keeps the installation protocols: section and key
// stem per kind, the key being the stem followed by the slot number 1 to 4.
struct AttachmentKeys {
    const char *section;
    const char *keyStem;
};
inline constexpr std::array<AttachmentKeys, 6> InstallationProtocolKeys = {{
    {"PDFKompakt", "Kombi"},
    {"PDFEinzelbehalter", "SF"},
    {"PDFEinzelbehalter", "LFAII"},
    {"PDFEinzelbehalter", "LFAI"},
    {"PDFProbenahme", "P"},
    {"PDFAblaufleitung", "AL"},
}};
inline constexpr AttachmentKeys PipeProtocolKeys{"PDFZulaufleitung", "Leitung"};      // 1 .. 10
inline constexpr AttachmentKeys StructureProtocolKeys{"PDFBauwerke", "Bauwerk"};      // 1 .. 10

// The file an entry names: a bare file name (what a save leaves) lies in the
// project folder, photo root + project file name; a full path stays as it is.
inline QString attachmentPath(const QString &entry, const QString &photoRoot, const QString &projectFileName)
{
    if (entry.isEmpty() || entry.contains('/') || entry.contains('\\'))
        return entry;
    return photoRoot + projectFileName + '/' + entry;
}

} // namespace rendal
