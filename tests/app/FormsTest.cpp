/*
 * Checks the application's set of windows as the test context builds it: how many there are, in
 * which order, with which names and captions, and that closing one only hides it. List order is
 * part of what is tested, so moving or adding a window means changing the numbers here too.
 */
#include "app/Hauptfenster.h"
#include "app/OnlineUpdate.h"
#include "support/TestContext.h"

#include <QLineEdit>
#include <QSet>
#include <gtest/gtest.h>

using namespace rendal;

TEST(Forms, AllWindowsOnceInTheirOrderWithCaptions)
{
    test::TestContext t;
    const auto &all = t.forms().all();
    // Stops the test on a wrong count, since the loop below reads up to index 73.
    ASSERT_EQ(all.size(), 74);
    struct Expected {
        int position;
        const char *name;
        const char *caption;
    };
    // A sample across the table, including captions with odd spelling kept on purpose.
    const Expected expected[] = {
        {1, "Form1", "Rendal - Generalinspektion nach DIN 1999-100/101 "},
        {2, "AbscheideranlageForm", "Anschluss-, Bestands- und Betriebsdaten"},
        {3, "BautechnErfassen", "Bautchnische Daten erfassen und anzeigen"},
        {13, "Form2", ""},
        {17, "Wartungform", "Wartung & Entsorgung"},
        {31, "BaulicheMaßnahmenForm", "Nenngröße nicht ausreichend"},
        {44, "Volumenberechnen2Form1", "Schwimmervolumen bestimmen"},
        {46, "WarnanlageVorhandenForm", "Überhöhung nicht ausreichend!!"},
        {69, "SchraegregenForm", "Schrägregenbemesssung"},
        {70, "ZeichnenForm", "Entwässerungsschema erstellen "},
        {74, "OnlineUpdateForm", "Rendal Online-Update"},
    };
    for (const auto &e : expected) {
        // Positions count from 1 and the list from 0, so position 74 is read at index 73.
        QWidget *w = all.at(e.position - 1);
        EXPECT_EQ(w->objectName(), QString::fromUtf8(e.name)) << e.position;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(e.caption)) << e.position;
    }
    // A set drops duplicates, so 74 entries left over means no two windows share a name.
    QSet<QString> names;
    for (QWidget *w : all)
        names.insert(w->objectName());
    EXPECT_EQ(names.size(), 74);
    EXPECT_EQ(static_cast<QWidget *>(t.forms().Form1), all.first());
    EXPECT_EQ(t.forms().OnlineUpdateForm->objectName(), "OnlineUpdateForm");
}

TEST(Forms, ClosingADialogHidesItAndKeepsItsInput)
{
    test::TestContext t;
    QWidget *w = t.forms().all().at(16);
    // The window owns the field as its child. Reading it after close() works only while closing
    // does not delete the window.
    auto *edit = new QLineEdit(w);
    w->show();
    edit->setText("bleibt");
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(edit->text(), "bleibt");
}
