#pragma once
// A project in which every value line's control or shared value and every
// section's target holds a value that differs from a fresh program's, for
// round trips of the project file and for benchmarks of save and open.
#include "context/AppContext.h"
#include "calc/LFAKonfig.h"
#include "capture/Bilder.h"
#include "capture/Wartung.h"
#include "project/ProjectBinding.h"
#include "state/Attachments.h"
#include "state/SizingValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <optional>

namespace rendal::test {

// The value filled into line n, or none for the fixed lines and a list that
// offers no second item. Texts are number texts, so that lines 579-694 take
// them; umlauts go into the sections' texts.
inline std::optional<project::Value> filledLineValue(AppContext &ctx, int n)
{
    using project::Encoding;
    using project::Value;
    const project::LineSpec &s = project::lineTable()[static_cast<size_t>(n)];
    QObject *o = project::lineControl(ctx, n);
    switch (s.encoding) {
    case Encoding::Text:
        if (auto *c = qobject_cast<QComboBox *>(o); c && !c->isEditable())
            return c->count() > 1 ? std::optional<Value>(Value(c->itemText(1))) : std::nullopt;
        return Value(QStringLiteral("%1,5").arg(n));
    case Encoding::Index:
    case Encoding::IndexPlus1: return Value(1);
    case Encoding::Tick:
    case Encoding::Flag: return Value(n % 2 == 0);
    case Encoding::Date: return Value(QDate(2019, 1, 1).addDays(n));
    case Encoding::Number: return Value(n + 0.25);
    default: return std::nullopt;
    }
}

// Fills the section targets: an own finding at the end of every condition
// list, every attachment slot, photos 10 to 20, the oblique-rain inputs, the
// other configuration and the float densities (the lists' typed texts follow
// the lines, in fillProject).
inline void fillSections(AppContext &ctx)
{
    const auto &table = project::sectionTable();
    for (int i = 0; i < project::ListSectionCount; ++i) {
        const QStringList path = table[static_cast<size_t>(i)].target.split('.');
        for (QWidget *form : ctx.forms.all())
            if (form->objectName() == path[0])
                if (auto *list = form->findChild<QComboBox *>(path[1]))
                    list->addItem(QString::fromUtf8("Eigener Befund %1: Rißbildung über Öl").arg(i + 1));
    }
    Attachments &a = ctx.shared.attachments;
    int n = 0;
    for (auto &row : a.installationProtocols)
        for (QString &slot : row)
            slot = QStringLiteral("/home/pruefer/Protokolle/Installation %1.pdf").arg(++n);
    for (QString &slot : a.pipeProtocols)
        slot = QStringLiteral("/home/pruefer/Protokolle/Leitung %1.pdf").arg(++n);
    for (QString &slot : a.structureProtocols)
        slot = QStringLiteral("/home/pruefer/Protokolle/Bauwerk %1.pdf").arg(++n);
    a.drainagePlanFile = QString::fromUtf8("/home/pruefer/Entwässerungsplan.pdf");

    Forms &f = ctx.forms;
    f.Wartungform->sComboBox1->setCurrentIndex(0);
    for (int k = 10; k <= 20; ++k) {
        f.BilderForm->photoFileNames[static_cast<size_t>(k - 1)] = QStringLiteral("00%1.jpg").arg(k);
        f.BilderForm->slotEdit(k)->setText(QString::fromUtf8("Foto %1 außen").arg(k));
    }
    for (size_t i = 0; i < ctx.shared.sizing.obliqueRain.size(); ++i)
        ctx.shared.sizing.obliqueRain[i] = 1.25 + static_cast<double>(i);
    f.LFAKonfigForm->sComboBox1->setCurrentIndex(1);
    for (QCheckBox *part : {f.LFAKonfigForm->sCheckBox1, f.LFAKonfigForm->sCheckBox3, f.LFAKonfigForm->sCheckBox5})
        part->setChecked(true);
    ctx.shared.sizing.floatDensityClassI = 0.93;
    ctx.shared.sizing.floatDensityClassII = 0.85;
}

// Fills the sections first and then the lines, as an open does, so that the
// lines' item indexes refer to the lists as filled; then types a text of its
// own into every list whose line holds only the index.
inline void fillProject(AppContext &ctx)
{
    fillSections(ctx);
    for (int n = 0; n < project::ValueLineCount; ++n)
        if (auto v = filledLineValue(ctx, n))
            project::applyLine(ctx, n, *v);
    for (const project::ListTextEntry &entry : project::listTextTable())
        qobject_cast<QComboBox *>(project::lineControl(ctx, entry.line))
            ->setEditText(QString::fromUtf8("%1 heiß").arg(entry.line));
}

} // namespace rendal::test
