#include "sketch/SketchTable.h"
#include "word/DocxContents.h"
#include "word/Ooxml.h"
#include "word/Package.h"

#include <QImage>
#include <QRectF>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace rendal;

// The build writes every sketch template into "Skizzen" of the program folder.
// These tests read each one as its reader sees it: the picture, where it lies
// on the page, and the framed fields around it.
namespace {

QString templatePath(const sketch::Row &row)
{
    return QStringLiteral(RENDAL_PROGRAM_DIR "/Skizzen/") + row.templateFileName();
}

QStringList rowFieldNames(const sketch::Row &row)
{
    QStringList names{QStringLiteral("Anlage"), QStringLiteral("Standort")};
    for (const sketch::Field &f : row.fields)
        names << f.name();
    return names;
}

// A paragraph set in a frame at a fixed place of the page (millimetres).
struct Frame {
    QRectF box;
    QStringList fields;
    QString text;
};

struct SketchPage {
    QStringList fieldOrder;  // every form field, in document order
    std::vector<Frame> frames;
    QRectF drawing;          // the picture's place on the page (millimetres)
    QImage picture;
};

double twips(pugi::xml_node n, const char *name) { return word::attr(n, name).toDouble() * 25.4 / 1440.0; }

SketchPage readSketch(const QString &path)
{
    const word::Package package = word::Package::load(path);
    pugi::xml_document doc, rels;
    word::parseXml(doc, package.part(QStringLiteral("word/document.xml")), QStringLiteral("document.xml"));
    word::parseXml(rels, package.part(QStringLiteral("word/_rels/document.xml.rels")), QStringLiteral("rels"));
    SketchPage page;
    for (const pugi::xpath_node &n : doc.select_nodes("//w:ffData/w:name"))
        page.fieldOrder << word::attr(n.node(), "w:val");
    for (const pugi::xpath_node &n : doc.select_nodes("//w:p[w:pPr/w:framePr]")) {
        const pugi::xml_node fr = n.node().child("w:pPr").child("w:framePr");
        Frame f{QRectF(twips(fr, "w:x"), twips(fr, "w:y"), twips(fr, "w:w"), twips(fr, "w:h")), {}, {}};
        EXPECT_EQ(word::attr(fr, "w:hAnchor"), "page");
        EXPECT_EQ(word::attr(fr, "w:vAnchor"), "page");
        for (const pugi::xpath_node &name : n.node().select_nodes(".//w:ffData/w:name"))
            f.fields << word::attr(name.node(), "w:val");
        for (const pugi::xpath_node &t : n.node().select_nodes(".//w:t"))
            f.text += QString::fromUtf8(t.node().text().get());
        page.frames.push_back(f);
    }
    const pugi::xml_node anchor = doc.select_node("//wp:anchor").node();
    if (!anchor)
        return page;
    const auto emu = [](pugi::xml_node n) { return QString::fromUtf8(n.text().get()).toDouble() / 36000.0; };
    const pugi::xml_node extent = anchor.child("wp:extent");
    page.drawing = QRectF(emu(anchor.child("wp:positionH").child("wp:posOffset")),
                          emu(anchor.child("wp:positionV").child("wp:posOffset")),
                          word::attr(extent, "cx").toDouble() / 36000.0, word::attr(extent, "cy").toDouble() / 36000.0);
    EXPECT_EQ(word::attr(anchor.child("wp:positionH"), "relativeFrom"), "page");
    EXPECT_EQ(word::attr(anchor.child("wp:positionV"), "relativeFrom"), "page");
    const QString relId = word::attr(anchor.select_node(".//a:blip").node(), "r:embed");
    for (pugi::xml_node r : rels.first_child().children("Relationship"))
        if (word::attr(r, "Id") == relId)
            page.picture = QImage::fromData(package.part(QStringLiteral("word/") + word::attr(r, "Target")));
    return page;
}

// What a pixel of the picture shows. The dimension lines are red; extension
// lines (pale red) and the water level (blue) may run under a value; anything
// else that is not white is the tank itself.
bool isMeasure(QRgb c) { return qRed(c) >= 150 && qGreen(c) <= 80 && qBlue(c) <= 80; }
bool isFree(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    const bool white = r >= 245 && g >= 245 && b >= 245;
    const bool extension = r >= 200 && g >= 100 && r - g >= 40 && r - b >= 40;
    const bool water = b >= r + 60;
    return white || extension || water;
}
bool isSolid(QRgb c) { return !isMeasure(c) && !isFree(c); }

// The 8-connected areas of the pixels that `member` accepts, as pixel bounds,
// among the rows above `rowLimit`.
std::vector<QRect> areas(const QImage &image, const std::function<bool(QRgb)> &member, int rowLimit)
{
    const int w = image.width(), h = std::min(image.height(), rowLimit);
    std::vector<char> seen(size_t(w) * h, 0);
    std::vector<QRect> found;
    std::vector<QPoint> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (seen[size_t(y) * w + x] || !member(image.pixel(x, y)))
                continue;
            QRect bounds(x, y, 1, 1);
            stack.push_back({x, y});
            seen[size_t(y) * w + x] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                bounds |= QRect(p, QSize(1, 1));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[size_t(ny) * w + nx])
                            continue;
                        if (!member(image.pixel(nx, ny)))
                            continue;
                        seen[size_t(ny) * w + nx] = 1;
                        stack.push_back({nx, ny});
                    }
            }
            found.push_back(bounds);
        }
    }
    return found;
}

