/*
 * Brings the body of another .docx into the open document at the selection. The source's body is
 * copied to a staging tree, where ids, names and relationships are rewritten before anything
 * enters the target body; rewriting a relationship copies the part behind it and the parts that
 * one refers to. renumber also gathers the style ids that copyStyles needs, so it runs first.
 * place comes last, as it changes the body and invalidates the index that renumber reads.
 */
#include "word/DocxInsertFile.h"

#include "platform/Formats.h"
#include "word/DocxDocumentImpl.h"
#include "word/DocxFields.h"
#include "word/DocxParagraphs.h"
#include "word/DocxParts.h"
#include "word/DocxSelection.h"
#include "word/Ooxml.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <vector>

namespace rendal::word {
namespace docx {

void FileInsertion::insert(const QString &path)
{
    insert(Package::load(path), path);
}

void FileInsertion::insert(Package package, const QString &path)
{
    load(std::move(package), path);
    // renumber reads the index's tables directly, without a lookup that would refresh them.
    index_.ensure();
    pugi::xml_document staging;
    pugi::xml_node root = staging.append_child("staging");
    // The body's own w:sectPr describes the source's last section; left out, the target's page
    // setup stays in force.
    for (pugi::xml_node child : srcBody_.children())
        if (!is(child, "w:sectPr"))
            root.append_copy(child);
    renumber(root);
    copyStyles();
    place(root);
}

void FileInsertion::load(Package package, const QString &path)
{
    source_ = std::move(package);
    parseXml(srcDoc_, source_.part("word/document.xml"), "word/document.xml");
    const QString srcRelsName = relsNameFor("word/document.xml");
    if (source_.contains(srcRelsName))
        parseXml(srcRels_, source_.part(srcRelsName), srcRelsName);
    if (source_.contains("[Content_Types].xml"))
        parseXml(srcTypes_, source_.part("[Content_Types].xml"), "[Content_Types].xml");
    srcBody_ = srcDoc_.document_element().child("w:body");
    if (!srcBody_)
        throw RendalError(notAWordDocument(path));
}

// Returns the name under which the part now stands in the target, copying it on first request
// together with everything its relationships reach.
QString FileInsertion::copyPart(const QString &srcPart)
{
    if (auto it = copied_.constFind(srcPart); it != copied_.cend())
        return *it;
    Package &package = parts_.package;
    QString target = srcPart;
    // A taken name gets a new number on its old stem: for "word/media/image12.png" the digits are
    // cut and uniqueName is asked for a "png" with the stem "image".
    if (package.contains(target)) {
        const QString file = srcPart.mid(srcPart.lastIndexOf('/') + 1);
        QString stem = file.left(file.lastIndexOf('.'));
        while (!stem.isEmpty() && stem.back().isDigit())
            stem.chop(1);
        target = package.uniqueName(folderOf(srcPart), stem, file.mid(file.lastIndexOf('.') + 1));
    }
    // Noted before the relationships are followed, so that parts which refer to each other end the
    // recursion instead of copying forever.
    copied_.insert(srcPart, target);
    package.setPart(target, source_.part(srcPart));
    const QString type = srcTypes_.document_element() ? contentTypeOf(srcTypes_, srcPart) : QString();
    // An override is written only where the target's content types do not already give this part
    // the same type.
    if (!type.isEmpty() && contentTypeOf(parts_.types, target) != type)
        ensureOverrideContentType(parts_.types, target, type);
    const QString ownRels = relsNameFor(srcPart);
    if (source_.contains(ownRels)) {
        pugi::xml_document r;
        parseXml(r, source_.part(ownRels), ownRels);
        for (pugi::xml_node rel : r.document_element().children("Relationship")) {
            if (attr(rel, "TargetMode") == "External")
                continue;
            const QString child = copyPart(resolveTarget(srcPart, attr(rel, "Target")));
            // Written from the package root with a leading slash, so the target does not depend on
            // the folder of the part that refers to it.
            rel.attribute("Target").set_value(('/' + child).toUtf8().constData());
        }
        package.setPart(relsNameFor(target), toXml(r));
    }
    return target;
}

QString FileInsertion::remapRelationship(const QString &id)
{
    // Several uses of one source id share one new relationship. An id the source does not define
    // maps to an empty string, which is remembered too.
    if (auto it = relMap_.constFind(id); it != relMap_.cend())
        return *it;
    pugi::xml_node rel = srcRels_.document_element().find_child_by_attribute("Relationship", "Id", id.toUtf8().constData());
    QString result;
    if (rel) {
        const QString type = attr(rel, "Type"), target = attr(rel, "Target");
        if (attr(rel, "TargetMode") == "External") {
            result = addRelationship(parts_.rels, type, target, true);
        } else {
            const QString part = copyPart(resolveTarget("word/document.xml", target));
            // Targets of the main document are relative to "word/": "word/media/image3.png"
            // becomes "media/image3.png", while a part outside that folder gets a path from the
            // root.
            result = addRelationship(parts_.rels, type, part.startsWith("word/") ? part.mid(5) : '/' + part);
        }
    }
    relMap_.insert(id, result);
    return result;
}

void FileInsertion::renumber(pugi::xml_node root)
{
    // Numbering goes on above the target's highest bookmark id: after 7 comes 8, and with no
    // bookmarks the first id is 0.
    long long highestId = -1;
    for (const Bookmark &b : index_.bookmarks)
        highestId = std::max(highestId, b.start.attribute("w:id").as_llong());
    QHash<QString, QString> newIds;
    QSet<QString> droppedIds;
    std::vector<pugi::xml_node> doomed;

    std::vector<pugi::xml_node> todo;
    for (pugi::xml_node c : root.children())
        todo.push_back(c);
    while (!todo.empty()) {
        pugi::xml_node n = todo.back();
        todo.pop_back();
        // The comments and notes these elements point to are not brought over, so the references
        // go as well.
        if (is(n, "w:commentRangeStart") || is(n, "w:commentRangeEnd") || is(n, "w:commentReference")
            || is(n, "w:footnoteReference") || is(n, "w:endnoteReference")) {
            doomed.push_back(n);
            continue;
        }
        if (is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd")) {
            const QString id = attr(n, "w:id");
            // A name the target already holds stays with the target. Only the id is noted here,
            // since the matching end carries no name.
            if (is(n, "w:bookmarkStart") && index_.bookmarkByName.contains(attr(n, "w:name")))
                droppedIds.insert(id);
            if (!newIds.contains(id))
                newIds.insert(id, QString::number(++highestId));
        } else if (is(n, "w:ffData")) {
            pugi::xml_node nm = n.child("w:name");
            // The target's field keeps the name and the inserted one becomes nameless. A field
            // without a name passes, because the table holds no empty key.
            if (index_.fieldByName.contains(attr(nm, "w:val")))
                nm.attribute("w:val").set_value("");
        } else if (is(n, "wp:docPr")) {
            n.attribute("id").set_value(parts_.nextDocPrId());
        } else if (is(n, "w:pStyle") || is(n, "w:rStyle") || is(n, "w:tblStyle")) {
            stylesUsed_.insert(attr(n, "w:val"));
        }
        // Attributes with the prefix r: hold relationship ids of the source, which mean nothing,
        // or something else, in the target.
        for (pugi::xml_attribute a : n.attributes())
            if (std::strncmp(a.name(), "r:", 2) == 0)
                a.set_value(remapRelationship(QString::fromUtf8(a.value())).toUtf8().constData());
        for (pugi::xml_node c : n.children())
            if (c.type() == pugi::node_element)
                todo.push_back(c);
    }
    // Bookmark ids in a second pass: starts and ends must agree.
    todo.assign(1, root);
    // This stack runs from last to first, so the first pass may meet an end before the start whose
    // name decides. Only now is it known which ids are dropped.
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
}

void FileInsertion::copyStyles()
{
    if (!source_.contains("word/styles.xml") || !parts_.styles().document_element())
        return;
    pugi::xml_document srcStyles;
    parseXml(srcStyles, source_.part("word/styles.xml"), "word/styles.xml");
    pugi::xml_node styles = parts_.styles().document_element();
    // Starts from the styles the text uses and follows their links, so a style arrives together
    // with its base.
    QStringList queue = stylesUsed_.values();
    QSet<QString> done;
    while (!queue.isEmpty()) {
        const QString id = queue.takeFirst();
        if (done.contains(id))
            continue;
        done.insert(id);
        const QByteArray key = id.toUtf8();
        // The target's definition of a style id wins, and inserted text then takes on its look;
        // the links of such a style are not followed.
        if (styles.find_child_by_attribute("w:style", "w:styleId", key.constData()))
            continue;
        pugi::xml_node style = srcStyles.document_element().find_child_by_attribute("w:style", "w:styleId", key.constData());
        if (!style)
            continue;
        styles.append_copy(style);
        for (const char *link : {"w:basedOn", "w:next", "w:link"})
            if (pugi::xml_node l = style.child(link))
                queue << attr(l, "w:val");
    }
}

// The paragraph at the selection is split, its first half joins the first
// inserted paragraph, the inserted last paragraph takes the second half and
// keeps the target's paragraph mark.
void FileInsertion::place(pugi::xml_node root)
{
    const Pos pos = selection_.takeSelection();
    pugi::xml_node head = pos.p;
    pugi::xml_node tail = selection_.splitParagraph(pos);
    pugi::xml_node first, last, anchor = head;
    for (pugi::xml_node c : root.children()) {
        anchor = head.parent().insert_copy_after(c, anchor);
        // Told after every insertion, as the selection must learn of each change in the
        // paragraphs.
        selection_.paragraphsAdded();
        if (!first)
            first = anchor;
        last = anchor;
    }
    index_.invalidate();
    // Nothing was inserted, so the split is undone and the insertion point returns to where it
    // was.
    if (!first) {
        selection_.merge(head, tail);
        selection_.select(pos, pos);
        return;
    }
    // Text before the insertion point goes to the front of the first inserted paragraph. If a
    // table comes first, the head stays as a paragraph of its own, unless it is empty.
    if (is(first, "w:p")) {
        moveContent(head, first, true);
        head.parent().remove_child(head);
    } else if (!head.find_child([](pugi::xml_node c) { return !is(c, "w:pPr"); })) {
        head.parent().remove_child(head);
    }
    if (is(last, "w:p")) {
        // Counted before the tail's content arrives, so the insertion point lands right behind the
        // inserted part. With a single inserted paragraph the head is already in it: 3 items
        // before the selection and 5 inserted give 8.
        const int n = itemCount(last);
        takeProperties(last, tail);
        moveContent(tail, last);
        tail.parent().remove_child(tail);
        selection_.select(Pos{last, n}, Pos{last, n});
    } else {
        // After a closing table the tail remains a separate paragraph and takes the insertion
        // point at its start.
        selection_.select(Pos{tail, 0}, Pos{tail, 0});
    }
}

} // namespace docx

void DocxDocument::insertFile(const QString &path)
{
    // Each call uses a fresh FileInsertion, because its tables of copied parts and relationship
    // ids apply to one source package.
    docx::FileInsertion(d->parts, d->index, d->selection).insert(path);
}

void DocxDocument::insertFile(Package package, const QString &path)
{
    docx::FileInsertion(d->parts, d->index, d->selection).insert(std::move(package), path);
}

} // namespace rendal::word
