#pragma once
// Small pieces of WordprocessingML shared by the document layer and the
// template generator: namespaces, content types, relationships, text runs,
// legacy form fields and inline pictures.
#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

namespace rendal::word {

namespace ns {
inline constexpr const char *w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char *r = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char *wp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr const char *a = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char *pic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr const char *rels = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char *contentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char *relImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr const char *relStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char *relSettings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr const char *relHeader = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
inline constexpr const char *relFooter = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
inline constexpr const char *relOfficeDocument = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
} // namespace ns

// English metric units: 914400 a inch, 635 a twip; pictures count 96 pixels a inch.
inline constexpr qint64 kEmuPerTwip = 635;
inline constexpr qint64 kEmuPerPixel = 9525;
inline constexpr qint64 kEmuPerMm = 36000;

// Parses a part; throws RendalError naming the part when it is no XML.
void parseXml(pugi::xml_document &doc, const QByteArray &data, const QString &partName);
QByteArray toXml(const pugi::xml_document &doc);

QString attr(pugi::xml_node node, const char *name);
// True for an OOXML on/off value: absent value, "1", "true", "on".
bool onOff(pugi::xml_node element);

// The text without the characters that XML 1.0 cannot hold.
QString xmlSafe(const QString &text);
// Sets the text of a w:t or w:instrText, keeping blanks at its ends.
void setRunText(pugi::xml_node t, const QString &text);

// Content types ([Content_Types].xml).
void ensureDefaultContentType(pugi::xml_document &types, const QString &extension, const QString &contentType);
void ensureOverrideContentType(pugi::xml_document &types, const QString &partName, const QString &contentType);
QString contentTypeOf(const pugi::xml_document &types, const QString &partName);
QString imageContentType(const QString &extension);

// A new relationship with an id that the part does not use yet; returns the id.
QString addRelationship(pugi::xml_document &rels, const QString &type, const QString &target, bool external = false);

// Appends the runs that show `text` (line breaks become w:br, tabs w:tab) to
// `parent` before `before` (or at the end when null), each run with a copy of `rPr`.
void insertTextRuns(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node rPr, const QString &text);

// Legacy form fields, appended to a paragraph (or another run container).
// The default result of a text field is five en spaces, as Word shows an empty one.
void appendTextField(pugi::xml_node parent, const QString &name, pugi::xml_node rPr, const QString &result = {});
void appendCheckBox(pugi::xml_node parent, const QString &name, bool checked, pugi::xml_node rPr);

// An inline picture run of the given size in EMU, referring to relationship `relId`.
pugi::xml_node insertPictureRun(pugi::xml_node parent, pugi::xml_node before, const QString &relId, qint64 cx,
                                qint64 cy, unsigned docPrId, const QString &name);
// A picture run at a fixed place of the page (EMU from its top left corner),
// behind the text and outside the text's flow.
pugi::xml_node appendPagePictureRun(pugi::xml_node parent, const QString &relId, qint64 x, qint64 y, qint64 cx,
                                    qint64 cy, unsigned docPrId, const QString &name);
// Declares the drawing namespaces on the document element when missing.
void declarePictureNamespaces(pugi::xml_node documentElement);

} // namespace rendal::word
