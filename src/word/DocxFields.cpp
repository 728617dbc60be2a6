/*
 * Turns the field characters and bookmark halves of a document body into a lookup by name, and
 * reads or rewrites the text and check marks of the fields found. FieldIndex walks the body,
 * numbers its elements in document order and ties bookmarks to fields by comparing these numbers.
 * The public DocxDocument calls reach the index through ensure(), directly or by way of field()
 * and findField(), so an index marked invalid is rebuilt before it is read. A Field pointer or
 * reference points into the index's vector and holds only until the next rebuild. pairBookmarks
 * works on a bare tree and touches no index.
 */
#include "word/DocxFields.h"

#include "platform/Formats.h"
#include "word/DocxDocumentImpl.h"
#include "word/DocxParagraphs.h"
#include "word/Ooxml.h"

#include <QSet>
#include <algorithm>

namespace rendal::word {
namespace docx {
namespace {

// Removes the siblings from `from` up to but not including `to`; a null `to` means up to the last
// sibling. Markers stay, so a bookmark half inside a cleared stretch does not lose its partner.
void removeNonMarkers(pugi::xml_node from, pugi::xml_node to)
{
    for (pugi::xml_node n = from; n && n != to;) {
        // The successor is read first, because a removed node no longer leads to its siblings.
        pugi::xml_node next = n.next_sibling();
        if (!isMarker(n))
            n.parent().remove_child(n);
        n = next;
    }
}

} // namespace

// Works in two passes, first by id and then by name, and removes nodes only at the end so that the
// walk never stands on a deleted one. For start 1 "A", start 1 "B", end 1, the second start is
// doomed and "A" gets the end.
void pairBookmarks(pugi::xml_node root)
{
    struct Pair {
        pugi::xml_node start, end;
    };
    std::vector<Pair> pairs;        // by their starts' order
    QHash<QString, size_t> open;    // id -> pair still without its end
    QSet<QString> ids;
    std::vector<pugi::xml_node> doomed;
    std::vector<pugi::xml_node> todo{root};
    while (!todo.empty()) {
        pugi::xml_node n = todo.back();
        todo.pop_back();
        if (is(n, "w:bookmarkStart")) {
            const QString id = attr(n, "w:id");
            if (ids.contains(id)) {
                doomed.push_back(n);
            } else {
                ids.insert(id);
                open.insert(id, pairs.size());
                pairs.push_back({n, {}});
            }
        } else if (is(n, "w:bookmarkEnd")) {
            const auto it = open.constFind(attr(n, "w:id"));
            // Reached by an end that comes before its start, and by a second end of an id whose
            // pair is already closed.
            if (it == open.cend()) {
                doomed.push_back(n);
            } else {
                pairs[*it].end = n;
                open.erase(it);
            }
        } else {
            // Pushed last to first, so they are popped in document order; which start or name
            // counts as the first depends on it.
            for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
                if (c.type() == pugi::node_element)
                    todo.push_back(c);
        }
    }
    QSet<QString> names;
    for (const Pair &pair : pairs) {
        const QString name = attr(pair.start, "w:name").toLower();
        // Only a complete pair claims its name: an unclosed "Ort" goes without costing a later,
        // complete "ORT" its place.
        if (pair.end && !names.contains(name)) {
            names.insert(name);
            continue;
        }
        doomed.push_back(pair.start);
        if (pair.end)
            doomed.push_back(pair.end);
    }
    for (pugi::xml_node n : doomed)
        n.parent().remove_child(n);
}

QString fieldNameBase(const QString &bookmark)
{
    // LibreOffice renames the bookmark of a field it saves to "<name>_Copy_<n>".
    const int at = bookmark.lastIndexOf(QLatin1String("_Copy_"));
    // Covers both no match (-1) and a match at 0, which would leave an empty field name.
    if (at <= 0)
        return {};
    // The marker is six characters long: in "Ort_Copy_12" it is found at 3, the digits start at 9,
    // and "Ort" is returned.
    const QString digits = bookmark.mid(at + 6);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    return bookmark.left(at);
}

// Collects fields and bookmarks in one walk, then fills the name tables. The tables hold positions
// in the vectors, not pointers, and so the fields' table can be filled only after the sort below.
void FieldIndex::build()
{
    fields.clear();
    bookmarks.clear();
    fieldByName.clear();
    bookmarkByName.clear();
    bookmarkByFieldBase.clear();
    struct Open {
        Field f;
        QString instr;
    };
    // Fields may nest, so a separate or end character belongs to the innermost field still open. A
    // field that never ends stays on this stack and does not enter the index.
    std::vector<Open> stack;
    QHash<QString, std::vector<size_t>> open;
    size_t order = 0;
    std::vector<pugi::xml_node> todo{body_};
    // Pre-order walk without recursion; children are pushed in reverse.
    while (!todo.empty()) {
        pugi::xml_node n = todo.back();
        todo.pop_back();
        // Counts elements in document order; the numbers serve only for comparison and go stale
        // once elements are added or removed.
        ++order;
        const char *nm = n.name();
        if (nm[0] == 'w' && nm[1] == ':') {
            const char *local = nm + 2;
            if (std::strcmp(local, "fldChar") == 0) {
                const char *type = n.attribute("w:fldCharType").value();
                if (std::strcmp(type, "begin") == 0) {
                    Open o;
                    o.f.beginRun = n.parent();
                    o.f.fldChar = n;
                    o.f.beginOrder = order;
                    if (pugi::xml_node ff = n.child("w:ffData")) {
                        o.f.name = attr(ff.child("w:name"), "w:val");
                        if (ff.child("w:checkBox"))
                            o.f.kind = FieldKind::CheckBox;
                        else if (ff.child("w:textInput"))
                            o.f.kind = FieldKind::Text;
                    }
                    stack.push_back(o);
                } else if (!stack.empty() && std::strcmp(type, "separate") == 0) {
                    // The first separate character wins; a further one at the same level leaves
                    // the start of the result alone.
                    if (!stack.back().f.sepRun)
                        stack.back().f.sepRun = n.parent();
                } else if (!stack.empty() && std::strcmp(type, "end") == 0) {
                    Open o = stack.back();
                    stack.pop_back();
                    o.f.endRun = n.parent();
                    o.f.endOrder = order;
                    // Without a telling w:ffData the instruction decides, so " FORMTEXT " still
                    // makes a text field.
                    if (o.f.kind == FieldKind::Other) {
                        const QString instr = o.instr.trimmed().toUpper();
                        if (instr.startsWith("FORMTEXT"))
                            o.f.kind = FieldKind::Text;
                        else if (instr.startsWith("FORMCHECKBOX"))
                            o.f.kind = FieldKind::CheckBox;
                    }
                    // Fields of other kinds, such as page numbers, are dropped here, so every
                    // indexed field is either text or a check box.
                    if (o.f.kind != FieldKind::Other)
                        fields.push_back(o.f);
                }
            } else if (std::strcmp(local, "instrText") == 0) {
                // An instruction may be split over several runs, so the pieces are joined before
                // the end character judges them.
                if (!stack.empty())
                    stack.back().instr += QString::fromUtf8(n.text().get());
            } else if (std::strcmp(local, "bookmarkStart") == 0) {
                Bookmark b;
                b.start = n;
                b.name = attr(n, "w:name");
                // A bookmark whose end is never met keeps both numbers equal and counts as a
                // single point.
                b.startOrder = b.endOrder = order;
                open[attr(n, "w:id")].push_back(bookmarks.size());
                bookmarks.push_back(b);
            } else if (std::strcmp(local, "bookmarkEnd") == 0) {
                auto it = open.find(attr(n, "w:id"));
                if (it != open.end() && !it->empty()) {
                    // Should an id be open more than once, the end closes the latest start.
                    Bookmark &b = bookmarks[it->back()];
                    it->pop_back();
                    b.end = n;
                    b.endOrder = order;
                }
            }
        }
        for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
            if (c.type() == pugi::node_element)
                todo.push_back(c);
    }
    // Fields were stored when they ended, which puts a nested field before the one around it;
    // sorting restores the order of their beginnings.
    std::sort(fields.begin(), fields.end(), [](const Field &a, const Field &b) { return a.beginOrder < b.beginOrder; });
    // The first field of a name wins, and nameless fields stay out, so the table never holds an
    // empty key.
    for (size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].name.isEmpty() && !fieldByName.contains(fields[i].name))
            fieldByName.insert(fields[i].name, i);
    for (size_t i = 0; i < bookmarks.size(); ++i) {
        if (!bookmarkByName.contains(bookmarks[i].name))
            bookmarkByName.insert(bookmarks[i].name, i);
        // A renamed bookmark is entered twice, under its full name above and under its base here.
        const QString base = fieldNameBase(bookmarks[i].name);
        if (!base.isEmpty() && !bookmarkByFieldBase.contains(base))
            bookmarkByFieldBase.insert(base, i);
    }
    valid_ = true;
}

// The first field that a bookmark encloses or overlaps.
Field *FieldIndex::fieldUnder(const Bookmark &b)
{
    // Skips fields that end before the bookmark starts, then tests whether the next one begins in
    // time. With fields at 10–20 and 30–40, a bookmark at 28–42 passes over the first and gets the
    // second; one at 22–25 also arrives at the second, but 30 > 25 gives null.
    auto it = std::lower_bound(fields.begin(), fields.end(), b.startOrder,
                               [](const Field &f, size_t order) { return f.endOrder < order; });
    if (it != fields.end() && it->beginOrder <= b.endOrder)
        return &*it;
    return nullptr;
}

// Tries the field's own name, then a bookmark of exactly that name, then a renamed bookmark. A
// bookmark that touches no field does not end the search; the next table is still asked.
Field *FieldIndex::findField(const QString &fieldName)
{
    ensure();
    if (auto it = fieldByName.constFind(fieldName); it != fieldByName.cend())
        return &fields[*it];
    if (auto it = bookmarkByName.constFind(fieldName); it != bookmarkByName.cend())
        if (Field *f = fieldUnder(bookmarks[*it]))
            return f;
    if (auto it = bookmarkByFieldBase.constFind(fieldName); it != bookmarkByFieldBase.cend())
        if (Field *f = fieldUnder(bookmarks[*it]))
            return f;
    return nullptr;
}

Field &FieldIndex::field(const QString &fieldName, FieldKind kind)
{
    Field *f = findField(fieldName);
    if (!f)
        throw RendalError(QStringLiteral("Das Formularfeld \"%1\" fehlt in der Vorlage \"%2\".").arg(fieldName, name_));
    if (f->kind != kind)
        throw RendalError(kind == FieldKind::Text
                              ? QStringLiteral("Das Formularfeld \"%1\" in der Vorlage \"%2\" ist kein Textfeld.").arg(fieldName, name_)
                              : QStringLiteral("Das Formularfeld \"%1\" in der Vorlage \"%2\" ist kein Kontrollkästchen.").arg(fieldName, name_));
    return *f;
}

// The reference points into the vector and is good only until the index is rebuilt.
const Bookmark &FieldIndex::bookmark(const QString &bookmarkName)
{
    ensure();
    auto it = bookmarkByName.constFind(bookmarkName);
    if (it == bookmarkByName.cend())
        throw RendalError(QStringLiteral("Die Textmarke \"%1\" fehlt in der Vorlage \"%2\".").arg(bookmarkName, name_));
    return bookmarks[*it];
}

// Empties the result but keeps the field characters and markers. Afterwards f.sepRun is set in
// every case, and new text belongs directly before f.endRun.
void FieldIndex::clearResult(Field &f)
{
    // A field without a separate character has no result to clear; it gets a separate run,
    // formatted like the begin run, so that text inserted later counts as result and not as
    // instruction.
    if (!f.sepRun) {
        pugi::xml_node run = f.endRun.parent().insert_child_before("w:r", f.endRun);
        if (pugi::xml_node rPr = f.beginRun.child("w:rPr"))
            run.append_copy(rPr);
        run.append_child("w:fldChar").append_attribute("w:fldCharType") = "separate";
        f.sepRun = run;
        return;
    }
    // Anything that shares the separate or end run with the field character goes too.
    removeNonMarkers(f.sepRun.find_child([](pugi::xml_node c) { return is(c, "w:fldChar"); }).next_sibling(), {});
    // The end run is cleaned only up to its field character, and its w:rPr stays.
    for (pugi::xml_node c = f.endRun.first_child(); c && !is(c, "w:fldChar");) {
        pugi::xml_node next = c.next_sibling();
        if (!is(c, "w:rPr"))
            f.endRun.remove_child(c);
        c = next;
    }
    if (f.sepRun.parent() == f.endRun.parent()) {
        removeNonMarkers(f.sepRun.next_sibling(), f.endRun);
        return;
    }
    // A result over several paragraphs (as other programs may write it) becomes one.
    pugi::xml_node p1 = ancestor(f.sepRun, "w:p"), p2 = ancestor(f.endRun, "w:p");
    removeNonMarkers(f.sepRun.next_sibling(), {});
    // Walks backwards from the end run to the paragraph's properties, the part of the result that
    // lies in the last paragraph.
    for (pugi::xml_node c = f.endRun.previous_sibling(); c && !is(c, "w:pPr");) {
        pugi::xml_node prev = c.previous_sibling();
        if (!isMarker(c))
            c.parent().remove_child(c);
        c = prev;
    }
    // Joining is possible only between siblings. When the ends lie in different containers, such
    // as two table cells, both paragraphs stay and only their share of the result is gone.
    if (p1 && p2 && p1.parent() == p2.parent()) {
        // Everything between the two paragraphs belongs to the result, tables included.
        for (pugi::xml_node n = p1.next_sibling(); n && n != p2;) {
            pugi::xml_node next = n.next_sibling();
            n.parent().remove_child(n);
            n = next;
        }
        // The end run and what follows the field move up behind the separate run before the
        // emptied paragraph goes.
        moveContent(p2, p1);
        p2.parent().remove_child(p2);
    }
    // Only the flag falls; the vector stays as it is, so the caller's Field reference remains
    // usable until the next ensure().
    valid_ = false;
}

QString FieldIndex::resultText(const Field &f)
{
    QString text;
    if (!f.sepRun)
        return text;
    // Document order from the separate run to the end run.
    pugi::xml_node n = f.sepRun;
    // Gives the next node in document order: the first child if `descend` is set, else the next
    // sibling of the node or of its nearest ancestor that has one. Climbing stops at w:body with a
    // null node, which ends the loop below.
    const auto next = [](pugi::xml_node x, bool descend) {
        if (descend && x.first_child())
            return x.first_child();
        for (; x && !is(x, "w:body"); x = x.parent())
            if (x.next_sibling())
                return x.next_sibling();
        return pugi::xml_node();
    };
    // Starts behind the separate run without entering it. From there the runs "Anna", w:br, "Bo"
    // before the end run give "Anna", a newline and "Bo", also when they lie in different
    // paragraphs.
    n = next(n, false);
    while (n && n != f.endRun) {
        if (is(n, "w:t"))
            text += QString::fromUtf8(n.text().get());
        else if (is(n, "w:br") || is(n, "w:cr"))
            text += '\n';
        else if (is(n, "w:tab"))
            text += '\t';
        n = next(n, n.type() == pugi::node_element);
    }
    return text;
}

pugi::xml_node FieldIndex::checkBoxOf(Field &f, bool create)
{
    // With `create` the missing levels are added and the box is never null; without it a null node
    // may come back, and the document is left untouched.
    pugi::xml_node ff = f.fldChar.child("w:ffData");
    if (!ff && create)
        ff = f.fldChar.prepend_child("w:ffData");
    pugi::xml_node box = ff.child("w:checkBox");
    if (!box && create) {
        box = ff.append_child("w:checkBox");
        box.append_child("w:sizeAuto");
    }
    return box;
}

} // namespace docx

