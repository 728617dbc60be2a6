/*
 * Turns bookmarks, pages and the caret into positions, each a paragraph and an item index, and
 * edits the body between two of them. Typing over a selection and deleting one go through
 * takeSelection, which removes the range and leaves a single position to work at. Two caches need
 * care: the paragraph order has to be marked invalid when a paragraph is added, the field index
 * when content is deleted. Positions hold node handles, so an edit that removes paragraphs has to
 * set a new selection.
 */
#include "word/DocxSelection.h"

#include "platform/Formats.h"
#include "word/DocxDocumentImpl.h"
#include "word/DocxFields.h"
#include "word/Ooxml.h"

#include <QString>
#include <algorithm>
#include <functional>

namespace rendal::word {
namespace docx {

// ---------------------------------------------------------------- positions

static pugi::xml_node lastParagraphIn(pugi::xml_node n)
{
    if (is(n, "w:p"))
        return n;
    // Goes backwards and only into elements that can hold blocks; one without a paragraph is
    // passed and the search goes on before it.
    for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
        if (is(c, "w:p") || is(c, "w:tbl") || is(c, "w:tr") || is(c, "w:tc") || is(c, "w:sdt") || is(c, "w:sdtContent"))
            if (pugi::xml_node p = lastParagraphIn(c))
                return p;
    return {};
}

pugi::xml_node Selection::lastParagraph()
{
    if (pugi::xml_node p = lastParagraphIn(body_))
        return p;
    // A body without any paragraph gets one, so that there is a position to return. The body's own
    // w:sectPr has to stay last.
    pugi::xml_node sect = body_.child("w:sectPr");
    ordinalsValid = false;
    return sect ? body_.insert_child_before("w:p", sect) : body_.append_child("w:p");
}

Pos Selection::endOfDocument()
{
    pugi::xml_node p = lastParagraph();
    return Pos{p, itemCount(p)};
}

Pos Selection::startOfDocument()
{
    pugi::xml_node p = firstParagraphIn(body_);
    return p ? Pos{p, 0} : endOfDocument();
}

static pugi::xml_node nextInOrder(pugi::xml_node n, bool descend)
{
    // Steps through the tree in document order without recursion; the result is null once the
    // climb reaches w:body.
    if (descend && n.first_child())
        return n.first_child();
    while (n && !is(n, "w:body")) {
        if (n.next_sibling())
            return n.next_sibling();
        n = n.parent();
    }
    return {};
}

Pos Selection::nextParagraphStart(pugi::xml_node n)
{
    // The first step leaves out n's own content, later ones enter what they meet.
    for (n = nextInOrder(n, false); n; n = nextInOrder(n, true))
        if (is(n, "w:p"))
            return Pos{n, 0};
    return endOfDocument();
}

Pos Selection::positionOf(pugi::xml_node marker)
{
    pugi::xml_node p = ancestor(marker, "w:p");
    // A marker between blocks stands for the start of the next paragraph.
    if (!p)
        return nextParagraphStart(marker);
    const ParagraphScan s = scan(p);
    for (const auto &[node, index] : s.markers)
        if (node == marker)
            return Pos{p, index};
    // The scan does not reach a marker in deleted text, for instance; it counts as the paragraph's
    // start.
    return Pos{p, 0};
}

// Paragraphs in document order. Kept between calls: removing paragraphs keeps
// the order of the others, so only an edit that adds a paragraph (a split, an
// inserted file) rebuilds them.
void Selection::buildOrdinals()
{
    ordinalCache.clear();
    int n = 0;
    std::vector<pugi::xml_node> todo{body_};
    while (!todo.empty()) {
        pugi::xml_node x = todo.back();
        todo.pop_back();
        if (is(x, "w:p")) {
            ordinalCache.insert(x.internal_object(), n++);
            // Not entered: a paragraph inside this one, as in a text box, gets no number, and
            // ordinal() gives -1 for it.
            continue;
        }
        // Pushed last to first, so that the stack hands them out first to last.
        for (pugi::xml_node c = x.last_child(); c; c = c.previous_sibling())
            if (c.type() == pugi::node_element)
                todo.push_back(c);
    }
    ordinalsValid = true;
}

int Selection::ordinal(pugi::xml_node p)
{
    if (!ordinalsValid)
        buildOrdinals();
    auto it = ordinalCache.constFind(p.internal_object());
    if (it == ordinalCache.cend()) {
        // A paragraph that came in by a way not marked above: count afresh.
        buildOrdinals();
        it = ordinalCache.constFind(p.internal_object());
    }
    return it == ordinalCache.cend() ? -1 : *it;
}

bool Selection::before(const Pos &a, const Pos &b)
{
    // The item index decides only within one paragraph.
    const int pa = ordinal(a.p), pb = ordinal(b.p);
    return pa != pb ? pa < pb : a.o < b.o;
}

static bool atStartOf(const Pos &pos, pugi::xml_node block) { return pos.o == 0 && firstParagraphIn(block) == pos.p; }

Pos Selection::startAfter(pugi::xml_node block)
{
    for (pugi::xml_node n = block.next_sibling(); n; n = n.next_sibling())
        if (isBlock(n))
            return Pos{firstParagraphIn(n), 0};
    // Nothing follows the last paragraph, so its own end has to do.
    if (is(block, "w:p"))
        return Pos{block, itemCount(block)};
    return endOfDocument();
}

std::vector<Pos> Selection::pageStarts(std::vector<std::optional<Pos>> *breaks)
{
    // Both lists grow together: opened[i] is the break item that starts page i, or empty when
    // something else does. There is at least one page, because startOfDocument gives even an empty
    // body a paragraph.
    std::vector<Pos> starts{startOfDocument()};
    std::vector<std::optional<Pos>> opened{std::nullopt};
    // Two causes for one place, such as a break at a paragraph's end and w:pageBreakBefore on the
    // next, make one page.
    const auto add = [&](Pos p, std::optional<Pos> br) {
        if (p.p && !(starts.back() == p)) {
            starts.push_back(p);
            opened.push_back(br);
        }
    };
    std::vector<pugi::xml_node> blocks;
    std::function<void(pugi::xml_node)> collect = [&](pugi::xml_node c) {
        for (pugi::xml_node n : c.children()) {
            // Content controls are opened up, so their paragraphs stand in line with the others. A
            // table stays one block, and breaks inside it are not looked for.
            if (is(n, "w:sdt"))
                collect(n.child("w:sdtContent"));
            else if (isBlock(n))
                blocks.push_back(n);
        }
    };
    collect(body_);
    for (size_t i = 0; i < blocks.size(); ++i) {
        pugi::xml_node n = blocks[i];
        if (!is(n, "w:p"))
            continue;
        const auto nextStart = [&]() {
            return i + 1 < blocks.size() ? Pos{firstParagraphIn(blocks[i + 1]), 0} : Pos{n, itemCount(n)};
        };
        pugi::xml_node pPr = n.child("w:pPr");
        if (i > 0 && onOff(pPr.child("w:pageBreakBefore")))
            add(Pos{n, 0}, std::nullopt);
        const ParagraphScan s = scan(n);
        // A page starts behind its break: with "A", break, "B" as items 0 to 2, the page starts at
        // 2 and its break is 1. A break that ends the paragraph starts the page at the next block.
        for (size_t k = 0; k < s.items.size(); ++k)
            if (s.items[k].kind == ItemKind::PageBreak)
                add(k + 1 == s.items.size() ? nextStart() : Pos{n, int(k) + 1}, Pos{n, int(k)});
        if (pugi::xml_node sect = pPr.child("w:sectPr"); sect && i + 1 < blocks.size()) {
            const QString type = attr(sect.child("w:type"), "w:val");
            if (type != "continuous")
                add(nextStart(), std::nullopt);
        }
    }
    if (breaks)
        *breaks = opened;
    return starts;
}

// ---------------------------------------------------------------- editing
void Selection::deleteItems(pugi::xml_node p, int from, int to)
{
    // Everything to delete is gathered from this one scan before the first change makes it stale.
    // Invalidating the field index is left to the caller.
    const ParagraphScan s = scan(p);
    to = std::min(to, int(s.items.size()));
    if (from >= to)
        return;
    std::vector<std::pair<pugi::xml_node, std::vector<int>>> chars;
    std::vector<pugi::xml_node> remove, touched;
    for (int i = from; i < to; ++i) {
        const Item &item = s.items[size_t(i)];
        if (item.kind == ItemKind::Char) {
            // Characters are grouped by their w:t, so each text is rewritten once.
            if (chars.empty() || chars.back().first != item.node)
                chars.emplace_back(item.node, std::vector<int>{});
            chars.back().second.push_back(item.ch);
            touched.push_back(item.run);
        } else if (item.kind == ItemKind::Field) {
            remove.insert(remove.end(), item.runs.begin(), item.runs.end());
        } else {
            remove.push_back(item.node);
            touched.push_back(item.run);
        }
    }
    for (auto &[t, indexes] : chars) {
        QString text = QString::fromUtf8(t.text().get());
        // From the back, so the indexes still to come stay right: taking 3, 2 and 1 out of "Hello"
        // leaves "Ho".
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
            text.remove(*it, 1);
        if (text.isEmpty())
            t.parent().remove_child(t);
        else
            setRunText(t, text);
    }
    for (pugi::xml_node n : remove)
        n.parent().remove_child(n);
    // Items come in document order, so a run's duplicates are neighbours. Without this an emptied
    // run would be used again after its removal.
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (pugi::xml_node run : touched) {
        bool empty = true;
        for (pugi::xml_node c : run.children())
            if (!is(c, "w:rPr"))
                empty = false;
        if (empty && run.parent())
            run.parent().remove_child(run);
    }
}

void Selection::merge(pugi::xml_node a, pugi::xml_node b)
{
    pugi::xml_node bPr = b.child("w:pPr");
    // An empty first paragraph takes on the second's properties. Otherwise it keeps its own, but a
    // section end in b has to move over, or that section would run on into the next.
    if (itemCount(a) == 0) {
        takeProperties(a, b);
    } else if (pugi::xml_node sect = bPr.child("w:sectPr")) {
        pugi::xml_node aPr = a.child("w:pPr") ? a.child("w:pPr") : a.prepend_child("w:pPr");
        aPr.remove_child("w:sectPr");
        aPr.append_copy(sect);
    }
    // No paragraph is added, so the ordinals still hold, but positions in b are dead afterwards.
    moveContent(b, a);
    b.parent().remove_child(b);
}

std::pair<pugi::xml_node, pugi::xml_node> Selection::insertionPoint(const Pos &pos)
{
    const ParagraphScan s = scan(pos.p);
    // A null second node tells the caller to append to the paragraph.
    if (pos.o >= int(s.items.size()))
        return {pos.p, {}};
    const Item &item = s.items[size_t(pos.o)];
    pugi::xml_node before = item.run;
    // A field is not split; new content goes before its first run. Another item needs a split only
    // when something precedes it in its run: index 3 in a run "Hello" gives "Hel" and "lo", and
    // the second run is returned.
    if (item.kind != ItemKind::Field) {
        bool first = true;
        for (pugi::xml_node c = item.node.previous_sibling(); c; c = c.previous_sibling())
            if (!is(c, "w:rPr"))
                first = false;
        if (item.kind == ItemKind::Char && item.ch > 0)
            before = splitRunBefore(item.run, item.node, item.ch);
        else if (!first)
            before = splitRunBefore(item.run, item.node, 0);
    }
    return {before.parent(), before};
}

pugi::xml_node Selection::splitParagraph(const Pos &pos)
{
    auto [parent, before] = insertionPoint(pos);
    pugi::xml_node p = pos.p;
    // Inline containers (a hyperlink) split too.
    while (before && parent != p) {
        // The copy brings the container's attributes, such as a link's target; its children are
        // dropped and the tail is moved in. Each round climbs one level, until the tail stands
        // directly in p.
        pugi::xml_node copy = parent.parent().insert_copy_after(parent, parent);
        while (copy.first_child())
            copy.remove_child(copy.first_child());
        for (pugi::xml_node c = before; c;) {
            pugi::xml_node next = c.next_sibling();
            copy.append_move(c);
            c = next;
        }
        before = copy;
        parent = copy.parent();
    }
    pugi::xml_node q = p.parent().insert_child_after("w:p", p);
    ordinalsValid = false;
    if (pugi::xml_node pPr = p.child("w:pPr")) {
        // Goes in before the content, as w:pPr has to come first. The section now ends with the
        // later half, so q keeps the w:sectPr and p loses it.
        q.append_copy(pPr);
        pPr.remove_child("w:sectPr");
    }
    // Null for a split at the paragraph's end; q then holds at most the properties.
    for (pugi::xml_node c = before; c;) {
        pugi::xml_node next = c.next_sibling();
        q.append_move(c);
        c = next;
    }
    return q;
}

void Selection::removeRows(pugi::xml_node table, pugi::xml_node first, pugi::xml_node last)
{
    // Removes from `first` through `last`, or to the table's end when `last` is null. A `last`
    // that stands before `first` is not met, and the loop runs to the end too.
    for (pugi::xml_node r = first; r;) {
        pugi::xml_node next = r.next_sibling();
        const bool end = r == last;
        if (is(r, "w:tr"))
            table.remove_child(r);
        if (end)
            break;
        r = next;
    }
}

static bool hasRows(pugi::xml_node table) { return bool(table.child("w:tr")); }

// `a` must not lie after `b`. Within one paragraph items go, within one table whole rows, and
// otherwise the two end blocks are trimmed and all between them is removed. The result is where
// the caret belongs afterwards.
Pos Selection::deleteRange(Pos a, Pos b)
{
    index_.invalidate();
    if (a.p == b.p) {
        deleteItems(a.p, a.o, b.o);
        return a;
    }
    std::vector<pugi::xml_node> chainB;
    for (pugi::xml_node n = b.p; n; n = n.parent())
        chainB.push_back(n);
    // The first of a's ancestors that is also one of b's is the deepest node they share.
    pugi::xml_node common;
    for (pugi::xml_node n = a.p; n && !common; n = n.parent())
        if (std::find(chainB.begin(), chainB.end(), n) != chainB.end())
            common = n;
    if (is(common, "w:tbl") || is(common, "w:tr")) {
        pugi::xml_node table = is(common, "w:tbl") ? common : common.parent();
        pugi::xml_node rowA = childOn(table, a.p), rowB = childOn(table, b.p);
        pugi::xml_node after = rowB.next_sibling();
        // At the very start of a row nothing in that row is selected, so it stays. `a` is then in
        // an earlier row, so the new rowB does not come before rowA.
        if (atStartOf(b, rowB))
            after = rowB, rowB = rowB.previous_sibling();
        removeRows(table, rowA, rowB);
        if (!hasRows(table)) {
            // Found before the removal, while the table still has its neighbours.
            Pos pos = startAfter(table);
            table.parent().remove_child(table);
            return pos;
        }
        return after ? Pos{firstParagraphIn(after), 0} : startAfter(table);
    }
    pugi::xml_node blockA = childOn(common, a.p), blockB = childOn(common, b.p);
    // A paragraph loses its tail, a table the rows from a's on. A table selected from its start,
    // or another container, goes whole.
    bool removeA = false;
    if (blockA == a.p)
        deleteItems(a.p, a.o, itemCount(a.p));
    else if (is(blockA, "w:tbl") && !atStartOf(a, blockA))
        removeRows(blockA, childOn(blockA, a.p), {});
    else
        removeA = true;
    for (pugi::xml_node n = blockA.next_sibling(); n && n != blockB;) {
        pugi::xml_node next = n.next_sibling();
        common.remove_child(n);
        n = next;
    }
    // Mirrors the first block: a paragraph loses its front, a table the rows up to and including
    // b's, and a container that is no table goes whole. With `b` at its start the block stays as
    // it is.
    bool keepB = true;
    if (blockB == b.p)
        deleteItems(b.p, 0, b.o);
    else if (!atStartOf(b, blockB)) {
        if (is(blockB, "w:tbl"))
            removeRows(blockB, blockB.child("w:tr"), childOn(blockB, b.p));
        keepB = is(blockB, "w:tbl") && hasRows(blockB);
    }
    Pos result;
    // Only two paragraphs side by side under the common node join: from "abc|def" to "gh|i" the
    // result is "abci" with the caret at 3.
    if (blockA == a.p && blockB == b.p) {
        merge(a.p, b.p);
        result = a;
    } else if (blockA == a.p) {
        result = a;
    } else if (keepB) {
        result = Pos{firstParagraphIn(blockB), 0};
    } else {
        result = startAfter(blockB);
    }
    if (!keepB)
        common.remove_child(blockB);
    // A table entered in its first row, but past its start, has lost all its rows by now and goes
    // as well.
    if (removeA)
        common.remove_child(blockA);
    else if (is(blockA, "w:tbl") && !hasRows(blockA))
        common.remove_child(blockA);
    return result;
}

void Selection::select(Pos a, Pos b)
{
    // Stored as given, without a check of the order; deleteRange relies on the earlier position
    // coming first.
    selStart = a;
    selEnd = b;
}

bool Selection::collapsed() const { return selStart == selEnd; }

void Selection::requireSelection()
{
    // A null paragraph means that nothing has been selected yet.
    if (!selStart.p)
        select(startOfDocument(), startOfDocument());
}

Pos Selection::takeSelection()
{
    requireSelection();
    if (collapsed())
        return selStart;
    Pos pos = deleteRange(selStart, selEnd);
    // The old ends may point at removed paragraphs, so they are replaced at once.
    select(pos, pos);
    return pos;
}

} // namespace docx

// ---------------------------------------------------------------- selection calls of the public side

using namespace docx;

void DocxDocument::goToBookmark(const QString &name)
{
    if (name.compare(QLatin1String("\\page"), Qt::CaseInsensitive) == 0) {
        d->selection.requireSelection();
        std::vector<std::optional<Pos>> breaks;
        const std::vector<Pos> starts = d->selection.pageStarts(&breaks);
        size_t k = 0;
        // Ends on the last page that starts at or before the selection: with starts in paragraphs
        // 0, 4 and 9 and the selection in 5, k is 1 and the range runs from 4 to 9.
        while (k + 1 < starts.size() && !d->selection.before(d->selection.selStart, starts[k + 1]))
            ++k;
        if (k + 1 < starts.size())
            d->selection.select(starts[k], starts[k + 1]);
        else
            // The last page takes the break that opened it along, so that removing
            // it leaves no empty page behind (Word cannot remove the final mark).
            d->selection.select(breaks[k].value_or(starts[k]), d->selection.endOfDocument());
        return;
    }
    const Bookmark &b = d->index.bookmark(name);
    const Pos a = d->selection.positionOf(b.start);
    // A bookmark without an end, or with its end before its start, becomes a bare position at the
    // start.
    Pos e = b.end ? d->selection.positionOf(b.end) : a;
    if (d->selection.before(e, a))
        e = a;
    d->selection.select(a, e);
}

void DocxDocument::goToPage(int page)
{
    const std::vector<Pos> starts = d->selection.pageStarts();
    // Out-of-range numbers go to the nearest page: of 3 pages, 0 gives the first and 99 the third.
    const size_t k = size_t(std::clamp(page, 1, int(starts.size())) - 1);
    d->selection.select(starts[k], starts[k]);
}

int DocxDocument::pageCount()
{
    // Counts the page starts the document forces; text that merely flows onto another page is not
    // measured.
    return int(d->selection.pageStarts().size());
}

void DocxDocument::insertNewPage()
{
    const Pos pos = d->selection.takeSelection();
    // The split comes first, so the break appended below ends the front half and q opens the new
    // page.
    pugi::xml_node q = d->selection.splitParagraph(pos);
    pugi::xml_node head = pos.p;
    pugi::xml_node run = head.append_child("w:r");
    run.append_child("w:br").append_attribute("w:type") = "page";
    d->selection.select(Pos{q, 0}, Pos{q, 0});
}

void DocxDocument::typeBackspace()
{
    d->selection.requireSelection();
    if (!d->selection.collapsed()) {
        d->selection.takeSelection();
        return;
    }
    const Pos pos = d->selection.selStart;
    if (pos.o > 0) {
        const ParagraphScan s = scan(pos.p);
        int k = std::min(pos.o, int(s.items.size())) - 1;
        const Item &item = s.items[size_t(k)];
        // A surrogate pair is two items but one character to the user: with the caret at 2 behind
        // an emoji, k goes from 1 to 0 and both halves are deleted.
        if (item.kind == ItemKind::Char && item.c.isLowSurrogate() && k > 0 && s.items[size_t(k - 1)].c.isHighSurrogate())
            --k;
        d->selection.deleteItems(pos.p, k, pos.o);
        d->index.invalidate();
        d->selection.select(Pos{pos.p, k}, Pos{pos.p, k});
        return;
    }
    // At the start of a paragraph the paragraph mark before it goes; at the start
    // of a cell or after a table nothing happens, as in Word.
    pugi::xml_node prev = pos.p.previous_sibling();
    // Bookmark markers between blocks are stepped over; a table or content control ends the
    // search.
    while (prev && !isBlock(prev))
        prev = prev.previous_sibling();
    if (!is(prev, "w:p"))
        return;
    // Counted before the merge, as this is where the two texts meet and the caret goes.
    const int n = itemCount(prev);
    d->selection.merge(prev, pos.p);
    d->index.invalidate();
    d->selection.select(Pos{prev, n}, Pos{prev, n});
}

void DocxDocument::removeBookmarkRange(const QString &name)
{
    // An empty bookmark leaves a bare position, and takeSelection then deletes nothing. The name
    // "\page" removes the current page.
    goToBookmark(name);
    d->selection.takeSelection();
}

} // namespace rendal::word
