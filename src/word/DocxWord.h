#pragma once
// The word processor of the program: documents are .docx files edited in
// memory and shown by writing them out and opening them with the program the
// desktop has for ".docx".
//
// The templates, the files and pictures inserted and the folder the documents
// go to may lie on a share whose server stops answering. A document's file
// work, from the read of its template to its write, runs apart from the
// window (setRunner), one piece at a time; the document itself is edited in
// memory where it is asked to.
#include "platform/Places.h"
#include "word/DocxDocument.h"
#include "word/Package.h"
#include "word/Word.h"

#include <QList>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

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
    // The template and what the document will insert, read in one piece.
    void AddDocumentReadingAhead(const QString &templatePath, const ToInsert &ahead) override;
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

    // One document's file work: the read of its template, of the files and
    // pictures put in, and the write of the document, one piece after the
    // other. It starts with the document and ends once the document is
    // written, or with the next document.
    class FileWork {
    public:
        virtual ~FileWork() = default;
        // Runs one piece, which reads or writes in `places`, and returns once
        // it has ended, rethrowing what it threw; or, where the user let it
        // go while it waited on a place, returns that place. A piece let go
        // runs on until its call returns and then takes no step more (it
        // asks heldStep before each): it owns everything it uses. The work
        // let go is over: the document takes no further piece.
        virtual std::optional<Place> run(const QList<Place> &places, std::function<void()> piece) = 0;
    };
    // Starts the file work of a document. Without a runner each piece runs at once.
    using Runner = std::function<std::unique_ptr<FileWork>()>;
    void setRunner(Runner runner) { runner_ = std::move(runner); }

    // The active document (null before AddDocument), for checks.
    DocxDocument *document() const { return document_.get(); }
    // "<common documents>/Kalvorn/Ausgabe".
    QString outputFolder() const;

private:
    DocxDocument &active();
    // Runs `piece` in the document's file work: the place it was let go on, or none.
    std::optional<Place> held(const QList<Place> &places, std::function<void()> piece);
    // Ends the document's file work; the next piece starts a new one.
    void endWork();
    // A file to insert, read as a piece of file work: its path as
    // documentPath serves it, and what `read` made of it. `what` names the
    // place of the file, `notInserted` ("… \"%1\" …") what stays undone
    // where that place does not answer.
    template <class T>
    std::pair<QString, T> readToInsert(const QString &path, const QString &what, const QString &notInserted,
                                       T (*read)(const QString &path));

    // A file read with the template for a later insertion: what it gave, or
    // how its read failed (thrown where it is inserted).
    template <class T>
    struct ReadAhead {
        QString path;  // as documentPath served it
        std::optional<T> value;
        std::exception_ptr failure;
    };
    template <class T>
    std::map<QString, ReadAhead<T>> &readAhead();

    System &system_;
    Prompt &prompt_;
    std::map<QString, ReadAhead<Package>> aheadFiles_;
    std::map<QString, ReadAhead<QByteArray>> aheadPictures_;
    std::unique_ptr<DocxDocument> document_;
    QString baseName_;
    Runner runner_;
    std::unique_ptr<FileWork> work_;
    // Where the document's file work was let go: nothing more is read or
    // written for it, and it is not shown.
    std::optional<Place> letGo_;
};

// Where the documents are written: "<common documents>/Kalvorn/Ausgabe".
QString documentOutputFolder(const System &system);

// A title as a part of a file name: characters a file system refuses become
// "_", and a long title is shortened so that the name stays within what file
// systems hold.
QString fileNameText(const QString &title);

// A path as settings files written on Windows machines hold it: "\" separators, ".doc" names
// whose ".docx" lies beside them. It asks the file system: part of a piece of
// file work, never of the window's.
QString documentPath(const QString &path);

// Whether a regular file stands at `path` as documentPath serves it, asked
// by a look apart from the window (lookAt): for a choice between templates
// before the document starts.
enum class DocumentLook { Found, Missing, NotAnswering };
DocumentLook lookForDocument(const QString &path);

} // namespace rendal::word
