#pragma once
// The template toolkit: turns a readable template description (see README.md)
// into a .docx with legacy form fields and bookmarks. The output depends on the
// description alone, so a rebuild writes the same bytes.
#include <QString>

namespace rendal::templates {

// `description` is the text of a description; pictures it names are looked up
// in `baseFolder`. Throws RendalError with the line number on a fault.
void buildTemplate(const QString &description, const QString &baseFolder, const QString &outputPath);

// The same for a description file.
void buildTemplateFile(const QString &descriptionPath, const QString &outputPath);

} // namespace rendal::templates
