#pragma once
// The template toolkit: turns a readable template description (see README.md)
// into a .docx with legacy form fields and bookmarks. The output depends on the
// description alone, so a rebuild writes the same bytes.
#include <QString>

namespace rendal::templates {

// `description` is the text of a description; pictures and shared parts it
// names are looked up in `baseFolder`. `traps` is the number of sludge traps
// for which a "traps" block is written (report templates only). Throws
// RendalError with the line number on a fault.
void buildTemplate(const QString &description, const QString &baseFolder, const QString &outputPath, int traps = 0);

// The same for a description file.
void buildTemplateFile(const QString &descriptionPath, const QString &outputPath, int traps = 0);

} // namespace rendal::templates
