/*
 * Turns a line-based text description into a Word document package with form fields, bookmarks,
 * tables and pictures. A Builder takes the description line by line: line() picks a method by the
 * first word, and the block methods append WordprocessingML to one document tree, with the text of
 * paragraphs, cells, headers and frames going through paragraph() and its inline tokens. Pictures,
 * header and footer parts, relationships and bookmark names collect in the Builder on the way.
 * finish() must come last and once, because it closes the body and writes the package from that
 * collected state. A line that cannot be used ends the build with a RendalError that names its
 * number, before the output file is written.
 */
#include "TemplateBuilder.h"

#include "platform/Formats.h"
#include "report/Berichtsfelder.h"
#include "word/Ooxml.h"
#include "word/Package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace rendal::templates {

using namespace rendal::word;

namespace {

// A twip is 1/1440 inch. Adding 0.5 before the cut to int rounds to the nearest value only for
// lengths of zero or more, which number() ensures. 20 mm gives 1133.86 and so 1134; 210 mm gives
// 11905.51 and so 11906.
int mmToTwips(double mm) { return int(mm * 1440.0 / 25.4 + 0.5); }

// Between a check box and its label a plain space: LibreOffice loops for
// ever laying out a table cell whose line would break before a box that a
// no-break space ties to its label. The descriptions keep every box with its
// label by their layout instead: a line of answers fits its cell, and answers
// that do not fit stand one a line.
const QChar BoxLabelSpace(' ');

// The formatting in force at one place of a paragraph. paragraph() starts with a fresh one, so
// bold or italic left open does not reach into the next paragraph or cell.
struct Style {
    bool bold = false, italic = false;
};

// Holds the whole state of one build, so one object serves one description. The node members are
// handles into the XML documents it owns and are valid only as long as those live.
class Builder {
public:
    Builder(const QString &baseFolder, int traps) : base_(baseFolder), traps_(traps)
    {
        pugi::xml_node root = doc_.append_child("w:document");
        root.append_attribute("xmlns:w") = ns::w;
        root.append_attribute("xmlns:r") = ns::r;
        declarePictureNamespaces(root);
        body_ = root.append_child("w:body");
        addRelationship(rels_, ns::relStyles, "styles.xml");
        addRelationship(rels_, ns::relSettings, "settings.xml");
    }

    // Handles one description line. It is also entered again from include() and replayTraps(), so
    // what it does must depend only on the text and the members, not on where the line came from.
    void line(const QString &raw, int number)
    {
        // Set before anything can fail, since fail() reads it for its message.
        lineNumber_ = number;
        const QString text = raw.trimmed();
        // Blank lines and comment lines drop out before the recording check, so they are never
        // stored in a block.
        if (text.isEmpty() || text.startsWith('#'))
            return;
        const QString keyword = text.section(' ', 0, 0);
        const QString rest = text.section(' ', 1).trimmed();
        // Inside a block a line is only stored, raw and with its number; keywords and tokens are
        // examined at the replay. Only the two block keywords are seen here, which rules out a
        // nested block.
        if (recording_) {
            if (keyword == "endtraps")
                replayTraps();
            else if (keyword == "traps")
                fail(QStringLiteral("\"traps\" steht schon in einem Schlammfang-Block."));
            else
                recorded_.append({raw, number});
            return;
        }
        // Also refuses lines of range markers, includes and page breaks while a table is open;
        // range markers within a table have to stand in the text of a cell.
        if (table_ && keyword != "row" && !keyword.startsWith("row:") && keyword != "end")
            fail(QStringLiteral("In einer Tabelle sind nur \"row\" und \"end\" erlaubt."));
        // A line that starts with a brace is taken as range markers, not as text. A paragraph that
        // begins with a token such as {b} therefore needs the keyword "p" before it. For headings,
        // the digit of the keyword completes the style id: h2 gives Heading2, which styles()
        // defines.
        if (text.startsWith('{'))
            rangeMarkers(text);
        else if (keyword == "page")
            page(rest);
        else if (keyword == "font")
            font(rest);
        else if (keyword == "h1" || keyword == "h2" || keyword == "h3")
            paragraph(body_, rest, QStringLiteral("Heading") + keyword.back());
        else if (keyword == "p")
            paragraph(body_, rest, {});
        else if (keyword == "pagebreak")
            pageBreak();
        else if (keyword == "table")
            table(rest);
        else if (keyword == "row" || keyword.startsWith("row:"))
            row(keyword, rest);
        else if (keyword == "end")
            endTable();
        else if (keyword == "header" || keyword == "footer")
            paragraph(headerFooter(keyword), rest, {});
        else if (keyword == "include")
            include(rest);
        else if (keyword == "frame")
            frame(rest);
        else if (keyword == "drawing")
            drawing(rest);
        else if (keyword == "traps")
            startTraps();
        else if (keyword == "endtraps")
            fail(QStringLiteral("\"endtraps\" ohne \"traps\"."));
        else
            fail(QStringLiteral("Unbekanntes Schlüsselwort \"%1\".").arg(keyword));
    }

