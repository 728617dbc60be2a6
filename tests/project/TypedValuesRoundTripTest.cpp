// What the inspector typed stays what he typed through saves and opens: a
// float's own density typed into "Eigendichte:" of the three separator
// windows, and a temperature or pressure typed into the cleaners' lists,
// with the report's fields and the ratings that follow them.
#include "calc/Dichtefaktor.h"
#include "calc/Tarierung.h"
#include "calc/Tarierung2.h"
#include "capture/Abscheideranlage.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "platform/Cp1252.h"
#include "project/ProjectFile.h"
#include "report/ReportFill.h"
#include "report/ReportSections.h"
#include "state/Ratings.h"
#include "state/SizingValues.h"
#include "support/SavedProject.h"
#include "support/TestFiles.h"
#include "word/RecordingWord.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

// The fields a report section writes for the program's inspection, through
// the report's own field writer: "field=text" and "field=ticked".
QStringList reported(AppContext &ctx, const report::Table &table)
{
    word::RecordingWord word;
    ReportFill fill(ctx, word);
    report::write(fill, table);
    QStringList fields;
    for (auto it = word.texts.cbegin(); it != word.texts.cend(); ++it)
        fields << it.key() + '=' + it.value();
    for (auto it = word.checks.cbegin(); it != word.checks.cend(); ++it)
        fields << it.key() + (it.value() ? QStringLiteral("=ticked") : QStringLiteral("=cleared"));
    return fields;
}

// The value line n of a project file.
QByteArray valueLine(const QByteArray &file, int n)
{
    return file.split('\n').at(n).chopped(1);
}

const QString Sufficient = QStringLiteral("Die Eigendichte des Schwimmers ist ausreichend");

struct DensityWindow {
    const char *caption;
    std::function<TAbscheiderTeilForm *(Forms &)> dialog;
    std::function<TarierungForm *(Forms &)> calibration;
    double SizingValues::*own;
    report::Table (*section)();
    QByteArray key;     // in [Eigendichte]
    QString field;      // the calibration field of a sound float
    QString shown;      // 0,95 as that field shows it
};

const DensityWindow DensityWindows[] = {
    {"LFA Klasse I - Daten erfassen", [](Forms &f) { return f.KlasseIForm; },
     [](Forms &f) { return f.Tarierung1Form; }, &SizingValues::floatDensityClassI, report::conditionClassITable,
     "KombiundLFAI", "EigendichteOK7_3", "0,950"},
    {"LFA Klasse II - Daten erfassen", [](Forms &f) { return f.FAForm; }, [](Forms &f) { return f.Tarierung2Form; },
     &SizingValues::floatDensityClassII, report::conditionClassIITable, "LFAII", "EigendichteOK7_2", "0,95"},
    {"Kompaktanlage - Daten erfassen", [](Forms &f) { return f.KombianlageForm; },
     [](Forms &f) { return f.Tarierung1Form; }, &SizingValues::floatDensityClassI, report::conditionClassITable,
     "KombiundLFAI", "EigendichteOK7_3", "0,950"},
};

// Weight 300 g and buoyancy 60 g: 0,83 g/ml, too low against petrol.
void calibrate(TarierungForm *calibration)
{
    calibration->LabeledEdit1->setText(QStringLiteral("300"));
    calibration->LabeledEditExit(calibration->LabeledEdit1);
    calibration->LabeledEdit2->setText(QStringLiteral("60"));
    calibration->LabeledEditExit(calibration->LabeledEdit2);
    calibration->OKButtonClick();
}

} // namespace

