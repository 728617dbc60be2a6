#include "platform/ui/FileChooser.h"

#include "platform/FolderProbe.h"
#include "platform/LinuxSystem.h"
#include "platform/Shell.h"
#include "platform/ui/QtPrompt.h"
#include "support/Deadline.h"
#include "support/OrdinaryUser.h"
#include "support/SilentMount.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace rendal;

namespace {

// How long a test waits for an answer the dialog must give: several times
// the probe's wait, so that a loaded machine passes, and seconds, not the
// minutes a dialog waiting on a dead share would take.
constexpr int AnswerLimitMs = 5000;

void makeFile(const QString &path, int size = 10)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(QByteArray(size, 'x'));
}

// A home with the usual folders and an office's project folder.
struct Home {
    QTemporaryDir dir;
    QString path(const QString &name = QString()) const { return name.isEmpty() ? dir.path() : dir.filePath(name); }
    Home()
    {
        for (const char *f : {"Dokumente", "Desktop", "Kunden", "Kunden/Anlage 10", "Kunden/Anlage 2",
                              "Kunden/Anlage 2/Fotos", "Kunden/Ärger", "Kunden/b", "Kunden/.versteckt"})
            QDir().mkpath(dir.filePath(QString::fromUtf8(f)));
        for (const char *f : {"Kunden/x.vrx", "Kunden/Y.VRX", "Kunden/Notiz.txt", "Kunden/.alt.vrx"})
            makeFile(dir.filePath(QString::fromUtf8(f)));
    }
    ChooserPlaces places() const
    {
        ChooserPlaces p;
        p.home = path();
        p.documents = path("Dokumente");
        p.desktop = path("Desktop");
        return p;
    }
};

const QString ProjectFilter = QStringLiteral("Rendal Dateien|*.vrx|Notizen|*.txt");

QStringList listed(const FileChooser &c)
{
    QStringList names;
    for (int r = 0; r < c.files->rowCount(); ++r)
        names << c.files->item(r)->text();
    return names;
}

bool shows(const FileChooser &c, const QString &folder)
{
    return QTest::qWaitFor([&] { return c.shownFolder() == folder; }, AnswerLimitMs);
}

bool noteSays(const FileChooser &c, const QString &text)
{
    return QTest::qWaitFor([&] { return c.note->isVisible() && c.note->text() == text; }, AnswerLimitMs);
}

QModelIndex rowOf(const FileChooser &c, const QString &name)
{
    for (int r = 0; r < c.files->rowCount(); ++r)
        if (c.files->item(r)->text() == name)
            return c.files->index(r, 0);
    return QModelIndex();
}

