/*
 * Builds and edits small pieces of WordprocessingML on pugixml trees: parseXml turns a part's
 * bytes into a tree, the helpers change it in place, and toXml gives the bytes back. No state is
 * kept between calls; the caller owns the trees and passes in the nodes to work on. Form fields
 * are sequences of runs appended in a fixed order, drawings are written as text, parsed and copied
 * in. A picture depends on several calls: the id from addRelationship is what its run embeds, its
 * extension needs a content type, and declarePictureNamespaces must bind the prefixes that the
 * drawing uses.
 */
#include "word/Ooxml.h"

#include "platform/Formats.h"

#include <sstream>

namespace rendal::word {

void parseXml(pugi::xml_document &doc, const QByteArray &data, const QString &partName)
{
    // parse_ws_pcdata_single keeps a text of blanks when it is the sole child of its element, so
    // <w:t> </w:t> does not lose its blank. Indentation between elements is still dropped.
    const pugi::xml_parse_result result = doc.load_buffer(data.constData(), size_t(data.size()),
                                                          pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result)
        // The parser's own description is English: the user gets the place of the fault instead.
        throw RendalError(QStringLiteral("Der Teil \"%1\" des Dokuments ist beschädigt (Fehler bei Zeichen %2).")
                              .arg(partName).arg(qint64(result.offset)));
}

namespace {
// pugixml hands over its output in chunks, so each call must append to what is there already.
struct ByteWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
};
} // namespace

QByteArray toXml(const pugi::xml_document &doc)
{
    ByteWriter writer;
    writer.out.reserve(1 << 16);
    writer.out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    // The declaration is written by hand above, so one held in the tree is skipped: a second one
    // would make the part malformed. format_raw adds no indentation or line breaks, which keeps
    // the text content as it is.
    for (pugi::xml_node child : doc.children())
        if (child.type() != pugi::node_declaration)
            child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.out;
}

QString attr(pugi::xml_node node, const char *name)
{
    // pugixml returns an empty value for a missing attribute and for a null node, so callers
    // cannot tell "absent" from "empty" here.
    return QString::fromUtf8(node.attribute(name).value());
}

bool onOff(pugi::xml_node element)
{
    // A null handle means that the element is absent, which counts as off; an element without
    // w:val counts as on. So <w:b/> gives true, while <w:b w:val="0"/> and a value outside the
    // list below give false.
    if (!element)
        return false;
    const pugi::xml_attribute val = element.attribute("w:val");
    if (!val)
        return true;
    const QString v = QString::fromUtf8(val.value()).trimmed().toLower();
    return v == "1" || v == "true" || v == "on";
}

QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // Characters beyond U+FFFF take two UTF-16 units: U+1F600 is D83D DE00. Both units are
        // copied and the second is stepped over; a high half without its low half is dropped.
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            }
            continue;
        }
        // The low half of a pair was consumed above, so one met here stands alone and is dropped.
        if (c.isLowSurrogate())
            continue;
        // Of the control characters below U+0020, XML 1.0 allows just tab, line feed and carriage
        // return.
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

void setRunText(pugi::xml_node t, const QString &text)
{
    // The text goes in as given, so characters that XML cannot hold must be gone before this call;
    // insertTextRuns sees to that with xmlSafe.
    const QByteArray utf8 = text.toUtf8();
    t.text().set(utf8.constData());
    // Without xml:space="preserve" Word drops blanks at the ends of a text. isSpace covers the en
    // space too, so the five en spaces of an empty text field get the attribute. One that is set
    // already is left as it is.
    const bool edges = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    pugi::xml_attribute space = t.attribute("xml:space");
    if (edges && !space)
        t.append_attribute("xml:space") = "preserve";
}

void ensureDefaultContentType(pugi::xml_document &types, const QString &extension, const QString &contentType)
{
    pugi::xml_node root = types.document_element();
    // An entry for the extension wins over the request even if it names another content type.
    // Extensions are compared without regard to case, so "PNG" and "png" share one entry.
    for (pugi::xml_node d : root.children("Default"))
        if (attr(d, "Extension").compare(extension, Qt::CaseInsensitive) == 0)
            return;
    pugi::xml_node first = root.first_child();
    pugi::xml_node d = first ? root.insert_child_before("Default", first) : root.append_child("Default");
    d.append_attribute("Extension") = extension.toUtf8().constData();
    d.append_attribute("ContentType") = contentType.toUtf8().constData();
}