// 0,95 typed into "Eigendichte:" and left, alone or over a calibration of
// 0,83: the float's density is 0,95 after every open, the next save writes
// it, the report's calibration field shows it, and the replayed calibration
// judges it while still showing its own measurement.
TEST(TypedValuesRoundTrip, ATypedFloatDensitySurvivesSavesAndOpens)
{
    for (const DensityWindow &w : DensityWindows) {
        for (const bool calibrated : {false, true}) {
            SCOPED_TRACE(std::string(w.caption) + (calibrated ? ", over a calibration" : ""));
            test::Inspector first;
            Forms &f = first.forms();
            f.DichtefaktorForm->CheckBox1->setChecked(true);  // "Ottokraftstoffe": 0,85 g/ml
            f.DichtefaktorForm->OKButtonClick();
            ASSERT_EQ(first.shared().sizing.liquidDensity, 0.85);
            if (calibrated) {
                calibrate(w.calibration(f));
                ASSERT_DOUBLE_EQ(first.shared().sizing.*w.own, 300.0 / 360);
                ASSERT_EQ(w.dialog(f)->sEdit1->text(), "0,83");
            }
            TAbscheiderTeilForm *part = w.dialog(f);
            part->sEdit1->setText(QStringLiteral("0,95"));
            part->sEdit1Exit();
            ASSERT_EQ(first.shared().sizing.*w.own, 0.95);
            const QStringList report = reported(*first.ctx, w.section());
            ASSERT_TRUE(report.contains(w.field + '=' + w.shown)) << report.join('\n').toStdString();

            first.saveAs(first.tmp.filePath(QStringLiteral("Dichte")));
            const QString file = first.tmp.filePath(QStringLiteral("Dichte.vrx"));
            const QByteArray saved = test::content(file);
            EXPECT_TRUE(saved.contains("\r\n" + w.key + "=0,95\r\n")) << saved.mid(saved.indexOf("[Eigendichte]")).data();
            // Opened and saved again, twice: the second program writes the
            // first one's file, the third the second one's.
            for (const char *program : {"second", "third"}) {
                SCOPED_TRACE(program);
                test::Inspector next(first.shared().paths.photoRoot);
                next.open(file);
                EXPECT_EQ(next.shared().sizing.*w.own, 0.95);
                EXPECT_EQ(w.dialog(next.forms())->sEdit1->text(), "0,95");
                EXPECT_EQ(reported(*next.ctx, w.section()), report);
                if (calibrated) {
                    TarierungForm *calibration = w.calibration(next.forms());
                    EXPECT_EQ(calibration->Label5->text(), "0,83 g/ml");
                    EXPECT_EQ(calibration->Panel3->text(), Sufficient);
                }
                next.saveAgain();
                EXPECT_EQ(test::content(file), saved);
            }
        }
    }
}

// A file of an older version holds no own densities: the replayed
// calibration computes them from its inputs, as it always did.
TEST(TypedValuesRoundTrip, AFileWithoutOwnDensitiesTakesTheCalibrated)
{
    test::Inspector first;
    calibrate(first.forms().Tarierung2Form);
    first.saveAs(first.tmp.filePath(QStringLiteral("Alt")));
    const QString file = first.tmp.filePath(QStringLiteral("Alt.vrx"));
    QByteArray older = test::content(file);
    const qsizetype section = older.indexOf("[Eigendichte]");
    ASSERT_GT(section, 0);
    older.truncate(section);
    test::writeFile(file, older, QDateTime::currentDateTime());

    test::Inspector second(first.shared().paths.photoRoot);
    second.open(file);
    EXPECT_DOUBLE_EQ(second.shared().sizing.floatDensityClassII, 300.0 / 360);
    EXPECT_EQ(second.shared().sizing.floatDensityClassI, 0);
}

namespace {

using Plant = TAbscheideranlageForm;

struct CleanerCase {
    const char *what;
    QComboBox *Plant::*list;
    std::function<void(QComboBox *)> enter;
    QString field;  // the report field that prints the list
    QString shown;  // what the list and the field show
    bool above;     // above 60 °C or 60 bar
};

// Typed as the inspector types, key by key, over the list's text.
std::function<void(QComboBox *)> typed(const char *text)
{
    return [text](QComboBox *list) {
        list->lineEdit()->setFocus();
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), QString::fromUtf8(text));
    };
}

