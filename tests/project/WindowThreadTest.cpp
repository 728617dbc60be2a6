// The window's thread never asks a place that may stop answering: every
// action of the project does its file work on a thread of its own. Here the
// places lie on a share this test serves, which answers throughout; the
// share records which thread asks each request, and any request of the
// window's thread (the test's main thread) is a moment at which a share that
// stops answering would hold the whole program.
#include "app/Startup.h"
#include "capture/Bilder.h"
#include "project/Transferstickerstellen.h"
#include "project/Transfersticklesen.h"
#include "project/TransferWidgets.h"
#include "state/Paths.h"
#include "support/Deadline.h"
#include "support/SavedProject.h"
#include "support/SilentMount.h"
#include "support/TestFiles.h"
#include "widgets/FileControls.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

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
