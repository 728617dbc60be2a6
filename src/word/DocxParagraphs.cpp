/*
 * Flattens a paragraph's nested XML into a numbered list of items, the unit in which positions are
 * counted, and makes the low-level cuts and moves that edits build on. A scan walks the paragraph
 * once in document order, through inline containers, and keeps node handles, not copies. Those
 * handles go stale when the XML they point at is removed, so an edit calls for a fresh scan.
 * Splitting a run adds no item, so item indexes outlive a split even where handles do not.
 */
#include "word/DocxParagraphs.h"

#include "word/Ooxml.h"

#include <QString>
#include <algorithm>

namespace rendal::word::docx {
namespace {

// Inline containers whose runs count as the paragraph's own.
bool isInlineContainer(pugi::xml_node n)
{
    // An element neither named here nor handled in Scanner::container, such as w:del, is passed
    // over, so text in it gets no item index.
    static const char *names[] = {"w:hyperlink", "w:smartTag", "w:customXml", "w:ins", "w:moveTo", "w:dir", "w:bdo"};
    for (const char *name : names)
        if (is(n, name))
            return true;
    return false;
}

// A field may begin and end in different runs, even in different containers, so depth_ and field_
// carry over from one run to the next. One Scanner serves one paragraph.
class Scanner {
public:
    explicit Scanner(ParagraphScan &out) : out_(out) {}

    // Recurses, so nesting leaves no trace in the item order. A marker takes the index of the item
    // that follows it, 2 after two characters, or the index of the whole field when it stands
    // inside one.
    void container(pugi::xml_node c)
    {
        for (pugi::xml_node child : c.children()) {
            if (is(child, "w:r"))
                run(child);
            else if (isInlineContainer(child))
                container(child);
            else if (is(child, "w:sdt"))
                container(child.child("w:sdtContent"));
            else if (is(child, "w:fldSimple")) {
                // Within a begin/end field a simple field gets no item of its own.
                if (depth_ == 0)
                    out_.items.push_back(Item{ItemKind::Field, child, child, 0, {}, {child}});
            } else if (isMarker(child))
                out_.markers.emplace_back(child, depth_ > 0 ? field_ : int(out_.items.size()));
        }
    }

private:
    void addFieldRun(pugi::xml_node r)
    {
        // Called for each child of a run; comparing with the last entry keeps a run of several
        // children from being listed twice.
        auto &runs = out_.items[size_t(field_)].runs;
        if (runs.empty() || runs.back() != r)
            runs.push_back(r);
    }

    void add(ItemKind kind, pugi::xml_node r, pugi::xml_node node) { out_.items.push_back(Item{kind, r, node, 0, {}, {}}); }

    void run(pugi::xml_node r)
    {
        for (pugi::xml_node rc : r.children()) {
            if (is(rc, "w:fldChar")) {
                const char *type = rc.attribute("w:fldCharType").value();
                if (std::strcmp(type, "begin") == 0) {
                    // Only the outermost begin opens an item. A nested one just raises the depth,
                    // so that its end does not close the outer field.
                    if (depth_ == 0) {
                        out_.items.push_back(Item{ItemKind::Field, r, rc, 0, {}, {}});
                        field_ = int(out_.items.size()) - 1;
                    }
                    ++depth_;
                    addFieldRun(r);
                } else if (depth_ > 0) {
                    addFieldRun(r);
                    if (std::strcmp(type, "end") == 0)
                        --depth_;
                }
                continue;
            }
            if (depth_ > 0) {
                addFieldRun(r);
                continue;
            }
            // One item for each UTF-16 unit: an emoji takes two, a high and a low surrogate.
            if (is(rc, "w:t")) {
                const QString text = QString::fromUtf8(rc.text().get());
                for (int i = 0; i < text.size(); ++i)
                    out_.items.push_back(Item{ItemKind::Char, r, rc, i, text.at(i), {}});
            } else if (is(rc, "w:tab") || is(rc, "w:ptab"))
                add(ItemKind::Tab, r, rc);
            else if (is(rc, "w:br"))
                add(std::strcmp(rc.attribute("w:type").value(), "page") == 0 ? ItemKind::PageBreak : ItemKind::LineBreak, r, rc);
            else if (is(rc, "w:cr"))
                add(ItemKind::LineBreak, r, rc);
            else if (is(rc, "w:drawing") || is(rc, "w:pict") || is(rc, "w:object"))
                add(ItemKind::Picture, r, rc);
            else if (is(rc, "w:sym") || is(rc, "w:noBreakHyphen") || is(rc, "w:softHyphen")
                     || is(rc, "w:footnoteReference") || is(rc, "w:endnoteReference"))
                add(ItemKind::Other, r, rc);
        }
    }

