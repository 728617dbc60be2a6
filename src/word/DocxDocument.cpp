#include "word/DocxDocument.h"

#include "platform/Formats.h"
#include "word/Ooxml.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <algorithm>
#include <cstring>

namespace rendal::word {

namespace {

bool is(pugi::xml_node n, const char *name) { return n && std::strcmp(n.name(), name) == 0; }

bool isBlock(pugi::xml_node n) { return is(n, "w:p") || is(n, "w:tbl") || is(n, "w:sdt"); }

bool isMarker(pugi::xml_node n) { return is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd"); }

// Inline containers whose runs count as the paragraph's own.
bool isInlineContainer(pugi::xml_node n)
{
    static const char *names[] = {"w:hyperlink", "w:smartTag", "w:customXml", "w:ins", "w:moveTo", "w:dir", "w:bdo"};
    for (const char *name : names)
        if (is(n, name))
            return true;
    return false;
}

pugi::xml_node firstParagraphIn(pugi::xml_node n)
{
    if (is(n, "w:p"))
        return n;
    return n.find_node([](pugi::xml_node c) { return is(c, "w:p"); });
}

pugi::xml_node ancestor(pugi::xml_node n, const char *name)
{
    for (n = n.parent(); n; n = n.parent())
        if (is(n, name))
            return n;
    return {};
}

int twips(pugi::xml_node n, const char *attribute, int fallback)
{
    const pugi::xml_attribute a = n.attribute(attribute);
    return a ? a.as_int(fallback) : fallback;
}

QString fieldNameBase(const QString &bookmark)
{
    // LibreOffice renames the bookmark of a field it saves to "<name>_Copy_<n>".
    const int at = bookmark.lastIndexOf(QLatin1String("_Copy_"));
    if (at <= 0)
        return {};
    const QString digits = bookmark.mid(at + 6);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    return bookmark.left(at);
}

enum class ItemKind { Char, Tab, LineBreak, PageBreak, Picture, Field, Other };

// One thing a paragraph shows, as Word's selection steps over it.
struct Item {
    ItemKind kind;
    pugi::xml_node run;  // the w:r (a field: its first run; a simple field: the w:fldSimple)
    pugi::xml_node node; // w:t, w:br, w:drawing …
    int ch = 0;          // index in the w:t's text
    QChar c;
    std::vector<pugi::xml_node> runs; // a field: every run from begin to end
};

struct ParagraphScan {
    std::vector<Item> items;
    std::vector<std::pair<pugi::xml_node, int>> markers; // bookmark marker -> item index before it
};

class Scanner {
public:
    explicit Scanner(ParagraphScan &out) : out_(out) {}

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
                if (depth_ == 0)
                    out_.items.push_back(Item{ItemKind::Field, child, child, 0, {}, {child}});
            } else if (isMarker(child))
                out_.markers.emplace_back(child, depth_ > 0 ? field_ : int(out_.items.size()));
        }
    }

private:
    void addFieldRun(pugi::xml_node r)
    {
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
    int field_ = -1;
};

ParagraphScan scan(pugi::xml_node p)
{
    ParagraphScan s;
    Scanner(s).container(p);
    return s;
}

int itemCount(pugi::xml_node p) { return int(scan(p).items.size()); }

// Splits a run before child `k` (and inside a w:t at character `ch`); returns the second run.
pugi::xml_node splitRunBefore(pugi::xml_node run, pugi::xml_node child, int ch)
{
    pugi::xml_node copy = run.parent().insert_copy_after(run, run);
    std::vector<pugi::xml_node> orig, dup;
    for (pugi::xml_node c : run.children())
        orig.push_back(c);
    for (pugi::xml_node c : copy.children())
        dup.push_back(c);
    const size_t k = size_t(std::find(orig.begin(), orig.end(), child) - orig.begin());
    for (size_t i = 0; i < orig.size(); ++i) {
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
            run.remove_child(orig[i]);
        }
    }
    return copy;
}

// Moves the content of paragraph `from` (all but its properties) into `to`,
// at its end or before its first content.
void moveContent(pugi::xml_node from, pugi::xml_node to, bool front = false)
{
    pugi::xml_node at = front ? to.find_child([](pugi::xml_node c) { return !is(c, "w:pPr"); }) : pugi::xml_node();
    for (pugi::xml_node c = from.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (!is(c, "w:pPr"))
            at ? to.insert_move_before(c, at) : to.append_move(c);
        c = next;
    }
}

// The paragraph `to` takes the properties (the paragraph mark) of `from`.
void takeProperties(pugi::xml_node to, pugi::xml_node from)
{
    if (pugi::xml_node pPr = to.child("w:pPr"))
        to.remove_child(pPr);
    if (pugi::xml_node pPr = from.child("w:pPr"))
        to.prepend_copy(pPr);
}

struct Field {
    pugi::xml_node beginRun, sepRun, endRun;
    pugi::xml_node fldChar; // the begin w:fldChar, which holds w:ffData
    QString name;
    FieldKind kind = FieldKind::Other;
    size_t beginOrder = 0, endOrder = 0;
};

struct Bookmark {
    pugi::xml_node start, end;
    QString name;
    size_t startOrder = 0, endOrder = 0;
};

} // namespace

struct Pos {
    pugi::xml_node p;
    int o = 0;
    bool operator==(const Pos &other) const { return p == other.p && o == other.o; }
};

struct DocxDocument::Impl {
    Package package;
    pugi::xml_document doc, types, rels, styles;
    bool stylesLoaded = false;
    pugi::xml_node body;
    QString name;

