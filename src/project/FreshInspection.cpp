/*
 * Takes a snapshot of the inspection's windows and the project values behind them, and puts such a
 * snapshot back. Taking walks the forms in the order of ctx.forms.all(), leaves out those named as
 * outside the inspection, and records a WidgetState per named child along with titles, menu items,
 * button images and the shared values. Restoring writes the widgets first with their signals
 * blocked, then the shared values and the numbers held by single forms, which are matched by that
 * same order of forms. One snapshot, the fresh one, is kept in ctx.shared.project and must be
 * taken before a project fills the windows, because it is what later resets return to.
 */
#include "project/FreshInspection.h"

#include "context/AppContext.h"
#include "app/Hauptfenster.h"
#include "calc/UeberhoehungForm.h"
#include "calc/VolumenberechnungForm.h"
#include "capture/Bilder.h"
#include "capture/DocumentViewer.h"
#include "capture/PictureBox.h"
#include "capture/SchlammfangMenge.h"
#include "structure/BautechnikForm.h"
#include "platform/ui/Events.h"
#include "state/Attachments.h"
#include "state/ProjectState.h"
#include "state/Ratings.h"
#include "state/SizingValues.h"
#include "widgets/Controls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolButton>

#include <vector>

namespace rendal::project {
namespace {

// Windows outside the inspection: settings, databases, transfer, templates,
// the drawing editor, viewers and helpers that hold nothing of a project.
const char *const OutsideTheInspection[] = {
    "Form2", "InfoForm", "EinstellungenForm", "TransfersdiskerstellenForm", "TransferdisklesenForm",
    "BerichtsVorlageBearbeitenForm", "AuftraggeberSQLForm", "AbscheiderDatenbankForm", "OnlineUpdateForm",
    "StofflisteForm", "FreierTextForm", "GroesserForm", "ZeichnenForm", "ZeichnenUserTextForm", "PDFAnzeigeForm",
};
// Lists that the settings fill: their items are not the project's.
const char *const SettingsLists[] = {"Drucken2/ComboBox1", "Drucken2/ComboBox2"};
// Menu items of the main window that a project enables.
const char *const ProjectMenuItems[] = {
    "Neu1", "BilderBlatterstellen1", "DatenblattKompaktanlage1", "SF11", "Schlammfang21", "Schlammfang31",
    "Schlammfang41", "DatenblattLFAKlI1", "DatenblattLFAKlII1",
};

// Decides which fields of WidgetState capture() fills and restore() writes back. A new kind needs
// a case in both switches and a test in kindOf().
enum class Kind { Plain, CheckedText, Memo, Combo, DateTime, Line, Spin, Button, Picture, Label, Group, Viewer };

// What one widget looked like and held. The pointer turns null when the widget is destroyed, and
// restore() then passes over the entry. Fields that do not belong to the widget's kind keep their
// defaults.
struct WidgetState {
    QPointer<QWidget> widget;
    QString path;
    Kind kind = Kind::Plain;
    bool enabled = true;
    bool hidden = false;
    QString styleSheet;
    // The active colours on their own; restore() compares and sets the whole palette instead.
    QColor windowText, text, window, base;
    QPalette palette;     // every colour group: a disabled control keeps its grey
    QVariant textColour;  // the colour a handler gave the text, drawn as the skin wants it
    QString value;        // text, caption or location
    QStringList items;
    // -1 is also what a combo box reports when nothing is selected, so an empty selection comes
    // back as one.
    int index = -1;
    bool checked = false;
    QDateTime dateTime;
    QImage picture;
    int rightImage = -1;  // the picture on an edit's own button (a trap whose dialog went through)
};

// The first match wins, so the order counts: QDateTimeEdit is itself a QAbstractSpinBox and has to
// be asked for before it, or its date would be kept as mere text. The program's own classes are
// tested ahead of the general Qt ones. Anything unmatched is Plain, for which only look, enabled
// state and visibility are kept.
Kind kindOf(QWidget *w)
{
    if (dynamic_cast<CheckedEdit *>(w)) return Kind::CheckedText;
    if (dynamic_cast<DocumentViewer *>(w)) return Kind::Viewer;
    if (dynamic_cast<PictureBox *>(w)) return Kind::Picture;
    if (qobject_cast<QPlainTextEdit *>(w)) return Kind::Memo;
    if (qobject_cast<QComboBox *>(w)) return Kind::Combo;
    if (qobject_cast<QDateTimeEdit *>(w)) return Kind::DateTime;
    if (qobject_cast<QLineEdit *>(w)) return Kind::Line;
    if (qobject_cast<QAbstractSpinBox *>(w)) return Kind::Spin;
    if (qobject_cast<QAbstractButton *>(w)) return Kind::Button;
    if (qobject_cast<QLabel *>(w)) return Kind::Label;
    if (qobject_cast<QGroupBox *>(w)) return Kind::Group;
    return Kind::Plain;
}

// True only where the widget itself was told to hide. Qt marks a widget that has not been shown
// yet as hidden too, so the second attribute alone would also catch the contents of a window not
// opened so far; isVisible() would likewise say no for a child of a closed window.
bool explicitlyHidden(const QWidget *w)
{
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

WidgetState capture(QWidget *w, const QString &path)
{
    WidgetState s;
    s.widget = w;
    s.path = path;
    s.kind = kindOf(w);
    // The widget's own switch, not isEnabled(): a control that is grey only because its parent is
    // disabled counts as enabled here. Otherwise the restore would disable it in its own right,
    // and it would stay grey once the parent is enabled again.
    s.enabled = !w->testAttribute(Qt::WA_ForceDisabled);
    s.hidden = explicitlyHidden(w);
    s.styleSheet = w->styleSheet();
    const QPalette &p = w->palette();
    s.palette = p;
    s.windowText = p.color(QPalette::Active, QPalette::WindowText);
    s.text = p.color(QPalette::Active, QPalette::Text);
    s.window = p.color(QPalette::Active, QPalette::Window);
    s.base = p.color(QPalette::Active, QPalette::Base);
    s.textColour = w->property(TextColourProperty);
    switch (s.kind) {
    case Kind::CheckedText: {
        auto *c = dynamic_cast<CheckedEdit *>(w);
        s.checked = c->isChecked();
        s.value = c->text();
        break;
    }
    case Kind::Viewer: s.value = dynamic_cast<DocumentViewer *>(w)->location(); break;
    case Kind::Picture: s.picture = dynamic_cast<PictureBox *>(w)->picture(); break;
    case Kind::Memo: s.value = qobject_cast<QPlainTextEdit *>(w)->toPlainText(); break;
    case Kind::Combo: {
        auto *c = qobject_cast<QComboBox *>(w);
        for (int i = 0; i < c->count(); ++i)
            s.items << c->itemText(i);
        // Index and text are both needed, since an editable box can show typed text that is none
        // of its items.
        s.index = c->currentIndex();
        s.value = c->currentText();
        break;
    }
    case Kind::DateTime: s.dateTime = qobject_cast<QDateTimeEdit *>(w)->dateTime(); break;
    case Kind::Line:
        s.value = qobject_cast<QLineEdit *>(w)->text();
        if (auto *edit = dynamic_cast<ButtonedEdit *>(w))
            s.rightImage = edit->rightImage();
        break;
    case Kind::Spin: s.value = qobject_cast<QAbstractSpinBox *>(w)->text(); break;
    case Kind::Button: {
        auto *b = qobject_cast<QAbstractButton *>(w);
        s.checked = b->isChecked();
        s.value = b->text();
        break;
    }
    case Kind::Label: {
        auto *l = qobject_cast<QLabel *>(w);
        s.value = l->text();
        // A label showing text has no pixmap and gives a null image, which restore() takes as the
        // sign to set the text.
        s.picture = l->pixmap().toImage();
        break;
    }
    case Kind::Group: {
        auto *g = qobject_cast<QGroupBox *>(w);
        s.value = g->title();
        s.checked = g->isChecked();
        break;
    }
    case Kind::Plain: break;
    }
    return s;
}

// Writes a captured state back, the value first and then look, enabled state and visibility. With
// keepItems the list of a combo box stays as it is now, and only its selection and text are set.
// Most setters run only on a difference, which spares needless redrawing and side effects.
void restore(const WidgetState &s, bool keepItems)
{
    QWidget *w = s.widget;
    if (!w)
        return;
    // Keeps the handlers connected to this widget from reacting as if the user had made the
    // change; they could overwrite values already restored. It covers the widget's own signals,
    // not those of its children.
    const QSignalBlocker quiet(w);
    switch (s.kind) {
    case Kind::CheckedText: {
        auto *c = dynamic_cast<CheckedEdit *>(w);
        // The check box and the edit inside send signals of their own, which the blocker on the
        // outer widget does not stop.
        const QSignalBlocker a(c->check), b(c->edit);
        c->setChecked(s.checked);
        c->setText(s.value);
        break;
    }
    case Kind::Viewer: {
        auto *v = dynamic_cast<DocumentViewer *>(w);
        // A viewer already at the right place is not sent there a second time.
        if (v->location() != s.value)
            v->navigate(s.value);
        break;
    }
    case Kind::Picture: dynamic_cast<PictureBox *>(w)->setPicture(s.picture); break;
    case Kind::Memo: {
        auto *m = qobject_cast<QPlainTextEdit *>(w);
        // setPlainText() drops the undo history and resets the cursor even for the same text, so
        // an unchanged memo is left alone.
        if (m->toPlainText() != s.value)
            m->setPlainText(s.value);
        break;
    }
    case Kind::Combo: {
        auto *c = qobject_cast<QComboBox *>(w);
        if (!keepItems) {
            QStringList now;
            for (int i = 0; i < c->count(); ++i)
                now << c->itemText(i);
            // Rebuilt only when the texts differ. The selection is set afterwards in either case,
            // because clear() loses it.
            if (now != s.items) {
                c->clear();
                c->addItems(s.items);
            }
        }
        c->setCurrentIndex(s.index);
        if (c->isEditable())
            c->setEditText(s.value);
        break;
    }
    case Kind::DateTime: qobject_cast<QDateTimeEdit *>(w)->setDateTime(s.dateTime); break;
    case Kind::Line: {
        auto *e = qobject_cast<QLineEdit *>(w);
        if (e->text() != s.value)
            e->setText(s.value);
        if (auto *edit = dynamic_cast<ButtonedEdit *>(w); edit && edit->rightImage() != s.rightImage)
            edit->setRightImage(s.rightImage);
        break;
    }
    case Kind::Spin: {
        auto *spin = qobject_cast<QAbstractSpinBox *>(w);
        // QAbstractSpinBox offers no setter for its text, so the text goes into its inner line
        // edit, and interpretText() then makes the box derive its value from it.
        if (spin->text() != s.value) {
            if (auto *line = spin->findChild<QLineEdit *>())
                line->setText(s.value);
            spin->interpretText();
        }
        break;
    }
    case Kind::Button: {
        auto *b = qobject_cast<QAbstractButton *>(w);
        setButtonChecked(b, s.checked);
        if (b->text() != s.value)
            b->setText(s.value);
        break;
    }
    case Kind::Label: {
        auto *l = qobject_cast<QLabel *>(w);
        // A QLabel holds either a pixmap or a text, and setting one drops the other. The pixmap is
        // tested as well as the text: a label that was empty and now shows a photo has "" as its
        // text both times, and only setText("") takes the photo away.
        if (!s.picture.isNull())
            l->setPixmap(QPixmap::fromImage(s.picture));
        else if (l->text() != s.value || !l->pixmap().isNull())
            l->setText(s.value);
        break;
    }
    case Kind::Group: {
        auto *g = qobject_cast<QGroupBox *>(w);
        g->setTitle(s.value);
        if (g->isCheckable())
            g->setChecked(s.checked);
        break;
    }
    case Kind::Plain: break;
    }
    // Before the palette, since a style sheet can change the colours of the widget it is set on.
    // Setting one restyles the widget and its children, hence the comparison.
    if (w->styleSheet() != s.styleSheet)
        w->setStyleSheet(s.styleSheet);
    // The whole palette as it was, with the colours it had set itself: only
    // the active colours would leave a disabled control drawn like an enabled one.
    const QPalette p = w->palette();
    // Comparing palettes with == looks at the colours alone. The resolve mask tells which of them
    // the widget set itself and which it inherits, so two equal palettes can still behave
    // differently when the parent's colours change.
    if (p.resolveMask() != s.palette.resolveMask() || !(p == s.palette))
        w->setPalette(s.palette);
    // A colour that was never set was read as an invalid QVariant; writing that back removes a
    // dynamic property again. The refresh is needed because changing the property does not by
    // itself redraw the text.
    if (w->property(TextColourProperty) != s.textColour) {
        w->setProperty(TextColourProperty, s.textColour);
        refreshTextColour(w);
    }
    // Compares the widget's own switch, as captured, so a disabled parent does not count as a
    // difference.
    if (!w->testAttribute(Qt::WA_ForceDisabled) != s.enabled)
        w->setEnabled(s.enabled);
    // A widget not explicitly hidden then, but hidden since, is shown again; one that nobody has
    // hidden in between is not touched.
    if (explicitlyHidden(w) != s.hidden)
        w->setVisible(!s.hidden);
}

// Goes by object name, and what is not listed belongs: a new window is captured and reset unless
// its name is added to OutsideTheInspection.
bool belongsToInspection(const QWidget *form)
{
    for (const char *name : OutsideTheInspection)
        if (form->objectName() == QLatin1String(name))
            return false;
    return true;
}

} // namespace

// Everything one snapshot holds. Widgets, forms and actions are only pointed to, so a snapshot can
// be put back only into the windows it was taken from, not into ones created anew.
struct InspectionState {
    struct Window {
        QPointer<QWidget> form;
        QString title;
    };
    std::vector<Window> windows;
    std::vector<WidgetState> widgets;
    std::vector<std::pair<QPointer<QAction>, bool>> menuItems;
    // Indexed by the button's number, 1 to 9; element 0 stays 0.
    std::array<int, 10> toolImages{};
    // Values outside the windows.
    Ratings ratings;
    SizingValues sizing;
    Attachments attachments;
    QString projectFileName, openedProjectPath, projectFilePath, reportNumberPrefix;
    QDate nextInspectionDate;
    std::array<QString, TBilderForm::SlotCount> photoFileNames;
    std::array<Photo, TBilderForm::SlotCount> photos;
    std::vector<double> elevationTotals, measuredVolumes;
    // The structural dialogs' records (the trap names as the count dialog shows them, restored silently with it).
    std::vector<TBautechnikForm::Kept> structures;
};

// Reads the windows and shared values without changing them. Form1 and BilderForm must exist by
// then, as both are used directly.
std::shared_ptr<const InspectionState> takeInspectionState(AppContext &ctx)
{
    auto state = std::make_shared<InspectionState>();
    for (QWidget *form : ctx.forms.all()) {
        if (!belongsToInspection(form))
            continue;
        state->windows.push_back({form, form->windowTitle()});
        // Starts anew for each form, so names are counted within one window only.
        QHash<QString, int> seen;
        // Finds descendants at any depth but not the form itself, so a restore neither opens nor
        // closes a window.
        for (QWidget *w : form->findChildren<QWidget *>()) {
            const QString name = w->objectName();
            // Skipped are widgets without a name, the parts Qt names itself (a spin box's inner
            // line edit, which the box's own entry covers), and children living in a separate
            // window of their own.
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || w->window() != form)
                continue;
            QString path = form->objectName() + '/' + name;
            // The first widget of a name keeps the plain path and later ones are numbered: three
            // called Label1 in Form9 become Form9/Label1, Form9/Label1#1 and Form9/Label1#2. The
            // path serves the description and the match with SettingsLists; restoring goes by the
            // pointer.
            if (const int n = seen[path]++)
                path += QStringLiteral("#%1").arg(n);
            state->widgets.push_back(capture(w, path));
        }
        // Numbers that live in the form object and in no widget. They are stored in the order the
        // forms are met, without a name, and restoreInspectionState() relies on that order.
        if (auto *e = dynamic_cast<UeberhoehungForm *>(form))
            state->elevationTotals.push_back(e->elevationTotal);
        if (auto *v = dynamic_cast<VolumenberechnungForm *>(form))
            state->measuredVolumes.push_back(v->measuredVolume);
        if (auto *b = dynamic_cast<TBautechnikForm *>(form))
            state->structures.push_back(b->kept());
    }
    TForm1 *main = ctx.forms.Form1;
    for (const char *name : ProjectMenuItems)
        if (QAction *a = main->menuItem(name))
            state->menuItems.push_back({a, a->isEnabled()});
    for (int i = 1; i <= 9; ++i)
        state->toolImages[static_cast<size_t>(i)] = main->imageIndex(i);

