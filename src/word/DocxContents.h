#pragma once
// What a .docx holds for the program: the results of its text fields, the
// states of its check boxes and its bookmark names. Tests use it to check
// that every name the code writes exists in the template it writes to, and
// to read back what a filled document says.
#include <QMap>
#include <QString>
#include <QStringList>

namespace rendal::word {

struct DocxContents {
    QMap<QString, QString> texts; // text field name -> result
    QMap<QString, bool> checks;   // check box name -> state
    QStringList bookmarks;        // in document order
    QString outline;              // DocxDocument::outline() of the body

    bool hasField(const QString &name) const { return texts.contains(name) || checks.contains(name); }
};

// Throws RendalError when the file cannot be read.
DocxContents readDocxContents(const QString &path);

} // namespace rendal::word