// ---------------------------------------------------------------- fields of the public side

using namespace docx;

void DocxDocument::setFieldText(const QString &name, const QString &text)
{
    Field &f = d->index.field(name, FieldKind::Text);
    pugi::xml_node rPr;
    // New text takes the format of the first run in the old result that has one. Only siblings of
    // the separate run are searched; failing that, the begin run's format serves.
    if (f.sepRun)
        for (pugi::xml_node r = f.sepRun.next_sibling(); r && r != f.endRun && !rPr; r = r.next_sibling())
            if (is(r, "w:r"))
                rPr = r.child("w:rPr");
    if (!rPr)
        rPr = f.beginRun.child("w:rPr");
    // The format is copied to a document of its own, because clearResult deletes the run that
    // holds it.
    pugi::xml_document keep;
    if (rPr)
        rPr = keep.append_copy(rPr);
    d->index.clearResult(f);
    // The parent is asked for only now, since clearResult may have joined the field's paragraphs.
    insertTextRuns(f.endRun.parent(), f.endRun, rPr, text);
}

void DocxDocument::setFieldCheck(const QString &name, bool checked)
{
    Field &f = d->index.field(name, FieldKind::CheckBox);
    pugi::xml_node box = FieldIndex::checkBoxOf(f, true);
    pugi::xml_node state = box.child("w:checked");
    // The schema fixes the order inside w:checkBox: size or sizeAuto, then default, then checked.
    // The new element therefore goes behind the last of these that is present.
    if (!state) {
        pugi::xml_node after = box.child("w:default");
        if (!after)
            after = box.child("w:size") ? box.child("w:size") : box.child("w:sizeAuto");
        state = after ? box.insert_child_after("w:checked", after) : box.prepend_child("w:checked");
    }
    state.remove_attribute("w:val");
    state.append_attribute("w:val") = checked ? "1" : "0";
}

