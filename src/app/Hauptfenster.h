#pragma once
// The main window: project header, project overview, tool bar and menus.
#include "app/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>
#include <array>

namespace rendal {

struct AppContext;

class TForm1 : public QMainWindow {
public:
    explicit TForm1(AppContext &ctx);

    AppContext &ctx;

    // Project header
    QLineEdit *AuftraggeberFirmaEdit;
    QLineEdit *AuftraggeberAnsprechpartnerEdit;
    QLineEdit *AuftraggeberStrasseEdit;
    QLineEdit *AuftraggeberPLZEdit;
    QLineEdit *AuftraggeberOrtEdit;
    QLineEdit *AuftraggeberTelefonEdit;
    QLineEdit *PrüfunganwesendEdit;
    QLineEdit *BetreiberFirmaEdit;
    QLineEdit *BetreiberAnsprechpartnerEdit;
    QLineEdit *BetreiberStrasseEdit;
    QLineEdit *BetreiberPLZEdit;
    QLineEdit *BetreiberOrtEdit;
    QLineEdit *BetreiberTelefonEdit;
    QLineEdit *Standortedit;
    QDateEdit *DatumEdit;
    QLineEdit *Berichtnummeredit;
    QCheckBox *Vorschrift100;
    QCheckBox *Vorschrift1610;
    QCheckBox *Vorschrift101;
    QCheckBox *VorschriftM143;
    CheckedEdit *VorschriftSonstige;
    QComboBox *PruefungskriterienRadioGroup;
    QCheckBox *TechnischePruefungCheckBox;
    QCheckBox *OrdnungspruefungCheckBox;
    QCheckBox *TeilpruefungCheckBox;
    MemoEdit *HinweiseMemo;
    QLabel *Label1;  // hidden: next inspection date
    QLabel *Image1;  // picture of photo slot 1

    // Project overview: Label2 .. Label29 (index = number)
    std::array<QLabel *, 30> overviewLabels{};
    QLabel *overviewLabel(int number) const { return overviewLabels.at(number); }
    // Tool bar: sButton1 .. sButton9 (index 1..9)
    std::array<QToolButton *, 10> toolButtons{};
    QToolButton *sButton(int number) const { return toolButtons.at(number); }
    // Client, operator and site buttons
    QPushButton *Button2, *Button3, *Button4, *Button5;

    // Panels that ArrangePanels places
    QWidget *DatumPanel, *PruefgrundPanel, *PruefauftragPanel, *VorschriftPanel;
    QLabel *HinweiseLabel;
    QWidget *UebersichtPanel;

    void FormCreate();
    void ArrangePanels();
    void FormResize() { ArrangePanels(); }
    // Whether the window may close (asks unless the close-without-asking flag is set).
    bool FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader(QWidget *page);
};

} // namespace rendal