    // Closes the body, adds the section properties and writes the package. The checks come first,
    // so an unfinished description leaves no output file.
    void finish(const QString &outputPath)
    {
        // Points the message at the line that opened the table, as the last line read would say
        // little about where "end" is missing.
        if (table_) {
            lineNumber_ = tableLine_;
            fail(QStringLiteral("Der Tabelle fehlt \"end\"."));
        }
        if (recording_)
            fail(QStringLiteral("Dem Schlammfang-Block fehlt \"endtraps\"."));
        // Word wants a paragraph after a table, and one at the end of the body;
        // range markers after the last block stand at the start of that paragraph.
        if (!body_.last_child() || !is(body_.last_child(), "w:p") || !pendingMarkers_.empty()) {
            pugi::xml_node p = body_.append_child("w:p");
            placePendingMarkers(p);
        }
        // Checked only now because a waiting {end:…} may just have been placed in the last
        // paragraph and closed its range. With several open ranges the message names one of them.
        if (!openRanges_.isEmpty())
            fail(QStringLiteral("Der Textmarke \"%1\" fehlt {end:…}.").arg(openRanges_.begin().key()));
        // The section properties have to be the last child of the body, so nothing may be appended
        // to it after this. Inside them the header and footer references come before page size and
        // margins, as the schema orders them.
        pugi::xml_node sect = body_.append_child("w:sectPr");
        for (auto &[kind, part] : headerFooters_) {
            const bool header = kind == "header";
            // Qt reads %11 as a single two-digit place marker, so "header" gives header.xml. The
            // part name below and the entry in contentTypes() use the same pattern; the three must
            // stay equal or Word does not find the part.
            const QString file = QStringLiteral("%11.xml").arg(kind);
            const QString relId = addRelationship(rels_, header ? ns::relHeader : ns::relFooter, file);
            pugi::xml_node ref = sect.append_child(header ? "w:headerReference" : "w:footerReference");
            ref.append_attribute("w:type") = "default";
            ref.append_attribute("r:id") = relId.toUtf8().constData();
        }
        pugi::xml_node size = sect.append_child("w:pgSz");
        size.append_attribute("w:w") = pageWidth_;
        size.append_attribute("w:h") = pageHeight_;
        // The swapped measures alone give a wide page; the attribute tells Word and the printer
        // that it is turned.
        if (pageWidth_ > pageHeight_)
            size.append_attribute("w:orient") = "landscape";
        pugi::xml_node mar = sect.append_child("w:pgMar");
        // margins_ is in the order top, right, bottom, left, the same as in the description.
        mar.append_attribute("w:top") = margins_[0];
        mar.append_attribute("w:right") = margins_[1];
        mar.append_attribute("w:bottom") = margins_[2];
        mar.append_attribute("w:left") = margins_[3];
        // Distance of header and footer from the page edge: 709 twips are about 12.5 mm, less than
        // the default margin of 20 mm.
        mar.append_attribute("w:header") = 709;
        mar.append_attribute("w:footer") = 709;
        mar.append_attribute("w:gutter") = 0;

        // The parts are turned into XML only here, because the relationships were completed just
        // above and the content types depend on which pictures, headers and footers turned up.
        Package package;
        package.setPart("[Content_Types].xml", toXml(contentTypes()));
        package.setPart("_rels/.rels", toXml(packageRels()));
        package.setPart("word/document.xml", toXml(doc_));
        package.setPart("word/_rels/document.xml.rels", toXml(rels_));
        package.setPart("word/styles.xml", toXml(styles()));
        package.setPart("word/settings.xml", toXml(settings()));
        for (const auto &[name, data] : media_)
            package.setPart(name, data);
        for (auto &[kind, part] : headerFooters_)
            package.setPart(QStringLiteral("word/%11.xml").arg(kind), toXml(*part));
        // Makes missing folders on the way to the output file before the package is saved there.
        QDir().mkpath(QFileInfo(outputPath).absolutePath());
        package.save(outputPath);
    }

private:
    // Compares the full name with its prefix. pugixml gives an empty name for a null node, so that
    // simply does not match.
    static bool is(pugi::xml_node n, const char *name) { return std::strcmp(n.name(), name) == 0; }

    // Ends the build with the current line number. Being noreturn, it lets callers go on without
    // an else branch. Inside an included part the number counts that part's lines. The message is
    // filled in last, so a percent sign in it is not taken for a place marker.
    [[noreturn]] void fail(const QString &message) const
    {
        throw RendalError(QStringLiteral("Zeile %1: %2").arg(lineNumber_).arg(message));
    }

    // Reads a length or size with decimal comma or point: "12,5" and "12.5" both give 12.5. Empty
    // text, other words and negative values fail, so callers can round by adding 0.5.
    double number(const QString &text) const
    {
        bool ok = false;
        const double value = QString(text).replace(',', '.').toDouble(&ok);
        if (!ok || value < 0)
            fail(QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text));
        return value;
    }

    // page A4 [landscape] [margins T R B L]   (millimetres)
    void page(const QString &rest)
    {
        // Works on the current page measures and margins. Pictures are fitted to textWidth() when
        // they are read, so this line has to stand before them to count.
        const QStringList words = rest.split(' ', Qt::SkipEmptyParts);
        // value(0) gives an empty string for an empty list, so "page" without a format fails here
        // too.
        if (words.value(0) != "A4")
            fail(QStringLiteral("Nur das Format A4 wird unterstützt."));
        for (int i = 1; i < words.size(); ++i) {
            // Exchanges the current width and height, so the word turns the page each time it is
            // met; it belongs in a description once.
            if (words[i] == "landscape")
                std::swap(pageWidth_, pageHeight_);
            else if (words[i] == "margins" && i + 4 < words.size()) {
                // The four numbers follow the word directly. In "A4 margins 20 15 20 15" the word
                // is at index 1 and the numbers at 2 to 5. With fewer than four words after it the
                // condition fails and "margins" is reported as unknown.
                for (int k = 0; k < 4; ++k)
                    margins_[k] = mmToTwips(number(words[i + 1 + k]));
                // Moves to the last of the four numbers; the loop's own step then goes past it.
                i += 4;
            } else
                fail(QStringLiteral("Unbekannte Seitenangabe \"%1\".").arg(words[i]));
        }
    }

    // font <name> <points>
    void font(const QString &rest)
    {
        // The last blank separates the size, so the name itself may contain blanks: "Times New
        // Roman 10,5" gives that name and 10.5 points, stored as 21 half points.
        const int blank = rest.lastIndexOf(' ');
        if (blank <= 0)
            fail(QStringLiteral("\"font\" erwartet Name und Größe."));
        fontName_ = rest.left(blank).trimmed();
        fontHalfPoints_ = int(number(rest.mid(blank + 1)) * 2 + 0.5);
    }

