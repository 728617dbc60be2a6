/*
 * Builds the settings dialog, with the inspector's data above and a list of skin files below, and
 * applies a selected skin to the main window. The constructor creates the fields, userFields pairs
 * the line edits with their settings keys so that callers can loop over them, and
 * FileListBox1Click passes the selected file to Form1's skin manager.
 */
#include "app/Einstellungen.h"

#include "app/AppContext.h"
#include "app/Hauptfenster.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace rendal {

TEinstellungenForm::TEinstellungenForm(AppContext &ctx)
    : FormBase(ctx, "EinstellungenForm", QStringLiteral("Einstellungen"))
{
    auto *layout = new QVBoxLayout(this);
    auto *group = named(new QGroupBox(QStringLiteral("Prüfer / Firma"), this), "GroupBox1");
    auto *form = new QFormLayout(group);
    // The edit is created without a parent; addRow places it in group, which then owns it. Labels
    // such as Straße are UTF-8 bytes, hence fromUtf8.
    auto edit = [&](const char *label, const char *name) {
        auto *e = named(new QLineEdit, name);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    PruferEdit = edit("Prüfer / Fachkundiger", "PruferEdit");
    PruferEdit->setToolTip(QStringLiteral("Geben Sie hier den Namen des Fachkundigen ein."));
    PruferFirmaEdit = edit("Firma", "PruferFirmaEdit");
    PruferStrasseEdit = edit("Straße", "PruferStrasseEdit");
    Edit7 = edit("PLZ", "Edit7");
    PruferPLZOrtEdit = edit("Ort", "PruferPLZOrtEdit");
    PruferTelefonEdit = edit("Telefon", "PruferTelefonEdit");
    PruferFAxEdit = edit("Fax", "PruferFAxEdit");
    PruferemailEdit = edit("e-Mail", "PruferemailEdit");
    SachvertändigeStelleCheckBox =
        named(new QCheckBox(QStringLiteral("Sachverständige Stelle")), "SachvertändigeStelleCheckBox");
    form->addRow(QString(), SachvertändigeStelleCheckBox);
    layout->addWidget(group);

    layout->addWidget(new QLabel(QStringLiteral("Rendal Design ändern:"), this));
    FileListBox1 = named(new FileListBox({QStringLiteral("*.qss")}, this), "FileListBox1");
    FileListBox1->setMaximumHeight(90);
    layout->addWidget(FileListBox1);
}

std::array<std::pair<const char *, QLineEdit *>, 8> TEinstellungenForm::userFields() const
{
    // SachvertändigeStelleCheckBox is not a line edit and so has no pair here; code that loops
    // over these pairs has to handle it separately.
    return {{{"Fachkundiger", PruferEdit},
             {"Firma", PruferFirmaEdit},
             {"Strasse", PruferStrasseEdit},
             {"PLZ", Edit7},
             {"Ort", PruferPLZOrtEdit},
             {"Tel", PruferTelefonEdit},
             {"Fax", PruferFAxEdit},
             {"Email", PruferemailEdit}}};
}

void TEinstellungenForm::FileListBox1Click()
{
    // An empty name means there is no file to apply, and the current skin stays.
    const QString file = FileListBox1->fileName();
    if (!file.isEmpty())
        ctx.forms.Form1->sSkinManager1.setSkinName(file);
}

} // namespace rendal
