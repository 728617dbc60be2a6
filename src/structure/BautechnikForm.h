#pragma once
// The one design of the seven structural dialogs (compact system, class II and
// class I separator, sludge traps I to IV). Each dialog records the built shape
// of one tank and recalculates its geometry on every change; it also holds the
// tank's record (Werte, Kombination, SchlammfangName) that the elevation check,
// report, logbook and sketches read.
#include "widgets/FormBase.h"
#include "structure/Geometry.h"
#include "structure/SchachtdeckelKreis.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace rendal {

// What tells the seven dialogs apart.
struct BautechnikArt {
    const char *formName;
    const char *caption;
    const char *header;       // initial text of Panel2
    const char *anlagentext;  // plant text of the sketch; nullptr: the trap's SchlammfangName
    bool schliessfeld;        // close box in the title bar
    int schlammfang = 0;      // 1..4 for the sludge traps
};

class TBautechnikForm : public FormBase {
public:
    TBautechnikForm(AppContext &ctx, const BautechnikArt &art);

    // The tank's record. All zero and empty until the first recalculation.
    BautechnikWerte Werte;
    QString Kombination;
    QString SchlammfangName;  // sludge traps only; as the sludge-trap count dialog shows it
    // Plant text for the sketch: fixed, or the trap's name.
    QString Anlagentext() const;

    // What the dialog keeps beside its controls: the record and what its last
    // computation marked, so that an open starts from the fresh dialog.
    struct Kept {
        BautechnikWerte Werte;
        QString Kombination, SchlammfangName, lastError;
        QWidget *marked = nullptr;
        bool coneMarked = false;
    };
    Kept kept() const;
    // Puts a kept state back without recalculating; the controls' colours are
    // the caller's, restored with the controls.
    void restoreKept(const Kept &k);

    QLabel *Panel2;  // header

    QCheckBox *CheckBox1;   // "Ja": cover present
    QCheckBox *CheckBox3;   // cover rectangular
    TDeckelKreis *Deckel;
    QSpinBox *Anzahl;       // openings 1..5
    QCheckBox *CheckBox2;   // neck present
    QCheckBox *CheckBox4;   // neck rectangular
    TDeckelKreis *Hals;
    QCheckBox *CheckBox5;   // cone present
    QCheckBox *CheckBox12;  // "halber Konus"
    TDeckelKreis *Konus;
    QCheckBox *CheckBox6;   // slab present
    QCheckBox *CheckBox7;   // slab opening rectangular
    TDeckelKreis *Platte;
    QCheckBox *CheckBox8;   // attachment ring present
    QCheckBox *CheckBox9;   // attachment ring rectangular
    TDeckelKreis *Aufsatz;
    QCheckBox *CheckBox10;  // body present: always ticked
    QCheckBox *CheckBox11;  // body rectangular
    TDeckelKreis *Monolith;
    QLineEdit *EinlaufH;
    QComboBox *EinlaufD;
    QLineEdit *AuslaufH;
    QComboBox *AuslaufD;

    QLabel *MGesamt, *LGesamt, *MBetrieb, *LBetrieb, *QMGesamt;
    // Shown in red under the cone frame while its slant is too short.
    QLabel *KonusHinweisLabel;
    // Shown in red while an input is no number; the values stay as last computed.
    QLabel *FehlerLabel;

    QPushButton *Button1;         // "Lösungsweg"
    QPushButton *JvXPButton1;     // "Skizze erzeugen"
    QPushButton *AbbrechenButton; // " Fertig"

    // Handlers.
    void Berechnen();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void CheckBox8Click();
    void CheckBox9Click();
    void CheckBox11Click();
    void CheckBox12Click();
    void Button1Click();
    void AbbrechenButtonClick();
    void JvXPButton1Click();
    // The exit handler of every frame edit and of both height edits: the
    // number rewritten with three decimals.
    void EditExit(QLineEdit *edit);
    // Captions of a frame for its rectangle box.
    void Rechteck(QCheckBox *box, TDeckelKreis *frame, int durchmesserNr, int hoeheNr);

    // The inputs as the computation takes them.
    StructureInputs inputs() const;
    // The input a computation error names ("Konus.Edit3", "EinlaufD", ...).
    QWidget *inputWidget(const QString &name) const;
    // The twenty numeric edits: frames in order, then the two heights.
    std::vector<QLineEdit *> numericEdits() const;

private:
    void showResult(const GeometryResult &erg);
    void markError(QWidget *errorField, bool coneTooShort);

    const char *plantText_;
    int trap_;
    QWidget *marked_ = nullptr;
    QString lastError_;  // the last computation's conversion error
    bool coneMarked_ = false;
};

// The layout of a small navigation dialog: header panel, a column of large buttons,
// and the closing button at the bottom right.
void buttonColumn(QWidget *dialog, QLabel *header, std::initializer_list<QPushButton *> buttons,
                 QPushButton *closeButton, int buttonHeight);

} // namespace rendal