void doubleClick(FileChooser &c, const QString &name)
{
    const QModelIndex index = rowOf(c, name);
    ASSERT_TRUE(index.isValid()) << name.toStdString();
    c.fileList->scrollTo(index);
    const QPoint at = c.fileList->visualRect(index).center();
    // As the window system gives a double click: a click, then the second press as a double click.
    QTest::mouseClick(c.fileList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(c.fileList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void typeInto(QLineEdit *line, const QString &text)
{
    line->clear();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

// The home's places, and among the drives a share "NAS" that the drive list
// found not answering.
ChooserPlaces withSilentDrive(const Home &home, const QString &mountPoint)
{
    ChooserPlaces places = home.places();
    places.volumes = [mountPoint] {
        Volume v{QStringLiteral("NAS"), mountPoint, true, true};
        v.answering = false;
        return QList<Volume>{v};
    };
    return places;
}

QListWidgetItem *placeNamed(const FileChooser &c, const QString &startsWith)
{
    for (int i = 0; i < c.placeList->count(); ++i)
        if (c.placeList->item(i)->text().startsWith(startsWith))
            return c.placeList->item(i);
    return nullptr;
}

} // namespace

// A filter in the Windows form matches the endings in any case; a name that
// names its patterns keeps only its words.
TEST(FileChooser, AFilterMatchesEveryCaseOfItsEndings)
{
    const QList<FileFilter> pdf = fileFilters(QStringLiteral("PDF Dokumente|*.PDF"));
    ASSERT_EQ(pdf.size(), 1);
    EXPECT_EQ(pdf[0].shown(), "PDF Dokumente (*.PDF)");
    for (const char *name : {"Protokoll.pdf", "Protokoll.PDF", "Protokoll.Pdf"})
        EXPECT_TRUE(pdf[0].matches(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(pdf[0].matches(QStringLiteral("Protokoll.pdf.txt")));
    const QList<FileFilter> plan = fileFilters(
        QStringLiteral("Kompatible Dateitypen (PDF, BMP, JPG, TIFF, PNG)|*.pdf;*.bmp;*.jpg;*.jpeg;*.tif;*.tiff;*.png"));
    ASSERT_EQ(plan.size(), 1);
    EXPECT_EQ(plan[0].name, "Kompatible Dateitypen");
    EXPECT_TRUE(plan[0].matches(QStringLiteral("Plan.TIFF")));
    EXPECT_FALSE(plan[0].matches(QStringLiteral("Plan.doc")));
    EXPECT_EQ(fileFilters(ProjectFilter).value(1).endings(), QStringList{".txt"});
}

// A folder's folders come first, then the files the filter lets through in
// any case of their ending, each sorted by name as a reader sorts them;
// hidden entries are not shown. Another filter lists other files.
TEST(FileChooser, ListsFoldersThenFilteredFilesByName)
{
    Home home;
    FileChooser c(nullptr, ChooserMode::Open, QStringLiteral("Leichtflüssigkeitsabscheider Bericht laden"),
                  home.path("Kunden"), ProjectFilter, home.places());
    c.show();
    ASSERT_TRUE(shows(c, home.path("Kunden")));
    EXPECT_EQ(c.windowTitle(), "Leichtflüssigkeitsabscheider Bericht laden");
    EXPECT_EQ(listed(c), (QStringList{"Anlage 2", "Anlage 10", "Ärger", "b", "x.vrx", "Y.VRX"}));
    EXPECT_EQ(c.typeCombo->itemText(0), "Rendal Dateien (*.vrx)");
    c.typeCombo->setCurrentIndex(1);
    EXPECT_EQ(listed(c), (QStringList{"Anlage 2", "Anlage 10", "Ärger", "b", "Notiz.txt"}));
    EXPECT_EQ(c.acceptButton->text(), "Öffnen");
    EXPECT_EQ(c.cancelButton->text(), "Abbrechen");
}

// By keyboard alone: the arrows mark, Return enters, Backspace goes up and
// marks the folder it came from, a typed relative path enters, and Return
// on a file chooses it.
TEST(FileChooser, BrowsesByKeyboard)
{
    Home home;
    FileChooser c(nullptr, ChooserMode::Open, QString(), home.path("Kunden"), ProjectFilter, home.places());
    c.show();
    ASSERT_TRUE(shows(c, home.path("Kunden")));
    QTest::keyClick(c.fileList, Qt::Key_Down);
    EXPECT_EQ(c.fileList->currentIndex().data().toString(), "Anlage 2");
    QTest::keyClick(c.fileList, Qt::Key_Return);
    ASSERT_TRUE(shows(c, home.path("Kunden/Anlage 2")));
    EXPECT_EQ(listed(c), QStringList{"Fotos"});
    EXPECT_EQ(c.pathLine->text(), QDir::toNativeSeparators(home.path("Kunden/Anlage 2")));

    QTest::keyClick(c.fileList, Qt::Key_Backspace);
    ASSERT_TRUE(shows(c, home.path("Kunden")));
    EXPECT_EQ(c.fileList->currentIndex().data().toString(), "Anlage 2");

    typeInto(c.pathLine, QStringLiteral("Anlage 2/Fotos"));
    ASSERT_TRUE(shows(c, home.path("Kunden/Anlage 2/Fotos")));
    typeInto(c.pathLine, QStringLiteral("~/Kunden"));
    ASSERT_TRUE(shows(c, home.path("Kunden")));

    c.fileList->setCurrentIndex(rowOf(c, QStringLiteral("x.vrx")));
    QTest::keyClick(c.fileList, Qt::Key_Return);
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(c.chosen(), home.path("Kunden/x.vrx"));
}

// By mouse: a double click enters a folder, the up button goes back, a
// place goes to its folder, and a double click on a file chooses it.
TEST(FileChooser, BrowsesByMouse)
{
    Home home;
    makeFile(home.path("Desktop/Anlage.vrx"));
    FileChooser c(nullptr, ChooserMode::Open, QString(), home.path("Kunden"), ProjectFilter, home.places());
    c.show();
    ASSERT_TRUE(shows(c, home.path("Kunden")));
    doubleClick(c, QStringLiteral("Anlage 10"));
    ASSERT_TRUE(shows(c, home.path("Kunden/Anlage 10")));
    QTest::mouseClick(c.upButton, Qt::LeftButton);
    ASSERT_TRUE(shows(c, home.path("Kunden")));

    QListWidgetItem *desktop = placeNamed(c, QStringLiteral("Desktop"));
    ASSERT_NE(desktop, nullptr);
    QTest::mouseClick(c.placeList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      c.placeList->visualItemRect(desktop).center());
    ASSERT_TRUE(shows(c, home.path("Desktop")));
    doubleClick(c, QStringLiteral("Anlage.vrx"));
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(c.chosen(), home.path("Desktop/Anlage.vrx"));
}

// A start at a file (the project opened last) shows its folder with the file marked.
TEST(FileChooser, AStartAtAFileMarksItInItsFolder)
{
    Home home;
    FileChooser c(nullptr, ChooserMode::Open, QString(), home.path("Kunden/x.vrx"), ProjectFilter, home.places());
    c.show();
    ASSERT_TRUE(shows(c, home.path("Kunden")));
    EXPECT_EQ(c.nameLine->text(), "x.vrx");
    QTest::keyClick(c.nameLine, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isVisible(); }, AnswerLimitMs));
    EXPECT_EQ(c.chosen(), home.path("Kunden/x.vrx"));
}

// Saving: the name gets the filter's ending; a file of that name is replaced
// only after "Ja", and "Nein" leaves the dialog open to choose another.
TEST(FileChooser, SavingAddsTheEndingAndAsksBeforeReplacing)
{
    Home home;
    {
        FileChooser c(nullptr, ChooserMode::Save, QString(), home.path("Kunden"), QStringLiteral("Rendal Dateien|*.vrx"),
                      home.places(), QStringLiteral("Firma-Ort-01.02.2026"));
        c.show();
        ASSERT_TRUE(shows(c, home.path("Kunden")));
        EXPECT_EQ(c.acceptButton->text(), "Speichern");
        QTest::keyClick(c.nameLine, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isVisible(); }, AnswerLimitMs));
        EXPECT_EQ(c.chosen(), home.path("Kunden/Firma-Ort-01.02.2026.vrx"));
    }
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        FileChooser c(nullptr, ChooserMode::Save, QString(), home.path("Kunden"), QStringLiteral("Rendal Dateien|*.vrx"),
                      home.places());
        c.show();
        ASSERT_TRUE(shows(c, home.path("Kunden")));
        QString asked;
        bool answered = false;
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && !answered) {
                    answered = true;
                    asked = box->text();
                    box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                }
        });
        answer.start();
        typeInto(c.nameLine, QStringLiteral("x"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, AnswerLimitMs));
        EXPECT_EQ(asked, QStringLiteral("Die Datei \"%1\" existiert bereits.\nSoll sie ersetzt werden?")
                             .arg(QDir::toNativeSeparators(home.path("Kunden/x.vrx"))));
        QApplication::processEvents();
        EXPECT_EQ(c.isVisible(), !replace);
        EXPECT_EQ(c.chosen(), replace ? home.path("Kunden/x.vrx") : QString());
    }
}

// A folder choice chooses the folder shown, or the one marked in the list,
// which lists folders only.
TEST(FileChooser, AFolderChoiceChoosesTheFolderShownOrTheOneMarked)
{
    Home home;
    for (const bool markOne : {false, true}) {
        SCOPED_TRACE(markOne);
        FileChooser c(nullptr, ChooserMode::Folder, QStringLiteral("Ordner wählen"), home.path("Kunden"), QString(),
                      home.places());
        c.show();
        ASSERT_TRUE(shows(c, home.path("Kunden")));
        EXPECT_EQ(listed(c), (QStringList{"Anlage 2", "Anlage 10", "Ärger", "b"}));
        EXPECT_FALSE(c.typeCombo->isVisible());
        EXPECT_EQ(c.acceptButton->text(), "Ordner wählen");
        if (markOne) {
            QTest::keyClick(c.fileList, Qt::Key_Down);
            QTest::keyClick(c.fileList, Qt::Key_Down);
        }
        QTest::mouseClick(c.acceptButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isVisible(); }, AnswerLimitMs));
        EXPECT_EQ(c.chosen(), markOne ? home.path("Kunden/Anlage 10") : home.path("Kunden"));
    }
}