void ensureOverrideContentType(pugi::xml_document &types, const QString &partName, const QString &contentType)
{
    pugi::xml_node root = types.document_element();
    // Part names are kept without a leading slash in this program, but with one in the content
    // types: "word/header1.xml" is looked up and written as "/word/header1.xml".
    const QString slashed = '/' + partName;
    for (pugi::xml_node o : root.children("Override"))
        if (attr(o, "PartName").compare(slashed, Qt::CaseInsensitive) == 0)
            return;
    pugi::xml_node o = root.append_child("Override");
    o.append_attribute("PartName") = slashed.toUtf8().constData();
    o.append_attribute("ContentType") = contentType.toUtf8().constData();
}

QString contentTypeOf(const pugi::xml_document &types, const QString &partName)
{
    pugi::xml_node root = types.document_element();
    const QString slashed = '/' + partName;
    // An Override names one part and therefore goes before the Default of its extension; the order
    // of these two loops carries that rule. With neither, the result is empty.
    for (pugi::xml_node o : root.children("Override"))
        if (attr(o, "PartName").compare(slashed, Qt::CaseInsensitive) == 0)
            return attr(o, "ContentType");
    const QString ext = partName.mid(partName.lastIndexOf('.') + 1);
    for (pugi::xml_node d : root.children("Default"))
        if (attr(d, "Extension").compare(ext, Qt::CaseInsensitive) == 0)
            return attr(d, "ContentType");
    return {};
}

QString imageContentType(const QString &extension)
{
    const QString e = extension.toLower();
    // The extension is not always the subtype: "jpg" gives image/jpeg and "tif" gives image/tiff,
    // while "png" falls through to image/png. The extension is expected without its dot.
    if (e == "jpg" || e == "jpeg")
        return QStringLiteral("image/jpeg");
    if (e == "tif")
        return QStringLiteral("image/tiff");
    return QStringLiteral("image/") + e;
}

QString addRelationship(pugi::xml_document &rels, const QString &type, const QString &target, bool external)
{
    pugi::xml_node root = rels.document_element();
    // An empty document is accepted too: the root is created here, so a part without relationships
    // needs no preparation by the caller.
    if (!root) {
        root = rels.append_child("Relationships");
        root.append_attribute("xmlns") = ns::rels;
    }
    int highest = 0;
    for (pugi::xml_node rel : root.children("Relationship")) {
        const QString id = attr(rel, "Id");
        // toInt gives 0 for a rest that is no number, so an id such as "rIdLogo" does not move the
        // count. With rId1 and rId3 present the new id is rId4; gaps are not filled.
        if (id.startsWith("rId"))
            highest = std::max(highest, id.mid(3).toInt());
    }
    QString id;
    // Ids of other producers need not be "rIdN"; make sure the new one is free.
    for (int n = highest + 1;; ++n) {
        id = QStringLiteral("rId%1").arg(n);
        if (!root.find_child_by_attribute("Relationship", "Id", id.toUtf8().constData()))
            break;
    }
    pugi::xml_node rel = root.append_child("Relationship");
    rel.append_attribute("Id") = id.toUtf8().constData();
    rel.append_attribute("Type") = type.toUtf8().constData();
    rel.append_attribute("Target") = target.toUtf8().constData();
    // TargetMode is written just for targets outside the package; without it a target counts as a
    // part inside.
    if (external)
        rel.append_attribute("TargetMode") = "External";
    return id;
}

