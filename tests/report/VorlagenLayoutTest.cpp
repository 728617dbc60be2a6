// How the generated templates read on paper: a box stays with its label, no
// cell shows one value twice, class and deadline stand in their point's row,
// and a table's first row never stands alone at the foot of a page. Checked
// on the XML that the word processor lays out, for every report template and
// the logbook.
#include "report/Berichtsfelder.h"
#include "report/ReportTemplates.h"
#include "word/Package.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
#include <functional>
#include <memory>

using namespace rendal;

namespace {

// pugi::xml_document cannot be copied, so copies of a Document share one tree through the pointer.
// Nodes are handles into that tree and stay valid as long as some Document holds it.
struct Document {
    QString file;
    std::shared_ptr<pugi::xml_document> xml;
    pugi::xml_node body() const { return xml->child("w:document").child("w:body"); }
};

// Uses EXPECT, since gtest's ASSERT macros cannot stand in a function that returns a value; a
// document that does not parse is recorded as a failure and still returned. load_buffer copies the
// bytes, so the QByteArray may go.
Document load(const QString &file)
{
    Document d{file, std::make_shared<pugi::xml_document>()};
    const QByteArray xml = word::Package::load(QStringLiteral(RENDAL_PROGRAM_DIR "/") + file).part("word/document.xml");
    EXPECT_TRUE(d.xml->load_buffer(xml.constData(), size_t(xml.size()))) << file.toStdString();
    return d;
}

// The report templates for every trap count and variant, and the logbook.
const std::vector<Document> &documents()
{
    // Built on first use and shared by the tests, so the packages are read and parsed once per
    // test process.
    static const std::vector<Document> all = [] {
        std::vector<Document> docs;
        for (const ReportTemplate &t : reportTemplates())
            docs.push_back(load(QString::fromLatin1(t.file)));
        docs.push_back(load(QStringLiteral("Skizzen/Betriebstagebuch_LFA.docx")));
        return docs;
    }();
    return all;
}

bool is(pugi::xml_node n, const char *name) { return std::strcmp(n.name(), name) == 0; }

// The name is pasted behind ".//" into an XPath, so a path such as "w:ffData/w:name" works too.
// Matches at any depth below root count, those in nested tables included.
void eachNamed(pugi::xml_node root, const char *name, const std::function<void(pugi::xml_node)> &f)
{
    for (const pugi::xpath_node &n : root.select_nodes((QByteArray(".//") + name).constData()))
        f(n.node());
}

// What a paragraph shows, in reading order: a check box, a text field, or a
// character (a tab as '\t'); a field's own result is not text of the paragraph.
struct Item {
    enum Kind { Box, TextField, Char } kind;
    QChar c;
    QString field;
};

// Follows form fields by their begin and end marks. An outermost field gives one item, added at
// its end mark, and text between the marks is skipped. A box followed by a no-break space and "ja"
// reads as Box, U+00A0, 'j', 'a'.
QList<Item> reading(pugi::xml_node paragraph)
{
    QList<Item> items;
    int depth = 0;
    QString name;
    bool box = false;
    std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
        for (pugi::xml_node c : n.children()) {
            const QByteArray tag = c.name();
            if (tag == "w:fldChar") {
                const QByteArray type = c.attribute("w:fldCharType").value();
                if (type == "begin") {
                    // Name and kind come from the outermost begin mark; a field nested in it just
                    // raises the depth.
                    if (depth++ == 0) {
                        name = QString::fromUtf8(c.child("w:ffData").child("w:name").attribute("w:val").value());
                        box = c.child("w:ffData").child("w:checkBox");
                    }
                } else if (type == "end" && --depth == 0) {
                    items.append({box ? Item::Box : Item::TextField, {}, name});
                }
            } else if (tag == "w:t" && depth == 0) {
                for (QChar ch : QString::fromUtf8(c.text().get()))
                    items.append({Item::Char, ch, {}});
            } else if (tag == "w:tab" && depth == 0) {
                items.append({Item::Char, QChar('\t'), {}});
            } else if (tag != "w:pPr" && tag != "w:rPr") {
                // Goes down into runs and other wrappers. Paragraph properties stay out because
                // the w:tab elements in them define tab stops and would be read as tab characters.
                walk(c);
            }
        }
    };
    walk(paragraph);
    return items;
}

// The row, the cell and the paragraph around a named form field.
pugi::xml_node around(const Document &d, const QString &field, const char *ancestor)
{
    // Takes the first field of that name and climbs to the nearest ancestor with the wanted tag.
    // An unknown field gives a null node, which ends the loop and is returned. The name stands in
    // single quotes, so it must hold no apostrophe.
    const QByteArray path = "//w:ffData/w:name[@w:val='" + field.toUtf8() + "']";
    pugi::xml_node n = d.xml->select_node(path.constData()).node();
    while (n && !is(n, ancestor))
        n = n.parent();
    return n;
}

