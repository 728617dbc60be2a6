/*
 * Moves project data between the open windows and the text of a project file, in both directions.
 * For a save, composeProject gathers the value lines through the line table, then the sections,
 * and hands both to compose. For a load, applySections and applyPass put decoded values back, with
 * each line's source looked up anew among the forms or the shared values. Order matters on the way
 * back: lists must be filled before a value line chooses an item in them, and typed list texts
 * have to follow those choices.
 */
#include "project/ProjectBinding.h"

#include "context/AppContext.h"
#include "widgets/Controls.h"
#include "calc/LFAKonfig.h"
#include "capture/Bilder.h"
#include "capture/DocumentViewer.h"
#include "capture/Entwaesserungsplan.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/Wartung.h"
#include "platform/Formats.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/SizingValues.h"
#include "state/ProjectState.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QDoubleSpinBox>

namespace rendal::project {
namespace {

// Line numbers are zero-based places in the line table. A negative number turns into a huge
// size_t, so at() refuses it just as it refuses one past the end.
QString source(int line) { return QString::fromUtf8(lineTable().at(static_cast<size_t>(line)).source); }
Encoding encoding(int line) { return lineTable().at(static_cast<size_t>(line)).encoding; }

// A shared value of the main window's unit, by its name in the line table.
struct Shared {
    // At most one of the three pointers is set, and which one it is tells the value's kind. They
    // point into the context, so writing through them changes the shared value itself.
    QString *text = nullptr;
    double *number = nullptr;
    QDate *date = nullptr;
};

Shared shared(AppContext &ctx, const QString &name)
{
    SharedValues &s = ctx.shared;
    if (name == QLatin1String("@Berichtnummerpraefix"))
        return {&s.project.reportNumberPrefix};
    if (name.startsWith(QLatin1String("@Fotodatei")) && ctx.forms.BilderForm) {
        // The prefix is ten characters long, so mid(10) leaves the number: "@Fotodatei3" gives k =
        // 3 and the slot at index 2.
        const int k = name.mid(10).toInt();
        return {&ctx.forms.BilderForm->photoFileNames.at(static_cast<size_t>(k - 1))};
    }
    if (name == QLatin1String("@NaechstePruefung"))
        return {nullptr, nullptr, &s.project.nextInspectionDate};
    if (name == QLatin1String("@NenngroesseEingebaut"))
        return {nullptr, &s.sizing.installedNominalSize};
    if (name == QLatin1String("@NenngroesseOhneFAME"))
        return {nullptr, &s.sizing.nominalSizeWithoutFame};
    if (name == QLatin1String("@SchlammfangvolumenEingebaut"))
        return {nullptr, &s.sizing.installedSludgeVolume};
    // Reached for an unknown name, and for a photo name while there is no BilderForm; callers see
    // three null pointers.
    return {};
}

// The first part of the path must equal a form's object name; the parts after it are searched
// below what was found so far. The result is null as soon as one part is not found.
QObject *resolve(AppContext &ctx, const QString &path)
{
    const QStringList parts = path.split('.');
    QObject *at = nullptr;
    for (QWidget *form : ctx.forms.all())
        if (form->objectName() == parts.front())
            at = form;
    // findChild searches all levels below, not just direct children, so a path may leave out
    // frames in between as long as the control's name is unique within the form.
    for (qsizetype i = 1; at && i < parts.size(); ++i)
        at = at->findChild<QObject *>(parts.at(i));
    return at;
}

// The casts accept null, so an unresolved control simply yields an empty text. The kinds listed
// here must stay in step with hasText, which lineResolves uses to judge a text line.
QString textOf(QObject *o)
{
    if (auto *c = dynamic_cast<CheckedEdit *>(o))
        return c->text();
    if (auto *m = dynamic_cast<MemoEdit *>(o))
        return m->text();
    if (auto *e = qobject_cast<QLineEdit *>(o))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(o))
        return c->currentText();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(o))
        return s->text();
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    return QString();
}

bool hasText(QObject *o)
{
    return dynamic_cast<CheckedEdit *>(o) || dynamic_cast<MemoEdit *>(o) || qobject_cast<QLineEdit *>(o)
           || qobject_cast<QComboBox *>(o) || qobject_cast<QAbstractSpinBox *>(o) || qobject_cast<QLabel *>(o);
}

