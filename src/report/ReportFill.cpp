/*
 * Runs the report's tables: the same rows can be written into the Word document, listed by field
 * name, or rated for their highest defect. Each of the three is a visitor with one overload per
 * row kind, so a new kind needs a case in each. Writes go through ReportFill, which checks a name
 * against the catalogue and the document's known names first and remembers what the document
 * lacks. Writer and rater apply the same row conditions and look up an answer's defect in one
 * place, so the rating follows what is written.
 */
#include "report/ReportFill.h"

#include "context/AppContext.h"
#include "platform/Formats.h"
#include "report/Berichtsfelder.h"
#include "state/Ratings.h"

#include <algorithm>
#include <iterator>

namespace rendal {

ReportFill::ReportFill(AppContext &c, word::Word &word) : ctx(c), word_(word) { refreshNames(); }

// The names are a snapshot: until this runs again, fields that came with an inserted file count as
// missing and are skipped.
void ReportFill::refreshNames() { names_ = word_.Names(); }

bool ReportFill::present(const QString &name, bool isCheck)
{
    // Every name the report writes is a catalogue field of the right kind; a
    // name outside it is a fault of the report's tables, not of the template.
    const ReportField *field = findReportField(name);
    if (!field || (field->kind == ReportFieldKind::Check) != isCheck)
        throw RendalError(QStringLiteral("Das Berichtsfeld \"%1\" ist nicht im Feldkatalog.").arg(name));
    // Without a list of names nothing can be ruled out, so the write is tried.
    if (!names_)
        return true;
    // The lookup is by kind: a text field in the document under a check box's name counts as
    // missing.
    if ((isCheck ? names_->checks : names_->texts).contains(name))
        return true;
    noteMissing(name);
    return false;
}

void ReportFill::noteMissing(const QString &name)
{
    if (!missing_.contains(name))
        missing_ << name;
}

void ReportFill::text(const char *field, const QString &value)
{
    const QString name = QString::fromUtf8(field);
    if (present(name, false))
        word_.SetFieldText(name, value);
}

void ReportFill::check(const char *field, bool value)
{
    const QString name = QString::fromUtf8(field);
    if (present(name, true))
        word_.SetFieldCheck(name, value);
}

namespace report {
namespace {

// The defect a row's answer carries; whether the row is written at all is its `when`.
Defect answeredDefect(const DefectRow &r, const AppContext &ctx)
{
    // The lower bound has to be tested before the cast, since -1 as size_t would be a huge index.
    // With three entries, -1 and 3 both give class 0, no defect.
    const int i = r.index(ctx);
    return i >= 0 && i < int(r.byIndex.size()) ? r.byIndex[size_t(i)] : Defect{};
}

struct Writer {
    ReportFill &fill;
    const AppContext &ctx = fill.ctx;

    void operator()(const TextRow &r) const
    {
        if (!r.when || r.when(ctx))
            fill.text(r.field, r.value(ctx));
    }
    void operator()(const TickRow &r) const
    {
        // Unlike the other rows, a tick row must have a test: calling an empty std::function
        // throws.
        if (r.when(ctx))
            fill.check(r.field, true);
    }
    void operator()(const StateRow &r) const
    {
        if (!r.when || r.when(ctx))
            fill.check(r.field, r.state(ctx));
    }
    void operator()(const AnswerRow &r) const
    {
        if (r.when && !r.when(ctx))
            return;
        const int i = r.index(ctx);
        if (i >= 0 && i < int(r.boxes.size()) && r.boxes[size_t(i)])
            fill.check(r.boxes[size_t(i)], true);
    }
    void operator()(const DefectRow &r) const
    {
        if (r.when && !r.when(ctx))
            return;
        const Defect d = answeredDefect(r, ctx);
        if (d.cls > 0) {
            fill.text(r.classField, ctx.shared.ratings.defectClassText(d.cls));
            fill.text(r.deadlineField,
                      d.fixedDeadline ? QString::fromUtf8(d.fixedDeadline) : ctx.shared.ratings.deadlineText(d.step));
        } else if (r.emptyWithout) {
            // Without this flag the pair keeps whatever the template has there.
            fill.text(r.classField, QString());
            fill.text(r.deadlineField, QString());
        }
    }
};

// Conditions are ignored here, so fields that the current entries leave unwritten are listed too.
struct Names {
    QStringList &out;
    void add(const char *field) const
    {
        const QString name = QString::fromUtf8(field);
        if (!out.contains(name))
            out << name;
    }
    void operator()(const TextRow &r) const { add(r.field); }
    void operator()(const TickRow &r) const { add(r.field); }
    void operator()(const StateRow &r) const { add(r.field); }
    void operator()(const AnswerRow &r) const
    {
        for (const char *box : r.boxes)
            if (box)
                add(box);
    }
    void operator()(const DefectRow &r) const
    {
        add(r.classField);
        add(r.deadlineField);
    }
};

// The defects the rows write, each row only where it is written.
struct Rater {
    const AppContext &ctx;
    Defect highest = {};

    void count(const Defect &d)
    {
        if (d.cls <= 0)
            return;
        // Class and step are maximised separately and may come from different rows: class 2 with
        // step 3 and class 3 with step 1 give class 3, step 3. A fixed deadline raises only the
        // class.
        highest.cls = std::max(highest.cls, d.cls);
        if (!d.fixedDeadline)
            highest.step = std::max(highest.step, d.step);
    }
    void operator()(const TextRow &r)
    {
        if (r.rates && (!r.when || r.when(ctx)))
            count(r.rates(ctx));
    }
    void operator()(const TickRow &r)
    {
        if (r.rates && r.when(ctx))
            count(r.rates(ctx));
    }
    void operator()(const StateRow &) {}
    void operator()(const AnswerRow &) {}
    void operator()(const DefectRow &r)
    {
        if (!r.when || r.when(ctx))
            count(answeredDefect(r, ctx));
    }
};

} // namespace

Table onlyWhen(const TestOf &when, Table rows)
{
    for (Row &row : rows)
        std::visit(
            [&](auto &r) {
                // Both tests are captured by value because the row outlives this call. The block's
                // test runs first, and nested calls add up, the outermost tested first.
                const TestOf own = r.when;
                r.when = own ? TestOf([when, own](const AppContext &ctx) { return when(ctx) && own(ctx); }) : when;
            },
            row);
    return rows;
}

void append(Table &to, Table rows)
{
    to.insert(to.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

void write(ReportFill &fill, const Table &table)
{
    const Writer writer{fill};
    for (const Row &row : table)
        std::visit(writer, row);
}

QStringList fieldsOf(const Table &table)
{
    QStringList names;
    const Names collect{names};
    for (const Row &row : table)
        std::visit(collect, row);
    return names;
}

Defect highestDefect(const AppContext &ctx, const Table &table)
{
    Rater rater{ctx};
    for (const Row &row : table)
        std::visit(rater, row);
    return rater.highest;
}

} // namespace report
} // namespace rendal
