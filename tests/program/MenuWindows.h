#pragma once
// The windows the main window's menu shows, each reached through its menu
// entry, answered through its controls' own signals and left as a user
// leaves it: "OK", Escape, "Abbrechen" or the close box.
#include "program/ProjectProgram.h"
#include "widgets/FormBase.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <random>
#include <vector>

namespace rendal::test {

struct MenuWindow {
    const char *action;  // the menu entry's object name
    const char *window;  // the object name of the window it shows
    const char *name;    // a name for test output: letters and digits only
};

// Every entry of the menu "Menü" that shows a window of the inspection.
inline const std::vector<MenuWindow> &menuWindows()
{
    static const std::vector<MenuWindow> table = {
        {"Ordnungsprfung1", "OrdnungspruefungForm", "Ordnungspruefung"},
        {"WartungEntsorgung1", "Wartungform", "Wartung"},
        {"Anschlussdaten1", "AbscheideranlageForm", "Anlagendaten"},
        {"Abwasseranfallstellen1", "AbwasseranfallstellenForm", "Abwasseranfallstellen"},
        {"Wasserkreislauffhrung1", "WasserkreislaufForm", "Wasserkreislauf"},
        {"Hauptfenster5", "KombianlageForm", "KompaktanlageDaten"},
        {"berhehungberechnen1", "UeberhoehungKompaktanlageForm", "UeberhoehungKompaktanlage"},
        {"Hauptfenster6", "SFForm", "SchlammfangDaten"},
        {"berhhungberechnen1", "UeberhoehungSFForm", "UeberhoehungSchlammfang"},
        {"Hauptfenster7", "FAForm", "KlasseIIDaten"},
        {"berhhungberechnen2", "UeberhoehungLFAKlasseIIForm", "UeberhoehungKlasseII"},
        {"Hauptfenster8", "KlasseIForm", "KlasseIDaten"},
        {"berhhungberechnen3", "UeberhoehungLFAKlasseIForm", "UeberhoehungKlasseI"},
        {"Behandlungsanlage1", "SonstigeAnlageForm", "Behandlungsanlage"},
        {"Probenahmeschacht1", "PForm", "Probenahmeschacht"},
        {"Hauptfenster1", "BemessungLFAForm", "Bemessung"},
        {"RegenwasseranfallberechnenQr1", "RegenabflussForm", "Regenwasseranfall"},
        {"SchmutzwasseranfallberechnenQs1", "SchmutzwasserForm", "Schmutzwasseranfall"},
        {"Schlammanfallangeben1", "SchlammVolumenForm", "Schlammanfall"},
        {"Dichtefaktorangeben1", "DichtefaktorForm", "Dichtefaktor"},
        {"Schlammfang1", "BaulicherZustandSF", "ZustandSchlammfang"},
        {"Hauptfenster2", "BaulicherZustandLFAII", "ZustandKlasseII"},
        {"arierungsassistent1", "Tarierung2Form", "TarierungKlasseII"},
        {"Hauptfenster3", "BaulicherZustandLFAI", "ZustandKlasseI"},
        {"arierungsAssistent2", "Tarierung1Form", "TarierungKlasseI"},
        {"Hauptfenster4", "BaulicherZustandLFAI", "ZustandKompaktanlage"},
        {"arierungsAssistent3", "Tarierung1Form", "TarierungKompaktanlage"},
        {"Probenahmeschacht2", "ZustandForm", "ZustandProbenahmeschacht"},
        {"DichtheitderAnlage1", "DichtheitForm", "Dichtheit"},
        {"SchlammfangDatenerfassen1", "BautechnikSF", "SkizzeSchlammfang"},
        {"LFAKlasseIIDatenerfassen1", "BautechnischLFAII", "SkizzeKlasseII"},
        {"LFAKlasseIDatenerfassen1", "BautechnischLFAI", "SkizzeKlasseI"},
        {"KompaktanlageDatenerfassen1", "BautechnikFA", "SkizzeKompaktanlage"},
        {"Fotodokumentation1", "BilderForm", "Fotodokumentation"},
        {"Entwsserungsplan1", "EntwasserungsplanForm", "Entwaesserungsplan"},
        {"Entwsserungsplanerstellen1", "ZeichnenForm", "EntwaesserungsplanErstellen"},
        {"AbscheiderDatenbank1", "AbscheiderDatenbankForm", "AbscheiderDatenbank"},
    };
    return table;
}

inline const MenuWindow &menuWindow(const char *name)
{
    for (const MenuWindow &w : menuWindows())
        if (qstrcmp(w.name, name) == 0)
            return w;
    throw std::invalid_argument(name);
}

enum class WayOut { Ok, Escape, Abbrechen, CloseBox };
inline constexpr WayOut WaysOut[] = {WayOut::Ok, WayOut::Escape, WayOut::Abbrechen, WayOut::CloseBox};

inline const char *wayName(WayOut way)
{
    switch (way) {
    case WayOut::Ok: return "OK";
    case WayOut::Escape: return "Escape";
    case WayOut::Abbrechen: return "Abbrechen";
    case WayOut::CloseBox: return "Schliessfeld";
    }
    return "";
}

// The window's button that a way out presses, if it has one.
inline QPushButton *buttonFor(QDialog &window, WayOut way)
{
    auto *form = dynamic_cast<FormBase *>(&window);
    if (way == WayOut::Ok && form)
        return form->closingButton();
    if (way == WayOut::Abbrechen && form)
        return form->cancelButton();
    const QString caption = way == WayOut::Ok ? QStringLiteral("OK") : QStringLiteral("Abbrechen");
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->window() == &window && b->text().remove(QLatin1Char('&')) == caption)
            return b;
    return nullptr;
}

