#pragma once
// The word processor of the program: documents are .docx files edited in
// memory and shown by writing them out and opening them with the program the
// desktop has for ".docx".
#include "word/DocxDocument.h"
#include "word/Word.h"

#include <functional>
#include <memory>

namespace rendal {
class Prompt;
class System;
}

namespace rendal::word {

class DocxWord : public Word {
public:
    // `prompt` says so when a document's opener fails after it started.
    DocxWord(System &system, Prompt &prompt);
    ~DocxWord() override;

    void AddDocument(const QString &templatePath) override;
    void SetFieldText(const QString &name, const QString &text) override;
    void SetFieldCheck(const QString &name, bool checked) override;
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

    // Writes a finished document's bytes into its file, which stands already
    // (empty). Throws RendalError where that fails (the file then goes), or
    // DocumentLetGo where it let the write go while the folder did not
    // answer (the file stays as it is: no further step is taken there).
    // Without one the bytes are written at once.
    using Writer = std::function<void(const QString &path, const QByteArray &bytes)>;
    void setWriter(Writer writer) { writer_ = std::move(writer); }

    // The active document (null before AddDocument), for checks.
    DocxDocument *document() const { return document_.get(); }
    // "<common documents>/Kalvorn/Ausgabe".
    QString outputFolder() const;

private:
    DocxDocument &active();

    System &system_;
    Prompt &prompt_;
    std::unique_ptr<DocxDocument> document_;
    QString baseName_;
    Writer writer_;
};

// What a writer throws where it let a document's write go: the whole message.
struct DocumentLetGo {
    QString text;
};

// Where the documents are written: "<common documents>/Kalvorn/Ausgabe".
QString documentOutputFolder(const System &system);

// A title as a part of a file name: characters a file system refuses become
// "_", and a long title is shortened so that the name stays within what file
// systems hold.
QString fileNameText(const QString &title);

// A path as settings files written on Windows machines hold it: "\" separators, ".doc" names
// whose ".docx" lies beside them.
QString documentPath(const QString &path);

} // namespace rendal::word
