#pragma once
// The main window: project header, project overview, tool bar and menus.
#include "platform/ui/Skins.h"
#include "widgets/Overview.h"

#include <QMainWindow>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rendal {

struct AppContext;
class CheckedEdit;
class MemoEdit;
class TAuftraggeberSQLForm;

class TForm1 : public QMainWindow, public OverviewPanel {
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
    QLabel *overviewLabel(int number) const override { return overviewLabels.at(number); }
    // Tool bar: sButton1 .. sButton9 (index 1..9)
    std::array<QToolButton *, 10> toolButtons{};
    QToolButton *sButton(int number) const { return toolButtons.at(number); }
    // A button's picture in the image list: its section's own (number - 1) or the
    // done tick (9), which a section's completing dialog sets; while the pointer
    // is over the button it shows its section's own picture.
    void setImageIndex(int button, int index);
    int imageIndex(int button) const;
    void setDoneTick(int button) override { setImageIndex(button, 9); }
    // Client, operator and site buttons
    QPushButton *Button2, *Button3, *Button4, *Button5;

    // Menu items that other windows enable.
    QAction *Neu1;                      // "Projekt Speichern ..."
    QAction *BilderBlatterstellen1;     // "Fotodokumentation erstellen"
    QAction *DatenblattKompaktanlage1;  // elevation data sheets
    QAction *SF11, *Schlammfang21, *Schlammfang31, *Schlammfang41;
    QAction *DatenblattLFAKlI1, *DatenblattLFAKlII1;
    QAction *Updateinstallieren1;
    // A window by its form variable's name, for callers that know a window only by name.
    QWidget *formNamed(const char *name) const;
    // Any menu item or submenu by its name (nullptr when there is none).
    QAction *menuItem(const char *name) const;

    SkinManager sSkinManager1;

    // Panels that ArrangePanels places
    QWidget *DatumPanel, *PruefgrundPanel, *PruefauftragPanel, *VorschriftPanel;
    QLabel *HinweiseLabel;
    QWidget *UebersichtPanel;

    void FormCreate();
    // The start-up sequence, run once when the program first shows the window.
    void FormShow();
    void ArrangePanels();
    void FormResize() { ArrangePanels(); }
    int pageWidth() const;
    // Whether the window may close (asks unless the close-without-asking flag is set).
    bool FormClose();
    QString GetSpecialFolder(int csidl) const;

    static QString RightStr(const QString &text, quint16 n);
    static QString LeftStr(const QString &text, quint16 n);
    void StandorteditEnter();
    void TechnischePruefungCheckBoxMouseDown();

    // Tool bar and the menu items that share their handlers
    void OrdnungsprüfungButtonClick();
    void WartungButtonClick();
    void ArtderAbscheideranlageButtonClick();
    void BemessungButtonClick();
    void ZustandButtonClick();
    void DichtheitButtonClick();
    void WasserverlustButtonClick();
    void BilderButtonClick();
    void sButton2Click();
    void Entwsserungsplan1Click();
    // "Fotodokumentation erstellen", also the photo dialog's button.
    void BilderBlatterstellen1Click();

    void Laden1Click();
    // "Projekt Speichern unter ..." asks for the file; the sender Neu1
    // ("Projekt Speichern ...") or a set conversion flag saves without a dialog.
    void Speichern1Click(const QObject *sender = nullptr);
    void ransferdiskerstellen1Click();
    void ransferdisklesen1Click();
    void Drucken1Click();
    // The report generator, started by the report options' "Prüfbericht erzeugen".
    void SendennachMSWordnurBericht();
    // "Bauteil-Skizze erzeugen": the tank's own sketch handler on the values of
    // its dialog's last computation, without showing the dialog.
    void SchlammfangSkizzeerstellen1Click();
    void AbscheiderSkizzeerstellen1Click();
    void LFAKlasseIISkizzeerstellen1Click();
    void LFAKlasseISkizzeerstellen1Click();
    void BetriebstagebuchVorlage1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Hilfe2Click();
    void PDFExport1Click();
    void PDFExport2Click();
    void MSWordWxport1Click();
    void MSWordExport1Click();
    void NachUpdatesuchen1Click();
    void Updateinstallieren1Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader(QWidget *page);
    void buildToolBar();
    void buildOverview(QWidget *page);
    void buildMenus();
    void showForm(const char *formName);
    void openAssessmentPdf(const QString &relativePath);
    void pending(const QString &what);
    void offerToClientDatabase(const QString &value, const QString &missingMessage, const QString &question,
                               void (TAuftraggeberSQLForm::*store)());
};

} // namespace rendal
