/*
 * Copies what a set of widgets holds and how each looks into a list of states, and later compares
 * or writes that list back. The constructor fills the list once; changed() and restore() only read
 * it, so one snapshot can be put back repeatedly. Both skip a control deleted since, because its
 * QPointer has turned null. Only entries count as a change, while restoring also covers colours,
 * visibility and the enabled state.
 */
#include "widgets/EntrySnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace rendal {
namespace {

// The colours the program sets on a control keep their reason in properties
// of ours ("rendalTextColour", ...); Qt's own properties are left alone.
bool ours(const QByteArray &name)
{
    return name.startsWith("rendal");
}

} // namespace

EntrySnapshot::EntrySnapshot(const std::vector<QWidget *> &controls)
{
    states_.reserve(controls.size());
    for (QWidget *w : controls) {
        State s;
        s.widget = w;
        s.entry = entryOf(w);
        s.hidden = w->isHidden();
        // Set only when the control itself was disabled, not when a disabled parent greys it;
        // restoring therefore leaves the parent's effect alone.
        s.disabled = w->testAttribute(Qt::WA_ForceDisabled);
        s.ownPalette = w->testAttribute(Qt::WA_SetPalette);
        s.palette = w->palette();
        s.autoFill = w->autoFillBackground();
        for (const QByteArray &name : w->dynamicPropertyNames())
            if (ours(name))
                s.properties.emplace_back(name, w->property(name.constData()));
        states_.push_back(std::move(s));
    }
}

// Fills only the field that suits the control's type; the others keep their defaults and compare
// equal. A radio button, for instance, yields an untouched Entry and never counts as changed.
EntrySnapshot::Entry EntrySnapshot::entryOf(const QWidget *w)
{
    Entry entry;
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        entry.text = e->text();
    else if (auto *l = qobject_cast<const QLabel *>(w))
        entry.text = l->text();
    else if (auto *c = qobject_cast<const QComboBox *>(w))
        entry.index = c->currentIndex();
    else if (auto *b = qobject_cast<const QCheckBox *>(w))
        entry.checked = b->isChecked();
    return entry;
}

bool EntrySnapshot::changed(const std::function<bool(const QString &, const QString &)> &sameText) const
{
    for (const State &s : states_) {
        if (!s.widget)
            continue;
        const Entry now = entryOf(s.widget);
        // The stored text goes first, the present one second. With a sameText that compares
        // numbers, "5" against "5.0" is no change; without one it is.
        const bool sameTexts = now.text == s.entry.text || (sameText && sameText(s.entry.text, now.text));
        if (!sameTexts || now.index != s.entry.index || now.checked != s.entry.checked)
            return true;
    }
    return false;
}

void EntrySnapshot::restore() const
{
    for (const State &s : states_) {
        QWidget *w = s.widget;
        if (!w)
            continue;
        const QSignalBlocker quiet(w);
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (e->text() != s.entry.text)
                e->setText(s.entry.text);
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->text() != s.entry.text)
                l->setText(s.entry.text);
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // The choice is kept as a position, with -1 for none, so the list must still have its
            // entries in the same order.
            c->setCurrentIndex(s.entry.index);
        } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
            b->setChecked(s.entry.checked);
        }
        // Clearing comes first, as an invalid QVariant removes a dynamic property: one added since
        // the snapshot goes, and the stored ones are then set again.
        for (const QByteArray &name : w->dynamicPropertyNames())
            if (ours(name))
                w->setProperty(name.constData(), QVariant());
        for (const auto &[name, value] : s.properties)
            w->setProperty(name.constData(), value);
        // A palette the control inherited is inherited again, so that a skin
        // chosen later still reaches it.
        if (!s.ownPalette && w->testAttribute(Qt::WA_SetPalette))
            w->setPalette(QPalette());
        else if (s.ownPalette && !(w->palette() == s.palette))
            w->setPalette(s.palette);
        w->setAutoFillBackground(s.autoFill);
        if (w->testAttribute(Qt::WA_ForceDisabled) != s.disabled)
            w->setEnabled(!s.disabled);
        if (w->isHidden() != s.hidden)
            w->setVisible(!s.hidden);
    }
}

std::vector<QWidget *> entryControls(QWidget *dialog)
{
    std::vector<QWidget *> controls;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (w->window() != dialog)
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) ||
            qobject_cast<QLabel *>(w))
            controls.push_back(w);
    }
    return controls;
}

} // namespace rendal
