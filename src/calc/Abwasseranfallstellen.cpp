/*
 * Builds the checklist of sixteen wastewater sources, each answered from a list of three choices,
 * and carries the answers over to other forms. A selection in any list runs Klassifizierung, which
 * rates plant-data slot 2 from all sixteen answers, switches a button of the plant form and,
 * outside a project load, recomputes the sizing. The fifth list also runs ComboBox5Change, which
 * presets the class on the sludge form. Both handlers reach the other forms through ctx.forms, so
 * those must exist before either runs.
 */
#include "calc/Abwasseranfallstellen.h"

#include "context/AppContext.h"
#include "calc/BemessungLFANeu.h"
#include "calc/SchlammVolumen.h"
#include "calc/SizingControls.h"
#include "capture/Abscheideranlage.h"
#include "platform/ui/Events.h"
#include "state/ProjectState.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rendal {
namespace {

// Positions in the answer lists, which the constructor fills as "Ja" 0, "Nein" 1, "nicht
// feststellbar" 2; another order there would change what both handlers read.
constexpr int Yes = 0, Undeterminable = 2;
constexpr int Slot = 2;
constexpr int SludgeLow = 0, SludgeLarge = 2;

// In the order of ComboBox1 to ComboBox14: the grid pairs entry i with sources()[i], so entry 4
// captions ComboBox5, the portal car wash.
const char *const SourceNames[14] = {
    "Niederschlagfläche",
    "Überdachte Fläche",
    "Nicht überdachter Waschplatz",
    "Überdachter Waschplatz",
    "Portalwaschanlage/Waschstraße",
    "Waschhalle",
    "Werkstattbetrieb",
    "Werkstattreinigung",
    "Reinigung von technischen Geräten z.B. Motoren, Getriebe",
    "Inspektions-/Abschmierrampe nicht überdacht",
    "Ölwechselrampe überdacht",
    "Befüllflächen nach VAwS (Tankstellen)",
    "Abfüllfläche",
    "Betankungsfläche für Luftfahrzeuge",
};

} // namespace

TAbwasseranfallstellenForm::TAbwasseranfallstellenForm(AppContext &c)
    : ChecklistForm(c, "AbwasseranfallstellenForm", QStringLiteral("Abwasseranfallstellen"))
{
    OKButton->setToolTip(QStringLiteral("Daten verarbeiten und zurück zum Hauptmenü"));
    // Addresses of the members, since the lists do not exist yet; the loop stores each new list
    // through them, so sources() may be called only afterwards.
    const std::array<QComboBox **, 16> combos = {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4,
                                                 &ComboBox5, &ComboBox6, &ComboBox7, &ComboBox8,
                                                 &ComboBox9, &ComboBox10, &ComboBox11, &ComboBox12,
                                                 &ComboBox13, &ComboBox14, &ComboBox15, &ComboBox16};
    for (size_t i = 0; i < combos.size(); ++i) {
        const QByteArray name = "ComboBox" + QByteArray::number(int(i) + 1);
        auto *combo = answerList(name.constData(),
                                 {QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("nicht feststellbar")});
        // "Nein" is preset, so a source nobody answers counts as not connected and does not affect
        // the rating.
        combo->setCurrentIndex(1);
        combo->setToolTip(QStringLiteral("Niederschlagsflächen an die LFA angeschlossen"));
        *combos[i] = combo;
    }
    Edit1 = named(new QLineEdit, "Edit1");
    Edit2 = named(new QLineEdit, "Edit2");
    for (QLineEdit *e : {Edit1, Edit2})
        e->setToolTip(QStringLiteral("Machen Sie eigene Angaben zun den Anfallstellen"));
    LabeledEdit1 = named(new QLineEdit, "LabeledEdit1");
    LabeledEdit1->setToolTip(QStringLiteral("Allgemeine Bemerkungen zu den Abwasseranfallstellen."));
    Label15 = classificationLabel("Label15");
    Label15->setMargin(4);

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    grid.addSection(QStringLiteral("An die Abscheideranlage angeschlossen:"));
    const auto all = sources();
    for (int i = 0; i < 14; ++i)
        grid.addQuestion(QString::fromUtf8(SourceNames[i]), all[i], i == 0 ? Label15 : nullptr);
    // The two own sources: their names in place of the caption.
    for (auto [name, combo] : {std::pair{Edit1, ComboBox15}, std::pair{Edit2, ComboBox16}}) {
        QLabel *caption = grid.addQuestion(QString(), combo);
        int row = 0, column = 0, rows = 0, columns = 0;
        // The caption of an own source is empty and serves only to find its row: the name field
        // goes into column 0 there.
        grid.layout->getItemPosition(grid.layout->indexOf(caption), &row, &column, &rows, &columns);
        caption->hide();
        grid.layout->addWidget(name, row, 0);
    }
    grid.addRemark(QStringLiteral("Bemerkungen:"), LabeledEdit1);
    page->setMinimumHeight(page->sizeHint().height());  // the wrapped source name keeps its two lines
    layOut(QStringLiteral("Abwasseranfallstellen - Daten erfassen"), page, grid);
    OKButton->setDefault(true);  // Return takes the entries
    setMinimumWidth(900);
    tabChain({ComboBox1,  ComboBox2,  ComboBox3,  ComboBox4,  ComboBox5,  ComboBox6,  ComboBox7,
              ComboBox8,  ComboBox9,  ComboBox10, ComboBox11, ComboBox12, ComboBox13, ComboBox14,
              Edit1,      ComboBox15, Edit2,      ComboBox16, LabeledEdit1, OKButton, AbbrechenButton});

    for (QComboBox *combo : all)
        onSelect(combo, ctx.prompt, [this] { Klassifizierung(); });
    onSelect(ComboBox5, ctx.prompt, [this] { ComboBox5Change(); });
}