// Escape cancels.
TEST(FileChooser, EscapeCancels)
{
    Home home;
    FileChooser c(nullptr, ChooserMode::Folder, QString(), home.path("Kunden"), QString(), home.places());
    c.show();
    ASSERT_TRUE(shows(c, home.path("Kunden")));
    QTest::keyClick(c.fileList, Qt::Key_Escape);
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(c.result(), QDialog::Rejected);
    EXPECT_TRUE(c.chosen().isEmpty());
}

// A typed folder that is missing or no folder is refused with the typed
// line's words, and the folder shown stays.
TEST(FileChooser, ATypedPathThatIsNoFolderIsRefused)
{
    Home home;
    const struct {
        const char *typed;
        QString said;
    } cases[] = {
        {"gibt<b>nicht", QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden.")
                             .arg(QDir::toNativeSeparators(home.path("Kunden/gibt<b>nicht")))},
        {"Notiz.txt", QStringLiteral("\"%1\" ist kein Ordner.").arg(QDir::toNativeSeparators(home.path("Kunden/Notiz.txt")))},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.typed);
        FileChooser c(nullptr, ChooserMode::Folder, QString(), home.path("Kunden"), QString(), home.places());
        c.show();
        ASSERT_TRUE(shows(c, home.path("Kunden")));
        typeInto(c.pathLine, QString::fromUtf8(row.typed));
        EXPECT_TRUE(noteSays(c, row.said + QStringLiteral(" Bitte geben Sie einen anderen Ordner an.")))
            << c.note->text().toStdString();
        EXPECT_EQ(c.note->textFormat(), Qt::PlainText);
        EXPECT_EQ(c.shownFolder(), home.path("Kunden"));
        EXPECT_TRUE(c.isVisible());
        // Typed as the folder to choose, the same.
        typeInto(c.nameLine, QString::fromUtf8(row.typed));
        EXPECT_TRUE(noteSays(c, row.said + QStringLiteral(" Bitte geben Sie einen anderen Ordner an.")));
        EXPECT_TRUE(c.isVisible());
    }
}

// A folder this user may not read is listed, and refused when entered,
// typed or chosen.
TEST(FileChooser, AFolderTheUserMayNotReadIsRefused)
{
    Home home;
    const QString closed = home.path("Kunden/Geschlossen");
    ASSERT_TRUE(QDir().mkpath(closed));
    test::handOver(home.path());
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0), 0);
    test::asOrdinaryUser([&] {
        const QString said = QStringLiteral("Der Ordner \"%1\" kann nicht geöffnet werden: %2.")
                                 .arg(QDir::toNativeSeparators(closed), germanReason(EACCES));
        FileChooser c(nullptr, ChooserMode::Folder, QString(), home.path("Kunden"), QString(), home.places());
        c.show();
        ASSERT_TRUE(shows(c, home.path("Kunden")));
        EXPECT_TRUE(listed(c).contains("Geschlossen"));
        doubleClick(c, QStringLiteral("Geschlossen"));
        EXPECT_TRUE(noteSays(c, said)) << c.note->text().toStdString();
        EXPECT_EQ(c.shownFolder(), home.path("Kunden"));
        typeInto(c.pathLine, closed);
        EXPECT_TRUE(noteSays(c, said + QStringLiteral(" Bitte geben Sie einen anderen Ordner an.")));
        typeInto(c.nameLine, QStringLiteral("Geschlossen"));
        EXPECT_TRUE(noteSays(c, said + QStringLiteral(" Bitte geben Sie einen anderen Ordner an.")));
        EXPECT_TRUE(c.isVisible());
    });
}

// A typed path on a share that sleeps in its lookups is named as not
// answering within the probe's wait; the dialog stays where it was and
// usable, and the share is asked once however often the path is typed.
TEST(FileChooser, ATypedPathOnAShareThatDoesNotAnswerIsNamed)
{
    test::SilentMount share(true, false, false);
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    Home home;
    const QString dead = share.mountPoint() + QStringLiteral("/Transfer");
    FileChooser c(nullptr, ChooserMode::Folder, QString(), home.path("Kunden"), QString(), home.places());
    c.show();
    ASSERT_TRUE(shows(c, home.path("Kunden")));
    for (int round = 0; round < 2; ++round) {
        typeInto(c.pathLine, dead);
        EXPECT_TRUE(noteSays(c, notAnsweringText(QStringLiteral("Der Ordner"), dead) +
                                    QStringLiteral(" Bitte geben Sie einen anderen Ordner an.")))
            << c.note->text().toStdString();
        EXPECT_EQ(c.shownFolder(), home.path("Kunden"));
    }
    EXPECT_EQ(share.lookupsAsked(), 1);
    doubleClick(c, QStringLiteral("b"));
    EXPECT_TRUE(shows(c, home.path("Kunden/b")));
}

