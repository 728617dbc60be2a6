/*
 * Builds the checklist dialog for the tightness test of a separator plant and turns its answers
 * into ratings that the rest of the program shares. The user first picks a joint or a separate
 * tank test, which decides the panel shown and clears the answers of the other one; the pipe
 * protocols on the right open three tabbed pages in the same way. Click handlers feed eight rating
 * slots in the shared state, and OK checks for missing answers, writes the results to the main
 * window's overview and closes. Geometry code keeps the window steady and on screen while panels
 * come and go. The launcher buttons lead to the attachment dialogs for PDF protocols.
 */
#include "capture/Dichtheit.h"

#include "context/AppContext.h"
#include "app/Hauptfenster.h"
#include "capture/Abscheideranlage.h"
#include "capture/Kombianlage.h"
#include "capture/PrufProtokoll1.h"
#include "capture/PrufProtokoll2.h"
#include "capture/PrufProtokoll3.h"
#include "platform/ui/Events.h"
#include "state/Attachments.h"
#include "widgets/Controls.h"
#include "widgets/Overview.h"
#include "widgets/Header.h"
#include "widgets/Factories.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCursor>
#include <QMainWindow>
#include <QResizeEvent>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rendal {
namespace {

// These constants are positions in the answer lists built in the constructor, so reordering a
// list's entries means changing them too. An unanswered list has index -1, which matches none of
// them.
constexpr int Gemeinsam = 0;
constexpr int LiegenVor = 0;
constexpr int Fehlen = 1;
constexpr int Nein = 1;
constexpr int Geprueft = 0;
constexpr int NichtGeprueft = 1;
constexpr Rating Defect{3, 3, 1};  // every defect here: class 3, step 3, report flag

// Windows system colours the dialog paints its panels in (BGR numbers).
constexpr int GradientInactiveCaption = 15918295;
constexpr int MenuColour = 15790320;
constexpr int Light3D = 14935011;
// The high byte is blue and the low byte red, so this value means blue 254, green 97 and red 84.
constexpr int HeaderBlue = 16671060;

// A panel's own colour; edits and lists inside keep theirs.
void paint(QWidget *panel, int bgr)
{
    setPanelColour(panel, bgr);
}

const QString NotTransferred = QStringLiteral("*Mangel wird nicht in Bericht übertragen!");

// For a list whose entries are longer than the width it may claim in the dialog: the closed list
// is sized by shownChars, the open one by its longest entry.
QComboBox *longList(const char *name, const QStringList &items, int shownChars)
{
    QComboBox *list = answerList(name, items);
    // With this policy the width comes from the character count set next; sizing by contents would
    // let the longest entry widen the whole column.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(shownChars);
    // The open list would otherwise be as narrow as the closed one and cut its entries. The
    // entries must already be in the list, since the width is measured from them; 24 pixels are
    // added to it.
    list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + 24);
    return list;
}

// A choice whose longest entry is wider than the room beside its caption: the
// closed list shows the chosen entry on as many lines as it needs, so that no
// word of it is cut off at any window size.
class WrappingList : public QComboBox {
public:
    WrappingList()
    {
        // Wide enough for the longest word; the rest of the row's width is the list's too.
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(24);
        // A fixed height would hold the list to one line.
        QSizePolicy policy = sizePolicy();
        // Preferred lets the layout give the list more than its one-line height, and the
        // height-for-width flag tells the layout that this height depends on the width.
        policy.setVerticalPolicy(QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Layouts ask this before they call heightForWidth(); a false here would leave the list at one
    // line.
    bool hasHeightForWidth() const override { return true; }
    // One line costs the height of an ordinary combo box, and each further line adds one line
    // spacing. With a one-line height of 24, a spacing of 16 and an entry that needs two lines,
    // the result is 24 + 1 * 16 = 40.
    int heightForWidth(int width) const override
    {
        const int oneLine = QComboBox::sizeHint().height();
        // Text is measured against the edit field alone, without frame and arrow, which is the
        // width paintEvent() has for it.
        const int field = textRoom(width, oneLine).width();
        int lines = 1;
        // All entries are measured, not just the chosen one, so the height stays the same when the
        // user picks a shorter or longer entry.
        for (int i = 0; i < count(); ++i)
            lines = std::max(lines, linesOf(itemText(i), field));
        return oneLine + (lines - 1) * fontMetrics().lineSpacing();
    }

    // A window's least size knows nothing of heights that follow widths: once
    // the list has its width, its lines are part of its least size, so that
    // the window grows to hold them when the panel appears in it.
    QSize minimumSizeHint() const override
    {
        QSize least = QComboBox::minimumSizeHint();
        // Before the first layout pass width() is a default value, and a line count taken from it
        // would ask for a wrong height. WA_Resized is set once the widget has been given a size.
        if (testAttribute(Qt::WA_Resized))
            least.setHeight(std::max(least.height(), heightForWidth(width())));
        return least;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QComboBox::resizeEvent(event);
        // The least height depends on the width, so the layout has to ask again when the width
        // changes. A mere change of height is not reported, otherwise the new height would set off
        // another layout pass for nothing.
        if (event->oldSize().width() != width())
            updateGeometry();
    }
    // The style paints a combo box's text on one line. The text is therefore taken out of the
    // option, the style draws frame, arrow and label without it, and the text is drawn afterwards
    // with word wrap.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Saved before it is cleared, because the option is the source for both drawing steps.
        const QString text = option.currentText;
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        // The same field and the same one-pixel inset as in textRoom(); if the two differed, the
        // text would wrap at another place than the one the height was computed for.
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).adjusted(1, 0, -1, 0);
        style()->drawItemText(&painter, field, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, option.palette,
                              isEnabled(), text, QPalette::ButtonText);
    }

private:
    // Asks the style for the edit field of a combo box of the given size, not of the present one,
    // because heightForWidth() is called with widths the list does not have yet.
    QRect textRoom(int width, int height) const
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.rect = QRect(0, 0, width, height);
        return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).adjusted(1, 0, -1, 0);
    }
    int linesOf(const QString &text, int width) const
    {
        // A width below 1 can come up while the list has no real size; the lower bound keeps the
        // wrapping rectangle valid.
        const QRect needed = fontMetrics().boundingRect(QRect(0, 0, std::max(width, 1), 0), Qt::TextWordWrap, text);
        // Divides rounding up, so that a partly used line counts as a whole one: a text height of
        // 40 with a spacing of 16 gives (40 + 15) / 16 = 3. An empty text still counts as one
        // line.
        return std::max(1, (needed.height() + fontMetrics().lineSpacing() - 1) / fontMetrics().lineSpacing());
    }
};

