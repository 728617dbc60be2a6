/*
 * Builds the dialog that asks which parts of the plant were inspected and by what names they go,
 * and keeps the answers in its own widgets. The constructor makes the widgets, lays them out and
 * connects the handlers last. Two of the boxes each govern a free-text edit beside them, which
 * takes input only while its box is ticked. The OK button just ends the dialog, so the entries are
 * read from the public widget fields.
 */
#include "capture/AnlagenGepr.h"

#include "context/AppContext.h"
#include "platform/ui/Events.h"
#include "widgets/Header.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {

TAnlagenGepr::TAnlagenGepr(AppContext &c) : FormBase(c, "AnlagenGepr", QStringLiteral("Geprüfte Anlage(n)"))
{
    setToolTip(QStringLiteral("Bitte geben Sie an, durch aktivieren der Kästchen, welche Anlagenteile der Prüfung "
                              "unterzogen wurden."));
    const auto box = [](const char *name, const char *caption) {
        return named(new QCheckBox(QString::fromUtf8(caption)), name);
    };
    const auto edit = [](const char *name) { return named(new QLineEdit, name); };
    CheckBox1 = box("CheckBox1", "Abscheideranlage");
    CheckBox2 = box("CheckBox2", "Zulaufleitungen");
    CheckBox3 = box("CheckBox3", "Ablaufleitungen");
    CheckBox4 = box("CheckBox4", "Einlaufpunkte");
    CheckBox5 = box("CheckBox5", "Sonstige:");
    Edit1 = edit("Edit1");
    CheckBox6 = box("CheckBox6", "Bauwerke oberhalb:");
    Edit2 = edit("Edit2");
    // Both edits start disabled to match their unticked boxes; the click handlers keep each pair
    // in step from then on.
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    LabeledEdit1 = edit("LabeledEdit1");
    LabeledEdit2 = edit("LabeledEdit2");
    LabeledEdit3 = edit("LabeledEdit3");
    Button1 = named(new QPushButton(QStringLiteral("OK")), "Button1");
    Button1->setToolTip(QStringLiteral("Eingaben verarbeiten und zurück zum Hauptmenü"));
    Button1->setDefault(true);  // Return in a field takes the entries, as "OK" does

    // One grid, so that the edits beside the boxes and the named objects line up.
    auto *grid = new QGridLayout;
    // The row advances only after a line's last widget: the four boxes take rows 0 to 3, CheckBox5
    // and Edit1 share row 4, CheckBox6 and Edit2 row 5. Row 6 stays an empty gap, the caption
    // takes row 7 and the named objects rows 8 to 10.
    int row = 0;
    for (QCheckBox *b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        grid->addWidget(b, row++, 0, 1, 2);
    grid->addWidget(CheckBox5, row, 0);
    grid->addWidget(Edit1, row++, 1);
    grid->addWidget(CheckBox6, row, 0);
    grid->addWidget(Edit2, row++, 1);
    grid->setRowMinimumHeight(row++, 8);
    grid->addWidget(boldCaption(QStringLiteral("Individuelle Bezeichnung der gerüften Objekte:")), row++, 0, 1, 2);
    for (const auto &[caption, edit] : {std::pair{"Abscheideranlage:", LabeledEdit1}, std::pair{"Zuläufe:", LabeledEdit2},
                                        std::pair{"Ablauf:", LabeledEdit3}}) {
        auto *label = new QLabel(QString::fromUtf8(caption));
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row++, 1);
    }
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);

    auto *column = new QVBoxLayout(this);
    column->addWidget(boldCaption(QStringLiteral("Welche Anlagenteile wurden geprüft?"), 1.25));
    // The widgets were made without a parent; joining the dialog's own layout makes it their
    // owner.
    column->addLayout(grid);
    column->addSpacing(8);
    column->addStretch();
    column->addLayout(buttons);
    setMinimumWidth(520);

    Prompt &p = ctx.prompt;
    onClick(CheckBox5, p, [this] { CheckBox5Click(); });
    onClick(CheckBox6, p, [this] { CheckBox6Click(); });
    onPress(Button1, p, [this] { Button1Click(); });
}

void TAnlagenGepr::CheckBox5Click()
{
    // Follows the box's present state instead of toggling, so a repeated call does no harm. Text
    // already typed stays in the disabled edit.
    Edit1->setEnabled(CheckBox5->isChecked());
}

void TAnlagenGepr::CheckBox6Click()
{
    Edit2->setEnabled(CheckBox6->isChecked());
}

void TAnlagenGepr::Button1Click()
{
    // Nothing is checked first: a ticked box with an empty edit is accepted too.
    accept();
}

} // namespace rendal
