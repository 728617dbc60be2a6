// The window's thread never asks a place that may stop answering: every
// action of the project does its file work on a thread of its own. Here the
// places lie on a share this test serves, which answers throughout; the
// share records which thread asks each request, and any request of the
// window's thread (the test's main thread) is a moment at which a share that
// stops answering would hold the whole program.
#include "app/Startup.h"
#include "capture/Bilder.h"
#include "capture/DocumentViewer.h"
#include "capture/Entwaesserungsplan.h"
#include "capture/PDFAnzeige.h"
#include "capture/PrufProtokoll2.h"
#include "project/Transferstickerstellen.h"
#include "project/Transfersticklesen.h"
#include "project/TransferWidgets.h"
#include "report/WordOutputs.h"
#include "state/Paths.h"
#include "support/Deadline.h"
#include "support/SavedProject.h"
#include "support/SilentMount.h"
#include "support/TestFiles.h"
#include "support/WrittenDocuments.h"
#include "widgets/FileControls.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace rendal;

namespace {

// A share holding a customer's projects and, where a row puts it there, the
// photo root; a project saved there once with two photos.
struct Office {
    const test::Deadline deadline{std::chrono::seconds(60)};
    QTemporaryDir server, local;
    test::SilentMount share{test::SilentMount::Share{server.path()}};
    QString onShare(const QString &below) const { return share.mountPoint() + '/' + below; }
    QString shareRoot() const { return onShare("Fotos/"); }
    QString localRoot() const { return local.filePath("Fotos/"); }
    QString file(bool rootOnShare) const { return onShare(rootOnShare ? "Kunde/Anlage.vrx" : "Kunde/Lokal.vrx"); }

    // A project saved with its file on the share, its photos in `root`.
    void saveProject(const QString &root, const QString &file)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        test::Inspector saver(root);
        saver.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Muster GmbH"));
        saver.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        saver.photos()->setPhoto(2, test::colouredPhoto(Qt::blue));
        saver.saveAs(file);
        EXPECT_EQ(saver.messages(), QString());
    }
};

