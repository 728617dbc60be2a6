#pragma once
// Test double of the word processor: records every call in order and keeps
// the last value written to each field; can stand for a template that lacks a field.
#include "word/DocxContents.h"
#include "word/Word.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <optional>

namespace rendal::word {

class RecordingWord : public Word {
public:
    // Calls as text, e.g. "AddDocument(C:/x.docx)", "SetFieldText(Text1, Hallo)",
    // "SetFieldCheck(Check1, true)", "GoToBookmark(\page)", "GoToPage(3)",
    // "InsertNewPage()", "InsertFile(…)", "InsertPicture(…)" (with a room:
    // "InsertPicture(…, höchstens 170 x 150 mm)"),
    // "InsertPictureData(name, n Bytes)", "TypeBackspace()",
    // "RemoveBookmarkRange(…)", "MakeVisible()".
    QStringList calls;
    QMap<QString, QString> texts;
    QMap<QString, bool> checks;
    QStringList bookmarks; // gone to, in order ("\page" included)
    int visibleCount = 0;
    QStringList titles;  // of each MakeVisible, in order
    // The bytes of every InsertPictureData, in order.
    QList<QByteArray> pictures;

    // When set, a field name outside it fails as in a real template (the
    // error names the field and the template).
    std::optional<QSet<QString>> knownFields;
    // Which of knownFields are check boxes (the rest are text fields), and the
    // bookmarks the document holds, for Names().
    QSet<QString> knownChecks;
    QStringList knownBookmarks;

    void AddDocument(const QString &templatePath) override;
    void SetFieldText(const QString &name, const QString &text) override;
    void SetFieldCheck(const QString &name, bool checked) override;
    // Empty unless knownFields is set.
    std::optional<DocumentNames> Names() override;
    void GoToBookmark(const QString &name) override;
    void GoToPage(int page) override;
    void InsertNewPage() override;
    void InsertFile(const QString &path) override;
    void InsertPicture(const QString &path, const PictureRoom &room) override;
    void InsertPictureData(const QByteArray &data, const QString &name, const PictureRoom &room) override;
    void TypeBackspace() override;
    void RemoveBookmarkRange(const QString &name) override;
    QString MakeVisible(const QString &title = QString()) override;

    // What the recorded calls wrote or went to that the template lacks: text
    // fields that are no text field there, check boxes that are no check box,
    // bookmarks it does not have. Empty when every name exists.
    QStringList missingFrom(const DocxContents &templateContents) const;

private:
    void requireKnown(const QString &name) const;
    QString template_;
};

} // namespace rendal::word