// A start folder on a share that does not answer: the dialog opens at the
// documents folder within the wait and says why; the share's drive in the
// places is greyed and, chosen, named, asked once however often it is
// chosen; another place can be chosen and "Abbrechen" closes the dialog
// while the share still holds its look.
TEST(FileChooser, AShareThatDoesNotAnswerIsNamedAndTheDialogStaysUsable)
{
    test::SilentMount share;
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    Home home;
    const QString mountPoint = share.mountPoint();
    const ChooserPlaces places = withSilentDrive(home, mountPoint);
    const QString start = mountPoint;
    FileChooser c(nullptr, ChooserMode::Open, QString(), start, ProjectFilter, places);
    c.show();
    ASSERT_TRUE(shows(c, home.path("Dokumente")));
    EXPECT_TRUE(noteSays(c, notAnsweringText(QStringLiteral("Der Ordner"), start) +
                                QStringLiteral("\nAngezeigt wird stattdessen der Ordner \"%1\".")
                                    .arg(QDir::toNativeSeparators(home.path("Dokumente")))))
        << c.note->text().toStdString();

    const QString entry = QStringLiteral("NAS");
    ASSERT_TRUE(QTest::qWaitFor([&] { return placeNamed(c, entry) != nullptr; }, AnswerLimitMs));
    QListWidgetItem *drive = placeNamed(c, entry);
    EXPECT_EQ(drive->text(), entry + NotAnsweringMark);
    EXPECT_EQ(drive->foreground().color(), c.placeList->palette().color(QPalette::Disabled, QPalette::Text));
    for (int round = 0; round < 2; ++round) {
        c.placeList->setCurrentItem(drive);
        QTest::keyClick(c.placeList, Qt::Key_Return);
        EXPECT_TRUE(noteSays(c, notAnsweringText(QStringLiteral("Der Ordner"), mountPoint)))
            << c.note->text().toStdString();
        EXPECT_EQ(c.shownFolder(), home.path("Dokumente"));
    }
    EXPECT_EQ(share.statfsAsked(), 1);

    QListWidgetItem *homePlace = placeNamed(c, QStringLiteral("Persönlicher Ordner"));
    ASSERT_NE(homePlace, nullptr);
    c.placeList->setCurrentItem(homePlace);
    QTest::keyClick(c.placeList, Qt::Key_Return);
    ASSERT_TRUE(shows(c, home.path()));

    c.placeList->setCurrentItem(drive);
    QTest::keyClick(c.placeList, Qt::Key_Return);
    QTest::mouseClick(c.cancelButton, Qt::LeftButton);
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(c.result(), QDialog::Rejected);
}

// A place that does not answer, chosen by mouse, is named, and the places
// then mark the folder still shown: "Ordner wählen" chooses the folder the
// list and its mark show, never one the user may take for the place that
// did not answer.
TEST(FileChooser, APlaceThatDoesNotAnswerLeavesTheShownFolderMarked)
{
    test::SilentMount share;
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    Home home;
    const QString mountPoint = share.mountPoint();
    const ChooserPlaces places = withSilentDrive(home, mountPoint);
    FileChooser c(nullptr, ChooserMode::Folder, QString(), home.path("Dokumente"), QString(), places);
    c.show();
    ASSERT_TRUE(shows(c, home.path("Dokumente")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return placeNamed(c, QStringLiteral("NAS")) != nullptr; }, AnswerLimitMs));
    QListWidgetItem *drive = placeNamed(c, QStringLiteral("NAS"));
    QTest::mouseClick(c.placeList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      c.placeList->visualItemRect(drive).center());
    EXPECT_TRUE(noteSays(c, notAnsweringText(QStringLiteral("Der Ordner"), mountPoint))) << c.note->text().toStdString();
    ASSERT_NE(c.placeList->currentItem(), nullptr);
    EXPECT_EQ(c.placeList->currentItem()->text(), "Dokumente");
    QTest::mouseClick(c.acceptButton, Qt::LeftButton);
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(c.chosen(), home.path("Dokumente"));
}

// The dialog fits the screen at 1024 × 700 and 1280 × 720 with whole
// columns, German sizes and dates, and the photo filter's patterns whole.
TEST(FileChooser, FitsTheScreenWithWholeColumnsAndGermanDates)
{
    Home home;
    const QString name = QStringLiteral("Tankstelle Musterstadt Waschplatz Nord - Foto 1.jpg");
    QFile file(home.path("Kunden/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(17900, 'x'));
    file.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(10, 15)), QFileDevice::FileModificationTime);
    file.close();

    for (const QSize screen : {QSize(1024, 700), QSize(1280, 720)}) {
        SCOPED_TRACE(screen.width());
        FileChooser c(nullptr, ChooserMode::Open, QStringLiteral("Foto auswählen"), home.path("Kunden"),
                      QStringLiteral("JPG- und BMP Dateien|*.jpg;*.jpeg;*.bmp"), home.places());
        c.fitInto(QRect(QPoint(), screen));
        c.show();
        ASSERT_TRUE(shows(c, home.path("Kunden")));
        QApplication::processEvents();
        const QModelIndex row = rowOf(c, name);
        ASSERT_TRUE(row.isValid());
        EXPECT_EQ(c.files->item(row.row(), FileChooser::SizeColumn)->text(), "17,48 KiB");
        EXPECT_EQ(c.files->item(row.row(), FileChooser::DateColumn)->text(), "13.12.2026 10:15");
        EXPECT_LE(c.frameGeometry().width(), screen.width());
        EXPECT_LE(c.frameGeometry().height(), screen.height());
        for (int column : {FileChooser::NameColumn, FileChooser::SizeColumn, FileChooser::DateColumn})
            EXPECT_GE(c.fileList->header()->sectionSize(column),
                      static_cast<QAbstractItemView *>(c.fileList)->sizeHintForColumn(column))
                << " column " << column;
        const int wanted = c.typeCombo->fontMetrics().horizontalAdvance(c.typeCombo->currentText());
        EXPECT_GE(c.typeCombo->width(), wanted + 30) << c.typeCombo->currentText().toStdString();
        const QStringList headers{"Name", "Größe", "Geändert"};
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(c.files->headerData(column, Qt::Horizontal).toString(), headers[column]);
    }
}

// The real prompt chooses through the dialog: the folder choice offers the
// drives of the drive list, and a file choice starts at the folder of the
// file last chosen.
TEST(FileChooser, ThePromptChoosesThroughTheDialog)
{
    Home home;
    QWidget owner;
    owner.show();
    QtPrompt prompt(&owner);
    prompt.setPlaces([&home] { return QList<Volume>{{QStringLiteral("STICK"), home.path("Desktop"), true, false}}; },
                     [&home] { return home.path("Kunden"); });
    QStringList placesSeen;
    QTimer::singleShot(0, [&] {
        auto *c = qobject_cast<FileChooser *>(QApplication::activeModalWidget());
        ASSERT_NE(c, nullptr);
        const auto closed = qScopeGuard([c] { if (c->isVisible()) c->reject(); });  // the test goes on
        ASSERT_TRUE(shows(*c, home.path("Kunden")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return placeNamed(*c, QStringLiteral("STICK")) != nullptr; }, AnswerLimitMs));
        for (int i = 0; i < c->placeList->count(); ++i)
            placesSeen << c->placeList->item(i)->text();
        doubleClick(*c, QStringLiteral("x.vrx"));
    });
    EXPECT_EQ(prompt.openFileName(QStringLiteral("Projektdatei auswählen..."), home.path("Kunden"),
                                  QStringLiteral("Halvik Dateien|*.vrx")),
              home.path("Kunden/x.vrx"));
    EXPECT_TRUE(placesSeen.contains("Letztes Projekt"));
    EXPECT_TRUE(placesSeen.contains(QStringLiteral("STICK")));

    QTimer::singleShot(0, [&] {
        auto *c = qobject_cast<FileChooser *>(QApplication::activeModalWidget());
        ASSERT_NE(c, nullptr);
        const auto closed = qScopeGuard([c] { c->reject(); });
        EXPECT_TRUE(shows(*c, home.path("Kunden")));
    });
    EXPECT_TRUE(prompt.openFileName(QStringLiteral("Foto auswählen"), QString(), QStringLiteral("Bilder|*.jpg")).isEmpty());
}

