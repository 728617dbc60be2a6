/*
 * Checks what happens when the user picks "Freier Text" in a finding list: a dialog asks for a
 * text, which is appended to the list, selected and stored in the settings file under that list's
 * section. Leaving the dialog without a text must restore the earlier selection and write nothing.
 * The dialog is played by a handler that has to be installed before the list entry is chosen. List
 * and file are counted separately, so the tests vary both and read the file back.
 */
#include "capture/ZustandEingabeFreieText.h"
#include "CaptureTestSupport.h"

#include "app/Settings.h"
#include "context/SettingsFiles.h"
#include "capture/Zustand.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandSF.h"
#include "platform/IniFile.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <gtest/gtest.h>

using namespace rendal;
using test::userChooses;

namespace {

const QString Section22 = QStringLiteral("SonstigeAnlagenZustandFreierText22");
const QString Refused = QStringLiteral("Keine weitere Speicherung von Einträgen möglich. Wenden Sie sich an den Service");
const QString LastOne = QStringLiteral("Max. noch 1 weiterer Eintrag möglich!");

struct FreeTextContext : test::ChecklistContext {
    // Creating the context does not load the stored findings; a test that wants them in the lists
    // calls readUserSettings afterwards. Two contexts given the same folder share one settings
    // file.
    FreeTextContext(const QString &folder)
    {
        shared().paths.userSettingsFolder = folder + '/';
        QDir().mkpath(folder);
    }
};

class FreierText : public ::testing::Test {
protected:
    // Must stay declared before t, whose initializer already uses this folder's path.
    QTemporaryDir settings;
    FreeTextContext t{settings.path()};
    QComboBox *inner = t.forms().BaulicherZustandSF->sfinnenedit2;  // list 22, 8 built-in entries
    TFreierTextForm *dialog = t.forms().FreierTextForm;

    QString file() const { return settings.filePath("Rendal.ini"); }
    // The inspector types a text and presses the take-over button.
    void typeNext(const QString &text)
    {
        // The handler stays installed until another replaces it, so it answers every later dialog
        // too. It copies the text because it runs after this function has returned.
        t.prompt.onModal = [this, text](QDialog *) {
            dialog->LabeledEdit1->setText(text);
            dialog->Button1->click();
            return dialog->result();
        };
    }
    void cancelNext()
    {
        // A text is entered before cancelling, so a cancel that wrongly took it over would show up
        // in the list or the file.
        t.prompt.onModal = [this](QDialog *) {
            dialog->LabeledEdit1->setText(QStringLiteral("verworfen"));
            dialog->Button2->click();
            return dialog->result();
        };
    }
    // freeText is the zero-based index of the list's "Freier Text" entry, 7 for list 22. The
    // handler comes first because choosing that entry opens the dialog.
    void addOwn(QComboBox *list, int freeText, const QString &text)
    {
        typeNext(text);
        userChooses(list, freeText);
    }
    // Writes only the count, not the entries it stands for; the limit checks depend on the count
    // alone.
    void storeCount(int n)
    {
        IniFile ini(file());
        ini.writeInteger(Section22, QStringLiteral("Anzahl"), n);
    }
};

} // namespace

TEST_F(FreierText, FirstOwnFindingIsChosenStoredInWindowsBytesAndComesBackAfterARestart)
{
    // The list starts with indexes 0 to 7, so the new finding gets index 8 and is also stored
    // under key 8. The surrounding blanks must be gone in both places.
    addOwn(inner, 7, QStringLiteral("  Rost am Überlauf "));
    ASSERT_EQ(inner->count(), 9);
    EXPECT_EQ(inner->currentIndex(), 8);
    EXPECT_EQ(inner->currentText(), "Rost am Überlauf");
    EXPECT_TRUE(dialog->LabeledEdit1->text().isEmpty());
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"FreierTextForm"});
    EXPECT_EQ(t.shared().project.freeTextTarget, inner);

    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The umlaut must be the single byte DC, not UTF-8. The literal is split after it because the
    // following "b" would otherwise be read as another hex digit.
    EXPECT_TRUE(bytes.contains("[SonstigeAnlagenZustandFreierText22]\r\nAnzahl=1\r\n8=Rost am \xDC" "berlauf\r\n"))
        << bytes.toStdString();

    FreeTextContext restarted(settings.path());
    readUserSettings(*restarted.ctx);
    QComboBox *again = restarted.forms().BaulicherZustandSF->sfinnenedit2;
    ASSERT_EQ(again->count(), 9);
    EXPECT_EQ(again->itemText(8), "Rost am Überlauf");
    // Loading stored findings extends the list but must not select anything.
    EXPECT_EQ(again->currentIndex(), -1);
}

