/*
 * Runs the dialog in which a user browses and edits manufacturers, their types and their sizes,
 * and attaches two PDF documents to a size. A click in one list loads the record into the edit
 * fields and fills the next list; saving writes the fields back in a transaction and copies the
 * documents into documentsFolder. approvalPath and infoPath hold full paths in between, while the
 * database gets bare file names. FormShow has to run before documents are loaded or saved, since
 * it sets documentsFolder. The caller flags decide which part dialogs receive the fields when
 * sButton2 closes the dialog.
 */
#include "records/AbscheiderDatenbank.h"

#include "context/AppContext.h"
#include "context/SettingsFiles.h"
#include "capture/AbscheiderTeil.h"
#include "capture/DocumentViewer.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/PDFAnzeige.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "platform/Shell.h"
#include "records/CatalogueDatabase.h"
#include "records/RecordList.h"
#include "widgets/Factories.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace rendal {
namespace {

using records::CatalogueDatabase;
using records::Entry;
using records::SizeRecord;

// A button that shows a picture only; its hint says what it does.
QPushButton *iconButton(const char *name, QStyle::StandardPixmap picture, const QString &hint, QStyle *style)
{
    auto *b = pushButton(name, QString(), hint);
    b->setIcon(style->standardIcon(picture));
    // The button carries no text, so the hint also serves as the name that assistive tools read
    // out.
    b->setAccessibleName(hint);
    return b;
}



// A part of a document's file name: characters a file name cannot hold become "_".
QString fileNamePart(QString text)
{
    // text is passed by value, so the caller's string keeps its characters: "4/400" comes back as
    // "4_400" while the edit field still shows "4/400".
    for (QChar &c : text)
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return text;
}

// The text after the last separator of a path.
QString fileNameOf(const QString &path)
{
    // Both separators count, as a path may come from Qt or in Windows form. lastIndexOf gives -1
    // when nothing is found, so a bare name starts at 0 and comes back whole, and an empty path
    // stays empty. For "C:/a/b.pdf" the last slash is at 4, so the result starts at 5: "b.pdf".
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    // canonicalFilePath resolves links and "..", but returns an empty string for a file that does
    // not exist. Two missing files would then compare as equal, so it is used only when both
    // exist; otherwise the cleaned absolute paths are compared as text.
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// The file name of a document in the documents folder: the entry's names
// joined ("stem") and the kind ("_DiBt"), with "_2", "_3" ... before ".pdf"
// when another entry stores that name. The entry's own stored name, when it
// is one of these and no other entry shares it, stays, so that storing its
// document again replaces its own file. A file no entry stores is replaced
// under the first name only, as the folder has always been kept.
QString documentName(const QString &stem, const QString &kind, const QString &ownName, const QSet<QString> &taken,
                     const QString &folder)
{
    const auto candidate = [&](int n) {
        // The first candidate carries no number: with stem "A_T1_10" and kind "_DiBt", n = 1 gives
        // "A_T1_10_DiBt.pdf" and n = 3 gives "A_T1_10_DiBt_3.pdf".
        return stem + kind + (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".pdf");
    };
    // Comparisons run in lower case, because names that differ only in case are one file on
    // Windows. The set in taken must therefore hold lower-case names.
    const QString prefix = (stem + kind + QLatin1Char('_')).toLower();
    const QString own = ownName.toLower();
    bool ownIsCandidate = own == candidate(1).toLower();
    if (!ownIsCandidate && own.startsWith(prefix) && own.endsWith(QLatin1String(".pdf"))) {
        bool number = false;
        // Cuts the prefix and the four characters of ".pdf" away and accepts what is left only as
        // a number above 1. "a_t1_10_dibt_3.pdf" leaves "3" and counts as a candidate;
        // "a_t1_10_dibt_x.pdf" leaves "x", which toInt turns into 0, and does not.
        ownIsCandidate = own.mid(prefix.size()).chopped(4).toInt(&number) > 1 && number;
    }
    if (ownIsCandidate && !taken.contains(own))
        return ownName;
    // Ends at the first free number, as taken and the folder are both finite. If another entry
    // stores "A_T1_10_DiBt.pdf" and a stray "A_T1_10_DiBt_2.pdf" lies in the folder, n = 1 and n =
    // 2 are passed over and the name with "_3" is returned.
    for (int n = 1;; ++n) {
        const QString name = candidate(n);
        if (taken.contains(name.toLower()))
            continue;
        if (n > 1 && QFileInfo::exists(folder + QLatin1Char('/') + name))
            continue;
        return name;
    }
}

void enableAll(std::initializer_list<QWidget *> widgets, bool on)
{
    for (QWidget *w : widgets)
        w->setEnabled(on);
}

} // namespace

TAbscheiderDatenbankForm::TAbscheiderDatenbankForm(AppContext &c)
    : RecordsDialog(c, "AbscheiderDatenbankForm", QStringLiteral("Abscheider Datenbank"))
{
    Prompt &p = ctx.prompt;
    ListBox1 = new RecordList("ListBox1", true);
    ListBox2 = new RecordList("ListBox2", true);
    ListBox3 = new RecordList("ListBox3", false);
    // Holds the addresses of the member pointers, so that the loop can create each field and store
    // it in its member. The order must match editNames here and labels further down, which are
    // read with the same index.
    QLineEdit **edits[] = {&sEdit1, &sEdit2, &sEdit3, &sEdit4, &sEdit5, &sEdit6};
    const char *editNames[] = {"sEdit1", "sEdit2", "sEdit3", "sEdit4", "sEdit5", "sEdit6"};
    for (int i = 0; i < 6; ++i) {
        *edits[i] = named(new QLineEdit, editNames[i]);
        (*edits[i])->installEventFilter(this);
    }
    sButton1 = pushButton("sButton1", QStringLiteral("   Hersteller      löschen"));
    sButton4 = pushButton("sButton4", QStringLiteral("Typ löschen"));
    sButton7 = pushButton("sButton7", QStringLiteral("Nenngröße    löschen"));
    sButton3 = pushButton("sButton3", QStringLiteral("Neu"), QStringLiteral("Neuen Datensatz erstellen"));
    sButton6 = pushButton("sButton6", QStringLiteral("Ändern"), QStringLiteral("Diesen Datensatz ändern"));
    sButton8 = pushButton("sButton8", QStringLiteral("Zulassung PDF"), QStringLiteral("DiBt Zulassung ansehen"));
    sButton9 = pushButton("sButton9", QStringLiteral("Infoblatt PDF"), QStringLiteral("Infoblatt ansehen"));
    sButton10 = iconButton("sButton10", QStyle::SP_DialogOpenButton, QStringLiteral("DiBt PDF importieren"), style());
    sButton11 = iconButton("sButton11", QStyle::SP_DialogOpenButton, QStringLiteral("Info PDF importieren"), style());
    sButton12 = iconButton("sButton12", QStyle::SP_TrashIcon, QStringLiteral("DiBt PDF entfernen"), style());
    sButton13 = iconButton("sButton13", QStyle::SP_TrashIcon, QStringLiteral("Info PDF entfernen"), style());
    sButton2 = pushButton("sButton2", QStringLiteral("Übernehmen"), QStringLiteral("Daten übernehmen und zurück zum Halvik"));
    sButton5 = pushButton("sButton5", QStringLiteral("Exit"), QStringLiteral("Datenbank verlassen"));
    // Nothing is chosen when the dialog is built, so the buttons that need a record, a document or
    // a changed field start disabled.
    enableAll({sButton6, sButton1, sButton4, sButton7, sButton8, sButton9, sButton12, sButton13}, false);

    auto *lists = new QHBoxLayout;
    lists->addWidget(captionedList(QStringLiteral("Hersteller"), ListBox1, sButton1), 1);
    lists->addWidget(captionedList(QStringLiteral("Typenbezeichnung"), ListBox2, sButton4), 1);
    lists->addWidget(captionedList(QStringLiteral("Nenngröße"), ListBox3, sButton7), 1);

    auto *form = new QFormLayout;
    const QString labels[] = {QStringLiteral("Hersteller"),     QStringLiteral("Typenbezeichnung"),
                              QStringLiteral("Nenngröße"),      QStringLiteral("DiBt-Zulassung"),
                              QStringLiteral("Schichtdicke (mm)"), QStringLiteral("Ölspeicher (l)")};
    for (int i = 0; i < 6; ++i)
        form->addRow(labels[i], *edits[i]);
    auto *documents = new QGridLayout;
    documents->addWidget(sButton8, 0, 0);
    documents->addWidget(sButton10, 0, 1);
    documents->addWidget(sButton12, 0, 2);
    documents->addWidget(sButton9, 1, 0);
    documents->addWidget(sButton11, 1, 1);
    documents->addWidget(sButton13, 1, 2);
    documents->setColumnStretch(3, 1);
    form->addRow(documents);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sButton3);
    buttons->addWidget(sButton6);
    buttons->addStretch(1);
    buttons->addWidget(sButton2);
    buttons->addWidget(sButton5);