// A working share the inspector browses, which then stops answering for
// every request. Browsing into it, a path typed to it, its drive among the
// places and a start at it are each named as not answering within the
// probe's wait; a place chosen again holds no further look; another place
// and "Abbrechen" work all the while. The window's thread never waits on the
// share: the share fails the test where it does.
TEST(FileChooser, AShareThatStopsAnsweringIsNamedWhereverTheDialogMeetsIt)
{
    QTemporaryDir server;
    ASSERT_TRUE(QDir().mkpath(server.filePath("Kunden/Anlage 1/Fotos")));
    makeFile(server.filePath("Kunden/Anlage.vrx"));
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    Home home;
    ChooserPlaces places = home.places();
    places.volumes = [] { return LinuxSystem().transferVolumes(); };
    const QString kunden = share.mountPoint() + QStringLiteral("/Kunden");
    const QString anlage = kunden + QStringLiteral("/Anlage 1");
    const QString fotos = anlage + QStringLiteral("/Fotos");
    {
        FileChooser c(nullptr, ChooserMode::Open, QString(), kunden, ProjectFilter, places);
        c.show();
        ASSERT_TRUE(shows(c, kunden));
        EXPECT_EQ(listed(c), (QStringList{"Anlage 1", "Anlage.vrx"}));
        share.stopAnswering();
        std::size_t heldAfterFirstRound = 0;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            doubleClick(c, QStringLiteral("Anlage 1"));
            EXPECT_TRUE(noteSays(c, notAnsweringText(QStringLiteral("Der Ordner"), anlage))) << c.note->text().toStdString();
            EXPECT_EQ(c.shownFolder(), kunden);
            typeInto(c.pathLine, fotos);
            EXPECT_TRUE(noteSays(c, notAnsweringText(QStringLiteral("Der Ordner"), fotos) +
                                        QStringLiteral(" Bitte geben Sie einen anderen Ordner an.")));
            // One look for each of the two places (and the drive list's own),
            // however often they are chosen.
            if (round == 0)
                heldAfterFirstRound = share.heldHere().size();
            else
                EXPECT_EQ(share.heldHere().size(), heldAfterFirstRound);
        }
        EXPECT_GE(heldAfterFirstRound, 1u);
        EXPECT_LE(heldAfterFirstRound, 3u);
        QListWidgetItem *homePlace = placeNamed(c, QStringLiteral("Persönlicher Ordner"));
        ASSERT_NE(homePlace, nullptr);
        c.placeList->setCurrentItem(homePlace);
        QTest::keyClick(c.placeList, Qt::Key_Return);
        EXPECT_TRUE(shows(c, home.path()));
        QTest::mouseClick(c.cancelButton, Qt::LeftButton);
        EXPECT_FALSE(c.isVisible());
    }

    FileChooser c(nullptr, ChooserMode::Folder, QString(), kunden, QString(), places);
    c.show();
    ASSERT_TRUE(shows(c, home.path("Dokumente")));
    EXPECT_TRUE(noteSays(c, notAnsweringText(QStringLiteral("Der Ordner"), kunden) +
                                QStringLiteral("\nAngezeigt wird stattdessen der Ordner \"%1\".")
                                    .arg(QDir::toNativeSeparators(home.path("Dokumente")))))
        << c.note->text().toStdString();
    const QString driveName = QDir(share.mountPoint()).dirName();
    ASSERT_TRUE(QTest::qWaitFor([&] { return placeNamed(c, driveName) != nullptr; }, AnswerLimitMs));
    QListWidgetItem *drive = placeNamed(c, driveName);
    EXPECT_EQ(drive->text(), driveName + NotAnsweringMark);
    const std::size_t held = share.heldHere().size();
    for (int round = 0; round < 2; ++round) {
        c.placeList->setCurrentItem(drive);
        QTest::keyClick(c.placeList, Qt::Key_Return);
        EXPECT_TRUE(noteSays(c, notAnsweringText(QStringLiteral("Der Ordner"), share.mountPoint())));
    }
    // The drive list's own look at it is the one the place waits on.
    EXPECT_EQ(share.heldHere().size(), held);
    EXPECT_EQ(c.shownFolder(), home.path("Dokumente"));
    QTest::keyClick(c.placeList, Qt::Key_Escape);
    EXPECT_FALSE(c.isVisible());
}