    // Width between the left and right margins in twips; with the defaults 11906 - 1134 - 1134 =
    // 9638.
    int textWidth() const { return pageWidth_ - margins_[1] - margins_[3]; }

    void pageBreak()
    {
        // A tiny paragraph that holds only the break: the next block starts the page.
        pugi::xml_node p = body_.append_child("w:p");
        // The paragraph properties must be the first child of a paragraph, so they are made before
        // the markers are placed. The handle stays valid and is filled afterwards.
        pugi::xml_node pPr = p.append_child("w:pPr");
        placePendingMarkers(p);
        pugi::xml_node spacing = pPr.append_child("w:spacing");
        spacing.append_attribute("w:before") = 0;
        spacing.append_attribute("w:after") = 0;
        // With the rule "auto" the value counts in 240ths of a line, so 240 is single spacing.
        spacing.append_attribute("w:line") = 240;
        spacing.append_attribute("w:lineRule") = "auto";
        // These properties format the paragraph mark, which has a height of its own. The mark and
        // the run both get 2 half points, or 1 point; with only one of them small the line would
        // keep its normal height.
        pugi::xml_node rPr = pPr.append_child("w:rPr");
        rPr.append_child("w:sz").append_attribute("w:val") = 2;
        pugi::xml_node run = p.append_child("w:r");
        run.append_child("w:rPr").append_child("w:sz").append_attribute("w:val") = 2;
        run.append_child("w:br").append_attribute("w:type") = "page";
    }