    auto *all = new QVBoxLayout(this);
    all->addLayout(lists, 1);
    all->addLayout(form);
    all->addLayout(buttons);
    QWidget *order[] = {ListBox1, sButton1, ListBox2, sButton4, ListBox3,  sButton7,  sEdit1,   sEdit2,
                        sEdit3,   sEdit4,   sEdit5,   sEdit6,   sButton8,  sButton10, sButton12, sButton9,
                        sButton11, sButton13, sButton3, sButton6, sButton2, sButton5};
    // setTabOrder links two widgets of the same window, so this runs after the layouts have been
    // installed on the dialog and have given the widgets their parent. Each step links a widget to
    // the one before it; a new control has to be entered in order to get its place in the chain.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(820, 600);

    ListBox1->onUserClick(p, [this] { ListBox1Click(); });
    ListBox2->onUserClick(p, [this] { ListBox2Click(); });
    ListBox3->onUserClick(p, [this] { ListBox3Click(); });
    onPress(sButton1, p, [this] { sButton1Click(); });
    onPress(sButton2, p, [this] { sButton2Click(); });
    onPress(sButton3, p, [this] { sButton3Click(); });
    onPress(sButton4, p, [this] { sButton4Click(); });
    onPress(sButton5, p, [this] { sButton5Click(); });
    onPress(sButton6, p, [this] { sButton6Click(); });
    onPress(sButton7, p, [this] { sButton7Click(); });
    onPress(sButton8, p, [this] { sButton8Click(); });
    onPress(sButton9, p, [this] { sButton9Click(); });
    onPress(sButton10, p, [this] { sButton10Click(); });
    onPress(sButton11, p, [this] { sButton11Click(); });
    onPress(sButton12, p, [this] { sButton12Click(); });
    onPress(sButton13, p, [this] { sButton13Click(); });
}