// "Projekt Öffnen ..." where the project opened last lies on a share that no
// longer answers: the dialog comes up at the documents folder and says why.
TEST(FileChooser, TheOpenStartsAtTheDocumentsWhereTheLastProjectsShareDoesNotAnswer)
{
    QTemporaryDir server;
    ASSERT_TRUE(QDir().mkpath(server.filePath("Kunden")));
    makeFile(server.filePath("Kunden/Anlage.vrx"));
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    // The prompt's places are the user's: a home of the test's own.
    Home home;
    const QByteArray homeBefore = qgetenv("HOME"), configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path(".config")));
    const auto restored = qScopeGuard([&] {
        qputenv("HOME", homeBefore);
        qputenv("XDG_CONFIG_HOME", configBefore);
    });
    ASSERT_TRUE(QDir().mkpath(home.path(".config")));
    QFile dirs(home.path(".config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    dirs.close();
    share.stopAnswering();
    const QString last = share.mountPoint() + QStringLiteral("/Kunden/Anlage.vrx");

    QWidget owner;
    owner.show();
    QtPrompt prompt(&owner);
    prompt.setPlaces([] { return LinuxSystem().transferVolumes(); }, [&last] { return last.left(last.lastIndexOf('/')); });
    QString said;
    QTimer::singleShot(0, [&] {
        auto *c = qobject_cast<FileChooser *>(QApplication::activeModalWidget());
        ASSERT_NE(c, nullptr);
        const auto closed = qScopeGuard([c] { c->reject(); });
        EXPECT_EQ(c->windowTitle(), "Leichtflüssigkeitsabscheider Bericht laden");
        EXPECT_TRUE(shows(*c, home.path("Dokumente")));
        said = c->note->text();
        ASSERT_TRUE(QTest::qWaitFor([&] { return placeNamed(*c, QStringLiteral("Letztes Projekt")) != nullptr &&
                                                 placeNamed(*c, QStringLiteral("Letztes Projekt"))->text().endsWith(NotAnsweringMark); },
                                    AnswerLimitMs));
    });
    EXPECT_TRUE(prompt.openFileName(QStringLiteral("Leichtflüssigkeitsabscheider Bericht laden"), last,
                                    QStringLiteral("Rendal Dateien|*.vrx"))
                    .isEmpty());
    EXPECT_EQ(said, notAnsweringText(QStringLiteral("Der Ordner"), last.left(last.lastIndexOf('/'))) +
                        QStringLiteral("\nAngezeigt wird stattdessen der Ordner \"%1\".")
                            .arg(QDir::toNativeSeparators(home.path("Dokumente"))));
}

namespace {

// Answers the next input box the dialog asks with `text` (empty: cancels);
// `asked` gets its question.
void answerInputWith(QObject *context, const QString &text, QString *asked)
{
    auto *answer = new QTimer(context);
    answer->setInterval(20);
    QObject::connect(answer, &QTimer::timeout, [answer, text, asked] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QInputDialog *>(w); box && box->isVisible()) {
                answer->stop();
                answer->deleteLater();
                if (asked)
                    *asked = box->labelText();
                auto *line = box->findChild<QLineEdit *>();
                line->selectAll();
                QTest::keyClicks(line, text);
                QTest::keyClick(line, text.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
                return;
            }
    });
    answer->start();
}

} // namespace

// A refused path leaves the path line showing the folder the list shows, all
// marked: a relative path or a name typed next is one in that folder.
TEST(FileChooser, AfterARefusedPathThePathLineShowsTheFolderShown)
{
    Home home;
    FileChooser c(nullptr, ChooserMode::Save, QString(), home.path("Kunden"), QStringLiteral("Rendal Dateien|*.vrx"),
                  home.places());
    c.show();
    ASSERT_TRUE(shows(c, home.path("Kunden")));
    typeInto(c.pathLine, home.path("Elsewhere/Projekte"));
    ASSERT_TRUE(noteSays(c, QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden. Bitte geben Sie einen anderen Ordner an.")
                                .arg(QDir::toNativeSeparators(home.path("Elsewhere/Projekte")))));
    EXPECT_EQ(c.pathLine->text(), QDir::toNativeSeparators(home.path("Kunden")));
    EXPECT_EQ(c.pathLine->selectedText(), c.pathLine->text());
    QTest::keyClicks(c.pathLine, QStringLiteral("Anlage 2"));
    QTest::keyClick(c.pathLine, Qt::Key_Return);
    ASSERT_TRUE(shows(c, home.path("Kunden/Anlage 2")));
    typeInto(c.nameLine, QStringLiteral("Neu"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isVisible(); }, AnswerLimitMs));
    EXPECT_EQ(c.chosen(), home.path("Kunden/Anlage 2/Neu.vrx"));
}

// A file typed into the path line is chosen in its own folder, which the
// dialog shows with its name: a save not replacing it saves in the folder shown.
TEST(FileChooser, AFileTypedIntoThePathLineIsChosenInItsFolder)
{
    Home home;
    makeFile(home.path("Desktop/Anlage.vrx"));
    FileChooser c(nullptr, ChooserMode::Save, QString(), home.path("Kunden"), QStringLiteral("Rendal Dateien|*.vrx"),
                  home.places());
    c.show();
    ASSERT_TRUE(shows(c, home.path("Kunden")));
    bool asked = false;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && !asked) {
                asked = true;
                box->button(QMessageBox::No)->click();
            }
    });
    answer.start();
    typeInto(c.pathLine, home.path("Desktop/Anlage.vrx"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, AnswerLimitMs));
    QApplication::processEvents();
    EXPECT_TRUE(c.isVisible());
    EXPECT_EQ(c.shownFolder(), home.path("Desktop"));
    EXPECT_EQ(c.pathLine->text(), QDir::toNativeSeparators(home.path("Desktop")));
    EXPECT_EQ(c.nameLine->text(), "Anlage.vrx");
    typeInto(c.nameLine, QStringLiteral("Anlage 2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isVisible(); }, AnswerLimitMs));
    EXPECT_EQ(c.chosen(), home.path("Desktop/Anlage 2.vrx"));
}

// A proposed name, or the file a choice starts at, is marked whole: what the
// user types takes its place.
TEST(FileChooser, AProposedNameIsReplacedByWhatIsTyped)
{
    Home home;
    const struct {
        ChooserMode mode;
        QString start, suggested, chosen;
    } cases[] = {
        {ChooserMode::Save, home.path("Kunden"), QStringLiteral("Firma-Ort-01.02.2026"), home.path("Kunden/b/Neu.vrx")},
        {ChooserMode::Open, home.path("Kunden/x.vrx"), QString(), home.path("Kunden/Y.VRX")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.chosen.toStdString());
        FileChooser c(nullptr, row.mode, QString(), row.start, QStringLiteral("Rendal Dateien|*.vrx"), home.places(),
                      row.suggested);
        c.show();
        ASSERT_TRUE(shows(c, home.path("Kunden")));
        EXPECT_FALSE(c.nameLine->text().isEmpty());
        EXPECT_EQ(c.nameLine->selectedText(), c.nameLine->text());
        QTest::keyClicks(c.nameLine, row.mode == ChooserMode::Save ? QStringLiteral("b/Neu") : QStringLiteral("Y.VRX"));
        QTest::keyClick(c.nameLine, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isVisible(); }, AnswerLimitMs));
        EXPECT_EQ(c.chosen(), row.chosen);
    }
}

