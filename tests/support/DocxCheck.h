#pragma once
// What Word needs of a written .docx beyond XML that parses: every bookmark
// start has its end in the same story and after it, bookmark ids and names
// are unique, fields begin, separate and end in pairs, drawings have unique
// ids, every relationship a part refers to exists and names a part of the
// package, and every part has a content type. Word calls a document that
// breaks one of these damaged, or drops what it cannot pair. And what a
// reader needs: every picture in the text fits its page's text area, so that
// none is cut at the page's foot or edge.
#include "word/Ooxml.h"
#include "word/Package.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <vector>

namespace rendal::test {

namespace docxcheck {

inline bool named(pugi::xml_node n, const char *name) { return std::strcmp(n.name(), name) == 0; }

// The parts Word reads as text: the body, headers, footers, notes, comments.
inline bool isStory(pugi::xml_node root)
{
    for (const char *name : {"w:document", "w:hdr", "w:ftr", "w:footnotes", "w:endnotes", "w:comments"})
        if (named(root, name))
            return true;
    return false;
}

struct Bookmarks {
    QHash<QString, QString> startedIn;  // id -> part of its start
    QSet<QString> names;
};

// The bookmarks and fields of one story, in document order.
inline void checkStory(const QString &part, pugi::xml_node root, Bookmarks &bookmarks, QSet<QString> &drawingIds,
                       QStringList &faults)
{
    QHash<QString, QString> open;  // id -> name, started here and not yet ended
    QSet<QString> ended;
    std::vector<bool> fields;      // per open field: separated yet
    std::vector<pugi::xml_node> todo{root};
    while (!todo.empty()) {
        pugi::xml_node n = todo.back();
        todo.pop_back();
        if (named(n, "w:bookmarkStart")) {
            const QString id = word::attr(n, "w:id"), name = word::attr(n, "w:name");
            if (bookmarks.startedIn.contains(id))
                faults << QStringLiteral("%1: Textmarken-ID %2 doppelt (\"%3\")").arg(part, id, name);
            else if (name.isEmpty())
                faults << QStringLiteral("%1: Textmarke %2 ohne Namen").arg(part, id);
            else if (bookmarks.names.contains(name.toLower()))
                faults << QStringLiteral("%1: Textmarke \"%2\" doppelt").arg(part, name);
            bookmarks.startedIn.insert(id, part);
            bookmarks.names.insert(name.toLower());
            open.insert(id, name);
        } else if (named(n, "w:bookmarkEnd")) {
            const QString id = word::attr(n, "w:id");
            if (open.contains(id))
                open.remove(id);
            else if (ended.contains(id))
                faults << QStringLiteral("%1: Textmarke %2 endet zweimal").arg(part, id);
            else
                faults << QStringLiteral("%1: Ende der Textmarke %2 ohne Anfang").arg(part, id);
            ended.insert(id);
        } else if (named(n, "w:fldChar")) {
            const QString type = word::attr(n, "w:fldCharType");
            if (type == QLatin1String("begin")) {
                fields.push_back(false);
            } else if (fields.empty()) {
                faults << QStringLiteral("%1: Feld-\"%2\" ohne Anfang").arg(part, type);
            } else if (type == QLatin1String("separate")) {
                if (fields.back())
                    faults << QStringLiteral("%1: Feld mit zwei Trennern").arg(part);
                fields.back() = true;
            } else if (type == QLatin1String("end")) {
                fields.pop_back();
            }
        } else if (named(n, "wp:docPr")) {
            const QString id = word::attr(n, "id");
            if (drawingIds.contains(id))
                faults << QStringLiteral("%1: Zeichnungs-ID %2 doppelt").arg(part, id);
            drawingIds.insert(id);
        }
        for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
            if (c.type() == pugi::node_element)
                todo.push_back(c);
    }
    for (auto it = open.cbegin(); it != open.cend(); ++it)
        faults << QStringLiteral("%1: Textmarke \"%2\" (%3) ohne Ende").arg(part, it.value(), it.key());
    if (!fields.empty())
        faults << QStringLiteral("%1: %2 Feld(er) ohne Ende").arg(part).arg(fields.size());
}

// Every r:… attribute of a part names a relationship of that part, and an
// internal target is a part of the package.
inline void checkReferences(const word::Package &package, const QString &part, pugi::xml_node root,
                            QStringList &faults)
{
    QHash<QString, QString> targets;  // id -> part name, empty for an external target
    const QString relsName = word::relsNameFor(part);
    if (package.contains(relsName)) {
        pugi::xml_document rels;
        const QByteArray data = package.part(relsName);
        if (!rels.load_buffer(data.constData(), size_t(data.size()))) {
            faults << QStringLiteral("%1: kein XML").arg(relsName);
            return;
        }
        for (pugi::xml_node r : rels.document_element().children("Relationship")) {
            const bool external = word::attr(r, "TargetMode") == QLatin1String("External");
            const QString target = external ? QString() : word::resolveTarget(part, word::attr(r, "Target"));
            if (!external && !package.contains(target))
                faults << QStringLiteral("%1: Ziel \"%2\" fehlt im Paket").arg(relsName, target);
            targets.insert(word::attr(r, "Id"), target);
        }
    }
    std::vector<pugi::xml_node> todo{root};
    while (!todo.empty()) {
        pugi::xml_node n = todo.back();
        todo.pop_back();
        for (pugi::xml_attribute a : n.attributes())
            if (std::strncmp(a.name(), "r:", 2) == 0 && !targets.contains(QString::fromUtf8(a.value())))
                faults << QStringLiteral("%1: Beziehung \"%2\" fehlt").arg(part, QString::fromUtf8(a.value()));
        for (pugi::xml_node c : n.children())
            if (c.type() == pugi::node_element)
                todo.push_back(c);
    }
}

// Every inline picture of the body within the text area of its section's pages.
inline void checkPictureSizes(pugi::xml_node document, QStringList &faults)
{
    const pugi::xml_node body = document.child("w:body");
    pugi::xml_node sect = body.child("w:sectPr");
    const auto mm = [](qint64 emu) { return qRound(double(emu) / word::kEmuPerMm); };
    std::vector<pugi::xml_node> blocks;
    for (pugi::xml_node n : body.children())
        blocks.push_back(n);
    // A section's properties stand in its last paragraph: walk back to meet them first.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        if (pugi::xml_node own = it->child("w:pPr").child("w:sectPr"))
            sect = own;
        const pugi::xml_node size = sect.child("w:pgSz"), margins = sect.child("w:pgMar");
        const qint64 width = (size.attribute("w:w").as_llong(11906) - margins.attribute("w:left").as_llong(1417)
                              - margins.attribute("w:right").as_llong(1417)) * word::kEmuPerTwip;
        const qint64 height = (size.attribute("w:h").as_llong(16838) - std::abs(margins.attribute("w:top").as_llong(1417))
                               - std::abs(margins.attribute("w:bottom").as_llong(1134))) * word::kEmuPerTwip;
        for (pugi::xpath_node found : it->select_nodes(".//wp:inline/wp:extent")) {
            const qint64 cx = found.node().attribute("cx").as_llong(), cy = found.node().attribute("cy").as_llong();
            if (cx > width || cy > height)
                faults << QStringLiteral("word/document.xml: Bild von %1 x %2 mm größer als der Satzspiegel von %3 x %4 mm")
                              .arg(mm(cx)).arg(mm(cy)).arg(mm(width)).arg(mm(height));
        }
    }
}

} // namespace docxcheck