// Controls of other kinds, and null, are passed over silently.
void setText(QObject *o, const QString &text)
{
    if (auto *c = dynamic_cast<CheckedEdit *>(o))
        c->setText(text);
    else if (auto *m = dynamic_cast<MemoEdit *>(o)) {
        // An equal text is not set again, so that it does not count as a change.
        if (m->text() != text)
            m->setText(text);
    } else if (auto *e = qobject_cast<QLineEdit *>(o))
        e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(o)) {
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text, Qt::MatchExactly));
    } else if (auto *s = qobject_cast<QSpinBox *>(o)) {
        int v = 0;
        // A text that is no number leaves the spin box at its present value.
        if (fmt::tryToInt(text, v))
            s->setValue(v);
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(o)) {
        double v = 0;
        if (fmt::tryToFloat(text, v))
            d->setValue(v);
    } else if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(text);
}

// -1 stands for no selection as well as for something that is not a list. encodeIndex writes it as
// "-1", encodeIndexPlus1 as an empty line.
int indexOf(QObject *o)
{
    if (auto *c = qobject_cast<QComboBox *>(o))
        return c->currentIndex();
    return -1;
}

bool hasIndex(QObject *o) { return qobject_cast<QComboBox *>(o); }

void setIndex(QObject *o, int index)
{
    if (auto *c = qobject_cast<QComboBox *>(o)) {
        // Loading must not run the handlers that a user's choice would run; the blocker lasts
        // until the end of this block. listIndex turns a position the list does not have into -1,
        // no selection.
        const QSignalBlocker quiet(c);
        c->setCurrentIndex(listIndex(index, c->count()));
    }
}

// A CheckedEdit is a text field with its own check box, so it can serve a text line and a tick
// line alike; here its check box counts.
QAbstractButton *button(QObject *o)
{
    if (auto *c = dynamic_cast<CheckedEdit *>(o))
        return c->check;
    return qobject_cast<QAbstractButton *>(o);
}

void setChecked(QObject *o, bool on)
{
    // A radio button of a group is unchecked like a check box, as the file says.
    setButtonChecked(button(o), on);
}

// For anything but a date edit the date is invalid, which encodeDate replaces by a fixed one.
QDate dateOf(QObject *o)
{
    if (auto *d = qobject_cast<QDateTimeEdit *>(o))
        return d->date();
    return QDate();
}

} // namespace

// Fixed lines have an empty source and shared values start with "@"; neither has a control, so
// both are sorted out before resolve.
QObject *lineControl(AppContext &ctx, int line)
{
    const QString s = source(line);
    if (s.isEmpty() || s.startsWith('@'))
        return nullptr;
    return resolve(ctx, s);
}

bool lineResolves(AppContext &ctx, int line)
{
    const QString s = source(line);
    const Encoding e = encoding(line);
    // A line without a source is valid only where its encoding writes a fixed text, because there
    // is nothing to gather from.
    if (s.isEmpty())
        return e == Encoding::Empty || e == Encoding::Filler;
    if (s.startsWith('@')) {
        const Shared v = shared(ctx, s);
        // The encoding must match the pointer that is set: a Number line whose name leads to a
        // text is reported as unresolved.
        return (e == Encoding::Text && v.text) || (e == Encoding::Number && v.number) || (e == Encoding::Date && v.date);
    }
    QObject *o = resolve(ctx, s);
    switch (e) {
    case Encoding::Text: return hasText(o);
    case Encoding::Index:
    case Encoding::IndexPlus1: return hasIndex(o);
    case Encoding::Tick:
    case Encoding::Flag: return button(o) != nullptr;
    case Encoding::Date: return qobject_cast<QDateTimeEdit *>(o) != nullptr;
    default: return false;
    }
}