// Watches the six edit fields and enables sButton6 on a key press. Only keys count: the setText
// calls in the list handlers produce no key event, so loading a record does not make it look
// changed. The event is then passed on to the base class, so the field still receives the key.
bool TAbscheiderDatenbankForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab)  // walking through the fields changes nothing
            runHandler(ctx.prompt, [this] { sEdit1KeyDown(); });
    }
    return FormBase::eventFilter(watched, event);
}

// However the dialog closes, the caller flags go: a later showing from the
// menu or another part dialog must not write into a dialog nobody asked for.
void TAbscheiderDatenbankForm::done(int result)
{
    classICaller = classIICaller = compactCaller = false;
    FormBase::done(result);
}

QString TAbscheiderDatenbankForm::databasePath() const
{
    return companyDataFolder(ctx) + QStringLiteral("/AbscheiderHV.db");
}

// Handlers call this for a database object of their own, which lives until the handler returns; no
// connection is kept in the form between clicks.
CatalogueDatabase TAbscheiderDatenbankForm::open() const
{
    return CatalogueDatabase(databasePath());
}

// Keeps paths and buttons in step: the show and remove buttons of a document may be enabled only
// while its path is not empty, since viewDocument passes the path on without testing it.
void TAbscheiderDatenbankForm::forgetDocuments()
{
    approvalPath.clear();
    infoPath.clear();
    enableAll({sButton8, sButton9, sButton12, sButton13}, false);
}

void TAbscheiderDatenbankForm::sEdit1KeyDown()
{
    sButton6->setEnabled(true);
}