// What keeps Word from reading the document as written; empty when nothing does.
inline QStringList docxFaults(const QString &path)
{
    using namespace docxcheck;
    QStringList faults;
    word::Package package;
    try {
        package = word::Package::load(path);
    } catch (...) {
        return {QStringLiteral("kein lesbares Paket")};
    }
    pugi::xml_document types;
    const QByteArray typeData = package.part(QStringLiteral("[Content_Types].xml"));
    if (!types.load_buffer(typeData.constData(), size_t(typeData.size())))
        faults << QStringLiteral("[Content_Types].xml: kein XML");
    if (!package.contains(QStringLiteral("word/document.xml")))
        faults << QStringLiteral("word/document.xml fehlt");
    Bookmarks bookmarks;
    QSet<QString> drawingIds;
    for (const QString &part : package.partNames()) {
        if (part == QLatin1String("[Content_Types].xml"))
            continue;
        if (!part.endsWith(QLatin1String(".rels")) && word::contentTypeOf(types, part).isEmpty())
            faults << QStringLiteral("%1: ohne Inhaltstyp").arg(part);
        if (!part.endsWith(QLatin1String(".xml")) && !part.endsWith(QLatin1String(".rels")))
            continue;
        pugi::xml_document doc;
        const QByteArray data = package.part(part);
        if (!doc.load_buffer(data.constData(), size_t(data.size()))) {
            faults << QStringLiteral("%1: kein XML").arg(part);
            continue;
        }
        if (part.endsWith(QLatin1String(".rels")))
            continue;
        if (isStory(doc.document_element()))
            checkStory(part, doc.document_element(), bookmarks, drawingIds, faults);
        if (part == QLatin1String("word/document.xml"))
            checkPictureSizes(doc.document_element(), faults);
        checkReferences(package, part, doc.document_element(), faults);
    }
    return faults;
}

inline void expectSoundDocx(const QString &path)
{
    const QStringList faults = docxFaults(path);
    EXPECT_TRUE(faults.isEmpty()) << QDir::toNativeSeparators(path).toStdString() << ":\n"
                                  << faults.join('\n').toStdString();
}

// Every .docx below a folder, as the program wrote them there.
inline void expectSoundDocxIn(const QString &folder)
{
    QDirIterator it(folder, {QStringLiteral("*.docx")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        expectSoundDocx(it.next());
}

} // namespace rendal::test
