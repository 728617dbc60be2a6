#pragma once
// What the photo dialog's caption edits hold before the inspector types: the
// first slot is the plant's location, every other slot's text only asks for
// a caption and is none.
#include <QString>

namespace rendal {

inline QString startCaption(int slot)
{
    return slot == 1 ? QStringLiteral("Lage der Anlage") : QStringLiteral("Beschreibung");
}

// A photo as messages name it: "Foto 3", with its caption where it has one
// ("Foto 1 "Lage der Anlage""); the text that only asks for one is none.
inline QString photoInWords(int slot, const QString &caption)
{
    const bool captioned = !caption.isEmpty() && !(slot != 1 && caption == startCaption(slot));
    return QStringLiteral("Foto %1").arg(slot) + (captioned ? QStringLiteral(" \"%1\"").arg(caption) : QString());
}

} // namespace rendal