void TAbscheiderDatenbankForm::FormShow()
{
    // The flags have to be set before the dialog is shown. Without one of them there is no part
    // dialog to fill, and the dialog serves for maintaining the catalogue only.
    sButton2->setEnabled(classICaller || classIICaller || compactCaller);
    documentsFolder = companyDataFolder(ctx) + QStringLiteral("/RUDErazoderoz");
    QDir().mkpath(documentsFolder);
    forgetDocuments();
    CatalogueDatabase db = open();
    std::vector<Entry> manufacturers = db.manufacturers();
    // An empty result leaves ListBox1 as it is instead of filling it with nothing.
    if (!manufacturers.empty())
        ListBox1->fill(std::move(manufacturers));
}

// Loads the chosen manufacturer and resets what hangs below it: the fields of type and size, the
// documents, the list of sizes and the two delete buttons. The fields are cleared first, so that
// values of the previous entry cannot stand beside the new manufacturer.
void TAbscheiderDatenbankForm::ListBox1Click()
{
    const auto id = ListBox1->selectedId();
    if (!id)
        return;
    sButton1->setEnabled(true);
    sButton6->setEnabled(false);
    forgetDocuments();
    for (QLineEdit *e : {sEdit6, sEdit5, sEdit4, sEdit3, sEdit2})
        e->clear();
    CatalogueDatabase db = open();
    const auto manufacturer = db.manufacturer(*id);
    // The lines below read through manufacturer, so this relies on recordGone not returning. The
    // same pattern guards the type and the size in the next two handlers.
    if (!manufacturer)
        recordGone(QStringLiteral("Dieser Hersteller"));
    // Read before the lists are touched, so that a failing query does not leave ListBox2 and
    // ListBox3 half updated.
    auto types = db.typesOf(*id);
    sEdit1->setText(manufacturer->text);
    ListBox2->fill(std::move(types));
    ListBox3->fill({});
    enableAll({sButton4, sButton7}, false);
}

// Works one level below ListBox1Click: sEdit1 and ListBox1 stay as they are, sEdit2 is replaced,
// and the fields of the size are cleared until a size is chosen in the refilled ListBox3.
void TAbscheiderDatenbankForm::ListBox2Click()
{
    const auto id = ListBox2->selectedId();
    if (!id)
        return;
    sButton4->setEnabled(true);
    sButton6->setEnabled(false);
    forgetDocuments();
    for (QLineEdit *e : {sEdit6, sEdit5, sEdit4, sEdit3})
        e->clear();
    CatalogueDatabase db = open();
    const auto type = db.type(*id);
    if (!type)
        recordGone(QStringLiteral("Diese Typenbezeichnung"));
    auto sizes = db.sizesOf(*id);
    sEdit2->setText(type->text);
    ListBox3->fill(std::move(sizes));
    sButton7->setEnabled(false);
}

void TAbscheiderDatenbankForm::ListBox3Click()
{
    const auto id = ListBox3->selectedId();
    if (!id)
        return;
    sButton7->setEnabled(true);
    sButton6->setEnabled(false);
    CatalogueDatabase db = open();
    const auto size = db.size(*id);
    if (!size)
        recordGone(QStringLiteral("Diese Nenngröße"));
    sEdit3->setText(size->ns);
    sEdit4->setText(size->dibt);
    sEdit5->setText(size->schicht);
    sEdit6->setText(size->oel);
    // The record holds bare file names, so the folder is put in front here and copyDocuments takes
    // it off again on saving. An empty name must stay empty: with the folder added it would pass
    // for a document and enable the buttons.
    const auto stored = [this](const QString &name) {
        return name.isEmpty() ? QString() : documentsFolder + QLatin1Char('/') + name;
    };
    approvalPath = stored(size->dibtPdf);
    infoPath = stored(size->infoPdf);
    enableAll({sButton8, sButton12}, !approvalPath.isEmpty());
    enableAll({sButton9, sButton13}, !infoPath.isEmpty());
}