    ParagraphScan &out_;
    int depth_ = 0;
    // Index in out_.items of the outermost open field; read only while depth_ is above 0.
    int field_ = -1;
};

} // namespace

pugi::xml_node firstParagraphIn(pugi::xml_node n)
{
    if (is(n, "w:p"))
        return n;
    return n.find_node([](pugi::xml_node c) { return is(c, "w:p"); });
}

pugi::xml_node ancestor(pugi::xml_node n, const char *name)
{
    // Starts at the parent, so a node is not its own ancestor, and in nested tables the innermost
    // match wins.
    for (n = n.parent(); n; n = n.parent())
        if (is(n, name))
            return n;
    return {};
}

pugi::xml_node childOn(pugi::xml_node container, pugi::xml_node inner)
{
    // `inner` may itself be the child; the result is null when it does not lie below `container`.
    for (pugi::xml_node n = inner; n; n = n.parent())
        if (n.parent() == container)
            return n;
    return {};
}

ParagraphScan scan(pugi::xml_node p)
{
    ParagraphScan s;
    Scanner(s).container(p);
    return s;
}

int itemCount(pugi::xml_node p) { return int(scan(p).items.size()); }

pugi::xml_node splitRunBefore(pugi::xml_node run, pugi::xml_node child, int ch)
{
    // The copy is deep, so the children of both runs pair up by index. For a run with the text
    // "Hello" and a w:br, a split at the text with ch 2 leaves "He" in the first run, "llo" and
    // the break in the second.
    pugi::xml_node copy = run.parent().insert_copy_after(run, run);
    std::vector<pugi::xml_node> orig, dup;
    for (pugi::xml_node c : run.children())
        orig.push_back(c);
    for (pugi::xml_node c : copy.children())
        dup.push_back(c);
    const size_t k = size_t(std::find(orig.begin(), orig.end(), child) - orig.begin());
    for (size_t i = 0; i < orig.size(); ++i) {
        // Both halves keep the run's formatting.
        if (is(orig[i], "w:rPr"))
            continue;
        if (i < k)
            copy.remove_child(dup[i]);
        else if (i > k)
            run.remove_child(orig[i]);
        else if (ch > 0) {
            const QString text = QString::fromUtf8(orig[i].text().get());
            setRunText(orig[i], text.left(ch));
            setRunText(dup[i], text.mid(ch));
        } else {
            // With ch 0 the child goes whole to the second run, and the caller's handle to it is
            // dead from here on.
            run.remove_child(orig[i]);
        }
    }
    return copy;
}

void moveContent(pugi::xml_node from, pugi::xml_node to, bool front)
{
    // Null without `front` or when `to` has no content yet; the nodes are then appended. Otherwise
    // each goes before this same node, which keeps their order.
    pugi::xml_node at = front ? to.find_child([](pugi::xml_node c) { return !is(c, "w:pPr"); }) : pugi::xml_node();
    for (pugi::xml_node c = from.first_child(); c;) {
        // Read before the move, which takes c out of this chain.
        pugi::xml_node next = c.next_sibling();
        if (!is(c, "w:pPr"))
            at ? to.insert_move_before(c, at) : to.append_move(c);
        c = next;
    }
}

void takeProperties(pugi::xml_node to, pugi::xml_node from)
{
    // A `from` without properties leaves `to` without any too. The copy goes in front because
    // w:pPr has to be the first child.
    if (pugi::xml_node pPr = to.child("w:pPr"))
        to.remove_child(pPr);
    if (pugi::xml_node pPr = from.child("w:pPr"))
        to.prepend_copy(pPr);
}

} // namespace rendal::word::docx