// The source decides where the text comes from: none gives the fixed text, "@" a shared value,
// otherwise a control. A missing control does not fail but is written like an unset one, for
// example "-1" for Index, "0" for Flag and an empty text for Tick.
QString gatherLine(AppContext &ctx, int line)
{
    const QString s = source(line);
    const Encoding e = encoding(line);
    if (s.isEmpty())
        return fixedLineText(e);
    if (s.startsWith('@')) {
        const Shared v = shared(ctx, s);
        if (v.text)
            return *v.text;
        if (v.number)
            return encodeNumber(*v.number);
        if (v.date)
            return encodeDate(*v.date);
        return QString();
    }
    QObject *o = resolve(ctx, s);
    switch (e) {
    case Encoding::Text: return textOf(o);
    case Encoding::Index: return encodeIndex(indexOf(o));
    case Encoding::IndexPlus1: return encodeIndexPlus1(indexOf(o));
    case Encoding::Tick: return encodeTick(button(o) && button(o)->isChecked());
    case Encoding::Flag: return encodeFlag(button(o) && button(o)->isChecked());
    case Encoding::Date: return encodeDate(dateOf(o));
    default: return fixedLineText(e);
    }
}

// Every line gets an entry, so the position in the array is the line number in the file.
std::array<QString, ValueLineCount> gatherLines(AppContext &ctx)
{
    std::array<QString, ValueLineCount> lines;
    for (int n = 0; n < ValueLineCount; ++n)
        lines[static_cast<size_t>(n)] = gatherLine(ctx, n);
    return lines;
}

// The type held in the value, not the line's encoding, selects the setter. A type that does not
// fit the target leaves it unchanged. Lines with a fixed text should not get here; decodeLine
// gives them no value.
void applyLine(AppContext &ctx, int line, const Value &value)
{
    const QString s = source(line);
    if (s.startsWith('@')) {
        const Shared v = shared(ctx, s);
        if (v.text && std::holds_alternative<QString>(value))
            *v.text = std::get<QString>(value);
        else if (v.number && std::holds_alternative<double>(value))
            *v.number = std::get<double>(value);
        else if (v.date && std::holds_alternative<QDate>(value))
            *v.date = std::get<QDate>(value);
        return;
    }
    QObject *o = resolve(ctx, s);
    if (!o)
        return;
    if (const auto *t = std::get_if<QString>(&value))
        setText(o, *t);
    else if (const auto *i = std::get_if<int>(&value))
        setIndex(o, *i);
    else if (const auto *b = std::get_if<bool>(&value))
        setChecked(o, *b);
    else if (const auto *d = std::get_if<QDate>(&value)) {
        if (auto *edit = qobject_cast<QDateTimeEdit *>(o))
            edit->setDate(*d);
    }
}

void applyPass(AppContext &ctx, const Checked &checked, int pass)
{
    for (int n = 0; n < ValueLineCount; ++n) {
        const bool held = lineTable()[static_cast<size_t>(n)].held;
        const auto &value = checked.values[static_cast<size_t>(n)];
        // Lines without a decoded value are skipped, so their targets keep what they have. In pass
        // 1 the comparison is true for lines that are not held, in pass 2 for the held ones.
        if (value && held == (pass == 2))
            applyLine(ctx, n, *value);
    }
    // Must follow the loop: choosing an item in a list replaces the text in its edit field, so a
    // typed text set earlier would be lost.
    if (pass == 1)
        applyListTexts(ctx, checked.sections);
}