// Gives each document its name from the first three fields, copies it into documentsFolder if it
// is not there yet, and returns the bare names for the record. "Muster", "T1" and "4/400" give
// "Muster_T1_4_400_DiBt.pdf" for the approval. An empty path yields an empty name, which stores an
// entry without that document. It is called inside the transaction before the record is written,
// so a throw here leaves the lambda without storing the size.
std::pair<QString, QString> TAbscheiderDatenbankForm::copyDocuments(CatalogueDatabase &db, std::optional<qint64> sizeId)
{
    const QString stem = fileNamePart(sEdit1->text()) + QLatin1Char('_') + fileNamePart(sEdit2->text()) +
                         QLatin1Char('_') + fileNamePart(sEdit3->text());
    // Names join alike ("A_B" with "C", "A" with "B_C"; "X/Y" with "X_Y"): a
    // name another entry stores is its document and is never written over.
    const QSet<QString> taken = db.documentNamesExcept(sizeId);
    // A record being changed may keep the names it already has; a new entry has none, and empty
    // own names never match a candidate.
    const std::optional<SizeRecord> own = sizeId ? db.size(*sizeId) : std::nullopt;
    const auto copied = [&](const QString &path, const QString &kind, const QString &ownName) {
        if (path.isEmpty())
            return QString();
        const QString name = documentName(stem, kind, ownName, taken, documentsFolder);
        const QString target = documentsFolder + QLatin1Char('/') + name;
        // An entry saved again already has its document under the target name:
        // copying it onto itself would destroy it.
        if (!sameFile(path, target) && !copyFileReplacing(path, target))
            throw RendalError(QStringLiteral("Das Dokument \"%1\" konnte nicht nach \"%2\" kopiert werden.\n"
                                             "Der Eintrag wurde nicht gespeichert.")
                                  .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target)));
        return target;
    };
    const QString approval = copied(approvalPath, QStringLiteral("_DiBt"), own ? own->dibtPdf : QString());
    const QString info = copied(infoPath, QStringLiteral("_Info"), own ? own->infoPdf : QString());
    // Assigned only after both copies have succeeded. If the second one throws, the form still
    // points at the files the user chose and the save can be tried again.
    approvalPath = approval;
    infoPath = info;
    return {fileNameOf(approval), fileNameOf(info)};
}

// Stores the fields as a new entry and adds only the levels that are missing. With a known
// manufacturer and a known type but a new size, just the size is added; with a new manufacturer
// and a new type, all three are. The three checks reject missing names and an entry that already
// exists, before anything is written.
void TAbscheiderDatenbankForm::sButton3Click()
{
    sButton6->setEnabled(false);
    const QString manufacturerName = sEdit1->text(), designation = sEdit2->text(), ns = sEdit3->text();
    CatalogueDatabase db = open();
    auto manufacturerId = db.manufacturerByName(manufacturerName);
    auto typeId = db.typeByDesignation(designation);
    // A size is looked up within its type, since the same size can occur under many types. Without
    // a known type there is nothing to search.
    auto sizeId = typeId ? db.sizeInType(ns, *typeId) : std::nullopt;
    // An entry without a manufacturer or a designation would be stored under
    // an empty name; the messages already say that a name is missing.
    if (manufacturerName.isEmpty() || (manufacturerId && designation.isEmpty())) {
        ctx.prompt.showMessage(QStringLiteral("Ein Datensatz mit diesem Hersteller existiert bereits, bzw. es wurde "
                                              "kein Hersteller angegeben"));
        return;
    }
    if (designation.isEmpty() || (typeId && ns.isEmpty())) {
        ctx.prompt.showMessage(QStringLiteral("Ein Datensatz mit dieser Typenbezeichnung existiert bereits, bzw. es "
                                              "wurde keine Bezeichnung angegeben"));
        return;
    }
    if (typeId && sizeId) {
        ctx.prompt.showMessage(QStringLiteral("Ein Datensatz mit dieser Nenngröße existiert bereits"));
        return;
    }
    // The lambda works on the ids by reference, so the ids of new records are available afterwards
    // for filling and selecting the lists.
    db.file().transaction([&] {
        // The checks above have already returned on an empty manufacturer or designation, so here
        // and for the type what decides is whether an id was found.
        if (!(manufacturerId && !manufacturerName.isEmpty()))
            manufacturerId = db.addManufacturer(manufacturerName);
        if (!(typeId && !designation.isEmpty())) {
            typeId = db.addType(designation, *manufacturerId);
            sizeId = db.sizeInType(ns, *typeId);
        }
        if (!sizeId) {
            const auto [approval, info] = copyDocuments(db, std::nullopt);
            sizeId = db.addSize({0, ns, sEdit4->text(), sEdit5->text(), sEdit6->text(), approval, info, *typeId,
                                 *manufacturerId});
        }
    });
    // The new entry stays on screen: its manufacturer's types and its type's
    // sizes, with the new type and size chosen.
    ListBox1->fill(db.manufacturers());
    ListBox2->fill(db.typesOf(*manufacturerId));
    // The choice follows the fill, as the new id has to be among the rows before it can be chosen.
    ListBox2->select(*typeId);
    ListBox3->fill(db.sizesOf(*typeId));
    ListBox3->select(*sizeId);
    enableAll({sButton4, sButton7}, true);
    // copyDocuments has replaced the paths by those of the copies in documentsFolder, so the
    // buttons now act on the stored files and no longer on the imported originals.
    enableAll({sButton8, sButton12}, !approvalPath.isEmpty());
    enableAll({sButton9, sButton13}, !infoPath.isEmpty());
}

