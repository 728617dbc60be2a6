#include "app/Settings.h"
#include "platform/Formats.h"
#include "platform/IniFile.h"
#include "report/BerichtsvorlageBearbeiten.h"
#include "report/ReportTemplates.h"
#include "support/Deadline.h"
#include "support/OrdinaryUser.h"
#include "support/SpecialFiles.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"
#include "state/Paths.h"
#include "word/DocxWord.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace rendal;
using rendal::test::content;
using rendal::test::writeFile;

namespace {

const QString Question = QStringLiteral("\n\rMöchten Sie die \"alte\" Vorlage nun überschreiben? ");

// A program folder with the given masters, a template folder and a machine settings folder.
struct Templates {
    test::TestContext t;
    QString program, folder;
    QDateTime old = QDateTime(QDate(2024, 1, 1), QTime(8, 0));
    QDateTime later = QDateTime(QDate(2025, 6, 1), QTime(8, 0));

    Templates()
    {
        program = t.tmp.filePath("program");
        folder = t.tmp.filePath("vorlagen");
        QDir().mkpath(program);
        QDir().mkpath(t.tmp.filePath("machine"));
        SharedValues &s = t.shared();
        s.paths.programFolder = program + '/';
        s.paths.templateSourceFolder = program;
        s.paths.templateFolder = folder;
        s.paths.machineSettingsFolder = t.tmp.filePath("machine") + '/';
        t.system.clock = QDateTime(QDate(2026, 12, 12), QTime(9, 30));
    }
    void master(const QString &file, const QDateTime &when) { writeFile(program + '/' + file, "master " + file.toUtf8(), when); }
    void copy(const QString &file, const QDateTime &when) { writeFile(folder + '/' + file, "copy " + file.toUtf8(), when); }
    // Where "Ja" keeps the user's copy of a template, at the test clock's time.
    QString kept(const QString &base, int n = 1) const
    {
        return folder + "/Ersetzte Vorlagen/" + base + " - ersetzt 2026-12-12 09-30-00" +
               (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + ".docx";
    }
    static QString replaced(const QString &name, const QString &kept)
    {
        return "Die MS Word-Vorlage \"" + name + "\" wurde durch die aktualisierte Version ersetzt!\n"
               "Ihre bisherige Vorlage wurde aufbewahrt unter: " + kept;
    }
};

} // namespace

TEST(ReportTemplates, InstallationIntoAnEmptyFolderCopiesWhatIsShippedAndRecordsTheFolder)
{
    Templates x;
    x.master("BerichtSoloHV.docx", x.old);
    x.master("BerichtSoloHV-2SF-3.docx", x.old);
    x.master("Skizzen/Fotodokumentation.docx", x.old);
    x.master("Skizzen/Deckel.docx", x.old);
    InstallReportTemplates(*x.t.ctx);

    EXPECT_EQ(content(x.folder + "/BerichtSoloHV.docx"), "master BerichtSoloHV.docx");
    EXPECT_EQ(content(x.folder + "/BerichtSoloHV-2SF-3.docx"), "master BerichtSoloHV-2SF-3.docx");
    EXPECT_EQ(content(x.folder + "/Skizzen/Deckel.docx"), "master Skizzen/Deckel.docx");
    // Masters that are not shipped are skipped without a word.
    EXPECT_FALSE(QFileInfo::exists(x.folder + "/BerichtSoloHV2.docx"));
    // A copy keeps the master's time, so that it counts as unedited ("Originalvorlage").
    EXPECT_EQ(TBerichtsVorlageBearbeitenForm::CompareFileCreationTimeUtc(x.program + "/BerichtSoloHV.docx",
                                                                         x.folder + "/BerichtSoloHV.docx"), 0);
    EXPECT_EQ(x.t.prompt.texts(), QStringList{"Die Berichtsvorlagen wurden in folgenden Ordner installiert: " + x.folder});
    EXPECT_EQ(IniFile(machineSettingsFile(*x.t.ctx)).readString("WordVorlage", "Pfad"), x.folder);
}

TEST(ReportTemplates, InstallationKeepsWhatThePartlyFilledFolderHolds)
{
    Templates x;
    x.master("BerichtSoloHV.docx", x.later);
    x.master("BerichtSoloHV2.docx", x.old);
    x.master("Skizzen/Fotodokumentation.docx", x.later);
    x.copy("BerichtSoloHV.docx", x.old);               // edited by the user
    x.copy("Skizzen/Eigene.docx", x.old);              // an existing Skizzen folder stays as it is
    InstallReportTemplates(*x.t.ctx);
    EXPECT_EQ(content(x.folder + "/BerichtSoloHV.docx"), "copy BerichtSoloHV.docx");
    EXPECT_EQ(content(x.folder + "/BerichtSoloHV2.docx"), "master BerichtSoloHV2.docx");
    EXPECT_FALSE(QFileInfo::exists(x.folder + "/Skizzen/Fotodokumentation.docx"));
}

TEST(ReportTemplates, AFailedCopyIsReportedAndNotRecordedAsInstalled)
{
    Templates x;
    x.master("BerichtSoloHV.docx", x.old);
    x.master("BerichtSoloHV3.docx", x.old);
    // A file where the template folder should be: nothing can be copied into it.
    writeFile(x.folder, "kein Ordner", x.old);
    InstallReportTemplates(*x.t.ctx);
    ASSERT_EQ(x.t.prompt.messages.size(), 1u);
    const QString text = x.t.prompt.messages[0].text;
    EXPECT_EQ(x.t.prompt.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(text.contains("BerichtSoloHV.docx") && text.contains("BerichtSoloHV3.docx")) << text.toStdString();
    EXPECT_FALSE(text.contains("installiert"));
    EXPECT_EQ(IniFile(machineSettingsFile(*x.t.ctx)).readString("WordVorlage", "Pfad"), "");
}

TEST(ReportTemplates, UpdateOffersNewerMastersAndEveryAnswerGoesOn)
{
    Templates x;
    // Three newer masters, offered in the order variant 1 of one and two sludge traps, then variant 2.
    for (const char *f : {"BerichtSoloHV.docx", "BerichtSoloHV-2SF-1.docx", "BerichtSoloHV2.docx"}) {
        x.master(f, x.later);
        x.copy(f, x.old);
    }
    x.master("BerichtSoloHV3.docx", x.old);  // edited copy: later than its master, never offered
    x.copy("BerichtSoloHV3.docx", x.later);
    x.master("BerichtSoloHV-2SF-3.docx", x.old);  // unchanged
    x.copy("BerichtSoloHV-2SF-3.docx", x.old);

    x.t.prompt.answers = {MsgButton::Cancel, MsgButton::Yes, MsgButton::Ok, MsgButton::No};
    UpdateReportTemplates(*x.t.ctx);

    const QStringList expected{
        "Eine aktualisierte Version der Prüfberichtsvorlage 1-1SF ist verfügbar." + Question,
        "Eine aktualisierte Version der Prüfberichtsvorlage \"BerichtSoloHV-2SF-1\" ist verfügbar." + Question,
        x.replaced("BerichtSoloHV-2SF-1", x.kept("BerichtSoloHV-2SF-1")),
        "Eine aktualisierte Version der Prüfberichtsvorlage 2-1SF ist verfügbar." + Question,
    };
    EXPECT_EQ(x.t.prompt.texts(), expected);
    EXPECT_EQ(x.t.prompt.messages[0].buttons, MsgButton::Yes | MsgButton::No | MsgButton::Cancel);
    EXPECT_EQ(content(x.folder + "/BerichtSoloHV.docx"), "copy BerichtSoloHV.docx");
    EXPECT_EQ(content(x.folder + "/BerichtSoloHV-2SF-1.docx"), "master BerichtSoloHV-2SF-1.docx");
    EXPECT_EQ(content(x.folder + "/BerichtSoloHV2.docx"), "copy BerichtSoloHV2.docx");
    EXPECT_EQ(content(x.folder + "/BerichtSoloHV3.docx"), "copy BerichtSoloHV3.docx");
}

TEST(ReportTemplates, UpdateInstallsMissingCopiesAndSkipsMissingMasters)
{
    Templates x;
    x.copy("BerichtSoloHV.docx", x.old);         // its master is not shipped
    x.master("BerichtSoloHV-4SF-2.docx", x.old);  // its copy is missing
    x.master("BerichtSoloHV-4SF-3.docx", x.later);
    x.copy("BerichtSoloHV-4SF-3.docx", x.old);
    UpdateReportTemplates(*x.t.ctx);
    EXPECT_EQ(content(x.folder + "/BerichtSoloHV-4SF-2.docx"), "master BerichtSoloHV-4SF-2.docx");
    ASSERT_EQ(x.t.prompt.messages.size(), 3u);
    EXPECT_EQ(x.t.prompt.messages[0].text, "Die Berichtsvorlagen wurden in folgenden Ordner installiert: " + x.folder);
    // The pass went on to the last template.
    EXPECT_EQ(x.t.prompt.messages[1].text,
              "Eine aktualisierte Version der Prüfberichtsvorlage \"BerichtSoloHV-4SF-3\" ist verfügbar." + Question);
    EXPECT_EQ(x.t.prompt.messages[2].text, x.replaced("BerichtSoloHV-4SF-3", x.kept("BerichtSoloHV-4SF-3")));
}

TEST(ReportTemplates, LogbookAndPhotoTemplatesAreAddedWhenMissingAndOfferedWhenNewer)
{
    Templates x;
    x.master("Skizzen/Betriebstagebuch_LFA.docx", x.old);
    x.master("Skizzen/Fotodokumentation.docx", x.later);
    x.copy("Skizzen/Fotodokumentation.docx", x.old);
    x.t.prompt.answers = {MsgButton::Ok, MsgButton::Yes, MsgButton::Ok};
    UpdateSkizzenTemplates(*x.t.ctx);
    EXPECT_EQ(x.t.prompt.texts(),
              (QStringList{"Die MS Word-Vorlage \"Betriebstagebuch\" wurde Ihren Vorlagen hinzugefügt!",
                           "Eine aktualisierte Version der Fotodokumentation ist verfügbar." + Question,
                           x.replaced("Fotodokumentation", x.kept("Fotodokumentation"))}));
    EXPECT_EQ(content(x.folder + "/Skizzen/Betriebstagebuch_LFA.docx"), "master Skizzen/Betriebstagebuch_LFA.docx");
    EXPECT_EQ(content(x.folder + "/Skizzen/Fotodokumentation.docx"), "master Skizzen/Fotodokumentation.docx");

    // Nothing shipped: nothing added, nothing claimed.
    Templates y;
    UpdateSkizzenTemplates(*y.t.ctx);
    EXPECT_TRUE(y.t.prompt.messages.empty());
}

// The user's template with their logo, company line and heading, older than
// the master shipped now. "Ja" keeps it beside the template folder's lists,
// under a name that says so, a later "Ja" under another name.
TEST(ReportTemplates, JaKeepsTheUsersTemplateUnderANewNameAndTheMessageSaysWhere)
{
    struct Case {
        const char *file, *name;
        void (*pass)(AppContext &);
    };
    for (const Case &c : {Case{"BerichtSoloHV-3SF-2.docx", "BerichtSoloHV-3SF-2", UpdateReportTemplates},
                          Case{"Skizzen/Fotodokumentation.docx", "Fotodokumentation", UpdateSkizzenTemplates},
                          Case{"Skizzen/Betriebstagebuch_LFA.docx", "Betriebstagebuch", UpdateSkizzenTemplates}}) {
        SCOPED_TRACE(c.file);
        Templates x;
        const QString file = c.file, base = QFileInfo(file).completeBaseName(), copy = x.folder + '/' + file;
        const QByteArray own = "Logo, Firmenzeile und Überschrift der Prüfstelle";
        x.master(file, x.later);
        writeFile(copy, own, x.old);
        c.pass(*x.t.ctx);  // answered by Return: "Ja"

        ASSERT_EQ(x.t.prompt.messages.size(), 2u);
        EXPECT_EQ(x.t.prompt.messages[1].text, x.replaced(c.name, x.kept(base)));
        EXPECT_EQ(content(x.kept(base)), own);
        EXPECT_EQ(QFileInfo(x.kept(base)).lastModified(), x.old);
        EXPECT_EQ(content(copy), "master " + file.toUtf8());
        EXPECT_EQ(TBerichtsVorlageBearbeitenForm::CompareFileCreationTimeUtc(x.program + '/' + file, copy), 0);

        // Edited again and replaced again within the same second: the first kept copy stays.
        writeFile(x.program + '/' + file, "master 3", x.later.addDays(30));
        writeFile(copy, "wieder bearbeitet", x.later.addDays(1));
        x.t.prompt.messages.clear();
        c.pass(*x.t.ctx);
        ASSERT_EQ(x.t.prompt.messages.size(), 2u);
        EXPECT_EQ(x.t.prompt.messages[1].text, x.replaced(c.name, x.kept(base, 2)));
        EXPECT_EQ(content(x.kept(base, 2)), "wieder bearbeitet");
        EXPECT_EQ(content(x.kept(base)), own);
        EXPECT_EQ(content(copy), "master 3");

        // Neither the template dialog's list nor the next start takes a kept copy for a template.
        TBerichtsVorlageBearbeitenForm &dialog = *x.t.forms().BerichtsVorlageBearbeitenForm;
        dialog.JvFileListBox1->setDirectory(x.folder + "/Skizzen");
        for (int i = 0; i < dialog.JvFileListBox1->count(); ++i)
            EXPECT_FALSE(dialog.JvFileListBox1->item(i)->text().contains("ersetzt"));
        x.t.prompt.messages.clear();
        UpdateReportTemplates(*x.t.ctx);
        UpdateSkizzenTemplates(*x.t.ctx);
        EXPECT_TRUE(x.t.prompt.messages.empty()) << x.t.prompt.texts().join('|').toStdString();
    }
}

// All fourteen templates shipped anew, and only the photo template edited:
// the one question is about it. The others hold the shipped bytes and differ
// in their file times alone; they take the master's time and are left.
TEST(ReportTemplates, ATemplateHoldingTheShippedBytesIsNotOfferedWhateverItsTime)
{
    Templates x;
    QStringList files{"Skizzen/Betriebstagebuch_LFA.docx"};
    for (const ReportTemplate &t : reportTemplates())
        files << QString::fromLatin1(t.file);
    for (const QString &file : files) {
        x.master(file, x.later);
        writeFile(x.folder + '/' + file, "master " + file.toUtf8(), x.old);
    }
    x.master("Skizzen/Fotodokumentation.docx", x.later);
    x.copy("Skizzen/Fotodokumentation.docx", x.old);
    // A copy saved after the master, with the master's bytes, was never offered and is not now.
    writeFile(x.folder + "/BerichtSoloHV2.docx", "master BerichtSoloHV2.docx", x.later.addDays(1));

    UpdateReportTemplates(*x.t.ctx);
    UpdateSkizzenTemplates(*x.t.ctx);
    EXPECT_EQ(x.t.prompt.texts(), (QStringList{"Eine aktualisierte Version der Fotodokumentation ist verfügbar." + Question,
                                               x.replaced("Fotodokumentation", x.kept("Fotodokumentation"))}));
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(content(x.folder + '/' + file), "master " + file.toUtf8());
        if (file != "BerichtSoloHV2.docx") {
            EXPECT_EQ(QFileInfo(x.folder + '/' + file).lastModified(), x.later);
        }
    }
    EXPECT_EQ(QDir(x.folder + "/Ersetzte Vorlagen").entryList(QDir::Files),
              QStringList{QFileInfo(x.kept("Fotodokumentation")).fileName()});

    x.t.prompt.messages.clear();
    UpdateReportTemplates(*x.t.ctx);
    UpdateSkizzenTemplates(*x.t.ctx);
    EXPECT_TRUE(x.t.prompt.messages.empty()) << x.t.prompt.texts().join('|').toStdString();
}

// "Ja" where the user's copy cannot be kept, or the master cannot be copied
// over it: the template stays as it was, named in an error, and nothing is
// left behind in the folder of kept copies.
TEST(ReportTemplates, ATemplateThatCannotBeKeptOrReplacedStaysAsItIs)
{
    struct Case {
        const char *what, *file, *name;
        void (*pass)(AppContext &);
        std::function<void(const Templates &)> block;
        QString message;  // %1 the template folder
    };
    const Case cases[] = {
        {"a file where the folder of kept copies belongs", "BerichtSoloHV.docx", "BerichtSoloHV", UpdateReportTemplates,
         [](const Templates &x) { writeFile(x.folder + "/Ersetzte Vorlagen", "keine Vorlage", x.old); },
         "Die MS Word-Vorlage \"BerichtSoloHV\" wurde nicht ersetzt, da Ihre bisherige Vorlage nicht im Ordner "
         "%1/Ersetzte Vorlagen aufbewahrt werden konnte (an dieser Stelle steht eine Datei statt eines Ordners)."},
        {"a folder of kept copies the user may not write", "Skizzen/Fotodokumentation.docx", "Fotodokumentation",
         UpdateSkizzenTemplates,
         [](const Templates &x) {
             QDir().mkpath(x.folder + "/Ersetzte Vorlagen");
             QFile::setPermissions(x.folder + "/Ersetzte Vorlagen", QFile::ReadOwner | QFile::ExeOwner);
         },
         "Die MS Word-Vorlage \"Fotodokumentation\" wurde nicht ersetzt, da Ihre bisherige Vorlage nicht im Ordner "
         "%1/Ersetzte Vorlagen aufbewahrt werden konnte (Zugriff verweigert)."},
        {"a read-only report template", "BerichtSoloHV.docx", "BerichtSoloHV", UpdateReportTemplates,
         [](const Templates &x) { QFile::setPermissions(x.folder + "/BerichtSoloHV.docx", QFile::ReadOwner); },
         "Folgende Vorlagen konnten nicht in den Ordner %1 kopiert werden: BerichtSoloHV.docx (Zugriff verweigert)"},
        {"a read-only photo template", "Skizzen/Fotodokumentation.docx", "Fotodokumentation", UpdateSkizzenTemplates,
         [](const Templates &x) { QFile::setPermissions(x.folder + "/Skizzen/Fotodokumentation.docx", QFile::ReadOwner); },
         "Die MS Word-Vorlage \"Fotodokumentation\" konnte nicht in den Ordner %1/Skizzen kopiert werden "
         "(Zugriff verweigert)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Templates x;
        const QString file = c.file, copy = x.folder + '/' + file;
        x.master(file, x.later);
        x.copy(file, x.old);
        const QByteArray before = test::entryState(copy);
        c.block(x);
        test::handOver(x.t.tmp.path());
        test::asOrdinaryUser([&] {
            c.pass(*x.t.ctx);
            ASSERT_EQ(x.t.prompt.messages.size(), 2u);
            EXPECT_EQ(x.t.prompt.messages[1].text, c.message.arg(x.folder));
            EXPECT_EQ(x.t.prompt.messages[1].icon, MsgIcon::Error);
            EXPECT_EQ(test::entryState(copy), before);
            EXPECT_EQ(QFileInfo(copy).lastModified(), x.old);
            EXPECT_TRUE(QDir(x.folder + "/Ersetzte Vorlagen").entryList(QDir::Files).isEmpty());
        });
        // So that the temporary folder can go also where the test runs as that user.
        QFile::setPermissions(x.folder + "/Ersetzte Vorlagen", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(ReportTemplates, ComparesLastWriteTimesToTheMillisecond)
{
    test::TestContext t;
    const QDateTime base(QDate(2025, 3, 1), QTime(12, 0, 0, 500));
    struct Case {
        qint64 offsetMs;
        int expected;
    };
    for (const Case &c : {Case{1, 1}, Case{-1, -1}, Case{0, 0}, Case{60000, 1}}) {
        writeFile(t.tmp.filePath("a"), "a", base.addMSecs(c.offsetMs));
        writeFile(t.tmp.filePath("b"), "b", base);
        EXPECT_EQ(TBerichtsVorlageBearbeitenForm::CompareFileCreationTimeUtc(t.tmp.filePath("a"), t.tmp.filePath("b")),
                  c.expected) << c.offsetMs;
    }
    // Less than a millisecond apart counts as the same time.
    namespace fs = std::filesystem;
    const fs::path a = t.tmp.filePath("a").toStdString(), b = t.tmp.filePath("b").toStdString();
    fs::last_write_time(a, fs::last_write_time(b) + std::chrono::microseconds(300));
    EXPECT_EQ(TBerichtsVorlageBearbeitenForm::CompareFileCreationTimeUtc(t.tmp.filePath("a"), t.tmp.filePath("b")), 0);
    try {
        TBerichtsVorlageBearbeitenForm::CompareFileCreationTimeUtc(t.tmp.filePath("fehlt"), t.tmp.filePath("b"));
        FAIL();
    } catch (const RendalError &e) {
        EXPECT_EQ(e.text, "Die angegebene Datei wurde nicht gefunden");
    }
}

// A FIFO or a link to /dev/zero in a template's place in the template folder:
// installing and updating the templates neither wait on it nor write into it
// or over it, and their messages name the template and why; a report made
// from it names the file and why instead of waiting.
TEST(ReportTemplates, ATemplateThatIsNoRegularFileIsNamedAndLeftAsItIs)
{
    for (const test::SpecialEntry &entry : test::specialEntries()) {
        SCOPED_TRACE(entry.what);
        Templates x;
        x.master("BerichtSoloHV.docx", x.later);
        x.master("Skizzen/Fotodokumentation.docx", x.later);
        const QString report = x.folder + "/BerichtSoloHV.docx";
        const QString photos = x.folder + "/Skizzen/Fotodokumentation.docx";
        entry.make(report);
        entry.make(photos);
        const QByteArray before = test::entryState(report), photosBefore = test::entryState(photos);
        {
            test::Deadline deadline(std::chrono::milliseconds(3000), {report, photos});
            InstallReportTemplates(*x.t.ctx);
            UpdateReportTemplates(*x.t.ctx);
            UpdateSkizzenTemplates(*x.t.ctx);
            const QString failed = "Folgende Vorlagen konnten nicht in den Ordner " + x.folder +
                                   " kopiert werden: BerichtSoloHV.docx (keine gewöhnliche Datei)";
            EXPECT_EQ(x.t.prompt.texts(),
                      (QStringList{failed, failed,
                                   "Die MS Word-Vorlage \"Fotodokumentation\" konnte nicht in den Ordner " + x.folder +
                                       "/Skizzen kopiert werden (keine gewöhnliche Datei)."}));
            word::DocxWord word(x.t.system, x.t.prompt);
            try {
                word.AddDocument(report);
                ADD_FAILURE() << "no error";
            } catch (const RendalError &e) {
                EXPECT_EQ(e.text, "Die Datei \"" + report + "\" kann nicht gelesen werden (keine gewöhnliche Datei).");
            }
            EXPECT_FALSE(deadline.releasedAReader()) << "a step waited on a pipe";
        }
        EXPECT_EQ(test::entryState(report), before);
        EXPECT_EQ(test::entryState(photos), photosBefore);
        // Not recorded as installed: the next start tries again.
        EXPECT_EQ(IniFile(machineSettingsFile(*x.t.ctx)).readString("WordVorlage", "Pfad"), "");
    }
}