double distance(QPointF p, const QRectF &r)
{
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

class SketchTemplates : public ::testing::TestWithParam<int> {
protected:
    const sketch::Row &row() const { return sketch::rows()[size_t(GetParam())]; }
};

std::string rowName(const ::testing::TestParamInfo<int> &info)
{
    return QStringLiteral("Zeile%1_%2").arg(info.param + 1).arg(QString::fromLatin1(sketch::rows()[size_t(info.param)].iniKey)).toStdString();
}

// Exactly the row's fields, in the order the generator writes them (Tab in
// the word processor walks them so), and no check box.
TEST_P(SketchTemplates, HoldTheRowsFieldsInTheRowsOrder)
{
    const SketchPage page = readSketch(templatePath(row()));
    EXPECT_EQ(page.fieldOrder, rowFieldNames(row()));
    EXPECT_TRUE(word::readDocxContents(templatePath(row())).checks.isEmpty());
}

// Each red dimension line has one value field beside it, in a frame of its
// own that covers neither the tank nor another line; no value is left over.
TEST_P(SketchTemplates, EveryDimensionLineCarriesItsValue)
{
    const SketchPage page = readSketch(templatePath(row()));
    ASSERT_FALSE(page.picture.isNull());
    const double scale = page.picture.width() / page.drawing.width();  // pixels per millimetre
    const auto toPage = [&](const QRectF &pixels) {
        return QRectF(page.drawing.x() + pixels.x() / scale, page.drawing.y() + pixels.y() / scale,
                      pixels.width() / scale, pixels.height() / scale);
    };

    std::vector<Frame> values;
    for (const Frame &f : page.frames) {
        if (f.fields.isEmpty())
            continue;
        EXPECT_EQ(f.fields.size(), 1) << f.text.toStdString();
        EXPECT_FALSE(f.fields.contains(QStringLiteral("Anlage")) || f.fields.contains(QStringLiteral("Standort")));
        values.push_back(f);
    }
    ASSERT_EQ(values.size(), row().fields.size()) << "every numbered field stands in a frame";

    const std::vector<QRect> lines = areas(page.picture, isMeasure, page.picture.height());
    ASSERT_EQ(lines.size(), values.size()) << "one dimension line for each value";
    std::vector<int> owner(values.size(), -1);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QPointF middle = toPage(QRectF(lines[i])).center();
        size_t nearest = 0;
        for (size_t k = 1; k < values.size(); ++k)
            if (distance(middle, values[k].box) < distance(middle, values[nearest].box))
                nearest = k;
        EXPECT_LT(distance(middle, values[nearest].box), 5.0)
            << "line at " << middle.x() << "," << middle.y() << " mm has no value beside it";
        EXPECT_EQ(owner[nearest], -1) << values[nearest].fields.value(0).toStdString() << " stands at two lines";
        owner[nearest] = int(i);
    }

    for (size_t k = 0; k < values.size(); ++k) {
        const QRectF &box = values[k].box;
        const std::string name = values[k].fields.value(0).toStdString();
        EXPECT_TRUE(page.drawing.contains(box)) << name;
        for (size_t j = k + 1; j < values.size(); ++j)
            EXPECT_FALSE(box.intersects(values[j].box)) << name << " overlaps " << values[j].fields.value(0).toStdString();
        const QRect under = QRectF((box.x() - page.drawing.x()) * scale, (box.y() - page.drawing.y()) * scale,
                                   box.width() * scale, box.height() * scale).toAlignedRect() & page.picture.rect();
        int covered = 0;
        for (int y = under.top(); y <= under.bottom(); ++y)
            for (int x = under.left(); x <= under.right(); ++x)
                covered += !isFree(page.picture.pixel(x, y));
        EXPECT_EQ(covered, 0) << name << " covers the drawing";
    }
}

