/*
 * Lets the user grade the expected sludge and turns the grade into the factor Fs. One index ties
 * it together: the item chosen in the list picks the table entry, the explanation shown and the
 * line on the hub. Fs reaches the shared sizing values as soon as an item is selected, while the
 * hub's line and its calculation wait for "OK".
 */
#include "calc/SchlammVolumen.h"

#include "context/AppContext.h"
#include "calc/BemessungLFANeu.h"
#include "calc/SizingControls.h"
#include "platform/ui/Events.h"
#include "state/SizingValues.h"

#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

namespace rendal {
namespace {

// What belongs to one item of ComboBox1; entries is the explanation shown beneath the list.
struct SludgeClass {
    double Fs;
    const char *line;  // the hub's line
    const char *entries;
};
// Must stay in the order of ComboBox1's items, because the list index is used here unconverted.
const SludgeClass Classes[] = {
    {100, "Einstufung des Schlammanfalls: gering",
     "− Prozessabwasser mit definierten geringen Schlammmengen\n"
     "− alle Regenauffangflächen, auf denen nur geringe Mengen an Schmutz durch Straßenverkehr oder ähnliches "
     "anfällt, z. B. Auffangtassen auf Tankfeldern und überdachten Tankstellen."},
    {200, "Einstufung des Schlammanfalls: mittel",
     "− Tankstellen, Pkw-Wäsche von Hand, Teilewäsche\n"
     "− Omnibus-Waschstände\n"
     "− Abwasser aus Reparaturwerkstätten, Fahrzeugabstellflächen\n"
     "− Kraftwerke, Maschinenbaubetriebe"},
    {300, "Einstufung des Schlammanfalls: groß",
     "− Waschplätze für Baustellenfahrzeuge, Baumaschinen, landwirtschaftliche Maschinen\n"
     "− Lkw-Waschanlagen/-stände\n"
     "− automatische Fahrzeugwaschanlagen, z. B. Portalwaschanlagen, Waschstraßen"},
    {0, "Einstufung des Schlammanfalls: keiner", "− Kondensat"},
};

} // namespace

TSchlammVolumenForm::TSchlammVolumenForm(AppContext &c)
    : ChecklistForm(c, "SchlammVolumenForm", QStringLiteral("Schlammfangvolumenberechnung"))
{
    OKButton->setToolTip(QStringLiteral("Eingaben verarbeiten und zurück zum Bemessungsmenü"));
    ComboBox1 = answerList("ComboBox1", {QStringLiteral("gering"), QStringLiteral("mittel"), QStringLiteral("groß"),
                                         QStringLiteral("keiner / nicht erforderlich")});
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setToolTip(QStringLiteral("Bitte geben Sie hier den möglichen Schlammanfall an"));
    QLabel **labels[] = {&Label1, &Label2, &Label3, &Label4};
    auto *explanations = new QWidget;
    auto *el = new QVBoxLayout(explanations);
    el->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "Label" + QByteArray::number(i + 1);
        auto *label = named(new QLabel(QString::fromUtf8(Classes[i].entries)), name.constData());
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        // Matches the item preselected above; later CheckBox1Click swaps the labels.
        label->setVisible(i == 0);
        el->addWidget(label);
        *labels[i] = label;
    }
    el->addStretch();
    explanations->setMinimumHeight(120);

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    grid.addQuestion(QStringLiteral("Schlammanfall: "), ComboBox1);
    grid.layout->addWidget(explanations, grid.layout->rowCount(), 0, 1, 3);
    layOut(QStringLiteral("Schlammfangvolumen - Bemessungsgrundlage"), page, grid);
    OKButton->setDefault(true);  // Return takes the entries
    // Fs is written on selection and not on "OK", so cancelling has to restore it along with the
    // list.
    discardEntriesOnCancel([this] { return keepSizing<&SizingValues::Fs>(ctx.shared.sizing); });
    setMinimumWidth(620);
    // Connected after the first item is preselected, so building the form does not write Fs.
    onSelect(ComboBox1, ctx.prompt, [this] { CheckBox1Click(); });
    startEntries_ = EntrySnapshot({ComboBox1});
}

void TSchlammVolumenForm::CheckBox1Click()
{
    const int item = ComboBox1->currentIndex();
    // The index is -1 when nothing is selected; Fs and the explanation then stay as they were.
    if (item < 0 || item > 3)
        return;
    // "mittel" is index 1 and gives 200; "keiner / nicht erforderlich" is index 3 and gives 0.
    ctx.shared.sizing.Fs = Classes[item].Fs;
    QLabel *const labels[] = {Label1, Label2, Label3, Label4};
    for (int i = 0; i < 4; ++i)
        labels[i]->setVisible(i == item);
}

void TSchlammVolumenForm::OKButtonClick()
{
    const int item = ComboBox1->currentIndex();
    TBemessungLFAForm *hub = ctx.forms.BemessungLFAForm;
    // Without a valid item the hub keeps its previous line, but the sizes are computed all the
    // same. Fs is not set here; it comes from CheckBox1Click.
    if (item >= 0 && item <= 3)
        hub->JvgLabel9->setText(QString::fromUtf8(Classes[item].line));
    hub->NenngroesseBerechnen();
    accept();
}

} // namespace rendal