// Leaves the window as the user does. A window that stays open (an "OK" that
// asks for a missing answer) is then closed with its close box, as he would.
// False where the window has no such way out.
inline bool leave(QDialog &window, WayOut way)
{
    switch (way) {
    case WayOut::Ok:
    case WayOut::Abbrechen: {
        QPushButton *b = buttonFor(window, way);
        if (!b || !b->isEnabled())
            return false;
        b->click();
        break;
    }
    case WayOut::Escape: QTest::keyClick(&window, Qt::Key_Escape); break;
    case WayOut::CloseBox: window.close(); break;
    }
    if (window.isVisible())
        window.close();
    return true;
}

// The choices of an answer: the same complete answer each time, or drawn.
struct Answering {
    std::mt19937 *random = nullptr;  // null: the second item of every list, every box ticked, every edit filled

    int item(int count)
    {
        if (!random)
            return count > 1 ? 1 : 0;
        return std::uniform_int_distribution<int>(0, count - 1)(*random);
    }
    bool yes(int percent = 60) { return !random || std::uniform_int_distribution<int>(0, 99)(*random) < percent; }
};

// Types into an edit as the user does: he enters it, types and leaves it with Tab.
inline void typeInto(QWidget *edit, const QString &text, bool replace = true)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &in);
    if (replace) {
        if (auto *line = qobject_cast<QLineEdit *>(edit))
            line->selectAll();
        else
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    }
    // Characters without a key of their own (umlauts) come as the text of a key event.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

// Chooses an item of a list as the user does, which runs its handler.
inline void choose(QComboBox *list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Answers what the window offers, top to bottom: each list an item, each box
// ticked or not, each edit typed into ("Text 12,5" leaves "12,5" in a
// numeric edit); what an answer enables is answered in the next round. Buttons
// that act, and the photo slots, are left alone.
inline void answerControls(QDialog &window, Answering &how)
{
    QSet<QWidget *> done;
    for (int round = 0; round < 3; ++round) {
        bool more = false;
        for (QWidget *w : window.findChildren<QWidget *>()) {
            if (done.contains(w) || w->window() != &window || !w->isVisibleTo(&window) || !w->isEnabled())
                continue;
            if (auto *list = qobject_cast<QComboBox *>(w)) {
                done.insert(w);
                if (list->count() > 0 && how.yes(80)) {
                    choose(list, how.item(list->count()));
                    more = true;
                }
            } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
                done.insert(w);
                if (how.yes(50)) {
                    box->click();
                    more = true;
                }
            } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
                done.insert(w);
                if (!radio->isChecked() && how.yes(30)) {
                    radio->click();
                    more = true;
                }
            } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
                done.insert(w);
                if (!line->isReadOnly() && !qobject_cast<QComboBox *>(line->parentWidget()) && how.yes(70)) {
                    typeInto(line, QStringLiteral("Text %1").arg(how.random ? how.item(40) + 1 : 12) + QStringLiteral(",5"));
                    more = true;
                }
            } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
                done.insert(w);
                if (!memo->isReadOnly() && how.yes(50)) {
                    typeInto(memo, QStringLiteral("Bemerkung"));
                    more = true;
                }
            } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
                done.insert(w);
                if (!rich->isReadOnly() && how.yes(50)) {
                    typeInto(rich, QStringLiteral("Bemerkung"));
                    more = true;
                }
            }
        }
        if (!more)
            break;
    }
}

// Chooses `action` in the main window's menu; when its window is shown, `work`
// runs on it and it is left by `way`. Any other window shown on the way (a
// window the menu entry shows first, one a button opens) is cancelled, or
// answered by `others`, which returns its result.
// Whether the window was shown.
inline bool throughMenu(ProjectProgram &program, const MenuWindow &entry, const std::function<void(QDialog &)> &work,
                        WayOut way, const std::function<int(QDialog *)> &others = {})
{
    bool shown = false;
    program.prompt.onModal = [&](QDialog *dialog) {
        if (shown || dialog->objectName() != QLatin1String(entry.window))
            return others ? others(dialog) : int(QDialog::Rejected);
        shown = true;
        dialog->show();
        if (work)
            work(*dialog);
        dialog->setResult(QDialog::Rejected);
        leave(*dialog, way);
        const int result = dialog->result();
        dialog->hide();
        return result;
    };
    program.main()->menuItem(entry.action)->trigger();
    program.prompt.onModal = nullptr;
    return shown;
}

} // namespace rendal::test