// Joins the texts with nothing between them, so a number split over runs such as "4." and "1 " is
// read whole.
QString cellText(pugi::xml_node tc)
{
    QString text;
    for (pugi::xpath_node t : tc.select_nodes(".//w:t"))
        text += QString::fromUtf8(t.node().text().get());
    return text;
}

TEST(VorlagenLayout, NoBoxIsSeparatedFromItsLabelByABreakableSpace)
{
    for (const Document &d : documents()) {
        SCOPED_TRACE(d.file.toStdString());
        int boxes = 0;
        eachNamed(d.body(), "w:p", [&](pugi::xml_node p) {
            const QList<Item> items = reading(p);
            for (int i = 0; i < items.size(); ++i) {
                if (items[i].kind != Item::Box)
                    continue;
                ++boxes;
                if (i + 1 >= items.size() || items[i + 1].kind != Item::Char)
                    continue; // a box without a label, or one at the end of its line
                const QChar next = items[i + 1].c;
                // QChar::isSpace() is true for the no-break space as well, so U+00A0 has to be let
                // through explicitly. A tab after the box fails.
                EXPECT_FALSE(next.isSpace() && next != QChar(0x00A0))
                    << items[i].field.toStdString() << ": U+" << QString::number(next.unicode(), 16).toStdString();
            }
        });
        // Without this count the test would pass on a document in which no boxes are recognised.
        EXPECT_GT(boxes, 30);
    }
}

// Intersects a cell's field names with each group of fields that show one value. None or one hit
// is fine; two mean that the cell repeats the value.
TEST(VorlagenLayout, NoCellHoldsTwoTextFieldsOfOneValue)
{
    for (const Document &d : documents()) {
        SCOPED_TRACE(d.file.toStdString());
        eachNamed(d.body(), "w:tc", [&](pugi::xml_node tc) {
            QSet<QString> fields;
            eachNamed(tc, "w:ffData/w:name", [&](pugi::xml_node n) { fields.insert(QString::fromUtf8(n.attribute("w:val").value())); });
            for (const QStringList &group : reportFieldsOfOneValue()) {
                QStringList here;
                for (const QString &name : group)
                    if (fields.contains(name))
                        here << name;
                EXPECT_LE(here.size(), 1) << here.join(", ").toStdString();
            }
        });
    }
}

// Guards the test before it: a misspelt name in a group would be found in no cell and so could not
// fail there.
TEST(VorlagenLayout, EachGroupOfOneValueStandsInEveryReportTemplate)
{
    // The groups above name real fields of the report, each in a place of its own.
    for (const Document &d : documents()) {
        if (d.file.startsWith("Skizzen/"))
            continue;
        SCOPED_TRACE(d.file.toStdString());
        for (const QStringList &group : reportFieldsOfOneValue())
            for (const QString &name : group) {
                ASSERT_NE(findReportField(name), nullptr) << name.toStdString();
                EXPECT_EQ(findReportField(name)->kind, ReportFieldKind::Text) << name.toStdString();
                EXPECT_TRUE(around(d, name, "w:p")) << name.toStdString();
            }
    }
}

// Class, deadline and one answer box of each point of sections 4 to 6.
struct Point {
    const char *klasse, *frist, *answer;
};
// A point may be listed with several of its answer boxes, so that a point spread over more than
// one row is noticed.
const Point Points[] = {
    {"Klasse4", "Frist4", "NS4OK"},
    {"Klasse4", "Frist4", "NSFame4NichtOK"},
    {"Klasse4", "Frist4", "ÜberdachungFame4"},
    {"Klasse4SF", "Frist4SF", "SFInhaltnichtOK"},
    {"Klasse4SF", "Frist4SF", "KeinSchlammfang4"},
    {"Klasse4Geeignet", "Frist4Geeignet", "nichtgeeignet4"},
    {"Klasse4Fehl", "Frist4Fehl", "Fehleinleitung4Ja"},
    {"Klasse5_1", "Frist5_1", "EigenkontrolleNein"},
    {"Klasse5_2", "Frist5_2", "Fehler5_2"},
    {"Klasse5_2", "Frist5_2", "Sachkunde5_2"},
    {"Klasse5_3", "Frist5_3", "Nein5_3"},
    {"Klasse5_4", "Frist5_4", "Fehler5_4"},
    {"Klasse5_4", "Frist5_4", "Sachkunde5_4"},
    {"Klasse6_1", "Frist6_1", "Nein6_1"},
    {"Klasse6_1", "Frist6_1", "SammelEntsorgung"},
    {"Klasse6_2", "Frist6_2", "np6_2"},
};