// Writes the fields back to the records chosen in the lists, as deep as the choice goes: with only
// a manufacturer chosen it is renamed and nothing else changes, with a type as well both are
// renamed, and with a size its data and documents are saved too.
void TAbscheiderDatenbankForm::sButton6Click()
{
    const auto manufacturerId = ListBox1->selectedId();
    if (!manufacturerId) {
        ctx.prompt.showMessage(QStringLiteral("Bitte wählen Sie zuerst einen Hersteller aus der Liste aus."));
        return;
    }
    const auto typeId = ListBox2->selectedId();
    const auto sizeId = ListBox3->selectedId();
    CatalogueDatabase db = open();
    db.file().transaction([&] {
        db.renameManufacturer(*manufacturerId, sEdit1->text());
        // Returns from the lambda only; the renaming done so far counts and the lists below are
        // still filled again.
        if (!typeId)
            return;
        db.renameType(*typeId, sEdit2->text());
        if (!sizeId)
            return;
        // Passing the size's id keeps its own document names out of the taken ones, so saving the
        // same entry twice does not move its files on to "_2".
        const auto [approval, info] = copyDocuments(db, *sizeId);
        db.changeSize(*sizeId, {0, sEdit3->text(), sEdit4->text(), sEdit5->text(), sEdit6->text(), approval, info});
    });
    ListBox1->fill(db.manufacturers());
    // From here the lists show the types and sizes of the whole catalogue, until a click on a
    // manufacturer or a type narrows them again.
    ListBox2->fill(db.allTypes());
    ListBox3->fill(db.allSizes());
    sButton6->setEnabled(false);
}

void TAbscheiderDatenbankForm::sButton1Click()
{
    const auto id = ListBox1->selectedId();
    // The test for a choice comes first, so without one the user is not asked at all. The other
    // two delete handlers do the same.
    if (!id || !ctx.prompt.askYesNo(QStringLiteral("Es werden ALLE dem Hersteller zugehörigen Typen und Nenngrößen "
                                                   "gelöscht! Möchten Sie den Hersteller wirklich entfernen?")))
        return;
    CatalogueDatabase db = open();
    db.deleteManufacturer(*id);
    // The lists below are emptied because their rows may belong to the manufacturer just deleted.
    ListBox2->fill({});
    ListBox3->fill({});
    ListBox1->fill(db.manufacturers());
}

void TAbscheiderDatenbankForm::sButton4Click()
{
    const auto id = ListBox2->selectedId();
    if (!id || !ctx.prompt.askYesNo(QStringLiteral("Es werden ALLE dem Typ zugehörigen Nenngrößen gelöscht! Möchten "
                                                   "Sie die Typenbezeichnung wirklich entfernen?")))
        return;
    CatalogueDatabase db = open();
    db.deleteType(*id);
    ListBox2->fill(db.allTypes());
    ListBox3->fill(db.allSizes());
}

