#include "calc/SchmutzwasserQs.h"

#include "context/AppContext.h"
#include "calc/BemessungLFANeu.h"
#include "calc/Sizing.h"
#include "calc/SizingControls.h"
#include "capture/Abscheideranlage.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "state/ProjectState.h"
#include "widgets/Controls.h"
#include "widgets/Header.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rendal {
namespace {

const QString PerSecond = QStringLiteral(" l/s");

QLabel *flowLabel(const char *name)
{
    return valueLabel(name, QStringLiteral("0 l/s"));
}

// An empty field takes its default and shows it.
QString textOr(QLineEdit *edit, const QString &empty)
{
    if (edit->text().isEmpty())
        setTextSilently(edit, empty);
    return edit->text();
}

int count(QLineEdit *edit)
{
    return fmt::toInt(textOr(edit, QStringLiteral("0")));
}

struct PanelRow {
    QWidget *field;
    const char *caption;
    QLabel *result;
};

QGroupBox *panel(const QString &title, const QString &hint, std::initializer_list<PanelRow> rows, QLabel *sumCaption,
                 QLabel *sum)
{
    auto *box = new QGroupBox(title);
    box->setToolTip(hint);
    auto *g = new QGridLayout(box);
    int r = 0;
    for (const PanelRow &row : rows) {
        if (row.field)
            g->addWidget(row.field, r, 0);
        auto *caption = new QLabel(QString::fromUtf8(row.caption));
        caption->setBuddy(row.field);
        caption->setWordWrap(true);
        g->addWidget(caption, r, 1);
        if (row.result)
            g->addWidget(row.result, r, 2, Qt::AlignRight);
        ++r;
    }
    if (sum) {
        setBold(sum);
        setBold(sumCaption);
        g->addWidget(sumCaption, r, 1, Qt::AlignRight);
        g->addWidget(sum, r, 2, Qt::AlignRight);
    }
    g->setColumnStretch(1, 1);
    g->setColumnMinimumWidth(2, 80);
    return box;
}

} // namespace