TEST(VorlagenLayout, ClassAndDeadlineStandInTheRowOfTheirPoint)
{
    for (const Document &d : documents()) {
        if (d.file.startsWith("Skizzen/"))
            continue;
        SCOPED_TRACE(d.file.toStdString());
        for (const Point &p : Points) {
            const pugi::xml_node row = around(d, QString::fromUtf8(p.answer), "w:tr");
            // Two null nodes compare equal, so without this stop missing fields could pass the
            // comparisons below.
            ASSERT_TRUE(row) << p.answer;
            EXPECT_EQ(around(d, QString::fromUtf8(p.klasse), "w:tr"), row) << p.answer;
            EXPECT_EQ(around(d, QString::fromUtf8(p.frist), "w:tr"), row) << p.answer;
            EXPECT_TRUE(row.child("w:trPr").child("w:cantSplit")) << p.answer;
            // Class and deadline are paragraphs of one cell, the deadline after the class.
            const pugi::xml_node klasse = around(d, QString::fromUtf8(p.klasse), "w:p");
            EXPECT_EQ(klasse.parent(), around(d, QString::fromUtf8(p.frist), "w:p").parent()) << p.klasse;
            EXPECT_EQ(klasse.next_sibling("w:p"), around(d, QString::fromUtf8(p.frist), "w:p")) << p.klasse;
        }
    }
}

TEST(VorlagenLayout, SectionsFourToSixEndWithTheirRemarkAndNumberTheirPointsOnce)
{
    const struct {
        const char *remark;
        int section;
        int points;
    } sections[] = {{"Bemerkung4", 4, 4}, {"Bemerkung5", 5, 4}, {"Bemerkung6", 6, 2}};
    // White space must follow the second number: "4.1 Text" gives 4 and 1, while "4.1.2 Text" does
    // not match.
    static const QRegularExpression number(QStringLiteral("^(\\d+)\\.(\\d+)\\s"));
    for (const Document &d : documents()) {
        if (d.file.startsWith("Skizzen/"))
            continue;
        SCOPED_TRACE(d.file.toStdString());
        for (const auto &s : sections) {
            // The remark field leads to the section's table: its row must be the last one, and the
            // numbers are then read from the first cells of all rows under the same parent.
            const pugi::xml_node row = around(d, QString::fromUtf8(s.remark), "w:tr");
            ASSERT_TRUE(row) << s.remark;
            EXPECT_FALSE(row.next_sibling("w:tr")) << s.remark << " is not the table's last row";
            QStringList numbers;
            for (pugi::xml_node tr : row.parent().children("w:tr")) {
                const QRegularExpressionMatch m = number.match(cellText(tr.child("w:tc")));
                if (m.hasMatch())
                    numbers << m.captured(1) + '.' + m.captured(2);
            }
            QStringList expected;
            for (int i = 1; i <= s.points; ++i)
                expected << QStringLiteral("%1.%2").arg(s.section).arg(i);
            // For section 6 with 2 points the list must be exactly 6.1, 6.2; a repeated, missing,
            // foreign or misplaced number makes it differ.
            EXPECT_EQ(numbers, expected) << s.remark;
        }
    }
}

TEST(VorlagenLayout, ATablesFirstRowKeepsWithTheNextAndNoRowSplits)
{
    for (const Document &d : documents()) {
        SCOPED_TRACE(d.file.toStdString());
        int tables = 0;
        eachNamed(d.body(), "w:tbl", [&](pugi::xml_node tbl) {
            const pugi::xml_node first = tbl.child("w:tr");
            const QString head = cellText(first.child("w:tc")).left(40);
            for (pugi::xml_node tr : tbl.children("w:tr"))
                EXPECT_TRUE(tr.child("w:trPr").child("w:cantSplit")) << head.toStdString();
            if (!first.next_sibling("w:tr"))
                return;
            ++tables;
            // Word holds a row to the next one through keepNext on its paragraphs, so each
            // paragraph directly in the first row's cells needs it.
            for (pugi::xpath_node p : first.select_nodes("./w:tc/w:p"))
                EXPECT_TRUE(p.node().child("w:pPr").child("w:keepNext")) << head.toStdString();
        });
        // Tables with a single row are not counted, so at least six longer ones must be there.
        EXPECT_GT(tables, 5);
    }
}

} // namespace
