#pragma once
// The body of an open .docx as Word's selection walks it: paragraphs of items
// (characters, tabs, breaks, pictures, fields), positions in them, and the small
// XML moves that editing at a position needs. Shared by the parts of
// DocxDocument; not part of the word layer's interface.
#include <QChar>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

namespace rendal::word::docx {

inline bool is(pugi::xml_node n, const char *name) { return n && std::strcmp(n.name(), name) == 0; }

inline bool isBlock(pugi::xml_node n) { return is(n, "w:p") || is(n, "w:tbl") || is(n, "w:sdt"); }

inline bool isMarker(pugi::xml_node n) { return is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd"); }

pugi::xml_node firstParagraphIn(pugi::xml_node n);
pugi::xml_node ancestor(pugi::xml_node n, const char *name);
// The child of `container` on the way down to `inner`.
pugi::xml_node childOn(pugi::xml_node container, pugi::xml_node inner);

// A place in the body: paragraph and item index.
struct Pos {
    pugi::xml_node p;
    int o = 0;
    bool operator==(const Pos &other) const { return p == other.p && o == other.o; }
};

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

ParagraphScan scan(pugi::xml_node p);
int itemCount(pugi::xml_node p);

// Splits a run before child `k` (and inside a w:t at character `ch`); returns the second run.
pugi::xml_node splitRunBefore(pugi::xml_node run, pugi::xml_node child, int ch);
// Moves the content of paragraph `from` (all but its properties) into `to`,
// at its end or before its first content.
void moveContent(pugi::xml_node from, pugi::xml_node to, bool front = false);
// The paragraph `to` takes the properties (the paragraph mark) of `from`.
void takeProperties(pugi::xml_node to, pugi::xml_node from);

} // namespace rendal::word::docx