// The tank is drawn as one section: cover, shaft, slab, ring and body stand
// on each other without a gap. A plan view, where there is one, stands below
// its caption.
TEST_P(SketchTemplates, DrawTheTankAsOneSection)
{
    const SketchPage page = readSketch(templatePath(row()));
    ASSERT_FALSE(page.picture.isNull());
    const double scale = page.picture.width() / page.drawing.width();
    int limit = page.picture.height();
    for (const Frame &f : page.frames)
        if (f.text == QStringLiteral("Draufsicht"))
            limit = int((f.box.top() - page.drawing.y()) * scale);
    const std::vector<QRect> pieces = areas(page.picture, isSolid, limit);
    ASSERT_EQ(pieces.size(), 1u) << "the section falls apart";
}

// The cone's top diameter is the width of its opening: its line stands
// under the opening, as wide as the opening, with nothing of the tank between
// the two; never lower down, where the slanted wall has moved out.
TEST_P(SketchTemplates, TheConesTopDiameterSpansItsOpening)
{
    const auto field = std::find_if(row().fields.begin(), row().fields.end(),
                                    [](const sketch::Field &f) { return f.value == &BautechnikWerte::KonusD1; });
    if (field == row().fields.end())
        return;  // drawn on a slab: its opening's diameter is the slab's
    const SketchPage page = readSketch(templatePath(row()));
    ASSERT_FALSE(page.picture.isNull());
    const double scale = page.picture.width() / page.drawing.width();
    const auto frame = std::find_if(page.frames.begin(), page.frames.end(),
                                    [&](const Frame &f) { return f.fields.contains(field->name()); });
    ASSERT_NE(frame, page.frames.end());
    QRect line;
    double nearest = 1e9;
    for (const QRect &area : areas(page.picture, isMeasure, page.picture.height())) {
        const QPointF middle(page.drawing.x() + area.center().x() / scale, page.drawing.y() + area.center().y() / scale);
        if (distance(middle, frame->box) < nearest) {
            nearest = distance(middle, frame->box);
            line = area;
        }
    }
    ASSERT_LT(nearest, 5.0);

    // Up from the line's middle to what covers the opening; the row below that is the opening.
    const QImage &p = page.picture;
    const int x = line.center().x(), y = line.center().y();
    int top = y;
    while (top > 0 && !isSolid(p.pixel(x, top - 1)))
        --top;
    ASSERT_GT(top, 0) << "nothing above the cone";
    int left = x, right = x;
    while (left > 0 && !isSolid(p.pixel(left - 1, top)))
        --left;
    while (right < p.width() - 1 && !isSolid(p.pixel(right + 1, top)))
        ++right;
    EXPECT_GE(line.left(), left) << "the line runs out beyond the opening's left edge";
    EXPECT_LE(line.right(), right) << "the line runs out beyond the opening's right edge";
    EXPECT_LE(line.left() - left, scale) << "the line falls short of the opening's left edge";
    EXPECT_LE(right - line.right(), scale) << "the line falls short of the opening's right edge";
    for (int row = top; row <= y; ++row)
        for (int column = line.left(); column <= line.right(); ++column)
            ASSERT_FALSE(isSolid(p.pixel(column, row)))
                << "the tank stands between the opening and its line at " << column << "," << row;
}

INSTANTIATE_TEST_SUITE_P(Alle, SketchTemplates, ::testing::Range(0, 40), rowName);

} // namespace