TEST_F(FreierText, NoFindingReturnsTheListToItsEntryBeforeFreierText)
{
    struct Case {
        const char *name;
        QString text;
        std::function<void()> leave;  // with the dialog shown as the user sees it
    };
    const Case answers[] = {
        {"cancelled", QStringLiteral("verworfen"), [this] { dialog->Button2->click(); }},
        {"empty", QString(), [this] { dialog->Button1->click(); }},
        {"blanks only", QStringLiteral("   "), [this] { dialog->Button1->click(); }},
        // The window has no frame and its cancel button no caption: the key alone.
        {"Escape", QStringLiteral("weg"), [this] { QTest::keyClick(dialog->LabeledEdit1, Qt::Key_Escape); }},
        {"Escape on a button", QStringLiteral("weg"), [this] { QTest::keyClick(dialog->Button1, Qt::Key_Escape); }},
        {"closed", QStringLiteral("weg"), [this] { dialog->close(); }},
    };
    for (const Case &c : answers) {
        // Covers a list with nothing selected as well as one with an entry chosen; both states
        // must come back.
        for (int before : {-1, 3}) {
            inner->setCurrentIndex(before);
            t.prompt.onModal = [this, &c](QDialog *) {
                // Without showing the dialog first, the visibility check below would pass for
                // every way of leaving.
                dialog->show();
                dialog->LabeledEdit1->setText(c.text);
                c.leave();
                EXPECT_FALSE(dialog->isVisible()) << c.name;
                // Keeps a dialog that failed to close from staying open into the next case.
                dialog->hide();
                return dialog->result();
            };
            userChooses(inner, 7);
            EXPECT_EQ(inner->currentIndex(), before) << c.name;
            EXPECT_EQ(inner->count(), 8) << c.name;
            EXPECT_TRUE(dialog->LabeledEdit1->text().isEmpty()) << c.name;
        }
    }
    // None of the twelve rounds may even create the settings file.
    EXPECT_FALSE(QFile::exists(file()));
}

// An open (and the fresh inspection it starts from) sets the lists with their
// change signal blocked: a cancelled finding returns to what the list shows,
// never to what the user had chosen in it before.
TEST_F(FreierText, NoFindingReturnsEveryListToTheEntryTheProgramSetQuietly)
{
    cancelNext();
    for (const FreeTextList &entry : freeTextLists()) {
        QWidget *window = nullptr;
        for (QWidget *w : t.forms().all())
            if (w->objectName() == QLatin1String(entry.form))
                window = w;
        ASSERT_TRUE(window) << entry.form;
        auto *list = window->findChild<QComboBox *>(QString::fromLatin1(entry.list));
        ASSERT_TRUE(list) << entry.form << " " << entry.list;
        // Own findings start right after "Freier Text", so its index is one below the first key: 7
        // for list 22, whose own entries begin at 8.
        const int freeText = entry.firstKey - 1;
        ASSERT_EQ(list->itemText(freeText), "Freier Text") << entry.form << " " << entry.list;
        const QString name = QStringLiteral("%1.%2").arg(QLatin1String(entry.form), QLatin1String(entry.list));
        for (int quietly : {1, -1}) {
            // The window opened after the open: the list chosen through its signals.
            userChooses(list, 2);
            {
                // The blocker lives only in this inner scope, so the list signals again by the
                // time the user's choice follows.
                const QSignalBlocker open(list);
                list->setCurrentIndex(quietly);
            }
            window->show();
            userChooses(list, freeText);
            EXPECT_EQ(list->currentIndex(), quietly) << name.toStdString() << " nach dem Öffnen";
            // The window open while the program sets the list; the user's key chooses.
            userChooses(list, 2);
            {
                const QSignalBlocker quiet(list);
                list->setCurrentIndex(quietly);
            }
            // End jumps to the last entry, which is "Freier Text" as long as no own finding was
            // added; the cancelling handler guarantees that here.
            QTest::keyClick(list, Qt::Key_End);
            ASSERT_EQ(t.prompt.modalShown.back(), "FreierTextForm") << name.toStdString();
            EXPECT_EQ(list->currentIndex(), quietly) << name.toStdString() << " mit der Taste";
            window->hide();
        }
    }
}