// "Neuer Ordner" makes a folder in the folder shown and enters it, by mouse
// and by keyboard (Alt+N): a save then saves into it with the name proposed,
// a folder choice chooses it. An open offers no new folder.
TEST(FileChooser, MakesANewFolderToSaveOrChooseIn)
{
    Home home;
    for (const ChooserMode mode : {ChooserMode::Save, ChooserMode::Folder}) {
        const bool saving = mode == ChooserMode::Save;
        SCOPED_TRACE(saving);
        const QString name = saving ? QStringLiteral("Projekte 2026") : QStringLiteral("Fotos 2026");
        FileChooser c(nullptr, mode, QString(), home.path("Kunden"), saving ? QStringLiteral("Rendal Dateien|*.vrx") : QString(),
                      home.places(), saving ? QStringLiteral("Anlage-Nord") : QString());
        c.show();
        ASSERT_TRUE(shows(c, home.path("Kunden")));
        ASSERT_TRUE(c.newFolderButton->isVisible());
        QString asked;
        answerInputWith(&c, name, &asked);
        if (saving) {
            QTest::mouseClick(c.newFolderButton, Qt::LeftButton);
        } else {
            c.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
            QTest::keyClick(c.fileList, Qt::Key_N, Qt::AltModifier);
        }
        ASSERT_TRUE(shows(c, home.path("Kunden/" + name)));
        EXPECT_EQ(asked, QStringLiteral("Name des neuen Ordners in \"%1\":").arg(QDir::toNativeSeparators(home.path("Kunden"))));
        EXPECT_TRUE(QFileInfo(home.path("Kunden/" + name)).isDir());
        EXPECT_EQ(c.focusWidget(), c.nameLine);
        QTest::keyClick(c.nameLine, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isVisible(); }, AnswerLimitMs));
        EXPECT_EQ(c.chosen(), saving ? home.path("Kunden/" + name + "/Anlage-Nord.vrx") : home.path("Kunden/" + name));
    }
    FileChooser open(nullptr, ChooserMode::Open, QString(), home.path("Kunden"), ProjectFilter, home.places());
    open.show();
    EXPECT_FALSE(open.newFolderButton->isVisible());
}

// A name the folder cannot take is refused, named, and nothing is made.
TEST(FileChooser, ANewFolderNameThatCannotBeMadeIsRefused)
{
    Home home;
    const struct {
        const char *typed;
        QString said;
    } cases[] = {
        {"b", QStringLiteral("\"%1\" ist bereits vorhanden. Bitte geben Sie einen anderen Namen an.")
                  .arg(QDir::toNativeSeparators(home.path("Kunden/b")))},
        {"Notiz.txt", QStringLiteral("\"%1\" ist bereits vorhanden. Bitte geben Sie einen anderen Namen an.")
                          .arg(QDir::toNativeSeparators(home.path("Kunden/Notiz.txt")))},
        {"2026/Mai", QStringLiteral("\"2026/Mai\" kann kein Ordnername sein: Ein Ordnername enthält keinen "
                                    "Schrägstrich \"/\" und besteht nicht nur aus Punkten.")},
        {"..", QStringLiteral("\"..\" kann kein Ordnername sein: Ein Ordnername enthält keinen "
                              "Schrägstrich \"/\" und besteht nicht nur aus Punkten.")},
    };
    FileChooser c(nullptr, ChooserMode::Folder, QString(), home.path("Kunden"), QString(), home.places());
    c.show();
    ASSERT_TRUE(shows(c, home.path("Kunden")));
    const QStringList before = listed(c);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.typed);
        answerInputWith(&c, QString::fromUtf8(row.typed), nullptr);
        QTest::mouseClick(c.newFolderButton, Qt::LeftButton);
        EXPECT_TRUE(noteSays(c, row.said)) << c.note->text().toStdString();
        EXPECT_EQ(c.shownFolder(), home.path("Kunden"));
    }
    EXPECT_FALSE(QFileInfo::exists(home.path("Kunden/2026")));
    EXPECT_EQ(listed(c), before);
}

// A stick or share that holds the making of a folder: the dialog names the
// folder within the probe's wait, says that the folder may still come, and
// stays usable; the window's thread never waits on the share (the share fails
// the test where it does). Once the share answers, the folder comes: the
// folder it was made in lists it once, and the note says so, where the user
// is still there; a folder he moved to meanwhile stays as it is.
TEST(FileChooser, ANewFolderOnAShareThatHoldsTheMakingIsNamedAndMayStillCome)
{
    QTemporaryDir server;
    ASSERT_TRUE(QDir().mkpath(server.filePath("Transfer")));
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    Home home;
    const QString transfer = share.mountPoint() + QStringLiteral("/Transfer");
    for (const bool stays : {true, false}) {
        SCOPED_TRACE(stays ? "the user stays in the folder" : "the user moved on");
        const QString name = stays ? QStringLiteral("Projekte 2026") : QStringLiteral("Projekte 2027");
        const QString made = QDir::toNativeSeparators(transfer + '/' + name);
        FileChooser c(nullptr, ChooserMode::Folder, QString(), transfer, QString(), home.places());
        c.show();
        ASSERT_TRUE(shows(c, transfer));
        share.stopAnswering(test::SilentMount::MakingAndWriting);
        for (int round = 0; round < 2; ++round) {
            if (round > 0) {
                // Another note between the tries, so that the second try's own answer is seen.
                answerInputWith(&c, QStringLiteral(".."), nullptr);
                QTest::mouseClick(c.newFolderButton, Qt::LeftButton);
                ASSERT_TRUE(c.note->text().startsWith(QStringLiteral("\"..\" kann kein Ordnername sein")));
            }
            answerInputWith(&c, name, nullptr);
            QTest::mouseClick(c.newFolderButton, Qt::LeftButton);
            EXPECT_TRUE(noteSays(c, notAnsweringText(QStringLiteral("Der Ordner"), transfer) +
                                        QStringLiteral("\nDer Ordner \"%1\" wurde noch nicht angelegt. Er kann noch "
                                                       "entstehen, sobald das Laufwerk oder der Server wieder "
                                                       "antwortet.")
                                            .arg(made)))
                << c.note->text().toStdString();
            EXPECT_EQ(c.shownFolder(), transfer);
        }
        EXPECT_EQ(share.heldHere().size(), 1u);
        if (!stays) {
            typeInto(c.pathLine, home.path("Kunden"));
            ASSERT_TRUE(shows(c, home.path("Kunden")));
        }
        const QStringList before = listed(c);
        share.answerAgain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(server.filePath("Transfer/" + name)).isDir(); },
                                    AnswerLimitMs));
        if (stays) {
            EXPECT_TRUE(noteSays(c, QStringLiteral("Der Ordner \"%1\" wurde angelegt.").arg(made)))
                << c.note->text().toStdString();
            EXPECT_EQ(listed(c), QStringList{name});
            EXPECT_EQ(c.shownFolder(), transfer);
        } else {
            QTest::qWait(200);
            EXPECT_FALSE(c.note->isVisible()) << c.note->text().toStdString();
            EXPECT_EQ(listed(c), before);
            EXPECT_EQ(c.shownFolder(), home.path("Kunden"));
        }
        QTest::mouseClick(c.cancelButton, Qt::LeftButton);
        EXPECT_FALSE(c.isVisible());
    }
}