std::array<QComboBox *, 16> TAbwasseranfallstellenForm::sources() const
{
    return {ComboBox1, ComboBox2,  ComboBox3,  ComboBox4,  ComboBox5,  ComboBox6,  ComboBox7,  ComboBox8,
            ComboBox9, ComboBox10, ComboBox11, ComboBox12, ComboBox13, ComboBox14, ComboBox15, ComboBox16};
}

void TAbwasseranfallstellenForm::Klassifizierung()
{
    const auto all = sources();
    const bool undeterminable =
        std::any_of(all.begin(), all.end(), [](QComboBox *c) { return c->currentIndex() == Undeterminable; });
    // One undeterminable answer among the sixteen is enough for the rating 2, 2, 1 and a red
    // label; "Ja" and "Nein" alike leave the default rating and green.
    const Rating rating = undeterminable ? Rating{2, 2, 1} : Rating{};
    ctx.shared.ratings.plantData[Slot] = rating;
    Label15->setText(ratingText(rating, ctx.shared));
    setBackground(Label15, undeterminable ? vcl::clRed : vcl::clGreen);
    const int carWash = ComboBox5->currentIndex();
    ctx.forms.AbscheideranlageForm->JvNavPanelButton2->setEnabled(carWash == Yes || carWash == Undeterminable);
    // The sources decide fx: a sizing made before they were answered follows
    // them at once, as the open's replay computes it from the saved answers,
    // so the report prints the same fx before and after an open.
    if (!ctx.shared.project.loading)
        ctx.forms.BemessungLFAForm->NenngroesseBerechnen();
}

void TAbwasseranfallstellenForm::ComboBox5Change()
{
    const int carWash = ComboBox5->currentIndex();
    TSchlammVolumenForm *sludge = ctx.forms.SchlammVolumenForm;
    const bool connected = carWash == Yes || carWash == Undeterminable;
    // The large class already stands, so going from "Ja" (0) to "nicht feststellbar" (2) leaves
    // the sludge form alone. From "Nein" to "Ja" with the class at 0, the code goes on and sets 2.
    if (connected && sludge->ComboBox1->currentIndex() == SludgeLarge)
        return;
    enablePartButton(ctx.forms.AbscheideranlageForm->JvNavPanelButton2, connected);
    // The class is set before the two handlers are called, so that they run with the new one;
    // "Nein" puts it back to 0 whatever was chosen before.
    sludge->ComboBox1->setCurrentIndex(connected ? SludgeLarge : SludgeLow);
    sludge->CheckBox1Click();
    sludge->OKButtonClick();
}

} // namespace rendal
