/*
 * Builds the dialog for generating a report: template, inspector, next inspection date and whether
 * the plant's photo documentation is wanted. The constructor does all the work, and the choices
 * stay in the public widgets for other code to read.
 */
#include "app/Druck2.h"

#include "app/AppContext.h"
#include "app/Hauptfenster.h"
#include "app/ProgressDialog.h"

#include <QFormLayout>

namespace rendal {

TDrucken2::TDrucken2(AppContext &ctx)
    : FormBase(ctx, "Drucken2", QStringLiteral("Bericht erzeugen"))
{
    auto *form = new QFormLayout(this);
    const QString proposal = QStringLiteral("Ein vorgeschlagener Wert! Sie können ihn beliebig ändern.");
    ComboBox1 = named(new QComboBox, "ComboBox1");
    ComboBox1->addItems({QStringLiteral("Vorlage 1"), QStringLiteral("Vorlage 2"), QStringLiteral("Vorlage 3")});
    ComboBox1->setCurrentIndex(0);
    form->addRow(QStringLiteral("Prüfberichtsvorlage:"), ComboBox1);
    ComboBox2 = named(new QComboBox, "ComboBox2");
    // Editable, so the text may match no list entry: read the current text, not the index. The
    // same holds for ComboBox3.
    ComboBox2->setEditable(true);
    ComboBox2->setToolTip(proposal);
    form->addRow(QStringLiteral("Prüfer / Fachkundiger"), ComboBox2);
    ComboBox3 = named(new QComboBox, "ComboBox3");
    ComboBox3->setEditable(true);
    ComboBox3->setToolTip(proposal);
    form->addRow(QStringLiteral("Nächster Prüftermin"), ComboBox3);
    FotoAnlageCheckBox = named(new QCheckBox(QStringLiteral("Fotodokumentation der Anlage")), "FotoAnlageCheckBox");
    FotoAnlageCheckBox->setChecked(true);
    form->addRow(FotoAnlageCheckBox);
    // Takes ctx.forms.Form1 during construction, so the main window has to be created before this
    // dialog.
    JvProgressDialog1 = new ProgressDialog(this, "JvProgressDialog1", QStringLiteral("MS Word Dokument vorbereiten"),
                                           QStringLiteral("Daten werden an MS Word übertragen..."), ctx.forms.Form1);
}

} // namespace rendal
