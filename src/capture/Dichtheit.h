#pragma once
// The tightness test: how the tanks were tested (jointly or separately, with
// which result), whether the pipe protocols exist and were made in time, and
// whether supply pipes, sampling shaft and outlet pipe were tested. The
// answers are rated into the eight tightness slots; eight launchers open the
// protocol attachment dialogs.
#include "widgets/Checklist.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QSize>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class QDateEdit;

namespace rendal {

class ProtocolAttachmentForm;

class TDichtheitForm : public ChecklistForm {
public:
    explicit TDichtheitForm(AppContext &ctx);

    QWidget *Panel1;  // header of the mode choice
    QComboBox *AdvOfficeRadioGroup1;  // "gemeinsam", "getrennt"

    // Joint test
    QWidget *Panel2;
    QComboBox *AdvOfficeRadioGroup2;
    QComboBox *AdvOfficeRadioGroup3;
    QRadioButton *AdvOfficeRadioButton1, *AdvOfficeRadioButton2;
    QLineEdit *LabeledEdit1;
    QPushButton *Button4;
    QLabel *Label14;

    // Separate tests: rows sludge trap, class II, class I
    QWidget *Panel5;
    QWidget *Panel6, *Panel8, *Panel10;
    QComboBox *AdvOfficeRadioGroup4, *AdvOfficeRadioGroup5, *AdvOfficeRadioGroup6;
    QRadioButton *AdvOfficeRadioButton3, *AdvOfficeRadioButton4;
    QRadioButton *AdvOfficeRadioButton5, *AdvOfficeRadioButton6;
    QRadioButton *AdvOfficeRadioButton7, *AdvOfficeRadioButton8;
    QPushButton *Button1, *Button2, *Button3;
    QLabel *Label15, *Label16, *Label17;
    QLineEdit *LabeledEdit2;

    // Pipe protocols
    QWidget *Panel14;
    QComboBox *AdvOfficeRadioGroup7;  // "liegen vor", "fehlen"
    QComboBox *AdvOfficeRadioGroup8;  // "Ja", "Nein"
    QLabel *Label18;
    QLineEdit *LabeledEdit3;

    // Pages "Zulaufleitungen", "Probenahmeschacht", "Ablaufleitung"
    QTabWidget *Panel15;
    QComboBox *AdvOfficeRadioGroup11, *AdvOfficeRadioGroup10, *AdvOfficeRadioGroup9;
    QRadioButton *AdvOfficeRadioButton9, *AdvOfficeRadioButton10;
    QRadioButton *AdvOfficeRadioButton11, *AdvOfficeRadioButton12;
    QRadioButton *AdvOfficeRadioButton13, *AdvOfficeRadioButton14;
    QLabel *Label11, *Label13, *Label12;  // "Datum der Prüfung"
    // Test dates of the supply pipes, the outlet pipe and the sampling shaft.
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QDateEdit *DateTimePicker3;
    QCheckBox *AdvOfficeCheckBox1, *AdvOfficeCheckBox6;  // supply pipes
    QCheckBox *AdvOfficeCheckBox4, *AdvOfficeCheckBox5;  // sampling shaft
    QCheckBox *AdvOfficeCheckBox2, *AdvOfficeCheckBox3;  // outlet pipe
    QLineEdit *LabeledEdit4, *LabeledEdit6, *LabeledEdit5;
    QPushButton *Button5, *Button6, *Button7;
    QLabel *Label19, *Label21, *Label20;

    QPushButton *Button8;  // "Prüfprotokolle weiterer Bauwerke"

    // Whether PDF files can be shown: the viewer is part of the program.
    static bool IsAcrobatInstalled() { return true; }

    std::array<Rating, 8> &ratings();

    void AdvOfficeRadioGroup1Click();
    void ck();
    void AdvOfficeRadioButton3Click();
    void AdvOfficeRadioButton5Click();
    void AdvOfficeRadioButton7Click();
    void AdvOfficeRadioGroup7Click();
    void AdvOfficeRadioGroup11Click();
    void AdvOfficeRadioGroup9Click();
    void AdvOfficeRadioGroup10Click();
    void AdvOfficeRadioGroup2Click();
    void AdvOfficeRadioGroup4Click();
    void AdvOfficeRadioGroup5Click();
    void AdvOfficeRadioGroup6Click();
    void AdvOfficeCheckBox1Click();
    void OnMOuse();
    void FormShow() override;
    void OKButtonClick() override;

    // Launchers of the protocol attachment dialogs; the main window's
    // protocol menus call them too.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();

protected:
    void enterEvent(QEnterEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void opening() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One page of the page control: its tested-list and the controls it enables.
    struct Page {
        QComboBox *tested;
        QRadioButton *passed, *failed;
        QLabel *dateLabel;
        QDateEdit *date;
        QCheckBox *box1, *box2;
        QLineEdit *remark;
        QPushButton *launcher;
        QLabel *classification;
        int slot;
        int noteBlanks;
    };
    struct Row {
        QWidget *panel;
        QComboBox *kind;
        QRadioButton *passed, *failed;
        QLabel *classification;
        int slot;
    };
    std::array<Page, 3> pages() const;
    std::array<Row, 3> rows() const;
    void ratePair(QRadioButton *passed, QRadioButton *failed, int slot, QLabel *label, QWidget *panel);
    void rateTested(const Page &page);
    void rateProtocols();
    void presetRows();
    void launchInstallation(int kind);
    void launch(ProtocolAttachmentForm *dialog);
    // Follows a change of the panels or pages: the window keeps its size
    // while the content fits, grows by what is missing where it does not, and
    // goes back when the content fits again.
    void fitContent();
    // When the list's pop-up closed over the dialog: the enter event that
    // follows is the pointer coming back from the pop-up, not from outside.
    QElapsedTimer popupClosed_;
    // Where the pointer rested when the dialog was shown: a window appearing
    // under it is no pointer moving in.
    QPoint pointerAtShow_;
    // The window's size as it was opened, and how far the window was lifted
    // to show a taller content.
    QSize openingSize_;
    int lifted_ = 0;
};

} // namespace rendal
