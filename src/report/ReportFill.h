#pragma once
// The report's one field writer and the tables that drive it. Every section
// of the inspection report is a table of rows: a catalogue field, its write
// kind (text, tick, state) and where its value comes from. Answer groups (one
// box per item index) and class/deadline pairs chosen by an answer are rows
// too, so a section is data that a test can list, not hand-written writes.
#include "word/Word.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace rendal {

struct AppContext;

// Writes into the open report document. A field the template lacks, or holds
// as the other kind, is skipped and remembered, so that every field the
// template has is still filled and the missing ones are named once at the end.
class ReportFill {
public:
    ReportFill(AppContext &ctx, word::Word &word);

    AppContext &ctx;

    void text(const char *field, const QString &value);
    // Tick and state writes both end here; a tick is a state write of true.
    void check(const char *field, bool value);

    // Asks the document for its fields again (after an inserted file).
    void refreshNames();
    // The report's word processor, for a section that does more than write
    // fields (the photo appendix inserts a file and pictures).
    word::Word &word() { return word_; }
    // A place or range (no catalogue field) that the document lacks: named in
    // the same message as the missing fields.
    void noteMissing(const QString &name);
    // The fields the template lacked, in the order the report met them.
    const QStringList &missing() const { return missing_; }

private:
    bool present(const QString &name, bool isCheck);
    word::Word &word_;
    std::optional<word::DocumentNames> names_;
    QStringList missing_;
};

namespace report {

using TextOf = std::function<QString(const AppContext &)>;
using TestOf = std::function<bool(const AppContext &)>;
using IndexOf = std::function<int(const AppContext &)>;

// What a class field and its deadline field receive for one answer: the
// class text and the deadline text of a step, or a fixed deadline text.
struct Defect {
    int cls = 0;  // 0: no defect for this answer
    int step = 0;
    const char *fixedDeadline = nullptr;
};
// The defect that a row states where it is written, as its section rates it:
// a finding's class text, a box "mit Mängeln".
using RatingOf = std::function<Defect(const AppContext &)>;

// Text field := the source's text; with `when`, only when it holds. With
// `rates`, the text states a defect (a finding's class text).
struct TextRow {
    const char *field;
    TextOf value;
    TestOf when = {};
    RatingOf rates = {};
};
// Check box ticked when the test holds; never cleared. With `rates`, the
// ticked box states a defect.
struct TickRow {
    const char *field;
    TestOf when;
    RatingOf rates = {};
};
// Check box set to the source's state, true or false; with `when`, only
// when it holds.
struct StateRow {
    const char *field;
    TestOf state;
    TestOf when = {};
};
// One box per item index (nullptr: that answer ticks no box); no choice
// (index -1) or an index past the boxes ticks none. With `when`, only when
// it holds.
struct AnswerRow {
    std::vector<const char *> boxes;
    IndexOf index;
    TestOf when = {};
};
// A class field and its deadline field, chosen by an answer's item index.
// An answer without a defect leaves both untouched, unless `emptyWithout`.
// With `when`, only when it holds.
struct DefectRow {
    const char *classField;
    const char *deadlineField;
    IndexOf index;
    std::vector<Defect> byIndex;
    bool emptyWithout = false;
    TestOf when = {};
};

using Row = std::variant<TextRow, TickRow, StateRow, AnswerRow, DefectRow>;
using Table = std::vector<Row>;

// The rows of a block that the report writes only under one condition (a
// branch of an answer, a part in use): each row keeps its own condition and
// is written only when the block's condition holds as well.
Table onlyWhen(const TestOf &when, Table rows);
// A table's rows added at the end of another's.
void append(Table &to, Table rows);

// Writes a table's rows in order.
void write(ReportFill &fill, const Table &table);
// Every field a table can write, in table order, each once.
QStringList fieldsOf(const Table &table);
// The highest class and the highest deadline step of the defects a table's
// rows write with the entries as they stand (0: none): the class and deadline
// pairs and the rows that state a defect. A fixed deadline text has no step.
Defect highestDefect(const AppContext &ctx, const Table &table);

} // namespace report
} // namespace rendal