TEST_F(FreierText, BuiltInChoicesAndTheProgramsOwnChangesRecordOnlyTheChoice)
{
    addOwn(inner, 7, QStringLiteral("Riss"));
    // Forgets the dialog that addOwn just opened, so the check for an empty record covers only the
    // choices below.
    t.prompt.modalShown.clear();
    QComboBox *other = t.forms().BaulicherZustandLFAI->sfeinbauedit3;
    userChooses(other, 4);
    userChooses(inner, 2);
    userChooses(inner, 8);  // the own finding itself
    EXPECT_EQ(other->count(), 19);
    EXPECT_EQ(other->currentIndex(), 4);
    EXPECT_EQ(inner->count(), 9);
    EXPECT_EQ(inner->currentIndex(), 8);
    // The program, a clear button or an opened project setting "Freier Text" asks nothing.
    inner->setCurrentIndex(7);
    t.forms().ZustandForm->sfeinbauedit2->setCurrentIndex(2);
    EXPECT_TRUE(t.prompt.modalShown.empty());
    // Still the one finding from addOwn: choosing it again at index 8 must not store it twice.
    EXPECT_EQ(IniFile(file()).readInteger(Section22, QStringLiteral("Anzahl"), 0), 1);
}

TEST_F(FreierText, WarnsAtTheLastStorableFindingAndRefusesBeyondCountingTheStoredOnes)
{
    struct Case {
        const char *name;
        int stored;        // "Anzahl" before
        int listEntries;   // what the list holds (an opened project may have replaced it)
        QString message;   // shown, or empty
        bool kept;         // stored in the file
    };
    // List 22 stores up to twelve findings. With 11 stored, the next one is kept but warned about;
    // with 12 it is refused. The last two cases show that the length of the list plays no part.
    const Case cases[] = {
        {"eleventh", 10, 18, QString(), true},
        {"twelfth: the last one", 11, 19, LastOne, true},
        {"thirteenth", 12, 20, Refused, false},
        {"project with more entries, file has room", 3, 25, QString(), true},
        {"project with fewer entries, file full", 12, 9, Refused, false},
    };
    for (const Case &c : cases) {
        // Removes the keys written by the previous case, which could otherwise be mistaken for
        // this one's result.
        QFile::remove(file());
        storeCount(c.stored);
        t.prompt.messages.clear();
        // The same list is reused, so it is cut or padded to the wanted length. It never drops
        // below 9 entries, which keeps "Freier Text" at index 7.
        while (inner->count() > c.listEntries)
            inner->removeItem(inner->count() - 1);
        while (inner->count() < c.listEntries)
            inner->addItem(QStringLiteral("aus dem Projekt"));
        addOwn(inner, 7, QStringLiteral("Befund"));
        // Even a refused finding is added to the list and selected; only storing it is denied.
        EXPECT_EQ(inner->currentIndex(), c.listEntries) << c.name;
        EXPECT_EQ(inner->currentText(), "Befund") << c.name;
        EXPECT_EQ(t.prompt.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        const IniFile ini(file());
        EXPECT_EQ(ini.readInteger(Section22, QStringLiteral("Anzahl"), 0), c.stored + (c.kept ? 1 : 0)) << c.name;
        // The key follows the stored count, not the list position: with 3 stored and 25 entries,
        // the finding goes to key 11. A refused one leaves its key absent, which reads as empty.
        EXPECT_EQ(ini.readString(Section22, QString::number(8 + c.stored)), c.kept ? "Befund" : "") << c.name;
    }
}

TEST_F(FreierText, EveryListHasItsSectionAndLimit)
{
    // The hub's second list is number 30; its limit is 17 stored findings.
    QComboBox *hubList = t.forms().ZustandForm->sfeinbauedit3;
    // With 16 stored, the next finding is the seventeenth and so the last. "Freier Text" is at
    // index 2 here, keys start at 3, and 3 + 16 gives key 19.
    IniFile(file()).writeInteger(QStringLiteral("SonstigeAnlagenZustandFreierText30"), QStringLiteral("Anzahl"), 16);
    addOwn(hubList, 2, QStringLiteral("Deckel klemmt"));
    EXPECT_EQ(t.prompt.texts(), QStringList{LastOne});
    EXPECT_EQ(IniFile(file()).readString(QStringLiteral("SonstigeAnlagenZustandFreierText30"), QStringLiteral("19")),
              "Deckel klemmt");
    // The class I dialog's cover list is number 14.
    addOwn(t.forms().BaulicherZustandLFAI->sfabdeckedit2, 2, QStringLiteral("Rahmen lose"));
    EXPECT_EQ(IniFile(file()).readString(QStringLiteral("SonstigeAnlagenZustandFreierText14"), QStringLiteral("3")),
              "Rahmen lose");
}