    const SharedValues &s = ctx.shared;
    state->ratings = s.ratings;
    state->sizing = s.sizing;
    state->attachments = s.attachments;
    state->projectFileName = s.project.projectFileName;
    state->openedProjectPath = s.project.openedProjectPath;
    state->projectFilePath = s.project.projectFilePath;
    state->reportNumberPrefix = s.project.reportNumberPrefix;
    state->nextInspectionDate = s.project.nextInspectionDate;
    state->photoFileNames = ctx.forms.BilderForm->photoFileNames;
    state->photos = ctx.forms.BilderForm->photos;
    return state;
}

// Puts a snapshot back into the same windows. The widgets come before the shared values and the
// forms' own numbers, so that what is set last stands even if a widget's setter had an effect on
// them.
void restoreInspectionState(AppContext &ctx, const InspectionState &state)
{
    for (const auto &window : state.windows)
        if (window.form && window.form->windowTitle() != window.title)
            window.form->setWindowTitle(window.title);
    // Entries for the lists in SettingsLists keep their present items, so a change made in the
    // settings since the snapshot is not undone.
    for (const WidgetState &w : state.widgets) {
        bool keepItems = false;
        for (const char *list : SettingsLists)
            keepItems = keepItems || w.path == QLatin1String(list);
        restore(w, keepItems);
    }
    for (const auto &[action, enabled] : state.menuItems)
        if (action)
            action->setEnabled(enabled);
    TForm1 *main = ctx.forms.Form1;
    for (int i = 1; i <= 9; ++i)
        if (main->imageIndex(i) != state.toolImages[static_cast<size_t>(i)])
            main->setImageIndex(i, state.toolImages[static_cast<size_t>(i)]);

    SharedValues &s = ctx.shared;
    // The texts of deadline steps and defect classes belong to the settings.
    const auto deadlineTexts = s.ratings.deadlineTexts;
    // Both sets of texts are put aside before the whole of ratings is overwritten, then written
    // back over the snapshot's older ones.
    const auto defectClassTexts = s.ratings.defectClassTexts;
    s.ratings = state.ratings;
    s.ratings.deadlineTexts = deadlineTexts;
    s.ratings.defectClassTexts = defectClassTexts;
    s.sizing = state.sizing;
    s.attachments = state.attachments;
    // Set field by field rather than as a whole: the same object holds freshInspection, which may
    // be the very snapshot being read here.
    s.project.projectFileName = state.projectFileName;
    s.project.openedProjectPath = state.openedProjectPath;
    s.project.projectFilePath = state.projectFilePath;
    s.project.reportNumberPrefix = state.reportNumberPrefix;
    s.project.nextInspectionDate = state.nextInspectionDate;
    // These four describe the project that was open and are not part of the snapshot, so they are
    // emptied.
    s.project.fullCopies = {};
    s.project.fullCopyFiles = {};
    s.project.attachmentCopyFiles = {};
    s.project.undecidedSave = {};
    ctx.forms.BilderForm->photoFileNames = state.photoFileNames;
    ctx.forms.BilderForm->photos = state.photos;
    // One counter per kind of form, moved on only by a form of that kind: the second
    // UeberhoehungForm met gets elevationTotals[1]. This fits only while ctx.forms.all() gives the
    // forms in the order it had at the capture. A form beyond the stored values keeps what it has.
    size_t e = 0, v = 0, t = 0;
    for (QWidget *form : ctx.forms.all()) {
        if (!belongsToInspection(form))
            continue;
        if (auto *u = dynamic_cast<UeberhoehungForm *>(form); u && e < state.elevationTotals.size())
            u->elevationTotal = state.elevationTotals[e++];
        if (auto *m = dynamic_cast<VolumenberechnungForm *>(form); m && v < state.measuredVolumes.size())
            m->measuredVolume = state.measuredVolumes[v++];
        if (auto *b = dynamic_cast<TBautechnikForm *>(form); b && t < state.structures.size())
            b->restoreKept(state.structures[t++]);
    }
}

// The snapshot as text in a fixed order, so two of them can be compared line by line. It is not
// complete: pictures and photos appear by size alone, and the elevation totals, measured volumes
// and project paths are left out.
QStringList describeInspectionState(const InspectionState &state)
{
    QStringList lines;
    for (const auto &window : state.windows)
        lines << QStringLiteral("%1: title %2").arg(window.form ? window.form->objectName() : QString(), window.title);
    // After path, value and items come index, checked, date, enabled, hidden, two colours, style
    // sheet and picture size, flags as 0 or 1. A combo box with the items a and b and b chosen
    // reads "b a|b [1] 0" after its path; its date is empty and its picture "-".
    for (const WidgetState &w : state.widgets)
        lines << QStringLiteral("%1: %2 %3 [%4] %5 %6 %7 %8 %9 %10 %11 %12")
                     .arg(w.path, w.value, w.items.join('|'))
                     .arg(w.index)
                     .arg(w.checked)
                     .arg(w.dateTime.toString(Qt::ISODate))
                     .arg(w.enabled)
                     .arg(w.hidden)
                     .arg(w.windowText.name(), w.window.name(), w.styleSheet)
                     .arg(w.picture.isNull() ? QStringLiteral("-") : QStringLiteral("%1x%2").arg(w.picture.width()).arg(w.picture.height()))
                 + (w.rightImage >= 0 ? QStringLiteral(" image %1").arg(w.rightImage) : QString());
    for (const auto &[action, enabled] : state.menuItems)
        lines << QStringLiteral("menu %1: %2").arg(action ? action->objectName() : QString()).arg(enabled);
    for (int i = 1; i <= 9; ++i)
        lines << QStringLiteral("sButton%1 image %2").arg(i).arg(state.toolImages[static_cast<size_t>(i)]);
    // Each rating is written as class/step/flag, so class 2, step 1, flag 0 gives "2/1/0", with a
    // space between ratings.
    auto ratings = [&lines](const char *name, const auto &list) {
        QStringList r;
        for (const Rating &x : list)
            r << QStringLiteral("%1/%2/%3").arg(x.cls).arg(x.step).arg(x.flag);
        lines << QStringLiteral("%1: %2").arg(QLatin1String(name), r.join(' '));
    };
    ratings("orderCheck", state.ratings.orderCheck);
    ratings("maintenance", state.ratings.maintenance);
    ratings("plantData", state.ratings.plantData);
    ratings("tightness", state.ratings.tightness);
    ratings("sizing", state.ratings.sizing);
    for (size_t i = 0; i < 4; ++i)
        lines << QStringLiteral("tank %1: %2 %3").arg(i).arg(state.ratings.tankConditionFlags[i]).arg(state.ratings.tankConditionSteps[i]);
    for (const auto &row : state.attachments.installationProtocols)
        lines << QStringLiteral("installation: %1").arg(QStringList(row.begin(), row.end()).join('|'));
    lines << QStringLiteral("pipes: %1").arg(QStringList(state.attachments.pipeProtocols.begin(), state.attachments.pipeProtocols.end()).join('|'));
    lines << QStringLiteral("structures: %1").arg(QStringList(state.attachments.structureProtocols.begin(), state.attachments.structureProtocols.end()).join('|'));
    lines << QStringLiteral("plan: %1").arg(state.attachments.drainagePlanFile);
    QStringList oblique;
    // QString::number() writes six significant digits, so smaller differences do not show.
    for (double x : state.sizing.obliqueRain)
        oblique << QString::number(x);
    lines << QStringLiteral("oblique rain: %1").arg(oblique.join(' '));
    for (size_t k = 0; k < state.structures.size(); ++k) {
        const TBautechnikForm::Kept &s = state.structures[k];
        lines << QStringLiteral("structure %1: %2 %3 %4 %5 %6 %7 %8").arg(k).arg(s.Kombination, s.SchlammfangName)
                     .arg(s.Werte.Betriebsvolumen).arg(s.Werte.Gesamtvolumen).arg(s.Werte.InnenwandMono)
                     .arg(s.Werte.InnenwandAufbau).arg(s.lastError);
    }
    lines << QStringLiteral("project: %1 %2 %3").arg(state.projectFileName, state.reportNumberPrefix,
                                                     state.nextInspectionDate.toString(Qt::ISODate));
    // Counted from 1 in the text, while the arrays start at 0.
    for (size_t k = 0; k < state.photoFileNames.size(); ++k)
        lines << QStringLiteral("photo %1: %2 %3x%4").arg(k + 1).arg(state.photoFileNames[k])
                     .arg(state.photos[k].size.width()).arg(state.photos[k].size.height());
    return lines;
}

// Takes the snapshot only once; later calls leave the first one standing. Whatever the windows
// hold at that first call is what a fresh inspection means from then on.
void keepFreshInspection(AppContext &ctx)
{
    if (!ctx.shared.project.freshInspection)
        ctx.shared.project.freshInspection = takeInspectionState(ctx);
}

void restoreFreshInspection(AppContext &ctx)
{
    // Makes sure there is a snapshot to dereference. If none was kept before, the present state
    // becomes the fresh one and the restore leaves the windows' values as they are.
    keepFreshInspection(ctx);
    restoreInspectionState(ctx, *ctx.shared.project.freshInspection);
}

} // namespace rendal::project
