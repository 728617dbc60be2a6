#pragma once
// Word's selection in an open .docx: positions, pages, bookmarks to go to, and
// the edits made at the selection (removing a range as Word deletes it,
// splitting and joining paragraphs).
#include "word/DocxParagraphs.h"

#include <QHash>
#include <optional>
#include <utility>
#include <vector>

namespace rendal::word::docx {

class FieldIndex;

class Selection {
public:
    Selection(pugi::xml_node body, FieldIndex &index) : body_(body), index_(index) {}

    Pos selStart, selEnd;
    void select(Pos a, Pos b);
    bool collapsed() const;
    // A document never walked yet starts with the insertion point at its start.
    void requireSelection();
    // Removes a selected range; returns the insertion point that remains.
    Pos takeSelection();

    Pos startOfDocument();
    Pos endOfDocument();
    // Where a bookmark marker stands.
    Pos positionOf(pugi::xml_node marker);
    bool before(const Pos &a, const Pos &b);
    // Where each page starts: the document start, after each page break (after
    // the paragraph mark where the break ends its paragraph, as Word lays it out),
    // before a paragraph with "page break before", after a section break.
    // `breaks` holds, for each start, the page break that opened the page, if any.
    std::vector<Pos> pageStarts(std::vector<std::optional<Pos>> *breaks = nullptr);

    // Removes the items [from, to) of a paragraph.
    void deleteItems(pugi::xml_node p, int from, int to);
    // The paragraph `b` joins `a` (the paragraph mark between them goes).
    void merge(pugi::xml_node a, pugi::xml_node b);
    // Where content inserted at a position goes: {parent, node to insert before}.
    std::pair<pugi::xml_node, pugi::xml_node> insertionPoint(const Pos &pos);
    // Splits the paragraph at the position; returns the new second paragraph.
    pugi::xml_node splitParagraph(const Pos &pos);
    // Removes [a, b) as Word deletes a selection: a selection that reaches out of
    // a table takes whole rows; whole tables and paragraphs in between go.
    // A bookmark that loses its start or its end with the range keeps the other
    // half until the save, which pairs every bookmark (DocxDocument::save).
    Pos deleteRange(Pos a, Pos b);
    // Paragraphs came in from elsewhere (an inserted file): their order is counted again.
    void paragraphsAdded() { ordinalsValid = false; }

private:
    pugi::xml_node lastParagraph();
    Pos nextParagraphStart(pugi::xml_node n);
    Pos startAfter(pugi::xml_node block);
    void removeRows(pugi::xml_node table, pugi::xml_node first, pugi::xml_node last);
    void buildOrdinals();
    int ordinal(pugi::xml_node p);

    pugi::xml_node body_;
    FieldIndex &index_;
    bool ordinalsValid = false;
    QHash<const void *, int> ordinalCache;
};

} // namespace rendal::word::docx