    // table <width mm> … [noborders] [padding <mm>]
    void table(const QString &rest)
    {
        // The widths of the table before are still there, since endTable() leaves them.
        columns_.clear();
        bool borders = true;
        int padding = 0;
        const QStringList words = rest.split(' ', Qt::SkipEmptyParts);
        for (int i = 0; i < words.size(); ++i) {
            if (words[i] == "noborders") {
                borders = false;
            } else if (words[i] == "padding") {
                // Steps on to the value and checks in the same move that there is one.
                if (++i == words.size())
                    fail(QStringLiteral("\"padding\" erwartet den Abstand in mm."));
                padding = mmToTwips(number(words[i]));
            } else {
                // Any other word has to be a width, so a misspelt option fails in number().
                columns_ << mmToTwips(number(words[i]));
            }
        }
        if (columns_.isEmpty())
            fail(QStringLiteral("\"table\" erwartet die Spaltenbreiten in mm."));
        // From here on table_ is not null, which is how line(), row() and finish() know that a
        // table is open.
        table_ = body_.append_child("w:tbl");
        tableLine_ = lineNumber_;
        pugi::xml_node pr = table_.append_child("w:tblPr");
        int total = 0;
        for (int w : columns_)
            total += w;
        pugi::xml_node tw = pr.append_child("w:tblW");
        tw.append_attribute("w:w") = total;
        tw.append_attribute("w:type") = "dxa";
        // A table without borders says so: LibreOffice draws a grid where none is named.
        pugi::xml_node b = pr.append_child("w:tblBorders");
        for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
            pugi::xml_node e = b.append_child(side);
            // Writes all six sides in either case, as "nil" when there are to be no borders. A
            // line size of 4 means half a point, as Word counts in eighths of a point.
            e.append_attribute("w:val") = borders ? "single" : "nil";
            if (borders) {
                e.append_attribute("w:sz") = 4;
                e.append_attribute("w:space") = 0;
                e.append_attribute("w:color") = "000000";
            }
        }
        // Fixed layout keeps the columns at the given widths whatever they hold. row() relies on
        // this when it works out how wide a picture in a cell may be.
        pr.append_child("w:tblLayout").append_attribute("w:type") = "fixed";
        // Space above and below keeps a picture that fills its cell off the
        // cell's borders, which are drawn on the cell's edge.
        pugi::xml_node mar = pr.append_child("w:tblCellMar");
        const auto margin = [&mar](const char *side, int width) {
            pugi::xml_node m = mar.append_child(side);
            m.append_attribute("w:w") = width;
            m.append_attribute("w:type") = "dxa";
        };
        // The sides have to stand in the order top, left, bottom, right, so the optional ones are
        // written in between rather than together.
        if (padding > 0)
            margin("w:top", padding);
        // 108 twips are about 1.9 mm. row() subtracts this margin and the right one as 216, so the
        // numbers have to change together.
        margin("w:left", 108);
        if (padding > 0)
            margin("w:bottom", padding);
        margin("w:right", 108);
        pugi::xml_node grid = table_.append_child("w:tblGrid");
        for (int w : columns_)
            grid.append_child("w:gridCol").append_attribute("w:w") = w;
    }

    // row cell | cell …   or   row:<min height mm> …; paragraphs in a cell split at " // "
    void row(const QString &keyword, const QString &rest)
    {
        if (!table_)
            fail(QStringLiteral("\"row\" steht außerhalb einer Tabelle."));
        // Only a bar with a blank on both sides separates cells, so the bar in {check:A|ja} does
        // not. An empty cell in the middle needs two blanks between the bars: "a |  | b" gives
        // three cells, "a | | b" only two.
        const QStringList cells = rest.split(QStringLiteral(" | "));
        if (cells.size() != columns_.size())
            fail(QStringLiteral("Die Zeile hat %1 Zellen, die Tabelle %2 Spalten.").arg(cells.size()).arg(columns_.size()));
        pugi::xml_node tr = table_.append_child("w:tr");
        pugi::xml_node trPr = tr.append_child("w:trPr");
        // A row moves to the next page as a whole; keepFirstRowWithNext() counts on this.
        trPr.append_child("w:cantSplit");
        // In "row:12" the height starts at the fifth character. It is a minimum, so a row with
        // more content still grows.
        if (keyword.startsWith("row:")) {
            pugi::xml_node h = trPr.append_child("w:trHeight");
            h.append_attribute("w:val") = mmToTwips(number(keyword.mid(4)));
            h.append_attribute("w:hRule") = "atLeast";
        }
        for (int i = 0; i < cells.size(); ++i) {
            pugi::xml_node tc = tr.append_child("w:tc");
            pugi::xml_node w = tc.append_child("w:tcPr").append_child("w:tcW");
            w.append_attribute("w:w") = columns_[i];
            w.append_attribute("w:type") = "dxa";
            // The room inside the cell without its left and right margins, for picture(). A column
            // of 80 mm has 4535 twips and leaves 4319.
            cellWidth_ = columns_[i] - 216;
            // split() gives at least one piece, even for an empty cell. So each cell gets a
            // paragraph, without which Word treats the file as damaged.
            for (const QString &para : cells[i].trimmed().split(QStringLiteral(" // ")))
                paragraph(tc, para.trimmed(), {});
            // Zero means outside a table; a picture further down is fitted to the text width
            // again.
            cellWidth_ = 0;
        }
    }

    void endTable()
    {
        if (!table_)
            fail(QStringLiteral("\"end\" ohne Tabelle."));
        // Possible only now, when it is known whether a second row follows.
        keepFirstRowWithNext(table_);
        table_ = {};
    }

    // A table's first row (most often its header) never stands alone at the
    // foot of a page: its paragraphs keep with the next row. Together with
    // rows that do not split, the header moves with its first data row.
    static void keepFirstRowWithNext(pugi::xml_node table)
    {
        const pugi::xml_node first = table.child("w:tr");
        // With a single row there is no next row to keep with; its paragraphs would be tied to
        // whatever follows the table instead.
        if (!first || !first.next_sibling("w:tr"))
            return;
        for (pugi::xml_node tc : first.children("w:tc"))
            for (pugi::xml_node p : tc.children("w:p")) {
                pugi::xml_node pPr = p.child("w:pPr");
                if (!pPr)
                    pPr = p.prepend_child("w:pPr");
                // The schema wants the style first and keepNext directly after it, so the new
                // element goes in front of spacing and alignment that may already be there.
                if (pugi::xml_node style = pPr.child("w:pStyle"))
                    pPr.insert_child_after("w:keepNext", style);
                else
                    pPr.prepend_child("w:keepNext");
            }
    }

    // Builds run properties in a scratch document of the caller and returns a null node for plain
    // text. The node belongs to the holder, so the holder has to live until the run that uses the
    // properties is written.
    pugi::xml_node runProperties(pugi::xml_node holder, const Style &style)
    {
        if (!style.bold && !style.italic)
            return {};
        pugi::xml_node rPr = holder.append_child("w:rPr");
        if (style.bold)
            rPr.append_child("w:b");
        if (style.italic)
            rPr.append_child("w:i");
        return rPr;
    }

    // A paragraph with inline tokens.
    pugi::xml_node paragraph(pugi::xml_node parent, const QString &text, const QString &styleId)
    {
        pugi::xml_node p = parent.append_child("w:p");
        // Made first and for every paragraph, even if it stays empty: it has to precede bookmarks
        // and runs, and {center}, frame() and keepFirstRowWithNext() add to it later.
        pugi::xml_node pPr = p.append_child("w:pPr");
        placePendingMarkers(p);
        if (!styleId.isEmpty())
            pPr.append_child("w:pStyle").append_attribute("w:val") = styleId.toUtf8().constData();
        Style style;
        // Text gathers here until a token or the end of the paragraph. flush() writes it in the
        // style in force so far, so it has to run before a token changes the style. "Das ist
        // {b}neu{/b}." becomes three runs, with only "neu" in bold.
        QString pending;
        const auto flush = [&]() {
            pugi::xml_document holder;
            insertTextRuns(p, {}, runProperties(holder, style), pending);
            pending.clear();
        };
        // The groups are the kind, the name after the colon and the label after the bar:
        // {check:A|ja} gives "check", "A" and "ja". Kinds are lower-case letters only, and a brace
        // that begins no such token stays ordinary text.
        static const QRegularExpression token(QStringLiteral("^\\{(/?[a-z]+)(?::([^}|]*))?(?:\\|([^}]*))?\\}"));
        for (int i = 0; i < text.size();) {
            // A backslash takes the next character as it is, so \{ writes a brace without starting
            // a token. A backslash at the very end of the text is kept as text.
            if (text[i] == '\\' && i + 1 < text.size()) {
                pending += text[i + 1];
                i += 2;
                continue;
            }
            const QRegularExpressionMatch m = text[i] == '{' ? token.match(QStringView(text).mid(i)) : QRegularExpressionMatch();
            if (!m.hasMatch()) {
                pending += text[i++];
                continue;
            }
            flush();
            i += int(m.capturedLength());
            const QString kind = m.captured(1), name = m.captured(2).trimmed(), label = m.captured(3);
            // Lives until the end of this pass of the loop, long enough for the runs written by
            // the token below.
            pugi::xml_document holder;
            const pugi::xml_node rPr = runProperties(holder, style);
            const auto requireName = [&]() {
                if (name.isEmpty())
                    fail(QStringLiteral("{%1:…} braucht einen Namen.").arg(kind));
            };
            if (kind == "b")
                style.bold = true;
            else if (kind == "/b")
                style.bold = false;
            else if (kind == "i")
                style.italic = true;
            else if (kind == "/i")
                style.italic = false;
            else if (kind == "br")
                p.append_child("w:r").append_child("w:br");
            else if (kind == "tab")
                p.append_child("w:r").append_child("w:tab");
            else if (kind == "page")
                pageNumber(p, rPr);
            else if (kind == "center" || kind == "right")
                pPr.append_child("w:jc").append_attribute("w:val") = kind == "center" ? "center" : "right";
            else if (kind == "text") {
                requireName();
                // A text field has its label in front, followed by a blank; a check box has it
                // behind.
                if (!label.isEmpty())
                    insertTextRuns(p, {}, rPr, label + ' ');
                bookmarked(p, name, [&]() { appendTextField(p, name, rPr); });
            } else if (kind == "check" || kind == "checked") {
                requireName();
                bookmarked(p, name, [&]() { appendCheckBox(p, name, kind == "checked", rPr); });
                if (!label.isEmpty())
                    insertTextRuns(p, {}, rPr, BoxLabelSpace + label);
            } else if (kind == "field") {
                requireName();
                // A group that took no part in the match starts at -1, which tells {field:X} from
                // {field:X|}. The first takes the label from the catalogue, the second has an
                // empty label and so shows none.
                catalogueField(p, name, m.capturedStart(3) >= 0 ? std::optional<QString>(label) : std::nullopt, rPr);
            } else if (kind == "bookmark") {
                requireName();
                // With no content, start and end of the bookmark meet and mark a single point in
                // the text.
                bookmarked(p, name, []() {});
            } else if (kind == "begin" || kind == "end") {
                requireName();
                rangeMarker(p, kind, name);
            } else if (kind == "picture") {
                requireName();
                picture(p, name);
            } else {
                fail(QStringLiteral("Unbekanntes Element {%1}.").arg(kind));
            }
        }
        // Writes the text after the last token, or the whole text if there was no token.
        flush();
        return p;
    }

    // frame <x> <y> <width> <height> <left|center|right> …: a paragraph in a
    // frame at that place of the page (millimetres from its top left corner),
    // cut to that height. Legacy form fields work there as anywhere in the text.
    void frame(const QString &rest)
    {
        // Takes the four numbers and the alignment off the front; what remains is the paragraph's
        // text with its tokens, and it may be empty.
        static const QRegularExpression head(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(left|center|right)(?:\\s+|$)"));
        const QRegularExpressionMatch m = head.match(rest);
        if (!m.hasMatch())
            fail(QStringLiteral("\"frame\" erwartet x, y, Breite und Höhe in mm und left, center oder right."));
        const QString align = m.captured(5);
        // The alignment is passed on as a token, so paragraph() handles it as in any other text.
        // Left is the default and needs none.
        const QString text = (align == "left" ? QString() : QStringLiteral("{%1}").arg(align)) + rest.mid(m.capturedLength());
        const pugi::xml_node p = paragraph(body_, text, {});
        pugi::xml_node pPr = p.child("w:pPr");
        // paragraph() may already have written an alignment. Frame first, then spacing, both in
        // front of it, is the order the schema asks for.
        pugi::xml_node fr = pPr.prepend_child("w:framePr");
        fr.append_attribute("w:w") = mmToTwips(number(m.captured(3)));
        fr.append_attribute("w:h") = mmToTwips(number(m.captured(4)));
        fr.append_attribute("w:hRule") = "exact";
        fr.append_attribute("w:wrap") = "around";
        fr.append_attribute("w:vAnchor") = "page";
        fr.append_attribute("w:hAnchor") = "page";
        fr.append_attribute("w:x") = mmToTwips(number(m.captured(1)));
        fr.append_attribute("w:y") = mmToTwips(number(m.captured(2)));
        pugi::xml_node spacing = pPr.insert_child_after("w:spacing", fr);
        // Overrides the space that the Normal style puts after a paragraph, which would use up
        // part of the exact height.
        spacing.append_attribute("w:before") = 0;
        spacing.append_attribute("w:after") = 0;
        spacing.append_attribute("w:line") = 240;
        spacing.append_attribute("w:lineRule") = "auto";
    }

    // drawing <x> <y> <width> <file>: a picture at that place of the page
    // (millimetres), behind the text; its height follows from its proportions.
    void drawing(const QString &rest)
    {
        // The words are split at blanks and there must be four, so the file name cannot contain a
        // blank.
        const QStringList words = rest.split(' ', Qt::SkipEmptyParts);
        if (words.size() != 4)
            fail(QStringLiteral("\"drawing\" erwartet x, y und Breite in mm und die Bilddatei."));
        // Drawings are measured in EMU, 914400 to the inch, which makes exactly 36000 to the
        // millimetre.
        const qint64 emuPerMm = 36000;
        const qint64 x = qint64(number(words[0]) * emuPerMm + 0.5), y = qint64(number(words[1]) * emuPerMm + 0.5);
        const qint64 cx = qint64(number(words[2]) * emuPerMm + 0.5);
        pugi::xml_node p = body_.append_child("w:p");
        // Made before the markers are placed, as the properties have to come first in the
        // paragraph.
        pugi::xml_node spacing = p.append_child("w:pPr").append_child("w:spacing");
        placePendingMarkers(p);
        spacing.append_attribute("w:before") = 0;
        spacing.append_attribute("w:after") = 0;
        const auto [relId, size] = embedPicture(words[3]);
        // Multiplying before dividing keeps the integer result exact enough. A width of 50 mm is
        // 1800000 EMU; a picture of 400 by 200 pixels then gets a height of 900000.
        const qint64 cy = cx * size.height() / size.width();
        // embedPicture() has already added this picture, so the count is its own number, starting
        // at 1 and different for each picture.
        appendPagePictureRun(p, relId, x, y, cx, cy, unsigned(media_.size()), QFileInfo(words[3]).fileName());
    }

    // {field:Name} takes kind and label from the report's field catalogue; in
    // the sludge-trap block a trap-1 name stands for the trap being written.
    void catalogueField(pugi::xml_node p, const QString &trap1Name, const std::optional<QString> &label, pugi::xml_node rPr)
    {
        // currentTrap_ is zero outside a replay, and the name is then used as written. Only
        // {field:…} is renamed like this; other named tokens in a block need {trap} in the name,
        // or the second trap fails on a duplicate in startBookmark().
        const QString name = currentTrap_ ? trapFieldName(trap1Name, currentTrap_) : trap1Name;
        const ReportField *field = findReportField(name);
        // Fields of the photo section are refused like unknown ones, although the catalogue has
        // them.
        if (!field || field->section == ReportSection::Fotodokumentation)
            fail(QStringLiteral("Das Feld \"%1\" steht nicht im Feldkatalog des Berichts.").arg(name));
        // A label given in the description wins, even an empty one; only a missing one is taken
        // from the catalogue.
        const QString text = label.value_or(field->qlabel());
        if (field->kind == ReportFieldKind::Text) {
            if (!text.isEmpty())
                insertTextRuns(p, {}, rPr, text + ' ');
            bookmarked(p, name, [&]() { appendTextField(p, name, rPr); });
        } else {
            // Every kind other than Text becomes a check box, which starts unchecked.
            bookmarked(p, name, [&]() { appendCheckBox(p, name, false, rPr); });
            if (!text.isEmpty())
                insertTextRuns(p, {}, rPr, BoxLabelSpace + text);
        }
    }

    // Writes a PAGE field. The "1" is only its stored result, which Word replaces with the real
    // number when it lays out the page.
    static void pageNumber(pugi::xml_node p, pugi::xml_node rPr)
    {
        pugi::xml_node field = p.append_child("w:fldSimple");
        field.append_attribute("w:instr") = " PAGE ";
        pugi::xml_node run = field.append_child("w:r");
        // A null node means plain text, and then the run gets no properties.
        if (rPr)
            run.append_copy(rPr);
        run.append_child("w:t").text() = "1";
    }

    // Gives the root of the header or footer part and makes the part on its first use. Further
    // lines of the same kind add paragraphs to it, so two "header" lines give a header of two
    // paragraphs.
    pugi::xml_node headerFooter(const QString &kind)
    {
        for (auto &[k, part] : headerFooters_)
            if (k == kind)
                return part->first_child();
        // The documents sit behind pointers because an xml_document cannot be copied, and so that
        // they stay in place while the vector grows.
        auto part = std::make_unique<pugi::xml_document>();
        pugi::xml_node root = part->append_child(kind == "header" ? "w:hdr" : "w:ftr");
        root.append_attribute("xmlns:w") = ns::w;
        root.append_attribute("xmlns:r") = ns::r;
        headerFooters_.emplace_back(kind, std::move(part));
        return root;
    }

    // include <file>: the lines of a shared part, next to the description.
    void include(const QString &file)
    {
        // Resolved against the folder of the description, also when the include stands in an
        // included part.
        QFile f(QDir(base_).filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Der Teil \"%1\" kann nicht gelesen werden.").arg(f.fileName()));
        // The lines of the part count from 1 for messages, so the number of the include line has
        // to be put back afterwards.
        const int here = lineNumber_;
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        // In a block the include itself is recorded and the part is read anew for each trap.
        // {trap} is filled in only in the recorded lines, so it may stand in the file name but not
        // in the part's text; {field:…} in the part still follows the current trap.
        for (int i = 0; i < lines.size(); ++i)
            line(lines[i], i + 1);
        lineNumber_ = here;
    }

    void startTraps()
    {
        // Checked only when a block is met, so descriptions without one work with a count of zero.
        if (traps_ < 1)
            fail(QStringLiteral("Ein Schlammfang-Block braucht die Zahl der Schlammfänge."));
        recording_ = true;
        recorded_.clear();
    }

    // The block stands once for each trap 1 to n; {trap} is its number.
    void replayTraps()
    {
        // Has to be off before the replay, or line() would record the lines again instead of
        // writing them.
        recording_ = false;
        // Takes the lines out of the member, so the list being walked is not the one line() could
        // change.
        const auto lines = std::exchange(recorded_, {});
        // The loop counts in the member itself because catalogueField() reads it to name the
        // fields. Each line keeps its own number, so a message points into the block.
        for (currentTrap_ = 1; currentTrap_ <= traps_; ++currentTrap_)
            for (const auto &[raw, number] : lines)
                line(QString(raw).replace(QStringLiteral("{trap}"), QString::number(currentTrap_)), number);
        // After the loop the member stands at traps_ + 1; left so, fields after the block would
        // still be renamed.
        currentTrap_ = 0;
    }

    // Starts or ends a bookmark whose two ends may lie in different paragraphs. Ranges are found
    // by name, so they may nest or overlap and need not close in the order they were opened.
    void rangeMarker(pugi::xml_node p, const QString &kind, const QString &name)
    {
        if (kind == "begin") {
            openRanges_.insert(name, startBookmark(p, name));
            return;
        }
        if (!openRanges_.contains(name))
            fail(QStringLiteral("{end:%1} ohne {begin:%1}.").arg(name));
        // take() also removes the entry, so a second {end:…} of the same name fails and finish()
        // sees only ranges still open.
        p.append_child("w:bookmarkEnd").append_attribute("w:id") = openRanges_.take(name);
    }

    // A line of range tokens between blocks ("{end:A}{begin:B}"): the markers
    // go to the start of the next paragraph written (a table's first cell, a
    // page break's paragraph, the body's last paragraph), so that a range can
    // hold whole tables and page breaks without a paragraph of its own.
    void rangeMarkers(const QString &text)
    {
        static const QRegularExpression token(QStringLiteral("^\\{(begin|end):([^}|]+)\\}\\s*"));
        // Consumes the line token by token and fails on anything else in it. Markers only queue up
        // here; whether an end has its beginning shows when they are placed. Several such lines
        // add to the same queue in order.
        for (int i = 0; i < text.size();) {
            const QRegularExpressionMatch m = token.match(QStringView(text).mid(i));
            if (!m.hasMatch())
                fail(QStringLiteral("Zwischen den Blöcken stehen nur {begin:…} und {end:…}."));
            pendingMarkers_.emplace_back(m.captured(1), m.captured(2).trimmed());
            i += int(m.capturedLength());
        }
    }

    // Callers do this after making the paragraph properties and before writing text. The queue is
    // emptied in the same step, so only the first paragraph after the markers gets them.
    void placePendingMarkers(pugi::xml_node p)
    {
        for (const auto &[kind, name] : std::exchange(pendingMarkers_, {}))
            rangeMarker(p, kind, name);
    }

    // The one place where names and ids are given out. Fields, bookmarks and ranges share one set
    // of names, so a name may occur once in the whole document. The caller must write the matching
    // bookmarkEnd with the returned id; ids count up from 0.
    int startBookmark(pugi::xml_node p, const QString &name)
    {
        if (names_.contains(name))
            fail(QStringLiteral("Der Name \"%1\" kommt doppelt vor.").arg(name));
        names_.insert(name);
        pugi::xml_node start = p.append_child("w:bookmarkStart");
        start.append_attribute("w:id") = nextId_;
        start.append_attribute("w:name") = name.toUtf8().constData();
        return nextId_++;
    }

    // Word names a form field by its bookmark: the field stands inside one of its name.
    template <typename F> void bookmarked(pugi::xml_node p, const QString &name, F content)
    {
        // content() appends to the same paragraph, so what it writes lands between start and end.
        const int id = startBookmark(p, name);
        content();
        p.append_child("w:bookmarkEnd").append_attribute("w:id") = id;
    }

    void picture(pugi::xml_node p, const QString &file)
    {
        const auto [relId, size] = embedPicture(file);
        // The natural size, one kEmuPerPixel for each pixel, whatever resolution the file states.
        qint64 cx = qint64(size.width()) * kEmuPerPixel, cy = qint64(size.height()) * kEmuPerPixel;
        // The limit is the room in the cell while row() is writing one, otherwise the text width
        // of the page.
        const qint64 max = qint64(cellWidth_ > 0 ? cellWidth_ : textWidth()) * kEmuPerTwip;
        // Pictures are only made smaller, never larger. The height goes first because it needs the
        // old width: 12000000 by 6000000 EMU with a limit of 9000000 becomes 9000000 by 4500000.
        if (cx > max) {
            cy = cy * max / cx;
            cx = max;
        }
        insertPictureRun(p, {}, relId, cx, cy, unsigned(media_.size()), QFileInfo(file).fileName());
    }

    // Adds a PNG or JPEG next to the description to the package; its
    // relationship id and its size in pixels.
    std::pair<QString, QSize> embedPicture(const QString &file)
    {
        const QString path = QDir(base_).filePath(file);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Das Bild \"%1\" fehlt.").arg(path));
        // The bytes go into the package as they are; the reader below only finds out type and
        // size.
        const QByteArray data = f.readAll();
        QImageReader reader(path);
        const QSize size = reader.size();
        // The type comes from the reader and not from the ending of the file name. "jpg" is turned
        // into "jpeg", so that both share one ending and one content type.
        QString ext = QString::fromLatin1(reader.format()).toLower();
        if (ext == "jpg")
            ext = "jpeg";
        if (!size.isValid() || (ext != "png" && ext != "jpeg"))
            fail(QStringLiteral("Das Bild \"%1\" ist kein PNG oder JPEG.").arg(path));
        // Numbered by the pictures stored so far, starting with image1. A file used twice is
        // stored twice under two numbers.
        const QString part = QStringLiteral("word/media/image%1.%2").arg(media_.size() + 1).arg(ext);
        media_.emplace_back(part, data);
        imageTypes_.insert(ext);
        // Relationship targets are relative to the folder of document.xml, so the five characters
        // "word/" are cut off.
        return {addRelationship(rels_, ns::relImage, part.mid(5)), size};
    }

    // A package names the type of each part: the defaults go by file ending, the overrides by part
    // name. Only picture endings that were met get an entry, which is why this runs at the end.
    pugi::xml_document contentTypes() const
    {
        pugi::xml_document t;
        t.append_child("Types").append_attribute("xmlns") = ns::contentTypes;
        ensureDefaultContentType(t, "xml", "application/xml");
        ensureDefaultContentType(t, "rels", "application/vnd.openxmlformats-package.relationships+xml");
        for (const QString &ext : imageTypes_)
            ensureDefaultContentType(t, ext, imageContentType(ext));
        ensureOverrideContentType(t, "word/document.xml",
                                  "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
        ensureOverrideContentType(t, "word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
        ensureOverrideContentType(t, "word/settings.xml",
                                  "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
        for (const auto &[kind, part] : headerFooters_)
            ensureOverrideContentType(t, QStringLiteral("word/%11.xml").arg(kind),
                                      QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.%1+xml").arg(kind));
        return t;
    }

    // The relationship that leads from the package to its main document, where a reader starts.
    static pugi::xml_document packageRels()
    {
        pugi::xml_document r;
        addRelationship(r, ns::relOfficeDocument, "word/document.xml");
        return r;
    }

    // The document defaults carry the chosen font, and the styles Normal and Heading1 to Heading3
    // build on them. It reads the font members at the end, so a "font" line counts for the whole
    // document wherever it stands.
    pugi::xml_document styles() const
    {
        pugi::xml_document s;
        pugi::xml_node root = s.append_child("w:styles");
        root.append_attribute("xmlns:w") = ns::w;
        pugi::xml_node rPr = root.append_child("w:docDefaults").append_child("w:rPrDefault").append_child("w:rPr");
        pugi::xml_node fonts = rPr.append_child("w:rFonts");
        for (const char *a : {"w:ascii", "w:hAnsi", "w:cs", "w:eastAsia"})
            fonts.append_attribute(a) = fontName_.toUtf8().constData();
        // Both sizes are in half points; the second is for complex scripts such as Arabic.
        rPr.append_child("w:sz").append_attribute("w:val") = fontHalfPoints_;
        rPr.append_child("w:szCs").append_attribute("w:val") = fontHalfPoints_;
        rPr.append_child("w:lang").append_attribute("w:val") = "de-DE";
        pugi::xml_node normal = style(root, "paragraph", "Normal", "Normal");
        // Makes this the style of paragraphs that name none, which is how paragraph() leaves those
        // of "p", of cells and of headers.
        normal.append_attribute("w:default") = 1;
        pugi::xml_node spacing = normal.append_child("w:pPr").append_child("w:spacing");
        spacing.append_attribute("w:after") = 60;
        // Half points: 16, 13 and 11 points. They do not follow the size set by "font".
        const int sizes[] = {32, 26, 22};
        for (int level = 1; level <= 3; ++level) {
            // The id has to match what line() builds from the keyword. The lower-case "heading 1"
            // is the name by which Word knows its built-in heading.
            const QByteArray id = "Heading" + QByteArray::number(level), name = "heading " + QByteArray::number(level);
            pugi::xml_node h = style(root, "paragraph", id.constData(), name.constData());
            h.append_child("w:basedOn").append_attribute("w:val") = "Normal";
            h.append_child("w:next").append_attribute("w:val") = "Normal";
            pugi::xml_node pPr = h.append_child("w:pPr");
            // Keeps a heading on the same page as the paragraph after it.
            pPr.append_child("w:keepNext");
            pugi::xml_node sp = pPr.append_child("w:spacing");
            sp.append_attribute("w:before") = 240;
            sp.append_attribute("w:after") = 120;
            // Outline levels count from 0, so Heading1 has level 0.
            pPr.append_child("w:outlineLvl").append_attribute("w:val") = level - 1;
            pugi::xml_node hr = h.append_child("w:rPr");
            hr.append_child("w:b");
            hr.append_child("w:sz").append_attribute("w:val") = sizes[level - 1];
            hr.append_child("w:szCs").append_attribute("w:val") = sizes[level - 1];
        }
        return s;
    }

    // Paragraphs and other styles refer to the id, while the name is what Word shows. The caller
    // adds the formatting to the returned node.
    static pugi::xml_node style(pugi::xml_node root, const char *type, const char *id, const char *name)
    {
        pugi::xml_node s = root.append_child("w:style");
        s.append_attribute("w:type") = type;
        s.append_attribute("w:styleId") = id;
        s.append_child("w:name").append_attribute("w:val") = name;
        s.append_child("w:qFormat");
        return s;
    }

    static pugi::xml_document settings()
    {
        pugi::xml_document s;
        pugi::xml_node root = s.append_child("w:settings");
        root.append_attribute("xmlns:w") = ns::w;
        root.append_child("w:defaultTabStop").append_attribute("w:val") = 708;
        // Without this entry Word opens the document in compatibility mode and lays it out by
        // older rules.
        pugi::xml_node compat = root.append_child("w:compat").append_child("w:compatSetting");
        compat.append_attribute("w:name") = "compatibilityMode";
        compat.append_attribute("w:uri") = "http://schemas.microsoft.com/office/word";
        compat.append_attribute("w:val") = 15;
        return s;
    }

    QString base_;
    // The number of traps asked for, and the one being replayed; the second is 0 outside a replay.
    int traps_ = 0, currentTrap_ = 0;
    bool recording_ = false;
    // Raw lines of the open block with their line numbers.
    QList<std::pair<QString, int>> recorded_;
    std::vector<std::pair<QString, std::unique_ptr<pugi::xml_document>>> headerFooters_;
    // doc_ is the main document and rels_ its relationships; body_ and table_ below point into
    // doc_.
    pugi::xml_document doc_, rels_;
    // table_ is null whenever no table is open.
    pugi::xml_node body_, table_;
    // Column widths in twips of the table read last.
    QList<int> columns_;
    int cellWidth_ = 0;
    int lineNumber_ = 0;
    int tableLine_ = 0;
    // A4 upright in twips, 210 by 297 mm.
    int pageWidth_ = 11906, pageHeight_ = 16838;
    int margins_[4] = {1134, 1134, 1134, 1134};
    QString fontName_ = QStringLiteral("Arial");
    // Half points, so 20 is a font size of 10 points.
    int fontHalfPoints_ = 20;
    int nextId_ = 0;
    QSet<QString> names_;
    // Name of each range begun and not yet ended, with the id its end needs.
    QHash<QString, int> openRanges_;
    std::vector<std::pair<QString, QString>> pendingMarkers_; // kind ("begin", "end"), name
    // Part name and bytes. The count also gives the next picture its number, so entries must not
    // be removed.
    std::vector<std::pair<QString, QByteArray>> media_;
    QSet<QString> imageTypes_;
};

} // namespace

// Builds one document from the text of a description; includes and pictures are looked up in
// baseFolder. Each call has a Builder of its own, so nothing carries over between calls.
void buildTemplate(const QString &description, const QString &baseFolder, const QString &outputPath, int traps)
{
    Builder builder(baseFolder, traps);
    const QStringList lines = description.split('\n');
    // Line numbers in messages count from 1, as editors show them. A carriage return left by the
    // split goes when line() trims the text.
    for (int i = 0; i < lines.size(); ++i)
        builder.line(lines[i], i + 1);
    builder.finish(outputPath);
}

// Reads the description as UTF-8 and takes its own folder as the base for includes and pictures.
void buildTemplateFile(const QString &descriptionPath, const QString &outputPath, int traps)
{
    QFile file(descriptionPath);
    if (!file.open(QIODevice::ReadOnly))
        throw RendalError(QStringLiteral("Die Beschreibung \"%1\" kann nicht gelesen werden.").arg(descriptionPath));
    // Puts the path in front of a message that so far has only the line, as in "path, Zeile 12:
    // …". The failure to open the file is thrown outside the try, as it already names the path.
    try {
        buildTemplate(QString::fromUtf8(file.readAll()), QFileInfo(descriptionPath).absolutePath(), outputPath, traps);
    } catch (const RendalError &e) {
        throw RendalError(descriptionPath + ", " + e.text);
    }
}

} // namespace rendal::templates