QString DocxDocument::fieldText(const QString &name)
{
    return FieldIndex::resultText(d->index.field(name, FieldKind::Text));
}

bool DocxDocument::fieldCheck(const QString &name)
{
    Field &f = d->index.field(name, FieldKind::CheckBox);
    pugi::xml_node box = FieldIndex::checkBoxOf(f, false);
    // An explicit w:checked outranks w:default, which holds the state of an untouched box.
    if (pugi::xml_node state = box.child("w:checked"))
        return onOff(state);
    return onOff(box.child("w:default"));
}

std::optional<FieldKind> DocxDocument::fieldKind(const QString &name)
{
    if (Field *f = d->index.findField(name))
        return f->kind;
    return std::nullopt;
}

QStringList DocxDocument::fieldNames()
{
    d->index.ensure();
    QStringList names;
    QSet<QString> seen;
    for (const Field &f : d->index.fields)
        if (!f.name.isEmpty() && !seen.contains(f.name)) {
            names << f.name;
            seen.insert(f.name);
        }
    // Fields that lost their own name (LibreOffice saves check boxes so) go by
    // their bookmark's; hidden bookmarks ("_…") name nothing.
    for (const Bookmark &b : d->index.bookmarks) {
        if (b.name.startsWith('_'))
            continue;
        const QString base = fieldNameBase(b.name);
        const QString candidate = base.isEmpty() ? b.name : base;
        // The lookup confirms that the bookmark really leads to a field. If that field has a name
        // of its own, the loop above has listed it already.
        const Field *f = d->index.findField(candidate);
        if (f && f->name.isEmpty() && !seen.contains(candidate)) {
            names << candidate;
            seen.insert(candidate);
        }
    }
    return names;
}

QStringList DocxDocument::bookmarkNames()
{
    d->index.ensure();
    QStringList names;
    QSet<QString> seen;
    for (const Bookmark &b : d->index.bookmarks)
        if (!seen.contains(b.name)) {
            names << b.name;
            seen.insert(b.name);
        }
    return names;
}

bool DocxDocument::hasBookmark(const QString &name)
{
    d->index.ensure();
    return d->index.bookmarkByName.contains(name);
}


} // namespace rendal::word