namespace {

// The sections' lists of attachments, in the order of Sections::attachments,
// each a run of slots of the shared attachments.
std::array<std::vector<QString *>, AttachmentSectionCount> attachmentSlots(Attachments &a)
{
    // Flattens one or more rows into one list of pointers, row after row. The pointers stay valid
    // only as long as the attachments they point into.
    auto run = [](auto &...rows) {
        std::vector<QString *> out;
        (..., [&](auto &row) {
            for (QString &entry : row)
                out.push_back(&entry);
        }(rows));
        return out;
    };
    auto &ip = a.installationProtocols;
    // This order has to match the attachment sections in sectionTable, and within the second run
    // the keys SF, LFAII, LFAI. A swap would put files under another section's name without any
    // error.
    return {run(ip[0]), run(ip[1], ip[2], ip[3]), run(a.pipeProtocols), run(ip[4]), run(ip[5]),
            run(a.structureProtocols)};
}

// Where a name read from the file lies: in the project folder, photo root +
// project file name. A name with a folder part never leaves that folder: it
// counts as no name (the check refuses such files before).
QString inProjectFolder(const AppContext &ctx, const QString &name)
{
    if (name.isEmpty() || !isBareFileName(name))
        return QString();
    // No separator is put between the root and the project name, so the root has to bring its own.
    return ctx.shared.paths.photoRoot + ctx.shared.project.projectFileName + '/' + name;
}

// The oblique-rain inputs are kept row by row (height, length A, actual
// overhang A, width B, actual overhang B); the file holds them group by group.
constexpr int ObliqueRows = 7;
constexpr int ObliqueGroups = 5;
// Turns the position of a key in the file into the position in memory. Key 8 is the second length
// A: row 8 % 7 = 1, group 8 / 7 = 1, so slot 1 * 5 + 1 = 6.
size_t obliqueRainSlot(int keyIndex)
{
    return static_cast<size_t>((keyIndex % ObliqueRows) * ObliqueGroups + keyIndex / ObliqueRows);
}

// The order is that of the keys after the first in the section LFA_Andere_Konfig; parts[i] belongs
// to key i + 1.
std::array<QCheckBox *, 5> configurationParts(TLFAKonfigForm *f)
{
    return {f->sCheckBox1, f->sCheckBox2, f->sCheckBox3, f->sCheckBox4, f->sCheckBox5};
}

// Takes the list number as the row of sectionTable, which works because the item lists stand first
// there.
QComboBox *conditionList(AppContext &ctx, int list)
{
    return qobject_cast<QComboBox *>(resolve(ctx, sectionTable().at(static_cast<size_t>(list)).target));
}

} // namespace

// Reads the windows without changing them. A list whose control is not found stays unset, and
// compose then writes it with no items.
Sections gatherSections(AppContext &ctx, const std::array<QString, ValueLineCount> &lines)
{
    Sections s;
    for (int i = 0; i < ListSectionCount; ++i)
        if (QComboBox *list = conditionList(ctx, i)) {
            QStringList items;
            for (int k = 0; k < list->count(); ++k)
                items << list->itemText(k);
            s.lists[static_cast<size_t>(i)] = items;
        }

    Attachments &a = ctx.shared.attachments;
    const auto runs = attachmentSlots(a);
    for (size_t i = 0; i < runs.size(); ++i) {
        QStringList names;
        // The slots may hold whole paths; compose cuts them to bare file names.
        for (const QString *entry : runs[i])
            names << *entry;
        s.attachments[i] = names;
    }
    s.drainagePlan = a.drainagePlanFile;

    Forms &f = ctx.forms;
    s.monthlyEmptying = f.Wartungform->sComboBox1->currentIndex();

    Photos photos;
    for (int i = 0; i < PhotoSlotsInSections; ++i) {
        // The sections start at photo 10: its file name is at index 9, while slotEdit counts from
        // 1 and takes 10.
        photos.names[static_cast<size_t>(i)] = f.BilderForm->photoFileNames.at(static_cast<size_t>(9 + i));
        photos.captions[static_cast<size_t>(i)] = f.BilderForm->slotEdit(10 + i)->text();
    }
    s.photos = photos;

    std::array<double, ObliqueRainInputs> rain{};
    for (int i = 0; i < ObliqueRainInputs; ++i)
        rain[static_cast<size_t>(i)] = ctx.shared.sizing.obliqueRain.at(obliqueRainSlot(i));
    s.obliqueRain = rain;

    OtherConfiguration other;
    other.arrangement = f.LFAKonfigForm->sComboBox1->currentIndex();
    const auto parts = configurationParts(f.LFAKonfigForm);
    for (size_t i = 0; i < parts.size(); ++i)
        other.parts[i] = parts[i]->isChecked();
    s.otherConfiguration = other;

    s.ownDensity = OwnDensity{ctx.shared.sizing.floatDensityClassI, ctx.shared.sizing.floatDensityClassII};

    // A list that loses the focus chooses the item its typed text names, which
    // may happen after the lines were taken (behind the save's file dialog):
    // the text is kept where it is not the item that the list's line names.
    for (size_t i = 0; i < listTextTable().size(); ++i) {
        const int line = listTextTable()[i].line;
        int written = -1;
        // A line that names no item leaves itemText with -1 and thus an empty text, so any text
        // typed into such a list is kept.
        fmt::tryToInt(lines[static_cast<size_t>(line)], written);
        if (const auto *list = qobject_cast<QComboBox *>(lineControl(ctx, line));
            list && list->currentText() != list->itemText(written))
            s.listTexts[i] = list->currentText();
    }
    return s;
}