namespace {

pugi::xml_node newRun(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node rPr)
{
    // A null `before` appends. Otherwise the run lands directly in front of `before`, so repeated
    // calls with the same node keep their order.
    pugi::xml_node run = before ? parent.insert_child_before("w:r", before) : parent.append_child("w:r");
    // The properties go in first because w:rPr has to be the first child of a run. append_copy
    // clones the whole subtree, so one rPr can serve many runs and its source stays untouched.
    if (rPr)
        run.append_copy(rPr);
    return run;
}

void appendFieldChar(pugi::xml_node parent, const char *type, pugi::xml_node rPr, pugi::xml_node *fldChar = nullptr)
{
    pugi::xml_node run = newRun(parent, {}, rPr);
    pugi::xml_node f = run.append_child("w:fldChar");
    f.append_attribute("w:fldCharType") = type;
    // Hands the new w:fldChar back to a caller that has to put data inside it, as beginFormField
    // does.
    if (fldChar)
        *fldChar = f;
}

void appendInstr(pugi::xml_node parent, const char *instr, pugi::xml_node rPr)
{
    pugi::xml_node run = newRun(parent, {}, rPr);
    pugi::xml_node t = run.append_child("w:instrText");
    // The field instructions begin and end with a blank, which this attribute keeps.
    t.append_attribute("xml:space") = "preserve";
    t.text().set(instr);
}

pugi::xml_node beginFormField(pugi::xml_node parent, const QString &name, pugi::xml_node rPr)
{
    // Opens a field and returns its w:ffData, to which the caller adds the element for the kind of
    // field. The field stays open until the caller has appended the instruction and the "end"
    // character.
    pugi::xml_node fldChar;
    appendFieldChar(parent, "begin", rPr, &fldChar);
    pugi::xml_node ff = fldChar.append_child("w:ffData");
    ff.append_child("w:name").append_attribute("w:val") = name.toUtf8().constData();
    ff.append_child("w:enabled");
    ff.append_child("w:calcOnExit").append_attribute("w:val") = "0";
    return ff;
}

} // namespace

void insertTextRuns(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node rPr, const QString &text)
{
    // Cleaning comes before the test for emptiness, so a text made up of forbidden characters
    // leaves no empty run behind.
    const QString safe = xmlSafe(text);
    if (safe.isEmpty())
        return;
    pugi::xml_node run = newRun(parent, before, rPr);
    QString pending;
    // Writes the characters gathered so far as one w:t. It has to run before each break or tab and
    // once at the end, or text would land behind the break or be lost. "a\r\nb\tc" gives w:t a,
    // w:br, w:t b, w:tab, w:t c, all in one run.
    const auto flush = [&]() {
        if (!pending.isEmpty())
            setRunText(run.append_child("w:t"), pending);
        pending.clear();
    };
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe.at(i);
        if (c == '\r' || c == '\n') {
            flush();
            run.append_child("w:br");
            // A CR LF pair is one line break, so its second half is skipped.
            if (c == '\r' && i + 1 < safe.size() && safe.at(i + 1) == '\n')
                ++i;
        } else if (c == '\t') {
            flush();
            run.append_child("w:tab");
        } else {
            pending += c;
        }
    }
    flush();
}

void appendTextField(pugi::xml_node parent, const QString &name, pugi::xml_node rPr, const QString &result)
{
    // The order of these calls is the field's structure: begin with its data, instruction,
    // separate, visible result, end.
    beginFormField(parent, name, rPr).append_child("w:textInput");
    appendInstr(parent, " FORMTEXT ", rPr);
    appendFieldChar(parent, "separate", rPr);
    insertTextRuns(parent, {}, rPr, result.isEmpty() ? QString(5, QChar(0x2002)) : result);
    appendFieldChar(parent, "end", rPr);
}

void appendCheckBox(pugi::xml_node parent, const QString &name, bool checked, pugi::xml_node rPr)
{
    // A check box has no separate character and no result run: its state stands in the field data
    // alone. Default and checked get the same value.
    pugi::xml_node box = beginFormField(parent, name, rPr).append_child("w:checkBox");
    box.append_child("w:sizeAuto");
    box.append_child("w:default").append_attribute("w:val") = checked ? "1" : "0";
    box.append_child("w:checked").append_attribute("w:val") = checked ? "1" : "0";
    appendInstr(parent, " FORMCHECKBOX ", rPr);
    appendFieldChar(parent, "end", rPr);
}