TSchmutzwasserForm::TSchmutzwasserForm(AppContext &c)
    : ChecklistForm(c, "SchmutzwasserForm", QStringLiteral("Maximaler Schmutzwasserabfluss Qs"))
{
    OKButton->setToolTip(QStringLiteral("Eingaben verarbeiten und zurück zum Bemessungsmenü"));
    Edit1 = countEdit("Edit1", QStringLiteral("0"));
    Edit2 = countEdit("Edit2", QStringLiteral("0"));
    Edit3 = countEdit("Edit3", QStringLiteral("0"));
    Edit7 = numberEdit("Edit7", QStringLiteral("4"));
    Edit7->setToolTip(QStringLiteral(
        "Geben Sie hier den Versorgungsdruck an. Der Standard Versorgungsdruck beträgt 4 Bar."));
    Label4 = flowLabel("Label4");
    Label5 = flowLabel("Label5");
    Label6 = flowLabel("Label6");
    Label7 = flowLabel("Label7");
    Label21 = flowLabel("Label21");
    Edit4 = countEdit("Edit4", QStringLiteral("0"));
    Edit5 = named(new QLineEdit(QStringLiteral("0")), "Edit5");
    makeNumeric(Edit5);
    Label11 = flowLabel("Label11");
    Label12 = flowLabel("Label12");
    Label13 = flowLabel("Label13");
    Edit6 = countEdit("Edit6", QStringLiteral("0"));
    Edit6->setToolTip(QStringLiteral("Der Wert der Anschluss- und Betriebsdaten wurde hier bereits übernommen."));
    CheckBox1 = named(new QCheckBox(QStringLiteral(
                          "Hochdruckreinigungsgerät in Verbindung mit einer automatischen Fahrzeugwaschanlage")),
                      "CheckBox1");
    Label14 = flowLabel("Label14");
    Label15 = flowLabel("Label15");
    Label16 = flowLabel("Label16");
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit7, Edit4, Edit5, Edit6})
        e->setMaximumWidth(80);

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    auto *taps = panel(QStringLiteral("Auslaufventile Qs1"),
                       QStringLiteral("Geben Sie hier die Menge + Größe der Auslaufventile an. Die Berechnung erfolgt "
                                      "automatisch."),
                       {{Edit1, "Ventile DN 15 (R 1/2\")", Label4},
                        {Edit2, "Ventile DN 20 (R 3/4\")", Label5},
                        {Edit3, "Ventile DN 25 (R 1\")", Label6},
                        {nullptr, "Summe", Label7},
                        {Edit7, "Bar vorh. Versorgungsdruck", nullptr}},
                       new QLabel(QStringLiteral("Qs1=")), Label21);
    auto *washing = panel(QStringLiteral("Fahrzeug-/Autowaschanlagen Qs2"),
                          QStringLiteral("Geben Sie hier entweder die Stk. Zahl der Fahrzeugwaschanlagen an, oder/und "
                                         "geben Sie den tatsächlich ermittelten Wert an."),
                          {{Edit4, "Fahrzeugwaschanlagen a 2 l/s", Label11},
                           {Edit5, "l/s tatsächlicher Schmutwasserabfluss", Label12}},
                          new QLabel(QStringLiteral("Qs2=")), Label13);
    auto *cleaners = panel(QStringLiteral("Reinigungsgeräte Qs3"),
                           QStringLiteral("Geben Sie hier an, ob und wieviel Hochdruckreinigungsgeräte in die Bemessung "
                                          "mit einfließen sollen"),
                           {{Edit6, "Hochdruckreinigungsgerät(e)", Label14}, {CheckBox1, "", Label15}},
                           new QLabel(QStringLiteral("Qs3=")), Label16);
    CheckBox1->setMinimumWidth(0);
    grid.layout->addWidget(taps, 0, 0, 1, 3);
    grid.layout->addWidget(washing, 1, 0, 1, 3);
    grid.layout->addWidget(cleaners, 2, 0, 1, 3);
    // the check box's long caption spans the panel
    if (auto *g = qobject_cast<QGridLayout *>(cleaners->layout())) {
        g->removeWidget(CheckBox1);
        g->addWidget(CheckBox1, 1, 0, 1, 2);
    }
    layOut(QStringLiteral("Schmutzwasserabfluss - Daten erfassen"), page, grid);
    OKButton->setDefault(true);  // Return takes the entries
    discardEntriesOnCancel([this] {
        return keepSizing<&SizingValues::Qs1, &SizingValues::Qs2, &SizingValues::Qs3>(ctx.shared.sizing);
    });
    setMinimumWidth(620);
    tabChain({Edit1, Edit2, Edit3, Edit7, Edit4, Edit5, Edit6, CheckBox1, OKButton, AbbrechenButton});

    Prompt &p = ctx.prompt;
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit7})
        onNumberChange(e, p, [this] { Edit1Change(); });
    for (QLineEdit *e : {Edit4, Edit5})
        onNumberChange(e, p, [this] { Edit4Change(); });
    onNumberChange(Edit6, p, [this] { Edit6Change(); });
    // A number left incomplete, more taps than the table has or a pressure
    // not above 0 is named when the field is left, not while it is typed
    // ("1" on the way to "12" is fine, "12" on the way to "2" is not).
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit7})
        onExit(e, p, [this] { computeTaps(true); });
    onExit(Edit5, p, [this] { Edit4Change(); });
    onClick(CheckBox1, p, [this] { Edit6Change(); });
    startEntries_ = EntrySnapshot({Edit1, Edit2, Edit3, Edit7, Edit4, Edit5, Edit6, CheckBox1});
}

void TSchmutzwasserForm::Edit1Change()
{
    computeTaps(false);
}

bool TSchmutzwasserForm::computeTaps(bool nameTheLimit)
{
    QLineEdit *const counts[3] = {Edit1, Edit2, Edit3};
    const int dn15 = count(Edit1), dn20 = count(Edit2), dn25 = count(Edit3);
    const double pressure = fmt::toFloat(textOr(Edit7, QStringLiteral("1")));
    sizing::TapDischarge d;
    try {
        d = sizing::tapDischarge(dn15, dn20, dn25, pressure);
    } catch (const RendalError &e) {
        if (dn15 + dn20 + dn25 <= sizing::TapPositions) {
            // Qs1 stays that of the last inputs it was computed from until
            // the field is left or "OK" names the error.
            if (nameTheLimit) {
                focusAfterMessage(Edit7);  // the pressure the error names
                throw;
            }
            return false;
        }
        // No flow of the first digits of a count on its way beyond the table.
        showTapsBeyondTable();
        if (nameTheLimit) {
            // A count the table cannot take is never kept, saved or replayed.
            ctx.prompt.errorBox(e.text);
            // The next count typed belongs in the field the message set
            // back, not in the one the Tab was going to.
            // Counts an opened file held beyond the table are nothing to go
            // back to: the user lowers them one field after the other.
            const bool goBack = !takenFromFileBeyondTable_;
            QLineEdit *setBack = nullptr;
            for (int i = 0; i < 3; ++i) {
                if (!setBack && counts[i]->text() != takenCounts_[i])
                    setBack = counts[i];
                if (goBack)
                    counts[i]->setText(takenCounts_[i]);
            }
            focusAfterMessage(setBack ? setBack : Edit1);
        }
        return false;
    }
    Label4->setText(fmt::general(d.dn15) + PerSecond);
    Label5->setText(fmt::general(d.dn20) + PerSecond);
    Label6->setText(fmt::general(d.dn25) + PerSecond);
    Label7->setText(fmt::general(d.total) + PerSecond);
    Label21->setText(fmt::fixed(d.Qs1, 3, 2) + PerSecond);
    ctx.shared.sizing.Qs1 = d.Qs1;
    // Confirmed by leaving the field or "OK"; the first digits of a count
    // still being typed are no count to go back to.
    if (nameTheLimit) {
        for (int i = 0; i < 3; ++i)
            takenCounts_[i] = counts[i]->text();
        takenFromFileBeyondTable_ = false;
    }
    return true;
}