// Run this before applyPass: it fills the lists from which the value lines choose.
void applySections(AppContext &ctx, const Sections &s)
{
    for (int i = 0; i < ListSectionCount; ++i) {
        const auto &items = s.lists[static_cast<size_t>(i)];
        QComboBox *list = conditionList(ctx, i);
        if (!items || !list)
            continue;
        // Refilling a list chooses nothing in it; the value lines choose afterwards.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(*items);
        // Qt selects the first item when an empty list is filled, so the selection is taken back
        // here.
        list->setCurrentIndex(-1);
    }

    Attachments &a = ctx.shared.attachments;
    const auto runs = attachmentSlots(a);
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!s.attachments[i])
            continue;
        for (size_t k = 0; k < runs[i].size(); ++k)
            *runs[i][k] = inProjectFolder(ctx, s.attachments[i]->value(static_cast<qsizetype>(k)));
    }
    Forms &f = ctx.forms;
    if (s.drainagePlan) {
        a.drainagePlanFile = inProjectFolder(ctx, *s.drainagePlan);
        if (!a.drainagePlanFile.isEmpty())
            f.EntwasserungsplanForm->WebBrowser1->navigate(a.drainagePlanFile);
    }

    if (s.monthlyEmptying)
        setIndex(f.Wartungform->sComboBox1, *s.monthlyEmptying);

    if (s.photos) {
        for (int i = 0; i < PhotoSlotsInSections; ++i) {
            const QString &name = s.photos->names[static_cast<size_t>(i)];
            // Photo names stay bare, unlike attachments, which become paths. All names are stored
            // before the first caption is set, so whatever a caption's change runs finds them
            // complete.
            f.BilderForm->photoFileNames.at(static_cast<size_t>(9 + i)) = isBareFileName(name) ? name : QString();
        }
        for (int i = 0; i < PhotoSlotsInSections; ++i)
            f.BilderForm->slotEdit(10 + i)->setText(s.photos->captions[static_cast<size_t>(i)]);
    }

    if (s.obliqueRain)
        for (int i = 0; i < ObliqueRainInputs; ++i)
            ctx.shared.sizing.obliqueRain.at(obliqueRainSlot(i)) = (*s.obliqueRain)[static_cast<size_t>(i)];

    if (s.otherConfiguration) {
        // The list is set silently, while a check box that changes still emits its signals.
        setIndex(f.LFAKonfigForm->sComboBox1, s.otherConfiguration->arrangement);
        const auto parts = configurationParts(f.LFAKonfigForm);
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i]->setChecked(s.otherConfiguration->parts[i]);
    }

    // The floats' own densities as the inspector last took them, typed into
    // "Eigendichte:" or calibrated: the edits show them, the report and the
    // next save read them, and the replay of the calibration keeps them.
    if (s.ownDensity) {
        SizingValues &sizing = ctx.shared.sizing;
        sizing.floatDensityClassI = s.ownDensity->classIAndCompact;
        sizing.floatDensityClassII = s.ownDensity->classII;
        sizing.floatDensitiesFromFile = true;
        const QString classI = encodeNumber(s.ownDensity->classIAndCompact);
        f.KlasseIForm->sEdit1->setText(classI);
        f.KombianlageForm->sEdit1->setText(classI);
        f.FAForm->sEdit1->setText(encodeNumber(s.ownDensity->classII));
    }
}

// setEditText changes just the edit field, not the chosen item. Lists without a text in the file
// keep the text of their item.
void applyListTexts(AppContext &ctx, const Sections &s)
{
    for (size_t i = 0; i < listTextTable().size(); ++i)
        if (auto *list = qobject_cast<QComboBox *>(lineControl(ctx, listTextTable()[i].line)); list && s.listTexts[i])
            list->setEditText(*s.listTexts[i]);
}

QByteArray composeProject(AppContext &ctx)
{
    // The same lines go into the file and into gatherSections, which compares the typed texts with
    // them; gathering twice could make the two disagree.
    const auto lines = gatherLines(ctx);
    return compose(lines, gatherSections(ctx, lines));
}

} // namespace rendal::project