    bool indexValid = false;
    std::vector<Field> fields;
    std::vector<Bookmark> bookmarks;
    QHash<QString, size_t> fieldByName, bookmarkByName;
    QHash<QString, size_t> bookmarkByFieldBase;

    Pos selStart, selEnd;
    bool ordinalsValid = false;
    QHash<const void *, int> ordinalCache;
    unsigned lastDocPrId = 0;
    bool docPrScanned = false;

    // ----- index of fields and bookmarks, built once and again after structural edits
    void ensureIndex()
    {
        if (!indexValid)
            buildIndex();
    }

    void buildIndex()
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
        std::vector<Open> stack;
        QHash<QString, std::vector<size_t>> open;
        size_t order = 0;
        std::vector<pugi::xml_node> todo{body};
        // Pre-order walk without recursion; children are pushed in reverse.
        while (!todo.empty()) {
            pugi::xml_node n = todo.back();
            todo.pop_back();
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
                        if (!stack.back().f.sepRun)
                            stack.back().f.sepRun = n.parent();
                    } else if (!stack.empty() && std::strcmp(type, "end") == 0) {
                        Open o = stack.back();
                        stack.pop_back();
                        o.f.endRun = n.parent();
                        o.f.endOrder = order;
                        if (o.f.kind == FieldKind::Other) {
                            const QString instr = o.instr.trimmed().toUpper();
                            if (instr.startsWith("FORMTEXT"))
                                o.f.kind = FieldKind::Text;
                            else if (instr.startsWith("FORMCHECKBOX"))
                                o.f.kind = FieldKind::CheckBox;
                        }
                        if (o.f.kind != FieldKind::Other)
                            fields.push_back(o.f);
                    }
                } else if (std::strcmp(local, "instrText") == 0) {
                    if (!stack.empty())
                        stack.back().instr += QString::fromUtf8(n.text().get());
                } else if (std::strcmp(local, "bookmarkStart") == 0) {
                    Bookmark b;
                    b.start = n;
                    b.name = attr(n, "w:name");
                    b.startOrder = b.endOrder = order;
                    open[attr(n, "w:id")].push_back(bookmarks.size());
                    bookmarks.push_back(b);
                } else if (std::strcmp(local, "bookmarkEnd") == 0) {
                    auto it = open.find(attr(n, "w:id"));
                    if (it != open.end() && !it->empty()) {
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
        std::sort(fields.begin(), fields.end(), [](const Field &a, const Field &b) { return a.beginOrder < b.beginOrder; });
        for (size_t i = 0; i < fields.size(); ++i)
            if (!fields[i].name.isEmpty() && !fieldByName.contains(fields[i].name))
                fieldByName.insert(fields[i].name, i);
        for (size_t i = 0; i < bookmarks.size(); ++i) {
            if (!bookmarkByName.contains(bookmarks[i].name))
                bookmarkByName.insert(bookmarks[i].name, i);
            const QString base = fieldNameBase(bookmarks[i].name);
            if (!base.isEmpty() && !bookmarkByFieldBase.contains(base))
                bookmarkByFieldBase.insert(base, i);
        }
        indexValid = true;
    }

    // The first field that a bookmark encloses or overlaps.
    Field *fieldUnder(const Bookmark &b)
    {
        auto it = std::lower_bound(fields.begin(), fields.end(), b.startOrder,
                                   [](const Field &f, size_t order) { return f.endOrder < order; });
        if (it != fields.end() && it->beginOrder <= b.endOrder)
            return &*it;
        return nullptr;
    }

    Field *findField(const QString &fieldName)
    {
        ensureIndex();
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

    Field &field(const QString &fieldName, FieldKind kind)
    {
        Field *f = findField(fieldName);
        if (!f)
            throw RendalError(QStringLiteral("Das Formularfeld \"%1\" fehlt in der Vorlage \"%2\".").arg(fieldName, name));
        if (f->kind != kind)
            throw RendalError(kind == FieldKind::Text
                                  ? QStringLiteral("Das Formularfeld \"%1\" in der Vorlage \"%2\" ist kein Textfeld.").arg(fieldName, name)
                                  : QStringLiteral("Das Formularfeld \"%1\" in der Vorlage \"%2\" ist kein Kontrollkästchen.").arg(fieldName, name));
        return *f;
    }

    const Bookmark &bookmark(const QString &bookmarkName)
    {
        ensureIndex();
        auto it = bookmarkByName.constFind(bookmarkName);
        if (it == bookmarkByName.cend())
            throw RendalError(QStringLiteral("Die Textmarke \"%1\" fehlt in der Vorlage \"%2\".").arg(bookmarkName, name));
        return bookmarks[*it];
    }

    // ----- field results
    static void removeNonMarkers(pugi::xml_node from, pugi::xml_node to)
    {
        for (pugi::xml_node n = from; n && n != to;) {
            pugi::xml_node next = n.next_sibling();
            if (!isMarker(n))
                n.parent().remove_child(n);
            n = next;
        }
    }

    void clearResult(Field &f)
    {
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
        for (pugi::xml_node c = f.endRun.previous_sibling(); c && !is(c, "w:pPr");) {
            pugi::xml_node prev = c.previous_sibling();
            if (!isMarker(c))
                c.parent().remove_child(c);
            c = prev;
        }
        if (p1 && p2 && p1.parent() == p2.parent()) {
            for (pugi::xml_node n = p1.next_sibling(); n && n != p2;) {
                pugi::xml_node next = n.next_sibling();
                n.parent().remove_child(n);
                n = next;
            }
            moveContent(p2, p1);
            p2.parent().remove_child(p2);
        }
        indexValid = false;
    }

    QString resultText(const Field &f) const
    {
        QString text;
        if (!f.sepRun)
            return text;
        // Document order from the separate run to the end run.
        pugi::xml_node n = f.sepRun;
        const auto next = [](pugi::xml_node x, bool descend) {
            if (descend && x.first_child())
                return x.first_child();
            for (; x && !is(x, "w:body"); x = x.parent())
                if (x.next_sibling())
                    return x.next_sibling();
            return pugi::xml_node();
        };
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

    static pugi::xml_node checkBoxOf(Field &f, bool create)
    {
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

    // ----- positions
    static pugi::xml_node lastParagraphIn(pugi::xml_node n)
    {
        if (is(n, "w:p"))
            return n;
        for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
            if (is(c, "w:p") || is(c, "w:tbl") || is(c, "w:tr") || is(c, "w:tc") || is(c, "w:sdt") || is(c, "w:sdtContent"))
                if (pugi::xml_node p = lastParagraphIn(c))
                    return p;
        return {};
    }

    pugi::xml_node lastParagraph()
    {
        if (pugi::xml_node p = lastParagraphIn(body))
            return p;
        pugi::xml_node sect = body.child("w:sectPr");
        ordinalsValid = false;
        return sect ? body.insert_child_before("w:p", sect) : body.append_child("w:p");
    }

    Pos endOfDocument()
    {
        pugi::xml_node p = lastParagraph();
        return Pos{p, itemCount(p)};
    }

    Pos startOfDocument()
    {
        pugi::xml_node p = firstParagraphIn(body);
        return p ? Pos{p, 0} : endOfDocument();
    }

    static pugi::xml_node nextInOrder(pugi::xml_node n, bool descend)
    {
        if (descend && n.first_child())
            return n.first_child();
        while (n && !is(n, "w:body")) {
            if (n.next_sibling())
                return n.next_sibling();
            n = n.parent();
        }
        return {};
    }

    Pos nextParagraphStart(pugi::xml_node n)
    {
        for (n = nextInOrder(n, false); n; n = nextInOrder(n, true))
            if (is(n, "w:p"))
                return Pos{n, 0};
        return endOfDocument();
    }

    Pos positionOf(pugi::xml_node marker)
    {
        pugi::xml_node p = ancestor(marker, "w:p");
        if (!p)
            return nextParagraphStart(marker);
        const ParagraphScan s = scan(p);
        for (const auto &[node, index] : s.markers)
            if (node == marker)
                return Pos{p, index};
        return Pos{p, 0};
    }

    // Paragraphs in document order. Kept between calls: removing paragraphs keeps
    // the order of the others, so only an edit that adds a paragraph (a split, an
    // inserted file) rebuilds them.
    void buildOrdinals()
    {
        ordinalCache.clear();
        int n = 0;
        std::vector<pugi::xml_node> todo{body};
        while (!todo.empty()) {
            pugi::xml_node x = todo.back();
            todo.pop_back();
            if (is(x, "w:p")) {
                ordinalCache.insert(x.internal_object(), n++);
                continue;
            }
            for (pugi::xml_node c = x.last_child(); c; c = c.previous_sibling())
                if (c.type() == pugi::node_element)
                    todo.push_back(c);
        }
        ordinalsValid = true;
    }

    int ordinal(pugi::xml_node p)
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

    bool before(const Pos &a, const Pos &b)
    {
        const int pa = ordinal(a.p), pb = ordinal(b.p);
        return pa != pb ? pa < pb : a.o < b.o;
    }

    static bool atStartOf(const Pos &pos, pugi::xml_node block) { return pos.o == 0 && firstParagraphIn(block) == pos.p; }

    Pos startAfter(pugi::xml_node block)
    {
        for (pugi::xml_node n = block.next_sibling(); n; n = n.next_sibling())
            if (isBlock(n))
                return Pos{firstParagraphIn(n), 0};
        if (is(block, "w:p"))
            return Pos{block, itemCount(block)};
        return endOfDocument();
    }

    // Where each page starts: the document start, after each page break (after
    // the paragraph mark where the break ends its paragraph, as Word lays it out),
    // before a paragraph with "page break before", after a section break.
    // `breaks` holds, for each start, the page break that opened the page, if any.
    std::vector<Pos> pageStarts(std::vector<std::optional<Pos>> *breaks = nullptr)
    {
        std::vector<Pos> starts{startOfDocument()};
        std::vector<std::optional<Pos>> opened{std::nullopt};
        const auto add = [&](Pos p, std::optional<Pos> br) {
            if (p.p && !(starts.back() == p)) {
                starts.push_back(p);
                opened.push_back(br);
            }
        };
        std::vector<pugi::xml_node> blocks;
        std::function<void(pugi::xml_node)> collect = [&](pugi::xml_node c) {
            for (pugi::xml_node n : c.children()) {
                if (is(n, "w:sdt"))
                    collect(n.child("w:sdtContent"));
                else if (isBlock(n))
                    blocks.push_back(n);
            }
        };
        collect(body);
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

    // ----- editing
    void deleteItems(pugi::xml_node p, int from, int to)
    {
        const ParagraphScan s = scan(p);
        to = std::min(to, int(s.items.size()));
        if (from >= to)
            return;
        std::vector<std::pair<pugi::xml_node, std::vector<int>>> chars;
        std::vector<pugi::xml_node> remove, touched;
        for (int i = from; i < to; ++i) {
            const Item &item = s.items[size_t(i)];
            if (item.kind == ItemKind::Char) {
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
            for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
                text.remove(*it, 1);
            if (text.isEmpty())
                t.parent().remove_child(t);
            else
                setRunText(t, text);
        }
        for (pugi::xml_node n : remove)
            n.parent().remove_child(n);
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

    // The paragraph `b` joins `a` (the paragraph mark between them goes).
    void merge(pugi::xml_node a, pugi::xml_node b)
    {
        pugi::xml_node bPr = b.child("w:pPr");
        if (itemCount(a) == 0) {
            takeProperties(a, b);
        } else if (pugi::xml_node sect = bPr.child("w:sectPr")) {
            pugi::xml_node aPr = a.child("w:pPr") ? a.child("w:pPr") : a.prepend_child("w:pPr");
            aPr.remove_child("w:sectPr");
            aPr.append_copy(sect);
        }
        moveContent(b, a);
        b.parent().remove_child(b);
    }

    // Where content inserted at a position goes: {parent, node to insert before}.
    std::pair<pugi::xml_node, pugi::xml_node> insertionPoint(const Pos &pos)
    {
        const ParagraphScan s = scan(pos.p);
        if (pos.o >= int(s.items.size()))
            return {pos.p, {}};
        const Item &item = s.items[size_t(pos.o)];
        pugi::xml_node before = item.run;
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

    // Splits the paragraph at the position; returns the new second paragraph.
    pugi::xml_node splitParagraph(const Pos &pos)
    {
        auto [parent, before] = insertionPoint(pos);
        pugi::xml_node p = pos.p;
        // Inline containers (a hyperlink) split too.
        while (before && parent != p) {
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
            q.append_copy(pPr);
            pPr.remove_child("w:sectPr");
        }
        for (pugi::xml_node c = before; c;) {
            pugi::xml_node next = c.next_sibling();
            q.append_move(c);
            c = next;
        }
        return q;
    }

    void removeRows(pugi::xml_node table, pugi::xml_node first, pugi::xml_node last)
    {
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

    static pugi::xml_node childOn(pugi::xml_node container, pugi::xml_node inner)
    {
        for (pugi::xml_node n = inner; n; n = n.parent())
            if (n.parent() == container)
                return n;
        return {};
    }

    static bool hasRows(pugi::xml_node table) { return bool(table.child("w:tr")); }

    // Removes [a, b) as Word deletes a selection: a selection that reaches out of
    // a table takes whole rows; whole tables and paragraphs in between go.
    Pos deleteRange(Pos a, Pos b)
    {
        indexValid = false;
        if (a.p == b.p) {
            deleteItems(a.p, a.o, b.o);
            return a;
        }
        std::vector<pugi::xml_node> chainB;
        for (pugi::xml_node n = b.p; n; n = n.parent())
            chainB.push_back(n);
        pugi::xml_node common;
        for (pugi::xml_node n = a.p; n && !common; n = n.parent())
            if (std::find(chainB.begin(), chainB.end(), n) != chainB.end())
                common = n;
        if (is(common, "w:tbl") || is(common, "w:tr")) {
            pugi::xml_node table = is(common, "w:tbl") ? common : common.parent();
            pugi::xml_node rowA = childOn(table, a.p), rowB = childOn(table, b.p);
            pugi::xml_node after = rowB.next_sibling();
            if (atStartOf(b, rowB))
                after = rowB, rowB = rowB.previous_sibling();
            removeRows(table, rowA, rowB);
            if (!hasRows(table)) {
                Pos pos = startAfter(table);
                table.parent().remove_child(table);
                return pos;
            }
            return after ? Pos{firstParagraphIn(after), 0} : startAfter(table);
        }
        pugi::xml_node blockA = childOn(common, a.p), blockB = childOn(common, b.p);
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
        bool keepB = true;
        if (blockB == b.p)
            deleteItems(b.p, 0, b.o);
        else if (!atStartOf(b, blockB)) {
            if (is(blockB, "w:tbl"))
                removeRows(blockB, blockB.child("w:tr"), childOn(blockB, b.p));
            keepB = is(blockB, "w:tbl") && hasRows(blockB);
        }
        Pos result;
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
        if (removeA)
            common.remove_child(blockA);
        else if (is(blockA, "w:tbl") && !hasRows(blockA))
            common.remove_child(blockA);
        return result;
    }

    void select(Pos a, Pos b)
    {
        selStart = a;
        selEnd = b;
    }

    bool collapsed() const { return selStart == selEnd; }

    void requireSelection()
    {
        if (!selStart.p)
            select(startOfDocument(), startOfDocument());
    }

    Pos takeSelection()
    {
        requireSelection();
        if (collapsed())
            return selStart;
        Pos pos = deleteRange(selStart, selEnd);
        select(pos, pos);
        return pos;
    }

    // ----- parts besides the body
    pugi::xml_document &stylesDoc()
    {
        if (!stylesLoaded && package.contains("word/styles.xml"))
            parseXml(styles, package.part("word/styles.xml"), "word/styles.xml");
        stylesLoaded = true;
        return styles;
    }

    unsigned nextDocPrId()
    {
        if (!docPrScanned) {
            std::vector<pugi::xml_node> todo{doc.document_element()};
            while (!todo.empty()) {
                pugi::xml_node n = todo.back();
                todo.pop_back();
                if (is(n, "wp:docPr"))
                    lastDocPrId = std::max(lastDocPrId, n.attribute("id").as_uint());
                for (pugi::xml_node c : n.children())
                    if (c.type() == pugi::node_element)
                        todo.push_back(c);
            }
            docPrScanned = true;
        }
        return ++lastDocPrId;
    }

    // Width of the text column (or of the table cell) in twips at a paragraph.
    int columnWidth(pugi::xml_node p)
    {
        if (pugi::xml_node tc = ancestor(p, "w:tc")) {
            pugi::xml_node tcPr = tc.child("w:tcPr");
            pugi::xml_node tbl = ancestor(tc, "w:tbl");
            int width = 0;
            pugi::xml_node tcW = tcPr.child("w:tcW");
            if (tcW && std::strcmp(tcW.attribute("w:type").value(), "dxa") == 0)
                width = tcW.attribute("w:w").as_int();
            if (width <= 0) {
                int column = 0;
                for (pugi::xml_node c = tc.previous_sibling("w:tc"); c; c = c.previous_sibling("w:tc"))
                    column += std::max(1, c.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1));
                const int span = std::max(1, tcPr.child("w:gridSpan").attribute("w:val").as_int(1));
                int index = 0;
                for (pugi::xml_node g : tbl.child("w:tblGrid").children("w:gridCol")) {
                    if (index >= column && index < column + span)
                        width += g.attribute("w:w").as_int();
                    ++index;
                }
            }
            pugi::xml_node mar = tcPr.child("w:tcMar");
            if (!mar)
                mar = tbl.child("w:tblPr").child("w:tblCellMar");
            const auto margin = [&mar](const char *side, const char *alt) {
                pugi::xml_node m = mar.child(side) ? mar.child(side) : mar.child(alt);
                return m ? m.attribute("w:w").as_int(108) : 108;
            };
            if (width > 0)
                return std::max(1, width - margin("w:left", "w:start") - margin("w:right", "w:end"));
        }
        pugi::xml_node sect;
        for (pugi::xml_node n = childOn(body, p); n && !sect; n = n.next_sibling())
            if (is(n, "w:p"))
                sect = n.child("w:pPr").child("w:sectPr");
        if (!sect)
            sect = body.child("w:sectPr");
        pugi::xml_node pgMar = sect.child("w:pgMar");
        const int pageWidth = twips(sect.child("w:pgSz"), "w:w", 11906);
        const int left = pgMar.attribute("w:left") ? twips(pgMar, "w:left", 1417) : twips(pgMar, "w:start", 1417);
        const int right = pgMar.attribute("w:right") ? twips(pgMar, "w:right", 1417) : twips(pgMar, "w:end", 1417);
        return std::max(1, pageWidth - left - right);
    }

    QString addMedia(const QByteArray &data, const QString &extension)
    {
        const QString part = package.uniqueName("word/media", "image", extension);
        package.setPart(part, data);
        ensureDefaultContentType(types, extension, imageContentType(extension));
        return addRelationship(rels, ns::relImage, part.mid(5));
    }

    void insertFile(const QString &path);
};

// Another document's body at the selection, as Word's InsertFile: its parts
// (pictures and the like) and styles come along under names and ids that do
// not clash; a bookmark or field name the document already has is dropped
// from the inserted part, as Word keeps names unique.
void DocxDocument::Impl::insertFile(const QString &path)
{
    const Package source = Package::load(path);
    pugi::xml_document srcDoc, srcRels, srcTypes, srcStyles;
    parseXml(srcDoc, source.part("word/document.xml"), "word/document.xml");
    const QString srcRelsName = relsNameFor("word/document.xml");
    if (source.contains(srcRelsName))
        parseXml(srcRels, source.part(srcRelsName), srcRelsName);
    if (source.contains("[Content_Types].xml"))
        parseXml(srcTypes, source.part("[Content_Types].xml"), "[Content_Types].xml");
    pugi::xml_node srcBody = srcDoc.document_element().child("w:body");
    if (!srcBody)
        throw RendalError(QStringLiteral("Die Datei \"%1\" ist kein Word-Dokument (.docx).").arg(QDir::toNativeSeparators(path)));

    ensureIndex();
    pugi::xml_document staging;
    pugi::xml_node root = staging.append_child("staging");
    for (pugi::xml_node child : srcBody.children())
        if (!is(child, "w:sectPr"))
            root.append_copy(child);

    // Names and ids.
    long long highestId = -1;
    for (const Bookmark &b : bookmarks)
        highestId = std::max(highestId, b.start.attribute("w:id").as_llong());
    QHash<QString, QString> newIds;
    QSet<QString> droppedIds;
    std::vector<pugi::xml_node> doomed;
    QSet<QString> stylesUsed;
    QHash<QString, QString> relMap;
    std::function<QString(const QString &)> copyPart;
    QHash<QString, QString> copied;
    copyPart = [&](const QString &srcPart) -> QString {
        if (auto it = copied.constFind(srcPart); it != copied.cend())
            return *it;
        QString target = srcPart;
        if (package.contains(target)) {
            const QString file = srcPart.mid(srcPart.lastIndexOf('/') + 1);
            QString stem = file.left(file.lastIndexOf('.'));
            while (!stem.isEmpty() && stem.back().isDigit())
                stem.chop(1);
            target = package.uniqueName(folderOf(srcPart), stem, file.mid(file.lastIndexOf('.') + 1));
        }
        copied.insert(srcPart, target);
        package.setPart(target, source.part(srcPart));
        const QString type = srcTypes.document_element() ? contentTypeOf(srcTypes, srcPart) : QString();
        if (!type.isEmpty() && contentTypeOf(types, target) != type)
            ensureOverrideContentType(types, target, type);
        const QString ownRels = relsNameFor(srcPart);
        if (source.contains(ownRels)) {
            pugi::xml_document r;
            parseXml(r, source.part(ownRels), ownRels);
            for (pugi::xml_node rel : r.document_element().children("Relationship")) {
                if (attr(rel, "TargetMode") == "External")
                    continue;
                const QString child = copyPart(resolveTarget(srcPart, attr(rel, "Target")));
                rel.attribute("Target").set_value(('/' + child).toUtf8().constData());
            }
            package.setPart(relsNameFor(target), toXml(r));
        }
        return target;
    };
    const auto remapRel = [&](const QString &id) -> QString {
        if (auto it = relMap.constFind(id); it != relMap.cend())
            return *it;
        pugi::xml_node rel = srcRels.document_element().find_child_by_attribute("Relationship", "Id", id.toUtf8().constData());
        QString result;
        if (rel) {
            const QString type = attr(rel, "Type"), target = attr(rel, "Target");
            if (attr(rel, "TargetMode") == "External") {
                result = addRelationship(rels, type, target, true);
            } else {
                const QString part = copyPart(resolveTarget("word/document.xml", target));
                result = addRelationship(rels, type, part.startsWith("word/") ? part.mid(5) : '/' + part);
            }
        }
        relMap.insert(id, result);
        return result;
    };

    std::vector<pugi::xml_node> todo;
    for (pugi::xml_node c : root.children())
        todo.push_back(c);
    while (!todo.empty()) {
        pugi::xml_node n = todo.back();
        todo.pop_back();
        if (is(n, "w:commentRangeStart") || is(n, "w:commentRangeEnd") || is(n, "w:commentReference")
            || is(n, "w:footnoteReference") || is(n, "w:endnoteReference")) {
            doomed.push_back(n);
            continue;
        }
        if (is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd")) {
            const QString id = attr(n, "w:id");
            if (is(n, "w:bookmarkStart") && bookmarkByName.contains(attr(n, "w:name")))
                droppedIds.insert(id);
            if (!newIds.contains(id))
                newIds.insert(id, QString::number(++highestId));
        } else if (is(n, "w:ffData")) {
            pugi::xml_node nm = n.child("w:name");
            if (fieldByName.contains(attr(nm, "w:val")))
                nm.attribute("w:val").set_value("");
        } else if (is(n, "wp:docPr")) {
            n.attribute("id").set_value(nextDocPrId());
        } else if (is(n, "w:pStyle") || is(n, "w:rStyle") || is(n, "w:tblStyle")) {
            stylesUsed.insert(attr(n, "w:val"));
        }
        for (pugi::xml_attribute a : n.attributes())
            if (std::strncmp(a.name(), "r:", 2) == 0)
                a.set_value(remapRel(QString::fromUtf8(a.value())).toUtf8().constData());
        for (pugi::xml_node c : n.children())
            if (c.type() == pugi::node_element)
                todo.push_back(c);
    }
    // Bookmark ids in a second pass: starts and ends must agree.
    todo.assign(1, root);
    while (!todo.empty()) {
        pugi::xml_node n = todo.back();
        todo.pop_back();
        if (is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd")) {
            const QString id = attr(n, "w:id");
            if (droppedIds.contains(id))
                doomed.push_back(n);
            else
                n.attribute("w:id").set_value(newIds.value(id).toUtf8().constData());
            continue;
        }
        for (pugi::xml_node c : n.children())
            if (c.type() == pugi::node_element)
                todo.push_back(c);
    }
    for (pugi::xml_node n : doomed)
        n.parent().remove_child(n);

    // Styles the target lacks, with the styles they are based on.
    if (source.contains("word/styles.xml") && stylesDoc().document_element()) {
        parseXml(srcStyles, source.part("word/styles.xml"), "word/styles.xml");
        QStringList queue = stylesUsed.values();
        QSet<QString> done;
        while (!queue.isEmpty()) {
            const QString id = queue.takeFirst();
            if (done.contains(id))
                continue;
            done.insert(id);
            const QByteArray key = id.toUtf8();
            if (styles.document_element().find_child_by_attribute("w:style", "w:styleId", key.constData()))
                continue;
            pugi::xml_node style = srcStyles.document_element().find_child_by_attribute("w:style", "w:styleId", key.constData());
            if (!style)
                continue;
            styles.document_element().append_copy(style);
            for (const char *link : {"w:basedOn", "w:next", "w:link"})
                if (pugi::xml_node l = style.child(link))
                    queue << attr(l, "w:val");
        }
    }

    // Into the body at the selection: the paragraph there is split, its first
    // half joins the first inserted paragraph, the inserted last paragraph takes
    // the second half and keeps the target's paragraph mark.
    const Pos pos = takeSelection();
    pugi::xml_node head = pos.p;
    pugi::xml_node tail = splitParagraph(pos);
    pugi::xml_node first, last, anchor = head;
    for (pugi::xml_node c : root.children()) {
        anchor = head.parent().insert_copy_after(c, anchor);
        ordinalsValid = false;
        if (!first)
            first = anchor;
        last = anchor;
    }
    indexValid = false;
    if (!first) {
        merge(head, tail);
        select(pos, pos);
        return;
    }
    if (is(first, "w:p")) {
        moveContent(head, first, true);
        head.parent().remove_child(head);
    } else if (!head.find_child([](pugi::xml_node c) { return !is(c, "w:pPr"); })) {
        head.parent().remove_child(head);
    }
    if (is(last, "w:p")) {
        const int n = itemCount(last);
        takeProperties(last, tail);
        moveContent(tail, last);
        tail.parent().remove_child(tail);
        select(Pos{last, n}, Pos{last, n});
    } else {
        select(Pos{tail, 0}, Pos{tail, 0});
    }
}

// ---------------------------------------------------------------- public side

DocxDocument::DocxDocument(const QString &path, const QString &displayName)
    : d(std::make_unique<Impl>()), displayName_(displayName.isEmpty() ? QFileInfo(path).fileName() : displayName)
{
    d->name = displayName_;
    d->package = Package::load(path);
    parseXml(d->doc, d->package.part("word/document.xml"), "word/document.xml");
    d->body = d->doc.document_element().child("w:body");
    if (!d->body)
        throw RendalError(QStringLiteral("Die Datei \"%1\" ist kein Word-Dokument (.docx).").arg(QDir::toNativeSeparators(path)));
    if (d->package.contains("[Content_Types].xml"))
        parseXml(d->types, d->package.part("[Content_Types].xml"), "[Content_Types].xml");
    if (!d->types.document_element())
        d->types.append_child("Types").append_attribute("xmlns") = ns::contentTypes;
    const QString relsName = relsNameFor("word/document.xml");
    if (d->package.contains(relsName))
        parseXml(d->rels, d->package.part(relsName), relsName);
}

DocxDocument::~DocxDocument() = default;

void DocxDocument::save(const QString &path)
{
    d->package.setPart("word/document.xml", toXml(d->doc));
    d->package.setPart("[Content_Types].xml", toXml(d->types));
    if (d->rels.document_element())
        d->package.setPart(relsNameFor("word/document.xml"), toXml(d->rels));
    if (d->stylesLoaded && d->styles.document_element())
        d->package.setPart("word/styles.xml", toXml(d->styles));
    d->package.save(path);
}

void DocxDocument::setFieldText(const QString &name, const QString &text)
{
    Field &f = d->field(name, FieldKind::Text);
    pugi::xml_node rPr;
    if (f.sepRun)
        for (pugi::xml_node r = f.sepRun.next_sibling(); r && r != f.endRun && !rPr; r = r.next_sibling())
            if (is(r, "w:r"))
                rPr = r.child("w:rPr");
    if (!rPr)
        rPr = f.beginRun.child("w:rPr");
    pugi::xml_document keep;
    if (rPr)
        rPr = keep.append_copy(rPr);
    d->clearResult(f);
    insertTextRuns(f.endRun.parent(), f.endRun, rPr, text);
}

void DocxDocument::setFieldCheck(const QString &name, bool checked)
{
    Field &f = d->field(name, FieldKind::CheckBox);
    pugi::xml_node box = Impl::checkBoxOf(f, true);
    pugi::xml_node state = box.child("w:checked");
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
    return d->resultText(d->field(name, FieldKind::Text));
}

bool DocxDocument::fieldCheck(const QString &name)
{
    Field &f = d->field(name, FieldKind::CheckBox);
    pugi::xml_node box = Impl::checkBoxOf(f, false);
    if (pugi::xml_node state = box.child("w:checked"))
        return onOff(state);
    return onOff(box.child("w:default"));
}

std::optional<FieldKind> DocxDocument::fieldKind(const QString &name)
{
    if (Field *f = d->findField(name))
        return f->kind;
    return std::nullopt;
}

QStringList DocxDocument::fieldNames()
{
    d->ensureIndex();
    QStringList names;
    QSet<QString> seen;
    for (const Field &f : d->fields)
        if (!f.name.isEmpty() && !seen.contains(f.name)) {
            names << f.name;
            seen.insert(f.name);
        }
    // Fields that lost their own name (LibreOffice saves check boxes so) go by
    // their bookmark's; hidden bookmarks ("_…") name nothing.
    for (const Bookmark &b : d->bookmarks) {
        if (b.name.startsWith('_'))
            continue;
        const QString base = fieldNameBase(b.name);
        const QString candidate = base.isEmpty() ? b.name : base;
        const Field *f = d->findField(candidate);
        if (f && f->name.isEmpty() && !seen.contains(candidate)) {
            names << candidate;
            seen.insert(candidate);
        }
    }
    return names;
}

QStringList DocxDocument::bookmarkNames()
{
    d->ensureIndex();
    QStringList names;
    QSet<QString> seen;
    for (const Bookmark &b : d->bookmarks)
        if (!seen.contains(b.name)) {
            names << b.name;
            seen.insert(b.name);
        }
    return names;
}

bool DocxDocument::hasBookmark(const QString &name)
{
    d->ensureIndex();
    return d->bookmarkByName.contains(name);
}

void DocxDocument::goToBookmark(const QString &name)
{
    if (name.compare(QLatin1String("\\page"), Qt::CaseInsensitive) == 0) {
        d->requireSelection();
        std::vector<std::optional<Pos>> breaks;
        const std::vector<Pos> starts = d->pageStarts(&breaks);
        size_t k = 0;
        while (k + 1 < starts.size() && !d->before(d->selStart, starts[k + 1]))
            ++k;
        if (k + 1 < starts.size())
            d->select(starts[k], starts[k + 1]);
        else
            // The last page takes the break that opened it along, so that removing
            // it leaves no empty page behind (Word cannot remove the final mark).
            d->select(breaks[k].value_or(starts[k]), d->endOfDocument());
        return;
    }
    const Bookmark &b = d->bookmark(name);
    const Pos a = d->positionOf(b.start);
    Pos e = b.end ? d->positionOf(b.end) : a;
    if (d->before(e, a))
        e = a;
    d->select(a, e);
}

void DocxDocument::goToPage(int page)
{
    const std::vector<Pos> starts = d->pageStarts();
    const size_t k = size_t(std::clamp(page, 1, int(starts.size())) - 1);
    d->select(starts[k], starts[k]);
}

int DocxDocument::pageCount()
{
    return int(d->pageStarts().size());
}

void DocxDocument::insertNewPage()
{
    const Pos pos = d->takeSelection();
    pugi::xml_node q = d->splitParagraph(pos);
    pugi::xml_node head = pos.p;
    pugi::xml_node run = head.append_child("w:r");
    run.append_child("w:br").append_attribute("w:type") = "page";
    d->select(Pos{q, 0}, Pos{q, 0});
}

void DocxDocument::insertPicture(const QString &path)
{
    QFile file(path);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const QByteArray format = reader.format().toLower();
    const auto unreadable = [&path] {
        return RendalError(QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden.").arg(QDir::toNativeSeparators(path)));
    };
    if (data.isEmpty() || !reader.canRead() || !size.isValid())
        throw unreadable();
    QString extension = QString::fromLatin1(format);
    if (format == "jpg")
        extension = "jpeg";
    if (extension != "jpeg" && extension != "png" && extension != "gif") {
        // Word shows these three directly; anything else is embedded as PNG. A
        // header alone gives the size: a picture that does not decode is no picture.
        QImage image = reader.read();
        if (image.isNull())
            throw unreadable();
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG");
        data = png;
        extension = "png";
    }

    const Pos pos = d->takeSelection();
    qint64 cx = qint64(size.width()) * kEmuPerPixel, cy = qint64(size.height()) * kEmuPerPixel;
    const qint64 maxWidth = qint64(d->columnWidth(pos.p)) * kEmuPerTwip;
    if (cx > maxWidth) {
        cy = cy * maxWidth / cx;
        cx = maxWidth;
    }
    const QString relId = d->addMedia(data, extension);
    declarePictureNamespaces(d->doc.document_element());
    auto [parent, before] = d->insertionPoint(pos);
    insertPictureRun(parent, before, relId, cx, cy, d->nextDocPrId(), QFileInfo(path).fileName());
    d->select(Pos{pos.p, pos.o + 1}, Pos{pos.p, pos.o + 1});
}

void DocxDocument::typeBackspace()
{
    d->requireSelection();
    if (!d->collapsed()) {
        d->takeSelection();
        return;
    }
    const Pos pos = d->selStart;
    if (pos.o > 0) {
        const ParagraphScan s = scan(pos.p);
        int k = std::min(pos.o, int(s.items.size())) - 1;
        const Item &item = s.items[size_t(k)];
        if (item.kind == ItemKind::Char && item.c.isLowSurrogate() && k > 0 && s.items[size_t(k - 1)].c.isHighSurrogate())
            --k;
        d->deleteItems(pos.p, k, pos.o);
        d->indexValid = false;
        d->select(Pos{pos.p, k}, Pos{pos.p, k});
        return;
    }
    // At the start of a paragraph the paragraph mark before it goes; at the start
    // of a cell or after a table nothing happens, as in Word.
    pugi::xml_node prev = pos.p.previous_sibling();
    while (prev && !isBlock(prev))
        prev = prev.previous_sibling();
    if (!is(prev, "w:p"))
        return;
    const int n = itemCount(prev);
    d->merge(prev, pos.p);
    d->indexValid = false;
    d->select(Pos{prev, n}, Pos{prev, n});
}

void DocxDocument::removeBookmarkRange(const QString &name)
{
    goToBookmark(name);
    d->takeSelection();
}

void DocxDocument::insertFile(const QString &path)
{
    d->insertFile(path);
}

QString DocxDocument::outline()
{
    d->ensureIndex();
    QHash<const void *, const Field *> byBegin;
    for (const Field &f : d->fields)
        byBegin.insert(f.beginRun.internal_object(), &f);
    std::function<QString(pugi::xml_node)> blocks = [&](pugi::xml_node container) {
        QString out;
        for (pugi::xml_node n : container.children()) {
            if (is(n, "w:p")) {
                for (const Item &item : scan(n).items) {
                    switch (item.kind) {
                    case ItemKind::Char: out += item.c; break;
                    case ItemKind::Tab: out += '\t'; break;
                    case ItemKind::LineBreak: out += QStringLiteral("[Zeile]"); break;
                    case ItemKind::PageBreak: out += QStringLiteral("[Seite]"); break;
                    case ItemKind::Picture: out += QStringLiteral("[Bild]"); break;
                    case ItemKind::Other: out += QStringLiteral("[?]"); break;
                    case ItemKind::Field: {
                        const Field *f = byBegin.value(item.run.internal_object());
                        if (f && f->kind == FieldKind::Text)
                            out += '[' + f->name + '=' + d->resultText(*f) + ']';
                        else if (f && f->kind == FieldKind::CheckBox) {
                            Field copy = *f;
                            pugi::xml_node box = Impl::checkBoxOf(copy, false);
                            const bool on = box.child("w:checked") ? onOff(box.child("w:checked")) : onOff(box.child("w:default"));
                            out += '[' + f->name + (on ? ":x]" : ": ]");
                        } else
                            out += QStringLiteral("[Feld]");
                        break;
                    }
                    }
                }
                out += QStringLiteral("¶");
            } else if (is(n, "w:tbl")) {
                QStringList rows;
                for (pugi::xml_node tr : n.children("w:tr")) {
                    QStringList cells;
                    for (pugi::xml_node tc : tr.children("w:tc"))
                        cells << blocks(tc);
                    rows << cells.join(" | ");
                }
                out += "{" + rows.join(" / ") + "}";
            } else if (is(n, "w:sdt")) {
                out += blocks(n.child("w:sdtContent"));
            }
        }
        return out;
    };
    return blocks(d->body);
}

} // namespace rendal::word