void TAbscheiderDatenbankForm::sButton7Click()
{
    const auto id = ListBox3->selectedId();
    if (!id || !ctx.prompt.askYesNo(QStringLiteral("Nenngröße und alle damit verbundenen Daten (DiBt, Schicht, etc) "
                                                   "wirklich löschen?")))
        return;
    CatalogueDatabase db = open();
    db.deleteSize(*id);
    ListBox3->fill(db.allSizes());
}

// Only remembers the chosen file in path, which refers to approvalPath or infoPath; the copy into
// documentsFolder is made by copyDocuments when the entry is saved. Cancelling the choice gives an
// empty name and leaves an earlier document in place.
void TAbscheiderDatenbankForm::importDocument(const QPushButton *import, QString &path, QPushButton *show,
                                              QPushButton *remove)
{
    // The choice says what it imports, as the button's hint does.
    const QString file = ctx.prompt.openFileName(import->toolTip(), QString(), QStringLiteral("PDF Dokumente|*.PDF"));
    if (file.isEmpty())
        return;
    path = file;
    enableAll({show, remove}, !path.isEmpty());
}

// Drops the link on screen only: neither the file nor the record is touched here. The next save
// hands the empty path to copyDocuments, which then returns an empty name for the record.
void TAbscheiderDatenbankForm::removeDocument(QString &path, QPushButton *show, QPushButton *remove)
{
    if (!ctx.prompt.askYesNo(QStringLiteral("Möchten Sie diese PDF-Verknüpfung wirklich löschen?")))
        return;
    path.clear();
    enableAll({show, remove}, false);
}

void TAbscheiderDatenbankForm::viewDocument(const QString &path, const QString &caption)
{
    TPDFAnzeigeForm *viewer = ctx.forms.PDFAnzeigeForm;
    viewer->setWindowTitle(caption);
    viewer->WebBrowser1->navigate(path);
    viewer->showModalForm();
    // The viewer is a form shared through ctx.forms, so the caption set above is taken back once
    // the modal display has ended.
    viewer->setWindowTitle(QStringLiteral("Protokolle anzeigen"));
}

void TAbscheiderDatenbankForm::sButton10Click() { importDocument(sButton10, approvalPath, sButton8, sButton12); }
void TAbscheiderDatenbankForm::sButton11Click() { importDocument(sButton11, infoPath, sButton9, sButton13); }
void TAbscheiderDatenbankForm::sButton12Click() { removeDocument(approvalPath, sButton8, sButton12); }
void TAbscheiderDatenbankForm::sButton13Click() { removeDocument(infoPath, sButton9, sButton13); }
void TAbscheiderDatenbankForm::sButton8Click() { viewDocument(approvalPath, QStringLiteral("DibT Zulassung anzeigen")); }
void TAbscheiderDatenbankForm::sButton9Click() { viewDocument(infoPath, QStringLiteral("Infos anzeigen")); }

// Hands four text fields and the oil volume to the part dialog; the layer thickness in sEdit5 is
// not passed on. LabeledEdit2 comes last, so its change handling finds the other fields already
// filled.
void TAbscheiderDatenbankForm::takeOver(TAbscheiderTeilForm *part)
{
    part->HerstellerComboBox->setEditText(sEdit1->text());
    part->TypenbezeichnungEdit->setText(sEdit2->text());
    part->PruefzeichenEdit->setText(sEdit4->text());
    part->NenngroesseComboBox->setEditText(sEdit3->text());
    part->LabeledEdit2->setText(sEdit6->text());  // runs its change handling, as typing would
}

void TAbscheiderDatenbankForm::sButton2Click()
{
    // The flags are tested independently, so each one that is set gets its dialog filled. This
    // must happen before accept(), because closing runs done(), which clears them.
    if (classIICaller)
        takeOver(ctx.forms.FAForm);
    if (classICaller)
        takeOver(ctx.forms.KlasseIForm);
    if (compactCaller)
        takeOver(ctx.forms.KombianlageForm);
    sButton6->setEnabled(false);
    accept();
}

void TAbscheiderDatenbankForm::sButton5Click()
{
    sButton6->setEnabled(false);
    reject();
}

} // namespace rendal
