#include "project/ProjectBinding.h"

#include "support/TestContext.h"

#include <QComboBox>
#include <QObject>

#include <gtest/gtest.h>

using namespace rendal;
using namespace rendal::project;

TEST(ProjectBinding, EveryLineResolvesToAControlOfItsKind)
{
    test::TestContext t;
    QStringList missing;
    for (int n = 0; n < ValueLineCount; ++n)
        if (!lineResolves(*t.ctx, n)) {
            QObject *o = lineControl(*t.ctx, n);
            missing << QStringLiteral("%1 %2 %3").arg(n).arg(QString::fromUtf8(lineTable()[static_cast<size_t>(n)].source))
                           .arg(o ? QString::fromUtf8(o->metaObject()->className()) : QStringLiteral("-"));
        }
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

namespace {

// A value for every line that differs from a fresh window's state where the
// control allows it; texts are number texts so that lines 579-694 take them.
std::optional<Value> filled(AppContext &ctx, int n)
{
    const LineSpec &s = lineTable()[static_cast<size_t>(n)];
    QObject *o = lineControl(ctx, n);
    switch (s.encoding) {
    case Encoding::Text:
        if (auto *c = qobject_cast<QComboBox *>(o); c && !c->isEditable())
            return c->count() > 1 ? Value(c->itemText(1)) : std::optional<Value>();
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

} // namespace

TEST(ProjectBinding, AFilledProjectWritesTheSameFileAfterOpening)
{
    test::TestContext first;
    for (int n = 0; n < ValueLineCount; ++n)
        if (auto v = filled(*first.ctx, n))
            applyLine(*first.ctx, n, *v);
    const auto written = gatherLines(*first.ctx);
    EXPECT_EQ(written[17], "2");
    EXPECT_EQ(written[381], "381,25");
    EXPECT_EQ(written[19], "20.01.2019");
    EXPECT_EQ(written[367], "Platzhalter");
    // The filled values reached their controls: nearly every line differs from a fresh project's.
    test::TestContext fresh;
    const auto untouched = gatherLines(*fresh.ctx);
    QStringList same;
    for (int n = 0; n < ValueLineCount; ++n)
        if (untouched[static_cast<size_t>(n)] == written[static_cast<size_t>(n)]
            && !QByteArray(lineTable()[static_cast<size_t>(n)].source).isEmpty())
            same << QString::number(n);
    // Alternating check states leave half the boxes as a fresh project has them.
    EXPECT_LT(same.size(), ValueLineCount / 4) << same.join(' ').toStdString();
    const QByteArray bytes = compose(written, Sections{});
    const Checked checked = check(bytes, QStringLiteral("voll.vrx"));
    ASSERT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();

    test::TestContext second;
    applyPass(*second.ctx, checked, 1);
    applyPass(*second.ctx, checked, 2);
    const auto again = gatherLines(*second.ctx);
    QStringList differing;
    for (int n = 0; n < ValueLineCount; ++n)
        if (again[static_cast<size_t>(n)] != written[static_cast<size_t>(n)])
            differing << QStringLiteral("%1: '%2' != '%3'").arg(n).arg(again[static_cast<size_t>(n)], written[static_cast<size_t>(n)]);
    EXPECT_TRUE(differing.isEmpty()) << differing.join('\n').toStdString();
}