QFrame *panel(const char *name)
{
    auto *f = named(new QFrame, name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// A pass/fail pair in its own box, so that the two exclude each other only.
QWidget *pair(QRadioButton *&passed, const char *passedName, QRadioButton *&failed, const char *failedName)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // The buttons are handed back through the reference parameters, which are the form's own
    // members; the box returned has no parent until the caller's layout takes it in.
    passed = named(new QRadioButton(QStringLiteral("Prüfkriterium erfüllt")), passedName);
    failed = named(new QRadioButton(QStringLiteral("Prüfkriterium nicht erfüllt")), failedName);
    for (QRadioButton *b : {passed, failed})
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTextColor(passed, vcl::clGreen);
    setTextColor(failed, vcl::clRed);
    row->addWidget(passed);
    row->addWidget(failed);
    row->addStretch();
    return box;
}

// Clears a pass/fail pair completely. This changes the buttons alone: ratePair() ignores a pair
// without a choice, so a caller that also wants the rating gone must reset its slot itself.
void uncheck(std::initializer_list<QRadioButton *> buttons)
{
    for (QRadioButton *b : buttons) {
        // Qt refuses to uncheck the checked button of an auto-exclusive group, so the exclusion is
        // lifted for the moment of the change and then restored.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

QPushButton *launcher(const char *name, const QString &caption = QStringLiteral("Prüfprotokolle"))
{
    return pushButton(name, caption);
}

} // namespace

// Creates all widgets, arranges them, sets the tab order and connects the handlers, in that order.
// Panels that depend on an answer start hidden or disabled and are opened by the handlers of that
// answer.
TDichtheitForm::TDichtheitForm(AppContext &c) : ChecklistForm(c, "DichtheitForm", QStringLiteral("Dichtheit der Anlage"))
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

    // Mode of the tank test
    Panel1 = named(new QFrame, "Panel1");
    // The order of the entries is fixed by Gemeinsam: index 0 is the joint test, and any other
    // index is handled as the separate one.
    AdvOfficeRadioGroup1 = answerList("AdvOfficeRadioGroup1", {QStringLiteral("gemeinsam"), QStringLiteral("getrennt")});
    // the pop-up's frame hides when the list closes
    AdvOfficeRadioGroup1->view()->window()->installEventFilter(this);
    {
        auto *row = new QHBoxLayout(Panel1);
        auto *caption = boldCaption(QStringLiteral("Die Prüfung der Anlagenkomponenten erfolgt:"));
        caption->setBuddy(AdvOfficeRadioGroup1);
        row->addWidget(caption);
        row->addWidget(AdvOfficeRadioGroup1);
        row->addStretch();
    }

    // Joint test
    Panel2 = panel("Panel2");
    AdvOfficeRadioGroup2 = named(new WrappingList, "AdvOfficeRadioGroup2");
    AdvOfficeRadioGroup2->addItems({QStringLiteral("Kompaktanlage"),
        QStringLiteral("Einzelbehälteranlage (einschl. Verbindungsleitungen zw. den Anlagenkomponenten)")});
    // Measured after addItems(), so that the open list is wide enough for the long second entry on
    // one line even though the closed one wraps it.
    AdvOfficeRadioGroup2->view()->setMinimumWidth(AdvOfficeRadioGroup2->view()->sizeHintForColumn(0) + 24);
    // Starting values for the joint test: single tanks and the regular test.
    // AdvOfficeRadioGroup1Click() replaces both with values derived from the other forms as soon
    // as a mode is chosen.
    AdvOfficeRadioGroup2->setCurrentIndex(1);
    AdvOfficeRadioGroup3 = longList("AdvOfficeRadioGroup3", {QStringLiteral("Eingehende Sichtprüfung bei frei aufgestellter Anlage"),
        QStringLiteral("Prüfung im Regelfall"), QStringLiteral("Prüfung im Sonderfall"),
        QStringLiteral("Besondere Bedingungen"), QStringLiteral("Nicht geprüft")}, 38);
    AdvOfficeRadioGroup3->setCurrentIndex(1);
    QWidget *jointPair = pair(AdvOfficeRadioButton1, "AdvOfficeRadioButton1", AdvOfficeRadioButton2, "AdvOfficeRadioButton2");
    LabeledEdit1 = lineEdit("LabeledEdit1");
    Button4 = launcher("Button4");
    Label14 = classificationLabel("Label14");
    {
        auto *g = new QGridLayout(Panel2);
        g->addWidget(boldCaption(QStringLiteral("Gemeinsame Prüfung")), 0, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Geprüft:")), 1, 0);
        g->addWidget(AdvOfficeRadioGroup2, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Art der Prüfung")), 2, 0);
        g->addWidget(AdvOfficeRadioGroup3, 2, 1);
        g->addWidget(jointPair, 3, 1);
        g->addWidget(new QLabel(QStringLiteral("Bemerkungen:")), 4, 0);
        g->addWidget(LabeledEdit1, 4, 1);
        g->addWidget(Button4, 5, 0, Qt::AlignTop);
        g->addWidget(Label14, 5, 1);
        g->setColumnStretch(1, 1);
    }

    // Separate tests
    Panel5 = panel("Panel5");
    const QStringList kinds = {QStringLiteral("Prüfung im Regelfall"), QStringLiteral("Prüfung im Sonderfall"),
                               QStringLiteral("Besondere Bedingungen"), QStringLiteral("Nicht geprüft")};
    auto *separate = new QVBoxLayout(Panel5);
    separate->addWidget(boldCaption(QStringLiteral("Getrennte Prüfung")));
    // Builds the panel of one plant component and appends it to the separate test. The widgets are
    // stored in the form's members through the reference parameters, so rows() and the handlers
    // can reach them later; the panel itself is the return value.
    auto row = [&](const char *panelName, const QString &title, QComboBox *&kind, const char *kindName,
                   QRadioButton *&passed, const char *passedName, QRadioButton *&failed, const char *failedName,
                   QPushButton *&button, const char *buttonName, QLabel *&label, const char *labelName) {
        QFrame *p = panel(panelName);
        kind = answerList(kindName, kinds);
        kind->setCurrentIndex(0);
        QWidget *pp = pair(passed, passedName, failed, failedName);
        button = launcher(buttonName);
        label = classificationLabel(labelName);
        auto *g = new QGridLayout(p);
        g->setVerticalSpacing(2);
        g->addWidget(boldCaption(title), 0, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Art der Prüfung:")), 1, 0);
        g->addWidget(kind, 1, 1);
        g->addWidget(pp, 2, 1, 1, 2);
        g->addWidget(button, 3, 0, Qt::AlignTop);
        g->addWidget(label, 3, 1, 1, 2);
        g->setColumnStretch(2, 1);
        separate->addWidget(p);
        return p;
    };
    // The three rows stand in the order of rating slots 1 to 3, the order rows() and the presets
    // in presetRows() use as well.
    Panel6 = row("Panel6", QStringLiteral("Schlammfang"), AdvOfficeRadioGroup4, "AdvOfficeRadioGroup4",
                 AdvOfficeRadioButton3, "AdvOfficeRadioButton3", AdvOfficeRadioButton4, "AdvOfficeRadioButton4",
                 Button1, "Button1", Label15, "Label15");
    Panel8 = row("Panel8", QStringLiteral("Leichtflüssigkeitsabscheider Klasse II"), AdvOfficeRadioGroup5,
                 "AdvOfficeRadioGroup5", AdvOfficeRadioButton5, "AdvOfficeRadioButton5", AdvOfficeRadioButton6,
                 "AdvOfficeRadioButton6", Button2, "Button2", Label16, "Label16");
    Panel10 = row("Panel10", QStringLiteral("Leichtflüssigkeitsabscheider Klasse I"), AdvOfficeRadioGroup6,
                  "AdvOfficeRadioGroup6", AdvOfficeRadioButton7, "AdvOfficeRadioButton7", AdvOfficeRadioButton8,
                  "AdvOfficeRadioButton8", Button3, "Button3", Label17, "Label17");
    LabeledEdit2 = lineEdit("LabeledEdit2");
    {
        auto *r = new QHBoxLayout;
        r->addWidget(new QLabel(QStringLiteral("Bemerkungen:")));
        r->addWidget(LabeledEdit2, 1);
        separate->addLayout(r);
    }

    // Pipe protocols
    Panel14 = panel("Panel14");
    AdvOfficeRadioGroup7 = answerList("AdvOfficeRadioGroup7", {QStringLiteral("liegen vor"), QStringLiteral("fehlen")});
    AdvOfficeRadioGroup8 = answerList("AdvOfficeRadioGroup8", {QStringLiteral("Ja"), QStringLiteral("Nein")});
    Label18 = classificationLabel("Label18");
    LabeledEdit3 = lineEdit("LabeledEdit3");
    {
        auto *g = new QGridLayout(Panel14);
        g->addWidget(boldCaption(QStringLiteral("Dichtheit der Zu- und Ablaufleitungen")), 0, 0, 1, 2);
        auto *c7 = new QLabel(QStringLiteral("Protokolle über die Durchführung der Dichtheitsprüfungen"));
        auto *c8 = new QLabel(QStringLiteral("Die Dichtheitsprüfungen werden frist- und fachgerecht durchgeführt"));
        for (QLabel *l : {c7, c8})
            l->setWordWrap(true);
        c7->setBuddy(AdvOfficeRadioGroup7);
        c8->setBuddy(AdvOfficeRadioGroup8);
        g->addWidget(c7, 1, 0);
        g->addWidget(AdvOfficeRadioGroup7, 1, 1);
        g->addWidget(c8, 2, 0);
        g->addWidget(AdvOfficeRadioGroup8, 2, 1);
        g->addWidget(Label18, 3, 0, 1, 2);
        auto *r = new QHBoxLayout;
        r->addWidget(new QLabel(QStringLiteral("Bemerkungen:")));
        r->addWidget(LabeledEdit3, 1);
        g->addLayout(r, 4, 0, 1, 2);
        g->setColumnStretch(0, 1);
    }

    // Pages of the pipes and the shaft
    Panel15 = named(new QTabWidget, "Panel15");
    const QStringList tested = {QStringLiteral("geprüft"), QStringLiteral("nicht geprüft")};
    // Builds one page for a pipe or the shaft and adds it as a tab. As with the rows, the widgets
    // land in the form's members through references, and pages() gathers them again for the
    // handlers.
    auto page = [&](const QString &title, QComboBox *&list, const char *listName, int initial,
                    QRadioButton *&passed, const char *passedName, QRadioButton *&failed, const char *failedName,
                    QLabel *&dateLabel, const char *dateLabelName, QDateEdit *&date, const char *dateName,
                    QCheckBox *&box1, const char *box1Name, const QString &box1Text,
                    QCheckBox *&box2, const char *box2Name, const QString &box2Text,
                    QLineEdit *&remark, const char *remarkName, QPushButton *&button, const char *buttonName,
                    QLabel *&label, const char *labelName) {
        auto *p = named(new QWidget, (QByteArray("Page") + listName).constData());
        // Makes the page fill its area with its own background colour instead of letting the tab
        // widget show through.
        p->setAutoFillBackground(true);
        list = answerList(listName, tested);
        list->setCurrentIndex(initial);
        QWidget *pp = pair(passed, passedName, failed, failedName);
        dateLabel = named(new QLabel(QStringLiteral("Datum der Prüfung")), dateLabelName);
        date = named(new QDateEdit, dateName);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        date->setCalendarPopup(true);
        dateLabel->setBuddy(date);
        box1 = named(new QCheckBox(box1Text), box1Name);
        box2 = named(new QCheckBox(box2Text), box2Name);
        remark = lineEdit(remarkName);
        button = launcher(buttonName);
        label = classificationLabel(labelName);
        // These stay locked until there is something to enter: protocols that are present unlock
        // the list in AdvOfficeRadioGroup7Click(), and the answer "geprüft" unlocks the rest in
        // rateTested().
        for (QWidget *w : std::initializer_list<QWidget *>{list, dateLabel, date, box1, box2, button})
            w->setEnabled(false);
        auto *g = new QGridLayout(p);
        g->setVerticalSpacing(3);
        g->addWidget(new QLabel(title + QStringLiteral(":")), 0, 0);
        g->addWidget(list, 0, 1);
        g->addWidget(pp, 1, 1, 1, 2);
        g->addWidget(dateLabel, 2, 0);
        g->addWidget(date, 2, 1);
        auto *boxes = new QHBoxLayout;
        boxes->addWidget(box1);
        boxes->addWidget(box2);
        boxes->addStretch();
        g->addLayout(boxes, 2, 2);
        g->addWidget(new QLabel(QStringLiteral("Bemerkungen:")), 3, 0);
        g->addWidget(remark, 3, 1, 1, 2);
        g->addWidget(button, 4, 0, Qt::AlignTop);
        g->addWidget(label, 4, 1, 1, 2);
        g->setColumnStretch(2, 1);
        // Row 5 is empty and takes the spare height, which keeps the filled rows together at the
        // top of the page.
        g->setRowStretch(5, 1);
        // The order of the page() calls fixes the tab index: 0 supply pipes, 1 shaft, 2 outlet.
        // pages() and the checks in OKButtonClick() rely on these numbers.
        Panel15->addTab(p, title);
    };
    const QString en1610 = QStringLiteral("nach EN1610");
    const QString atv = QStringLiteral("ATV-M 143-6");
    page(QStringLiteral("Zulaufleitungen"), AdvOfficeRadioGroup11, "AdvOfficeRadioGroup11", Geprueft,
         AdvOfficeRadioButton9, "AdvOfficeRadioButton9", AdvOfficeRadioButton10, "AdvOfficeRadioButton10",
         Label11, "Label11", DateTimePicker1, "DateTimePicker1", AdvOfficeCheckBox1, "AdvOfficeCheckBox1", en1610,
         AdvOfficeCheckBox6, "AdvOfficeCheckBox6", QStringLiteral("nach 1986-30"), LabeledEdit4, "LabeledEdit4",
         Button5, "Button5", Label19, "Label19");
    page(QStringLiteral("Probenahmeschacht"), AdvOfficeRadioGroup10, "AdvOfficeRadioGroup10", NichtGeprueft,
         AdvOfficeRadioButton11, "AdvOfficeRadioButton11", AdvOfficeRadioButton12, "AdvOfficeRadioButton12",
         Label13, "Label13", DateTimePicker3, "DateTimePicker3", AdvOfficeCheckBox4, "AdvOfficeCheckBox4", en1610,
         AdvOfficeCheckBox5, "AdvOfficeCheckBox5", atv, LabeledEdit6, "LabeledEdit6", Button6, "Button6",
         Label21, "Label21");
    page(QStringLiteral("Ablaufleitung"), AdvOfficeRadioGroup9, "AdvOfficeRadioGroup9", NichtGeprueft,
         AdvOfficeRadioButton13, "AdvOfficeRadioButton13", AdvOfficeRadioButton14, "AdvOfficeRadioButton14",
         Label12, "Label12", DateTimePicker2, "DateTimePicker2", AdvOfficeCheckBox2, "AdvOfficeCheckBox2", en1610,
         AdvOfficeCheckBox3, "AdvOfficeCheckBox3", atv, LabeledEdit5, "LabeledEdit5", Button7, "Button7",
         Label20, "Label20");
    // Shown by AdvOfficeRadioGroup7Click() once the protocols are said to be present.
    Panel15->hide();

    Button8 = launcher("Button8", QStringLiteral("Prüfprotokolle weiterer Bauwerke"));

    // Neither mode is open before the first question is answered; AdvOfficeRadioGroup1Click()
    // shows and enables one of the two.
    for (QWidget *w : {static_cast<QWidget *>(Panel2), static_cast<QWidget *>(Panel5)}) {
        w->setEnabled(false);
        w->hide();
    }
    for (QPushButton *b : {Button1, Button2, Button3, Button4})
        b->setEnabled(false);

    // Layout: the tank test on the left, the pipes on the right.
    auto *left = new QVBoxLayout;
    left->addWidget(Panel1);
    left->addWidget(Panel2);
    left->addWidget(Panel5);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(Panel14);
    right->addWidget(Panel15);
    right->addStretch();
    auto *columns = new QHBoxLayout;
    // Equal stretch factors share out spare width evenly between the tank test and the pipes.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button8);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(AbbrechenButton);
    auto *main = new QVBoxLayout(this);
    main->addLayout(columns, 1);
    main->addLayout(buttons);
    setMinimumWidth(980);

    // The keyboard order follows the questions: joint test, separate rows, protocols, then the
    // pages by tab, and the buttons last. A new input field needs its place here as well.
    QWidget *order[] = {AdvOfficeRadioGroup1, AdvOfficeRadioGroup2, AdvOfficeRadioGroup3, AdvOfficeRadioButton1,
                        AdvOfficeRadioButton2, LabeledEdit1, Button4, AdvOfficeRadioGroup4, AdvOfficeRadioButton3,
                        AdvOfficeRadioButton4, Button1, AdvOfficeRadioGroup5, AdvOfficeRadioButton5,
                        AdvOfficeRadioButton6, Button2, AdvOfficeRadioGroup6, AdvOfficeRadioButton7,
                        AdvOfficeRadioButton8, Button3, LabeledEdit2, AdvOfficeRadioGroup7, AdvOfficeRadioGroup8,
                        LabeledEdit3, Panel15, AdvOfficeRadioGroup11, AdvOfficeRadioButton9, AdvOfficeRadioButton10,
                        DateTimePicker1, AdvOfficeCheckBox1, AdvOfficeCheckBox6, LabeledEdit4, Button5,
                        AdvOfficeRadioGroup10, AdvOfficeRadioButton11, AdvOfficeRadioButton12, DateTimePicker3,
                        AdvOfficeCheckBox4, AdvOfficeCheckBox5, LabeledEdit6, Button6, AdvOfficeRadioGroup9,
                        AdvOfficeRadioButton13, AdvOfficeRadioButton14, DateTimePicker2, AdvOfficeCheckBox2,
                        AdvOfficeCheckBox3, LabeledEdit5, Button7, Button8, OKButton, AbbrechenButton};
    // Each call puts one widget directly behind its predecessor, so the chain has to be built from
    // front to back. It comes after the layouts, because Qt links only widgets of the same window
    // and the layouts have just given them their parents.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Connected at the very end: the starting values set while building cannot run a handler that
    // would touch widgets not created yet.
    Prompt &p = ctx.prompt;
    onSelect(AdvOfficeRadioGroup1, p, [this] { AdvOfficeRadioGroup1Click(); });
    onChecked(AdvOfficeRadioButton1, p, [this] { ck(); });
    onChecked(AdvOfficeRadioButton2, p, [this] { ck(); });
    // Both buttons of a pair share one handler, which reads the state of the pair instead of being
    // told which button was pressed.
    onChecked(AdvOfficeRadioButton3, p, [this] { AdvOfficeRadioButton3Click(); });
    onChecked(AdvOfficeRadioButton4, p, [this] { AdvOfficeRadioButton3Click(); });
    onChecked(AdvOfficeRadioButton5, p, [this] { AdvOfficeRadioButton5Click(); });
    onChecked(AdvOfficeRadioButton6, p, [this] { AdvOfficeRadioButton5Click(); });
    onChecked(AdvOfficeRadioButton7, p, [this] { AdvOfficeRadioButton7Click(); });
    onChecked(AdvOfficeRadioButton8, p, [this] { AdvOfficeRadioButton7Click(); });
    onSelect(AdvOfficeRadioGroup2, p, [this] { AdvOfficeRadioGroup2Click(); });
    onSelect(AdvOfficeRadioGroup3, p, [this] { AdvOfficeRadioGroup2Click(); });
    onSelect(AdvOfficeRadioGroup4, p, [this] { AdvOfficeRadioGroup4Click(); });
    onSelect(AdvOfficeRadioGroup5, p, [this] { AdvOfficeRadioGroup5Click(); });
    onSelect(AdvOfficeRadioGroup6, p, [this] { AdvOfficeRadioGroup6Click(); });
    onSelect(AdvOfficeRadioGroup7, p, [this] { AdvOfficeRadioGroup7Click(); });
    onSelect(AdvOfficeRadioGroup8, p, [this] { AdvOfficeRadioGroup7Click(); });
    onSelect(AdvOfficeRadioGroup11, p, [this] { AdvOfficeRadioGroup11Click(); });
    onSelect(AdvOfficeRadioGroup9, p, [this] { AdvOfficeRadioGroup9Click(); });
    onSelect(AdvOfficeRadioGroup10, p, [this] { AdvOfficeRadioGroup10Click(); });
    onClick(AdvOfficeCheckBox1, p, [this] { AdvOfficeCheckBox1Click(); });
    onPress(Button1, p, [this] { Button1Click(); });
    onPress(Button2, p, [this] { Button2Click(); });
    onPress(Button3, p, [this] { Button3Click(); });
    onPress(Button4, p, [this] { Button4Click(); });
    onPress(Button5, p, [this] { Button5Click(); });
    onPress(Button6, p, [this] { Button6Click(); });
    onPress(Button7, p, [this] { Button7Click(); });
    onPress(Button8, p, [this] { Button8Click(); });
}

// Returns a reference into the shared state, so a write through it changes what other users of
// that state see. Slot 0 is the joint test, 1 to 3 are the separate rows, 4 the protocols, 5 the
// supply pipes, 6 the outlet and 7 the shaft.
std::array<Rating, 8> &TDichtheitForm::ratings()
{
    return ctx.shared.ratings.tightness;
}

// Bundles the widgets of each page so that the handlers can treat the pages alike. The index is
// the tab index and not the slot order: tabs 0, 1 and 2 write to slots 5, 7 and 6.
std::array<TDichtheitForm::Page, 3> TDichtheitForm::pages() const
{
    // Page order of the page control; slot and blanks of the not-transferred note per page.
    return {{{AdvOfficeRadioGroup11, AdvOfficeRadioButton9, AdvOfficeRadioButton10, Label11, DateTimePicker1,
              AdvOfficeCheckBox1, AdvOfficeCheckBox6, LabeledEdit4, Button5, Label19, 5, 12},
             {AdvOfficeRadioGroup10, AdvOfficeRadioButton11, AdvOfficeRadioButton12, Label13, DateTimePicker3,
              AdvOfficeCheckBox4, AdvOfficeCheckBox5, LabeledEdit6, Button6, Label21, 7, 16},
             {AdvOfficeRadioGroup9, AdvOfficeRadioButton13, AdvOfficeRadioButton14, Label12, DateTimePicker2,
              AdvOfficeCheckBox2, AdvOfficeCheckBox3, LabeledEdit5, Button7, Label20, 6, 16}}};
}

// Bundles the widgets of the separate test by row. Index i belongs to slot i + 1, and presetRows()
// matches the same index with the columns of its presets.
std::array<TDichtheitForm::Row, 3> TDichtheitForm::rows() const
{
    return {{{Panel6, AdvOfficeRadioGroup4, AdvOfficeRadioButton3, AdvOfficeRadioButton4, Label15, 1},
             {Panel8, AdvOfficeRadioGroup5, AdvOfficeRadioButton5, AdvOfficeRadioButton6, Label16, 2},
             {Panel10, AdvOfficeRadioGroup6, AdvOfficeRadioButton7, AdvOfficeRadioButton8, Label17, 3}}};
}

// Switches between joint and separate test. The panel of the other mode loses its answers and its
// ratings, so that the shared slots hold results of the chosen mode alone, and the chosen panel is
// preset from the plant data in the other forms.
void TDichtheitForm::AdvOfficeRadioGroup1Click()
{
    paint(Panel1, HeaderBlue);
    for (QLabel *l : Panel1->findChildren<QLabel *>())
        setTextColor(l, vcl::clWhite);
    const bool joint = AdvOfficeRadioGroup1->currentIndex() == Gemeinsam;
    // The panel that goes is hidden before the other comes: for a moment
    // both would count towards the window's least size and stretch it.
    QWidget *shown = joint ? Panel2 : Panel5;
    QWidget *gone = joint ? Panel5 : Panel2;
    gone->setVisible(false);
    gone->setEnabled(false);
    shown->setVisible(true);
    shown->setEnabled(true);
    // The launchers follow the mode: the joint test has one protocol button, the separate test has
    // one for each component.
    Button4->setEnabled(joint);
    for (QPushButton *b : {Button1, Button2, Button3})
        b->setEnabled(!joint);
    if (joint) {
        paint(Panel2, vcl::clLightGreen);
        paint(Panel5, Light3D);
        // Slots 1 to 3 must be emptied together with the answers; a defect left from an earlier
        // separate test would still count in the section's class on OK.
        for (const Row &r : rows()) {
            r.kind->setCurrentIndex(-1);
            uncheck({r.passed, r.failed});
            r.panel->setEnabled(false);
            paint(r.panel, MenuColour);
            rate(ratings()[r.slot], {}, r.classification, ctx.shared);
        }
        // Presets what the plant data already tells: index 1 of the arrangement selects the first
        // entry, any other index the second. The same is done below for the kind of test, and both
        // overwrite an earlier choice.
        const bool compact = ctx.forms.AbscheideranlageForm->AnordnungBehälter->currentIndex() == 1;
        AdvOfficeRadioGroup2->setCurrentIndex(compact ? 0 : 1);
        const bool underground = ctx.forms.KombianlageForm->EinbauortRadioGroup->currentIndex() == 1;
        AdvOfficeRadioGroup3->setCurrentIndex(underground ? 1 : 0);
        fitContent();
        return;
    }
    // "getrennt", or no choice when a project is replayed
    paint(Panel2, Light3D);
    paint(Panel5, vcl::clLightGreen);
    // The joint answers go back to "no choice". OKButtonClick() then finds them missing, but takes
    // that into account in joint mode alone.
    AdvOfficeRadioGroup2->setCurrentIndex(-1);
    AdvOfficeRadioGroup3->setCurrentIndex(-1);
    uncheck({AdvOfficeRadioButton1, AdvOfficeRadioButton2});
    // All rows are enabled again, since a joint test chosen earlier disabled them; presetRows()
    // then decides which of them are visible.
    for (const Row &r : rows()) {
        r.panel->setEnabled(true);
        paint(r.panel, GradientInactiveCaption);
    }
    presetRows();
    // Slot 0 belongs to the joint test and has to be empty in separate mode, for the same reason
    // as slots 1 to 3 above.
    rate(ratings()[0], {}, Label14, ctx.shared);
    fitContent();
}

// The rows by the plant arrangement. A row that the arrangement hides loses
// its answers and its rating, so that no defect stays that nobody can see.
void TDichtheitForm::presetRows()
{
    constexpr int NoChoice = -1;
    struct Preset {
        int kinds[3];
        bool shown[3];
    };
    // One line per entry of the arrangement list, in its order; the columns are the rows from
    // rows(). Index 1 (S-II-P) preselects the first kind of test in rows 0 and 1 and hides row 2,
    // whose pair is unchecked and whose slot 3 is emptied. S-ESP shows all three rows but
    // preselects the first alone.
    static constexpr Preset presets[] = {
        {{0, NoChoice, 0}, {true, false, true}},         // S-I-P
        {{0, 0, NoChoice}, {true, true, false}},         // S-II-P
        {{0, 0, 0}, {true, true, true}},                 // S-II-I-P
        {{0, NoChoice, NoChoice}, {true, true, true}},   // S-ESP
    };
    // Read when the mode is chosen; a later change in the other form has no effect on the rows
    // until this runs again.
    const int arrangement = ctx.forms.AbscheideranlageForm->AnordnungCombo->currentIndex();
    if (arrangement < 0 || arrangement >= int(std::size(presets)))
        return;  // "andere Konfiguration ..." and "Bitte wählen ..." keep the rows
    const Preset &preset = presets[arrangement];
    const auto all = rows();
    for (int i = 0; i < 3; ++i) {
        const Row &r = all[i];
        // The kind is set for hidden rows as well, where the preset holds -1, so no old choice
        // stays behind the hidden panel.
        r.kind->setCurrentIndex(preset.kinds[i]);
        r.panel->setVisible(preset.shown[i]);
        if (!preset.shown[i]) {
            uncheck({r.passed, r.failed});
            rate(ratings()[r.slot], {}, r.classification, ctx.shared);
        }
    }
}

// Rates one pass/fail pair: passed gives an empty rating, failed gives Defect. If neither is
// checked, slot and label stay as they are, which lets FormShow() call this for all pairs whatever
// the mode.
void TDichtheitForm::ratePair(QRadioButton *passed, QRadioButton *failed, int slot, QLabel *label, QWidget *panel)
{
    if (!passed->isChecked() && !failed->isChecked())
        return;
    // An answered panel gets its normal colour back: light green for the joint test, the caption
    // colour for a row.
    paint(panel, panel == Panel2 ? vcl::clLightGreen : GradientInactiveCaption);
    rate(ratings()[slot], passed->isChecked() ? Rating{} : Defect, label, ctx.shared);
}

void TDichtheitForm::ck()
{
    ratePair(AdvOfficeRadioButton1, AdvOfficeRadioButton2, 0, Label14, Panel2);
}

void TDichtheitForm::AdvOfficeRadioButton3Click()
{
    ratePair(AdvOfficeRadioButton3, AdvOfficeRadioButton4, 1, Label15, Panel6);
}

void TDichtheitForm::AdvOfficeRadioButton5Click()
{
    ratePair(AdvOfficeRadioButton5, AdvOfficeRadioButton6, 2, Label16, Panel8);
}

void TDichtheitForm::AdvOfficeRadioButton7Click()
{
    ratePair(AdvOfficeRadioButton7, AdvOfficeRadioButton8, 3, Label17, Panel10);
}

// Runs for both protocol questions. Present protocols open the pages for input; missing ones, or
// no answer, hide and lock them and empty their ratings.
void TDichtheitForm::AdvOfficeRadioGroup7Click()
{
    paint(Panel14, vcl::clLightGreen);
    // An index of -1 counts as not present too, so the pages stay closed while the question is
    // open.
    const bool present = AdvOfficeRadioGroup7->currentIndex() == LiegenVor;
    Panel15->setVisible(present);
    for (const Page &pg : pages()) {
        paint(pg.tested->parentWidget(), present ? GradientInactiveCaption : MenuColour);
        pg.tested->setEnabled(present);
        pg.remark->setEnabled(present);
        if (present)
            continue;
        // rateTested() returns at once on index -1 and therefore cannot clean up here; the date
        // fields are locked and the slot is emptied directly below.
        pg.tested->setCurrentIndex(-1);
        pg.dateLabel->setEnabled(false);
        pg.date->setEnabled(false);
        rate(ratings()[pg.slot], {}, pg.classification, ctx.shared);
    }
    if (!present) {
        for (QCheckBox *b : {AdvOfficeCheckBox1, AdvOfficeCheckBox2, AdvOfficeCheckBox3, AdvOfficeCheckBox4,
                             AdvOfficeCheckBox5}) {
            b->setChecked(false);
            b->setEnabled(false);
        }
    }
    // Slot 4 depends on both lists, so it is rated anew after either of them changes.
    rateProtocols();
    // Last, because the size needed is known only after the pages have been shown or hidden.
    fitContent();
}

// Slot 4 from both protocol answers: missing protocols, or present ones that
// were not made in time and properly, are a defect.
void TDichtheitForm::rateProtocols()
{
    const int protocols = AdvOfficeRadioGroup7->currentIndex();
    // Examples for the two indices: (0, 0) gives no defect, (0, 1) gives one, and 1 in the first
    // list gives one whatever the second says. An unanswered first list gives no defect; its
    // absence is caught on OK.
    const bool defect = protocols == Fehlen || (protocols == LiegenVor && AdvOfficeRadioGroup8->currentIndex() == Nein);
    rate(ratings()[4], defect ? Defect : Rating{}, Label18, ctx.shared);
}

// Applies the answer "geprüft" or "nicht geprüft" of one page: it locks or unlocks the page's
// fields and sets slot and label. Without an answer nothing changes.
void TDichtheitForm::rateTested(const Page &pg)
{
    const int answer = pg.tested->currentIndex();
    if (answer < 0)
        return;
    paint(pg.tested->parentWidget(), GradientInactiveCaption);
    const bool tested = answer == Geprueft;
    // Result, date, standards and protocol button make sense for a tested part alone. Locking them
    // does not clear what was entered before.
    for (QWidget *w : std::initializer_list<QWidget *>{pg.passed, pg.failed, pg.dateLabel, pg.date, pg.box1, pg.box2,
                                                       pg.launcher})
        w->setEnabled(tested);
    if (tested) {
        rate(ratings()[pg.slot], {}, pg.classification, ctx.shared);
        return;
    }
    // Not tested: no defect in the slot, but the label warns in red that the
    // report will not carry it.
    ratings()[pg.slot] = {};
    // The blanks set the note apart from the rating text: 12 of them on the supply page, 16 on the
    // other two.
    showClassification(pg.classification,
                       ratingText(Defect, ctx.shared) + QString(pg.noteBlanks, ' ') + NotTransferred, vcl::clRed);
}

// The indices are tab positions, so list 10 belongs to page 1 and list 9 to page 2; the numbers in
// the names do not follow the tabs.
void TDichtheitForm::AdvOfficeRadioGroup11Click() { rateTested(pages()[0]); }
void TDichtheitForm::AdvOfficeRadioGroup10Click() { rateTested(pages()[1]); }
void TDichtheitForm::AdvOfficeRadioGroup9Click() { rateTested(pages()[2]); }

// Serves both lists of the joint test. The choice changes the colour alone; the rating in slot 0
// comes from the pass/fail pair.
void TDichtheitForm::AdvOfficeRadioGroup2Click()
{
    paint(Panel2, vcl::clLightGreen);
}

// As with the joint test, the kind of test in a row has no influence on its rating; these three
// handlers just recolour the row.
void TDichtheitForm::AdvOfficeRadioGroup4Click() { paint(Panel6, GradientInactiveCaption); }
void TDichtheitForm::AdvOfficeRadioGroup5Click() { paint(Panel8, GradientInactiveCaption); }
void TDichtheitForm::AdvOfficeRadioGroup6Click() { paint(Panel10, GradientInactiveCaption); }

void TDichtheitForm::AdvOfficeCheckBox1Click()
{
    // The tick is mirrored in the main window in both directions, so removing it here removes it
    // there as well. Without a main form nothing happens.
    if (TForm1 *main = ctx.forms.Form1)
        main->Vorschrift1610->setChecked(AdvOfficeCheckBox1->isChecked());
}

// Drops down the first question by itself while it is unanswered. Once a mode is chosen, the
// pointer can enter and leave without effect.
void TDichtheitForm::OnMOuse()
{
    if (AdvOfficeRadioGroup1->currentIndex() < 0 && AdvOfficeRadioGroup1->isVisible())
        AdvOfficeRadioGroup1->showPopup();
}

// Offers the first question when the pointer moves into the dialog, except right after its list
// has closed or when the pointer has not moved since the dialog opened.
void TDichtheitForm::enterEvent(QEnterEvent *event)
{
    ChecklistForm::enterEvent(event);
    // Closing the list (a choice, Escape, a click on "Abbrechen" beside it)
    // gives the pointer back to the dialog with an enter event of its own;
    // dropping the list again then would never let the user leave.
    const bool backFromPopup = popupClosed_.isValid() && popupClosed_.elapsed() < 1000;
    // The mark is good for one enter event. An enter 50 ms after the list closed is swallowed,
    // while the next one opens the list again even within the same second.
    popupClosed_.invalidate();
    if (backFromPopup)
        return;
    // A pointer resting where the dialog appears (or where it grows) has not
    // moved into it: dropping the list there would take the keys away from
    // a user who never touched the mouse.
    if (event->globalPosition().toPoint() == pointerAtShow_)
        return;
    runHandler(ctx.prompt, [this] { OnMOuse(); });
}

// Notes the moment the list of the first question closes, for enterEvent() to judge by. The event
// is only observed and then passed on to the base class.
bool TDichtheitForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched == AdvOfficeRadioGroup1->view()->window())
        popupClosed_.start();
    return ChecklistForm::eventFilter(watched, event);
}

void TDichtheitForm::opening()
{
    // Taken before the base class opens the dialog, since enterEvent() compares later positions
    // with this one.
    pointerAtShow_ = QCursor::pos();
    ChecklistForm::opening();
    // Read after the base class has done its part. fitContent() uses this size as the lower limit,
    // and a freshly opened window has not been lifted yet.
    openingSize_ = size();
    lifted_ = 0;
}

// The panels of a mode and the pipe pages change what the window shows. A
// window that changed size at every switch would jump under the user's eyes:
// it keeps its opening size while the content fits, grows only by what is
// missing, and stays below the main window's tool bar where the screen has
// the room, so that the main window's menus and buttons stay in sight.
void TDichtheitForm::fitContent()
{
    // Answers may be set while the dialog is hidden; there is no window position to correct then.
    if (!isVisible() || !screen())
        return;
    // Brings the layout up to date with the panels just shown or hidden, so that the least size is
    // that of the present content.
    layout()->activate();
    // Takes the larger value in each direction: an opening size of 1000 x 700 and a least size of
    // 980 x 760 give 1000 x 760. When the content shrinks again, the window returns to 1000 x 700.
    const QSize wanted = openingSize_.expandedTo(leastSize(this));
    const QRect available = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    // Title bar and borders, which height() leaves out but which need room on the screen as well.
    const int frameHeight = frame.height() - height();
    // Back down by what an earlier, taller content lifted the window.
    int top = frame.top() + lifted_;
    int lowestTop = available.top();
    if (QWidget *main = ctx.forms.mainWindow(); main && main->isVisible()) {
        // The top of the central widget lies below the main window's menus and tool bars, which
        // makes it the highest place the dialog should take.
        if (auto *window = qobject_cast<QMainWindow *>(main); window && window->centralWidget())
            lowestTop = std::max(lowestTop, window->centralWidget()->mapToGlobal(QPoint(0, 0)).y());
    }
    // QRect::bottom() is the last row inside the rectangle, hence the minus 1. With top 100, a
    // wanted height of 800 and 30 for the frame, bottom is 929.
    const int bottom = top + wanted.height() + frameHeight - 1;
    int newTop = top;
    if (bottom > available.bottom()) {
        // Continuing that example on a screen whose last row is 899, the window has to rise by 30,
        // to 70. If the tool bar ends at 60, the 830 rows fit into the 840 below it and 70 stands;
        // if it ends at 80 they do not fit, and the screen's top becomes the limit.
        newTop = top - (bottom - available.bottom());
        // Below the tool bar where the screen has the room, else as far up as needed.
        const int floor = wanted.height() + frameHeight <= available.bottom() - lowestTop + 1 ? lowestTop
                                                                                                 : available.top();
        newTop = std::max(newTop, floor);
    }
    if (size() != wanted)
        resize(wanted);
    // The position is read again because resize() can itself run resizeEvent(), which may have
    // moved the window already.
    const int frameTop = frameGeometry().top();  // after whatever the resize moved
    if (newTop != frameTop)
        move(x(), y() + (newTop - frameTop));
    // Stored for the next call, which adds it back to the top: the window lifted from 100 to 70
    // keeps 30 here and returns to 100 when the content gets smaller. This replaces whatever
    // resizeEvent() added during the resize above.
    lifted_ = std::max(0, top - newTop);
}

// A content that grows after its switch (a list taking its second line once
// it has its width) may push OK and Abbrechen below the screen: the window
// moves up by that much.
void TDichtheitForm::resizeEvent(QResizeEvent *event)
{
    ChecklistForm::resizeEvent(event);
    if (!isVisible() || !screen())
        return;
    const QRect available = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    // The lift is limited by the room above the window: with 40 rows below the screen but 25 free
    // above, it moves by 25, so the title bar stays reachable. Zero or a negative value means
    // there is nothing to do.
    const int overflow = std::min(frame.bottom() - available.bottom(), frame.top() - available.top());
    if (overflow > 0) {
        move(x(), y() - overflow);
        // Added to the earlier lift, so that fitContent() can later take back the whole of it.
        lifted_ += overflow;
    }
}

// Brings colours, locks, slots and labels in line with the answers present when the dialog
// appears, by running the handlers directly. Unanswered pairs and pages are passed over by the
// handlers themselves.
void TDichtheitForm::FormShow()
{
    AdvOfficeRadioGroup10Click();
    ck();
    AdvOfficeRadioButton3Click();
    AdvOfficeRadioButton5Click();
    AdvOfficeRadioButton7Click();
    AdvOfficeRadioGroup11Click();
    AdvOfficeRadioGroup9Click();
    // A reopened project set the protocol answers after it rated them: rate
    // slot 4 from both again.
    if (AdvOfficeRadioGroup7->currentIndex() >= 0)
        rateProtocols();
}

// Checks that the required answers are there, then writes the verdict and the single results to
// the main window's overview, sets the tick on the section's button and closes the dialog. At the
// first missing answer it returns with the dialog still open and the overview untouched.
void TDichtheitForm::OKButtonClick()
{
    // Rated before the checks, so that slot 4 is current when sectionClass() reads the slots
    // further down.
    rateProtocols();
    const QString missed = QStringLiteral("Eingabe übersehen: ");
    const bool joint = AdvOfficeRadioGroup1->currentIndex() == Gemeinsam;
    const bool present = AdvOfficeRadioGroup7->currentIndex() == LiegenVor;
    // The message about the joint test is about its first missing answer.
    QWidget *jointMissing = nullptr;
    if (AdvOfficeRadioGroup2->currentIndex() < 0)
        jointMissing = AdvOfficeRadioGroup2;
    else if (AdvOfficeRadioGroup3->currentIndex() < 0)
        jointMissing = AdvOfficeRadioGroup3;
    else if (!AdvOfficeRadioButton1->isChecked() && !AdvOfficeRadioButton2->isChecked())
        jointMissing = AdvOfficeRadioButton1;
    // In separate mode the joint lists are cleared and jointMissing is set all the time; the mode
    // decides whether that matters.
    const bool jointIncomplete = joint && jointMissing;
    const QString pipes = missed + QStringLiteral("Zulaufleitungen geprüft");
    const QString outlet = missed + QStringLiteral("Ablaufleitungen geprüft");
    const QString shaft = missed + QStringLiteral("Probenahmeschacht geprüft");
    // The pages are brought to front rather than dropped down.
    auto pageMissing = [&](QComboBox *list, int pageIndex, const QString &message) {
        // A page's answer is demanded only if protocols are present, since the page is hidden
        // otherwise.
        if (!present || list->currentIndex() >= 0)
            return false;
        ctx.prompt.showMessage(message);
        // The list may sit on a tab that is not in front, so its tab is selected before the list
        // gets the focus.
        Panel15->setCurrentIndex(pageIndex);
        focusAfterMessage(list);
        return true;
    };
    // The second entry needs a widget even when nothing is missing, so the first result button
    // stands in; jointIncomplete alone decides whether the entry counts as unanswered.
    if (!answersComplete(ctx.prompt,
                         {{AdvOfficeRadioGroup1, missed + QStringLiteral("Gemeinsame oder getrennte Prüfung der Anlagen")},
                          {jointMissing ? jointMissing : AdvOfficeRadioButton1, jointIncomplete,
                           missed + QStringLiteral("Geben Sie bitte Art der Prüfung und Ergebnis an.")},
                          {AdvOfficeRadioGroup7,
                           missed + QStringLiteral("Liegen Dichtheitsprotokolle der Zu- und Ablaufleitungen vor?")},
                          {AdvOfficeRadioGroup8,
                           missed + QStringLiteral("Sind die Dichtheitsprüfungen frist- und fachgerecht durchgeführt worden.")}}))
        return;
    // Evaluation stops at the first page that lacks an answer, so the user gets one message at a
    // time: supply pipes, then outlet, then shaft. The numbers are the tab indices.
    if (pageMissing(AdvOfficeRadioGroup11, 0, pipes) || pageMissing(AdvOfficeRadioGroup9, 2, outlet) ||
        pageMissing(AdvOfficeRadioGroup10, 1, shaft))
        return;

    TForm1 *main = ctx.forms.Form1;
    QLabel *verdict = main->overviewLabel(overview::TightnessVerdictLine);
    setBold(verdict);
    // The class is taken over all eight slots; 0 is shown in black, anything else in red.
    const int cls = sectionClass(ratings());
    showClassification(verdict, verdictText(cls), cls == 0 ? vcl::clBlack : vcl::clRed);

    struct Line {
        QRadioButton *button;
        int label;
        int colour;
        const char *text;
    };
    // Maps each result button to its overview line. The joint test and the sludge trap share
    // TrapTestLine, which works because changing the mode clears the pairs of the other mode, so
    // one of the two at most has a result.
    const Line lines[] = {
        {AdvOfficeRadioButton1, overview::TrapTestLine, vcl::clGreen, "Kompaktanlage Prüfung bestanden"},
        {AdvOfficeRadioButton2, overview::TrapTestLine, vcl::clRed, "Kompaktanlage Prüfung nicht bestanden"},
        {AdvOfficeRadioButton3, overview::TrapTestLine, vcl::clGreen, "Schlammfang Prüfung bestanden"},
        {AdvOfficeRadioButton4, overview::TrapTestLine, vcl::clRed, "Schlammfang Prüfung nicht bestanden"},
        {AdvOfficeRadioButton5, overview::ClassIITestLine, vcl::clGreen, "LFA Klasse II Prüfung bestanden"},
        {AdvOfficeRadioButton6, overview::ClassIITestLine, vcl::clRed, "LFA Klasse II Prüfung nicht bestanden"},
        {AdvOfficeRadioButton7, overview::ClassITestLine, vcl::clGreen, "LFA Klasse I Prüfung bestanden"},
        {AdvOfficeRadioButton8, overview::ClassITestLine, vcl::clRed, "LFA Klasse I Prüfung nicht bestanden"},
    };
    QLabel *supply = main->overviewLabel(overview::SupplyPipesLine);
    // The supply pipes get their line in any case, with a text of its own when neither result is
    // checked; the lines in the loop below are written for checked buttons alone.
    supply->show();
    if (AdvOfficeRadioButton9->isChecked())
        showClassification(supply, QStringLiteral("Zulaufleitungen Prüfung bestanden"), vcl::clGreen);
    else if (AdvOfficeRadioButton10->isChecked())
        showClassification(supply, QStringLiteral("Zulaufleitungen Prüfung nicht bestanden"), vcl::clRed);
    else
        supply->setText(QStringLiteral("Zulaufleitungen nicht geprüft"));
    for (const Line &l : lines) {
        // An unchecked button leaves its label alone, so the opposite result of the same pair is
        // not overwritten.
        if (!l.button->isChecked())
            continue;
        QLabel *label = main->overviewLabel(l.label);
        label->show();
        showClassification(label, QString::fromUtf8(l.text), l.colour);
    }
    setDoneTick(ctx, overview::TightnessButton);
    accept();
}

// Common way into the attachment dialogs: without a PDF reader it shows a message and opens
// nothing, otherwise it refreshes the dialog's slots before showing it modally.
void TDichtheitForm::launch(ProtocolAttachmentForm *dialog)
{
    if (!IsAcrobatInstalled()) {
        ctx.prompt.showMessage(
            QStringLiteral("Für diese Funktion benötigen Sie den kostenlosen Acrobat Reader um PDF Dateien darzustellen"));
        return;
    }
    dialog->refreshSlots();
    dialog->showModalForm();
}

// Opens the one dialog that serves six kinds of protocol. The kind is stored in the shared state
// and the captions are set before launch() refreshes and shows the dialog.
void TDichtheitForm::launchInstallation(int kind)
{
    TPrufProtokoll1Form *dialog = ctx.forms.PrufProtokoll1Form;
    // Without the reader the stored kind and the captions stay untouched; launch() repeats the
    // test and shows the message.
    if (IsAcrobatInstalled()) {
        ctx.shared.attachments.installationKind = kind;
        // The four captions belong to the labels with even numbers: k = 1 to 4 sets labels 2, 4, 6
        // and 8.
        for (int k = 1; k <= 4; ++k)
            dialog->Label(2 * k)->setText(TPrufProtokoll1Form::slotCaption(kind, k));
    }
    launch(dialog);
}

// The kinds are 1 for the joint test, 2 to 4 for the separate rows from top to bottom, 5 for the
// shaft and 6 for the outlet. They select the captions and must stay in step with slotCaption().
void TDichtheitForm::Button4Click() { launchInstallation(1); }
void TDichtheitForm::Button1Click() { launchInstallation(2); }
void TDichtheitForm::Button2Click() { launchInstallation(3); }
void TDichtheitForm::Button3Click() { launchInstallation(4); }
void TDichtheitForm::Button6Click() { launchInstallation(5); }
void TDichtheitForm::Button7Click() { launchInstallation(6); }
// The supply pipes and the further structures have dialogs of their own and need no kind, so they
// go straight to launch().
void TDichtheitForm::Button5Click() { launch(ctx.forms.PrufProtokoll2Form); }
void TDichtheitForm::Button8Click() { launch(ctx.forms.PrufProtokoll3Form); }

} // namespace rendal