void TSchmutzwasserForm::showTapsBeyondTable()
{
    for (QLabel *line : {Label4, Label5, Label6, Label7, Label21})
        line->setText(sizing::tapsBeyondTable());
}

void TSchmutzwasserForm::Edit4Change()
{
    const int plants = count(Edit4);
    // The key filter lets a decimal comma through: "12,5" measured counts
    // as 12,5 l/s, whether typed or read from a project file, never as the
    // whole number typed before the comma.
    const double measured = fmt::toFloat(textOr(Edit5, QStringLiteral("0")));
    const double Qs2 = sizing::washingFlow(plants, measured);
    Label11->setText(QString::number(2 * plants) + PerSecond);
    Label12->setText(Edit5->text() + PerSecond);
    Label13->setText(fmt::general(Qs2) + PerSecond);
    ctx.shared.sizing.Qs2 = Qs2;
}

void TSchmutzwasserForm::Edit6Change()
{
    const sizing::CleanerFlow f = sizing::cleanerFlow(count(Edit6), CheckBox1->isChecked());
    Label14->setText(QString::number(f.flow) + PerSecond);
    Label15->setText(QStringLiteral("-%1 l/s").arg(f.deduction));
    Label16->setText(QString::number(f.Qs3) + PerSecond);
    ctx.shared.sizing.Qs3 = f.Qs3;
}

void TSchmutzwasserForm::FormShow()
{
    takenCounts_ = {Edit1->text(), Edit2->text(), Edit3->text()};
    // Beyond the table only where the project now open says so, never one opened before.
    takenFromFileBeyondTable_ = ctx.shared.sizing.tapsBeyondTable;
    Edit6->setText(ctx.forms.AbscheideranlageForm->ReinigunganzahlCombo->currentText());
}

void TSchmutzwasserForm::OKButtonClick()
{
    SizingValues &v = ctx.shared.sizing;
    const int taps = count(Edit1) + count(Edit2) + count(Edit3);
    if (ctx.shared.project.loading && taps > sizing::TapPositions) {
        // A project file may hold more taps than the table: the open keeps
        // them as the file has them and says so on the lines, without a flow
        // of them and without a word; the dialog's own "OK" refuses them.
        showTapsBeyondTable();
        v.Qs1 = 0;
        // The counts the project holds now, not those of one opened before.
        takenCounts_ = {Edit1->text(), Edit2->text(), Edit3->text()};
        takenFromFileBeyondTable_ = true;
    } else if (!computeTaps(true)) {
        // The taps counted on the hub and the Qs1 computed from them are the
        // same taps: counts the table cannot take stop "OK" with their message.
        return;
    }
    const int cleaners = count(Edit6);
    v.Qs = v.Qs1 + v.Qs2 + v.Qs3;
    // A Qs without the taps sizes nothing: the hub names them instead.
    v.tapsBeyondTable = takenFromFileBeyondTable_;
    TBemessungLFAForm *hub = ctx.forms.BemessungLFAForm;
    hub->JvgLabel5->setText(QStringLiteral("Insgesamt %1 Auslaufventile: ").arg(taps) + Label21->text());
    hub->JvgLabel6->setText(QStringLiteral("Insgesamt ") + Edit4->text() +
                            QStringLiteral(" Fahrzeugwaschanlage(n): ") + Label11->text());
    hub->JvgLabel7->setText(QStringLiteral("gemessener tatsächlicher Schmutzwasserabfluss: ") + Label12->text());
    hub->JvgLabel8->setText(QStringLiteral("Insgesamt %1 Hochdruckreinigungsgeräte: ").arg(cleaners) +
                            Label16->text());
    hub->NenngroesseBerechnen();
    accept();
}

} // namespace rendal