// A click on a column's header sorts by it, folders always first: sizes by
// their bytes, dates by their time; a second click the other way round. The
// entry marked stays marked.
TEST(FileChooser, TheColumnHeadersSortByNameSizeAndDate)
{
    Home home;
    const struct {
        const char *name;
        int size;
        QDateTime modified;
    } made[] = {
        {"klein.vrx", 900, QDateTime(QDate(2026, 12, 10), QTime(9, 0))},
        {"groß.vrx", 2 * 1024 * 1024, QDateTime(QDate(2027, 1, 9), QTime(8, 0))},
        {"mittel.vrx", 10 * 1024, QDateTime(QDate(2025, 2, 1), QTime(12, 0))},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Anlage 2")) && QDir().mkpath(dir.filePath("Anlage 10")));
    for (const auto &m : made) {
        QFile f(dir.filePath(QString::fromUtf8(m.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(m.size, 'x'));
        f.flush();  // the time is set after the last write
        f.setFileTime(m.modified, QFileDevice::FileModificationTime);
    }
    FileChooser c(nullptr, ChooserMode::Open, QString(), dir.path(), ProjectFilter, home.places());
    c.show();
    ASSERT_TRUE(shows(c, dir.path()));
    EXPECT_EQ(listed(c), (QStringList{"Anlage 2", "Anlage 10", "groß.vrx", "klein.vrx", "mittel.vrx"}));
    c.fileList->setCurrentIndex(rowOf(c, QStringLiteral("klein.vrx")));
    QHeaderView *header = c.fileList->header();
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    };
    const struct {
        int column;
        QStringList files;
    } clicks[] = {
        {FileChooser::SizeColumn, {"klein.vrx", "mittel.vrx", "groß.vrx"}},
        {FileChooser::SizeColumn, {"groß.vrx", "mittel.vrx", "klein.vrx"}},
        {FileChooser::DateColumn, {"mittel.vrx", "klein.vrx", "groß.vrx"}},
        {FileChooser::DateColumn, {"groß.vrx", "klein.vrx", "mittel.vrx"}},
        {FileChooser::NameColumn, {"groß.vrx", "klein.vrx", "mittel.vrx"}},
    };
    for (const auto &click : clicks) {
        SCOPED_TRACE(click.files.join(' ').toStdString());
        clickHeader(click.column);
        const QStringList shown = listed(c);
        ASSERT_EQ(shown.size(), 5);
        EXPECT_TRUE(QSet<QString>(shown.begin(), shown.begin() + 2) == (QSet<QString>{"Anlage 2", "Anlage 10"}));
        EXPECT_EQ(shown.mid(2), click.files);
        EXPECT_EQ(c.fileList->currentIndex().data().toString(), "klein.vrx");
        EXPECT_EQ(c.nameLine->text(), "klein.vrx");
    }
}

// The colours an entry of the places is painted in.
QSet<QRgb> paintedColours(const FileChooser &c, QListWidgetItem *item)
{
    QApplication::processEvents();
    const QImage shot = c.placeList->viewport()->grab(c.placeList->visualItemRect(item)).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            colours << shot.pixel(x, y);
    return colours;
}

// A folder shown on a share that stops answering, read again (F5 or the
// button), lists nothing and is named; the path line still shows it. Its
// place, "Letztes Projekt", still marks where the dialog stands, greyed.
TEST(FileChooser, AFolderThatStopsAnsweringListsNothing)
{
    QTemporaryDir server;
    ASSERT_TRUE(QDir().mkpath(server.filePath("Kunden/Anlage 1")));
    makeFile(server.filePath("Kunden/Anlage.vrx"));
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    Home home;
    const QString kunden = share.mountPoint() + QStringLiteral("/Kunden");
    ChooserPlaces places = home.places();
    places.lastProjectFolder = kunden;
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey);
        share.answerAgain();
        FileChooser c(nullptr, ChooserMode::Open, QString(), kunden, ProjectFilter, places);
        c.show();
        // The looks the stopped share held in the round before are answered
        // first; on a machine busy with the other tests that takes a while.
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.shownFolder() == kunden; }, 30000))
            << c.note->text().toStdString();
        ASSERT_EQ(listed(c), (QStringList{"Anlage 1", "Anlage.vrx"}));
        QListWidgetItem *last = placeNamed(c, QStringLiteral("Letztes Projekt"));
        ASSERT_EQ(c.placeList->currentItem(), last);
        const QRgb highlight = c.placeList->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        ASSERT_TRUE(paintedColours(c, last).contains(highlight));
        share.stopAnswering();
        if (byKey) {
            c.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
            QTest::keyClick(c.fileList, Qt::Key_F5);
        } else {
            QTest::mouseClick(c.refreshButton, Qt::LeftButton);
        }
        EXPECT_TRUE(noteSays(c, notAnsweringText(QStringLiteral("Der Ordner"), kunden))) << c.note->text().toStdString();
        EXPECT_TRUE(listed(c).isEmpty());
        EXPECT_EQ(c.pathLine->text(), QDir::toNativeSeparators(kunden));
        EXPECT_EQ(last->text(), "Letztes Projekt" + NotAnsweringMark);
        EXPECT_EQ(c.placeList->currentItem(), last);
        EXPECT_FALSE(paintedColours(c, last).contains(highlight));
    }
}
