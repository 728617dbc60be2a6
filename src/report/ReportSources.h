#pragma once
// Sources of the report tables: a control of a window, read when its row is
// written. One helper per control kind, so a table row names its window and
// control and nothing else.
#include "context/AppContext.h"
#include "context/Forms.h"
#include "capture/TankPartFields.h"
#include "platform/Formats.h"
#include "report/ReportFill.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace rendal::report {

template <class Form, class Control>
const Control *controlOf(const AppContext &ctx, Form *Forms::*form, Control *Form::*control)
{
    return ctx.forms.*form->*control;
}

// A list's item index; -1 when nothing is chosen.
template <class Form>
IndexOf indexOf(Form *Forms::*form, QComboBox *Form::*list)
{
    return [=](const AppContext &ctx) { return controlOf(ctx, form, list)->currentIndex(); };
}

// An editable list's chosen item: the item whose text the box shows; -1 for
// a typed text that is no item, and for an empty box.
template <class Form>
IndexOf chosenOf(Form *Forms::*form, QComboBox *Form::*list)
{
    return [=](const AppContext &ctx) { return chosenItem(controlOf(ctx, form, list)); };
}

// What a control shows: an edit's text, a combo box's current text.
template <class Form, class Control>
TextOf textOf(Form *Forms::*form, Control *Form::*control)
{
    return [=](const AppContext &ctx) { return controlOf(ctx, form, control)->text(); };
}
template <class Form>
TextOf textOf(Form *Forms::*form, QComboBox *Form::*list)
{
    return [=](const AppContext &ctx) { return controlOf(ctx, form, list)->currentText(); };
}

// A check box's state.
template <class Form, class Control>
TestOf checkedOf(Form *Forms::*form, Control *Form::*box)
{
    return [=](const AppContext &ctx) { return controlOf(ctx, form, box)->isChecked(); };
}

// Whether a list holds the given item index.
template <class Form>
TestOf indexIs(Form *Forms::*form, QComboBox *Form::*list, int index)
{
    return [=](const AppContext &ctx) { return controlOf(ctx, form, list)->currentIndex() == index; };
}

// A date picker's date as the report prints dates ("dd.MM.yyyy").
template <class Form>
TextOf dateOf(Form *Forms::*form, QDateEdit *Form::*picker)
{
    return [=](const AppContext &ctx) { return fmt::dateText(controlOf(ctx, form, picker)->date()); };
}

// What a control shows: an edit's text, a combo box's text (typed or chosen).
inline QString shownText(const QLineEdit *edit) { return edit->text(); }
inline QString shownText(const QComboBox *list) { return list->currentText(); }

// A window as a function of the context, for the sources below.
template <class Form>
auto windowOf(Form *Forms::*form)
{
    return [form](const AppContext &ctx) -> const Form * { return ctx.forms.*form; };
}

// Sources on a window that is chosen when the row is written (one of the four
// sludge traps, say) or whose control a shared base class declares: `window`
// maps the context to the window, as windowOf does.
template <class Window, class Base, class Control>
TextOf textIn(Window window, Control *Base::*control)
{
    return [=](const AppContext &ctx) { return shownText(window(ctx)->*control); };
}
template <class Window, class Base>
IndexOf indexIn(Window window, QComboBox *Base::*list)
{
    return [=](const AppContext &ctx) { return (window(ctx)->*list)->currentIndex(); };
}
template <class Window, class Base>
TestOf checkedIn(Window window, QCheckBox *Base::*box)
{
    return [=](const AppContext &ctx) { return (window(ctx)->*box)->isChecked(); };
}

} // namespace rendal::report