// The inspector's choice from the list, after he had typed something else.
std::function<void(QComboBox *)> chosenAfterTyping(int item)
{
    return [item](QComboBox *list) {
        typed("75°C")(list);
        list->setCurrentIndex(item);
        Q_EMIT list->activated(item);
    };
}

const CleanerCase CleanerCases[] = {
    {"75°C getippt", &Plant::Celsius1Combo, typed("75°C"), "Celsius13_6", "75°C", true},
    {"80 bar getippt", &Plant::Bar2Combo, typed("80 bar"), "bar23_6", "80 bar", true},
    {"50°C gewählt", &Plant::Celsius3Combo, chosenAfterTyping(1), "Celsius33_6", "50°C", false},
    {"abc getippt", &Plant::Bar1Combo, typed("abc"), "bar13_6", "abc", false},
};

// The rating of the cleaners as the plant-data dialog shows it.
QString rating(test::ProjectProgram &p)
{
    return QString::number(p.shared().ratings.plantData[4].cls) + ' ' +
           p.forms().AbscheideranlageForm->ReinigungsgeräteKlasseLabel->text();
}

} // namespace

// A temperature or pressure typed into a cleaner's list: the list, both
// reports and the rating show it after every open, and the value line holds
// the list's index as before, so that a program that does not know the
// typed texts shows the index's item.
TEST(TypedValuesRoundTrip, ATypedCleanerValueSurvivesSavesAndOpens)
{
    for (const CleanerCase &c : CleanerCases) {
        SCOPED_TRACE(c.what);
        test::Inspector first;
        Plant *plant = first.forms().AbscheideranlageForm;
        plant->ReinigunganzahlCombo->setCurrentIndex(3);
        plant->ReinigunganzahlComboChange();
        plant->show();
        QComboBox *list = plant->*c.list;
        c.enter(list);
        ASSERT_EQ(list->currentText(), c.shown);
        const QString rated = rating(first);
        EXPECT_EQ(first.shared().ratings.plantData[4].cls, c.above ? 2 : 0);
        const QStringList report = reported(*first.ctx, report::cleanersTable());
        EXPECT_TRUE(report.contains(c.field + '=' + c.shown)) << report.join('\n').toStdString();
        EXPECT_TRUE(report.contains(c.above ? "ja3_6=ticked" : "nein3_6=ticked")) << report.join('\n').toStdString();
        const int index = list->currentIndex();
        const bool ownText = list->itemText(index) != c.shown;

        first.saveAs(first.tmp.filePath(QStringLiteral("Reiniger")));
        const QString file = first.tmp.filePath(QStringLiteral("Reiniger.vrx"));
        const QByteArray saved = test::content(file);
        int line = -1;
        QByteArray key;
        for (const project::ListTextEntry &entry : project::listTextTable())
            if (list->objectName() == QLatin1String(entry.key)) {
                line = entry.line;
                key = entry.key;
            }
        ASSERT_GE(line, 0);
        EXPECT_EQ(valueLine(saved, line), QByteArray::number(index));
        EXPECT_EQ(saved.contains("[Listentexte]\r\n" + key + '=' + cp1252::encode(c.shown) + "\r\n"), ownText);

        for (const char *program : {"second", "third"}) {
            SCOPED_TRACE(program);
            test::Inspector next(first.shared().paths.photoRoot);
            next.open(file);
            EXPECT_EQ((next.forms().AbscheideranlageForm->*c.list)->currentText(), c.shown);
            EXPECT_EQ(rating(next), rated);
            EXPECT_EQ(reported(*next.ctx, report::cleanersTable()), report);
            next.saveAgain();
            EXPECT_EQ(test::content(file), saved);
        }

        // Saved anew by a program that does not know the typed texts: the
        // list shows the item of its index.
        QByteArray older = saved;
        if (ownText)
            older.truncate(saved.indexOf("[Listentexte]"));
        test::writeFile(file, older, QDateTime::currentDateTime());
        test::Inspector last(first.shared().paths.photoRoot);
        last.open(file);
        EXPECT_EQ((last.forms().AbscheideranlageForm->*c.list)->currentText(), list->itemText(index));
    }
}
