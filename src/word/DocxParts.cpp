/*
 * Opens a .docx into parsed XML trees and turns them back into package bytes. In between, callers
 * edit the public trees in place; the package sees those edits only when bytes() writes them,
 * while a new picture is stored at once. Content types and relationships have to be changed in the
 * trees, since bytes() overwrites their parts.
 */
#include "word/DocxParts.h"

#include "platform/Formats.h"
#include "word/DocxParagraphs.h"
#include "word/Ooxml.h"

#include <QDir>
#include <algorithm>
#include <vector>

namespace rendal::word::docx {

QString notAWordDocument(const QString &path)
{
    return QStringLiteral("Die Datei \"%1\" ist kein Word-Dokument (.docx).").arg(QDir::toNativeSeparators(path));
}

DocxParts::DocxParts(const QString &path) : package(Package::load(path))
{
    parseXml(doc, package.part("word/document.xml"), "word/document.xml");
    body = doc.document_element().child("w:body");
    if (!body)
        throw RendalError(notAWordDocument(path));
    if (package.contains("[Content_Types].xml"))
        parseXml(types, package.part("[Content_Types].xml"), "[Content_Types].xml");
    // Gives later additions a root to go under when the package brought no content types.
    if (!types.document_element())
        types.append_child("Types").append_attribute("xmlns") = ns::contentTypes;
    const QString relsName = relsNameFor("word/document.xml");
    if (package.contains(relsName))
        parseXml(rels, package.part(relsName), relsName);
}

QByteArray DocxParts::bytes()
{
    package.setPart("word/document.xml", toXml(doc));
    package.setPart("[Content_Types].xml", toXml(types));
    if (rels.document_element())
        package.setPart(relsNameFor("word/document.xml"), toXml(rels));
    if (stylesLoaded_ && styles_.document_element())
        package.setPart("word/styles.xml", toXml(styles_));
    return package.bytes();
}

pugi::xml_document &DocxParts::styles()
{
    if (!stylesLoaded_ && package.contains("word/styles.xml"))
        parseXml(styles_, package.part("word/styles.xml"), "word/styles.xml");
    // Set even when the package has no styles part: the caller then gets an empty document, which
    // bytes() writes only once it has a root element.
    stylesLoaded_ = true;
    return styles_;
}

unsigned DocxParts::nextDocPrId()
{
    // One walk finds the highest id, later calls only count up: with ids 3 and 7 present the first
    // call gives 8, the next 9. An id added by other means after the walk goes unnoticed.
    if (!docPrScanned_) {
        std::vector<pugi::xml_node> todo{doc.document_element()};
        while (!todo.empty()) {
            pugi::xml_node n = todo.back();
            todo.pop_back();
            if (is(n, "wp:docPr"))
                lastDocPrId_ = std::max(lastDocPrId_, n.attribute("id").as_uint());
            for (pugi::xml_node c : n.children())
                if (c.type() == pugi::node_element)
                    todo.push_back(c);
        }
        docPrScanned_ = true;
    }
    return ++lastDocPrId_;
}

QString DocxParts::addMedia(const QByteArray &data, const QString &extension)
{
    const QString part = package.uniqueName("word/media", "image", extension);
    package.setPart(part, data);
    ensureDefaultContentType(types, extension, imageContentType(extension));
    // The target is relative to the main document's folder, so the five characters of "word/" are
    // cut off.
    return addRelationship(rels, ns::relImage, part.mid(5));
}

} // namespace rendal::word::docx