// The program folder's templates, the report's and those of "Skizzen", copied to `folder`.
void copyTemplates(const QString &folder)
{
    const QString program = QStringLiteral(RENDAL_PROGRAM_DIR);
    for (const QString &below : {QStringLiteral("/"), QStringLiteral("/Skizzen/")}) {
        QDir().mkpath(folder + below);
        for (const QString &file : QDir(program + below).entryList({QStringLiteral("*.docx")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(program + below + file, folder + below + file)) << file.toStdString();
    }
}

// A photo in slot 1, and its full-size copy in the project's photo folder
// below `photoRoot` (as the server holds it), as a save leaves it.
void photoInSlotOne(test::TestContext &t, const QString &photoFolder)
{
    const Photo photo = test::colouredPhoto(Qt::darkGreen);
    t.forms().BilderForm->setPhoto(1, photo);
    QDir().mkpath(photoFolder);
    QFile full(photoFolder + "/Full_0001.jpg");
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    full.write(photo.encoded);
}

// What the window's thread asked of the share while `action` ran.
QStringList askedByWindow(Office &o, const std::function<void()> &action)
{
    const int mark = o.share.askedSoFar();
    action();
    return o.share.askedByWindow(mark);
}

} // namespace

// The open, "Projekt Speichern" and "Projekt Speichern unter ..." of a
// project whose file, photo root or both lie on the share, and the rescue:
// "Speichern unter" to a local folder of a project opened from the share.
TEST(WindowThread, TheProjectsOpenAndSavesAskTheShareNothing)
{
    const struct {
        const char *what;
        bool rootOnShare;
        std::function<void(Office &, test::Inspector &)> action;
    } rows[] = {
        {"Projekt Öffnen, Datei und Fotoordner auf der Freigabe", true,
         [](Office &o, test::Inspector &p) { p.open(o.file(true)); }},
        {"Projekt Öffnen, Datei auf der Freigabe", false,
         [](Office &o, test::Inspector &p) { p.open(o.file(false)); }},
        {"Projekt Speichern, Datei und Fotoordner auf der Freigabe", true,
         [](Office &, test::Inspector &p) { p.saveAgain(); }},
        {"Projekt Speichern, Datei auf der Freigabe", false, [](Office &, test::Inspector &p) { p.saveAgain(); }},
        {"Projekt Speichern unter ... auf die Freigabe", true,
         [](Office &o, test::Inspector &p) { p.saveAs(o.onShare("Kunde/Neu.vrx")); }},
        {"Projekt Speichern unter ... in einen lokalen Ordner", false,
         [](Office &o, test::Inspector &p) { p.saveAs(o.local.filePath("Gerettet/Gerettet.vrx")); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        Office o;
        ASSERT_TRUE(o.share.mounted());
        const QString root = row.rootOnShare ? o.shareRoot() : o.localRoot();
        o.saveProject(root, o.file(row.rootOnShare));
        QDir().mkpath(o.local.filePath("Gerettet"));
        test::Inspector program(root);
        // Every row but the opens acts on the project opened.
        const bool opens = QString::fromUtf8(row.what).startsWith(QStringLiteral("Projekt Öffnen"));
        if (!opens) {
            program.open(o.file(row.rootOnShare));
            program.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Geändert GmbH"));
            program.photos()->setPhoto(3, test::colouredPhoto(Qt::green));
        }
        EXPECT_EQ(askedByWindow(o, [&] { row.action(o, program); }), QStringList()) << row.what;
        EXPECT_EQ(program.messages(), QString());
    }
}

// The transfer's export and import with the stick or the photo root on the
// share, and the start with its photo root there.
TEST(WindowThread, TheTransfersAndTheStartAskTheShareNothing)
{
    const struct {
        const char *what;
        std::function<void(Office &, test::Inspector &)> prepare, action;
        QString said;  // how the last message begins
    } rows[] = {
        {"Transferstick erstellen auf die Freigabe",
         [](Office &o, test::Inspector &p) {
             o.saveProject(o.localRoot(), o.local.filePath("Projekte/Anlage.vrx"));
             QDir().mkpath(o.server.filePath("Stick"));
             auto *form = p.forms().TransfersdiskerstellenForm;
             form->AdvFileNameEdit1->setText(o.local.filePath("Projekte/Anlage.vrx"));
             p.prompt.fileAnswers = {o.onShare("Stick")};
             form->JvDriveCombo1->chooseOtherFolder();
         },
         [](Office &, test::Inspector &p) { p.forms().TransfersdiskerstellenForm->Button1->click(); },
         "Es wurde 1 Projekt"},
        {"Transferstick erstellen aus dem Fotoordner auf der Freigabe",
         [](Office &o, test::Inspector &p) {
             o.saveProject(o.shareRoot(), o.file(true));
             p.shared().paths.photoRoot = o.shareRoot();
             QDir().mkpath(o.local.filePath("Stick"));
             auto *form = p.forms().TransfersdiskerstellenForm;
             form->AdvFileNameEdit1->setText(o.file(true));
             p.prompt.fileAnswers = {o.local.filePath("Stick")};
             form->JvDriveCombo1->chooseOtherFolder();
         },
         [](Office &, test::Inspector &p) { p.forms().TransfersdiskerstellenForm->Button1->click(); },
         "Es wurde 1 Projekt"},
        {"Transferstick lesen in den Fotoordner auf der Freigabe",
         [](Office &o, test::Inspector &p) {
             test::writeFile(o.local.filePath("stick/RendalTransfer/Projekte/Muster.vrx"), "datei");
             test::writeFile(o.local.filePath("stick/RendalTransfer/Fotos/Muster.vrx/Foto1.jpg"), "foto");
             QDir().mkpath(o.server.filePath("Fotos"));
             p.shared().paths.photoRoot = o.shareRoot();
             p.system.volumes = {{QStringLiteral("TESTSTICK"), o.local.filePath("stick"), true, false}};
             auto *form = p.forms().TransferdisklesenForm;
             form->JvDriveCombo1->refresh();
             form->AdvDirectoryEdit1->setText(o.onShare("Kunde"));
         },
         [](Office &, test::Inspector &p) { p.forms().TransferdisklesenForm->Button1->click(); },
         "Transferdisk gelesen."},
        {"Programmstart mit dem Fotoordner auf der Freigabe",
         [](Office &o, test::Inspector &p) {
             QDir().mkpath(o.server.filePath("Fotos"));
             test::writeFile(p.tmp.filePath("commonappdata/Kalvorn/ProductID.ini"),
                             ("[FotoPfad]\nPfad=" + o.onShare("Fotos") + "\n").toUtf8());
             p.prompt.onModal = [](QDialog *) { return 0; };
         },
         [](Office &, test::Inspector &p) { runStartup(*p.ctx, {0, false}); }, "Bitte machen Sie Angaben zum Prüfer."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        Office o;
        ASSERT_TRUE(o.share.mounted());
        test::Inspector program(o.localRoot());
        QDir().mkpath(o.localRoot());
        row.prepare(o, program);
        EXPECT_EQ(askedByWindow(o, [&] { row.action(o, program); }), QStringList()) << row.what;
        EXPECT_TRUE(program.prompt.lastText().startsWith(row.said)) << program.prompt.lastText().toStdString();
    }
}

// A project on the share, photo root and all, with a pipe protocol and a
// drainage plan attached: its open, and the showing of the project folder's
// copies, read them on a thread of their own.
TEST(WindowThread, TheAttachmentsOfAProjectOnTheShareAskTheShareNothing)
{
    const struct {
        const char *what;
        std::function<void(test::Inspector &)> action, check;
    } rows[] = {
        {"Projekt Öffnen mit Prüfprotokoll und Entwässerungsplan", [](test::Inspector &) {},
         [](test::Inspector &p) {
             // Only turned to: the plan is read when its window shows.
             EXPECT_TRUE(p.forms().EntwasserungsplanForm->WebBrowser1->unread());
         }},
        {"Prüfprotokoll anzeigen, die Kopie im Projektordner",
         [](test::Inspector &p) { p.forms().PrufProtokoll2Form->ButtonClick(2); },
         [](test::Inspector &p) { EXPECT_EQ(p.forms().PDFAnzeigeForm->WebBrowser1->pageCount(), 2); }},
        {"Entwässerungsplan anzeigen, die Kopie im Projektordner", [](test::Inspector &p) { p.main()->sButton2Click(); },
         [](test::Inspector &p) { EXPECT_EQ(p.forms().EntwasserungsplanForm->WebBrowser1->pageCount(), 1); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        Office o;
        ASSERT_TRUE(o.share.mounted());
        {
            QPdfWriter writer(o.local.filePath("Leitung.pdf"));
            QPainter painter(&writer);
            painter.drawText(200, 200, QStringLiteral("Seite 1"));
            writer.newPage();
            painter.drawText(200, 200, QStringLiteral("Seite 2"));
        }
        QImage plan(120, 80, QImage::Format_RGB32);
        plan.fill(Qt::darkGreen);
        ASSERT_TRUE(plan.save(o.local.filePath("Lageplan.png")));
        QDir().mkpath(o.server.filePath("Kunde"));
        {
            test::Inspector saver(o.shareRoot());
            saver.shared().attachments.pipeProtocols[0] = o.local.filePath("Leitung.pdf");
            saver.shared().attachments.drainagePlanFile = o.local.filePath("Lageplan.png");
            saver.saveAs(o.file(true));
            ASSERT_EQ(saver.messages(), QString());
        }
        test::Inspector program(o.shareRoot());
        const bool opens = QString::fromUtf8(row.what).startsWith(QStringLiteral("Projekt Öffnen"));
        if (!opens)
            program.open(o.file(true));
        EXPECT_EQ(askedByWindow(o, [&] {
                      if (opens)
                          program.open(o.file(true));
                      row.action(program);
                  }),
                  QStringList())
            << row.what;
        EXPECT_EQ(program.messages(), QString());
        // What is shown is the project folder's copy on the share.
        EXPECT_TRUE(program.shared().attachments.drainagePlanFile.startsWith(o.share.mountPoint()))
            << program.shared().attachments.drainagePlanFile.toStdString();
        row.check(program);
    }
}

// Every Word output with its template folder, its output folder and the
// photo root on the share: the templates are read, the photo put in and the
// document written, and every request to the share comes from a thread of
// the work; the document's reads and its write all come from one.
TEST(WindowThread, TheWordOutputsAskTheShareNothing)
{
    for (const test::Output &output : test::outputs) {
        SCOPED_TRACE(output.name);
        Office o;
        ASSERT_TRUE(o.share.mounted());
        copyTemplates(o.server.filePath("Vorlagen"));
        QDir().mkpath(o.server.filePath("Dokumente"));
        test::TestContext t;
        test::writeDocuments(t);
        t.system.programs[QStringLiteral(".docx")] = QStringLiteral("libreoffice");
        t.shared().paths.templateFolder = o.onShare("Vorlagen");
        t.shared().paths.photoRoot = o.shareRoot();
        t.system.folders[CSIDL_COMMON_DOCUMENTS] = o.onShare("Dokumente");
        photoInSlotOne(t, o.server.filePath("Fotos/Muster.vrx"));

        const int mark = o.share.askedSoFar();
        EXPECT_EQ(askedByWindow(o, [&] { output.run(t); }), QStringList()) << output.name;
        EXPECT_EQ(t.prompt.texts(), QStringList{});
        const auto fileWork = test::mountRequests({FUSE_OPEN, FUSE_READ, FUSE_CREATE, FUSE_WRITE, FUSE_MKDIR});
        std::set<pid_t> working;
        for (const auto &r : o.share.askedHere())
            if (r.order >= mark && fileWork.has(r.opcode))
                working.insert(r.thread);
        EXPECT_EQ(working.size(), 1u);
        const QStringList written = QDir(o.server.filePath("Dokumente/Kalvorn/Ausgabe")).entryList(QDir::Files);
        ASSERT_EQ(written.size(), 1) << written.join(", ").toStdString();
        EXPECT_TRUE(written[0].startsWith(output.title)) << written[0].toStdString();
        EXPECT_EQ(t.system.opened, QStringList{o.onShare("Dokumente/Kalvorn/Ausgabe/" + written[0])});
    }
}