namespace {

// The picture itself, as it stands inside an inline or an anchored drawing;
// `wrap` is the anchored drawing's wrapping element.
std::string pictureGraphic(const QString &relId, qint64 cx, qint64 cy, unsigned docPrId, const QString &name,
                           const char *wrap = "")
{
    // Gives markup whose prefixes are not declared in it, so the document element must declare
    // them. The size appears twice, in wp:extent and in a:ext, and both must agree. `wrap` sits
    // between wp:effectExtent and wp:docPr, the place the schema demands for it.
    std::ostringstream xml;
    // The name ends up in an attribute, so forbidden characters are removed and then quotes,
    // ampersands and angle brackets are escaped; a raw one could break the parsing in
    // insertDrawingRun.
    const std::string n = xmlSafe(name).toHtmlEscaped().toStdString();
    xml << "<wp:extent cx=\"" << cx << "\" cy=\"" << cy << "\"/>"
        << "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
        << wrap
        << "<wp:docPr id=\"" << docPrId << "\" name=\"Grafik " << docPrId << "\"/>"
        << "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
        << "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        << "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"" << n << "\"/><pic:cNvPicPr/></pic:nvPicPr>"
        << "<pic:blipFill><a:blip r:embed=\"" << relId.toStdString() << "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
        << "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" << cx << "\" cy=\"" << cy << "\"/></a:xfrm>"
        << "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
        << "</a:graphicData></a:graphic>";
    return xml.str();
}

pugi::xml_node insertDrawingRun(pugi::xml_node parent, pugi::xml_node before, const std::string &drawing)
{
    // The fragment lives just for this call, so its drawing is cloned into the run and not linked.
    // Undeclared prefixes do not matter here because pugixml does not check namespaces.
    pugi::xml_document fragment;
    fragment.load_buffer(drawing.data(), drawing.size());
    pugi::xml_node run = before ? parent.insert_child_before("w:r", before) : parent.append_child("w:r");
    run.append_copy(fragment.first_child());
    return run;
}

} // namespace

pugi::xml_node insertPictureRun(pugi::xml_node parent, pugi::xml_node before, const QString &relId, qint64 cx,
                                qint64 cy, unsigned docPrId, const QString &name)
{
    const std::string drawing = "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
        + pictureGraphic(relId, cx, cy, docPrId, name) + "</wp:inline></w:drawing>";
    return insertDrawingRun(parent, before, drawing);
}

pugi::xml_node appendPagePictureRun(pugi::xml_node parent, const QString &relId, qint64 x, qint64 y, qint64 cx,
                                    qint64 cy, unsigned docPrId, const QString &name)
{
    std::ostringstream anchor;
    // Offsets are plain EMU: a picture 20 mm from the left edge has x = 20 * 36000 = 720000.
    // wrapNone and behindDoc together keep the picture from pushing text aside.
    anchor << "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\""
           << " relativeHeight=\"0\" behindDoc=\"1\" locked=\"1\" layoutInCell=\"1\" allowOverlap=\"1\">"
           << "<wp:simplePos x=\"0\" y=\"0\"/>"
           << "<wp:positionH relativeFrom=\"page\"><wp:posOffset>" << x << "</wp:posOffset></wp:positionH>"
           << "<wp:positionV relativeFrom=\"page\"><wp:posOffset>" << y << "</wp:posOffset></wp:positionV>"
           << pictureGraphic(relId, cx, cy, docPrId, name, "<wp:wrapNone/>") << "</wp:anchor></w:drawing>";
    return insertDrawingRun(parent, {}, anchor.str());
}

void declarePictureNamespaces(pugi::xml_node root)
{
    const std::pair<const char *, const char *> wanted[] = {
        {"xmlns:wp", ns::wp}, {"xmlns:a", ns::a}, {"xmlns:pic", ns::pic}, {"xmlns:r", ns::r}};
    for (const auto &[name, uri] : wanted)
        if (!root.attribute(name))
            root.append_attribute(name) = uri;
}

} // namespace rendal::word
