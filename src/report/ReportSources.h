#pragma once
// Sources of the report tables: a control of a window, read when its row is
// written. One helper per control kind, so a table row names its window and
// control and nothing else.
#include "app/AppContext.h"
#include "app/Forms.h"
#include "platform/Formats.h"
#include "report/ReportFill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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

} // namespace rendal::report
