#pragma once
// The ".vrx" project file as plain data: 695 value lines whose meaning follows
// from their position, then the INI sections. Files are Windows-1252 with CR LF;
// files written on Windows machines must open here and the other way round.
// Nothing here knows a widget: the line and section tables name their controls
// as text, and the dialogs are reached by the code that applies the decoded values.
#include "platform/IniFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace rendal::project {

constexpr int ValueLineCount = 695;
// Larger files are taken as damaged; a real project file has a few hundred kilobytes at most.
constexpr qsizetype MaxFileSize = 16 * 1024 * 1024;
// Real condition lists hold a few dozen entries.
constexpr int MaxListItems = 1000;

enum class Encoding { Text, Index, IndexPlus1, Tick, Flag, Date, Number, Empty, Filler };

// One value line: where its value comes from and goes back to ("Form.Control",
// "Form.Frame.Control", "@SharedValue" for a shared value, "" for none),
// its encoding, and whether the open holds it for the second pass.
struct LineSpec {
    const char *source;
    Encoding encoding;
    bool held;
};
const std::array<LineSpec, ValueLineCount> &lineTable();

// Number of items of the list behind an index+1 line (17: four, 22 and 24: three).
int indexPlus1Items(int line);

// Non-empty and only the characters 0-9, "," and "-".
bool isNumberText(const QString &text);

// --- Writing a value line -------------------------------------------------
// Every text keeps to its line: line breaks and other control characters become
// a blank, characters outside Windows-1252 a "?".
QString oneLine(const QString &text);
QString encodeIndex(int index);
QString encodeIndexPlus1(int index);
QString encodeTick(bool checked);
QString encodeFlag(bool checked);
QString encodeDate(const QDate &date);
QString encodeNumber(double value);
// The text the line's encoding gives for an empty or filler line.
QString fixedLineText(Encoding encoding);

// --- Reading a value line -------------------------------------------------
// What a line puts into its control: a text, an item index (-1: none), a check
// state, a date or a number.
using Value = std::variant<QString, int, bool, QDate, double>;

// The value line n applies, by the reading rules of its range and encoding
// (held lines as the second pass applies them); nullopt leaves the control as it
// is. `raw` is nullopt when the file lacks the line. Throws ConvertError with the
// conversion message when the line does not convert.
std::optional<Value> decodeLine(int line, const std::optional<QString> &raw);

// The index an item list selects for a decoded index: an index outside the list selects nothing.
int listIndex(int index, int itemCount);

// A name from the file that names a file in the project folder: no folder part,
// no drive, not "." or "..".
bool isBareFileName(const QString &name);
// The name written for a file: its last path part; "" for "." and "..".
QString bareFileName(const QString &path);

// --- Sections -------------------------------------------------------------
enum class SectionKind { ItemList, FileNames, Integer, Photos, Floats, Configuration };

struct SectionSpec {
    QString name;
    SectionKind kind;
    QStringList keys;  // in file order; item lists: "Items" only, the entries follow
    QString target;    // control or shared value on save and open
};
// The 42 sections in file order.
const std::vector<SectionSpec> &sectionTable();

constexpr int ListSectionCount = 30;
constexpr int AttachmentSectionCount = 6;
constexpr int PhotoSlotsInSections = 11;  // slots 10-20
constexpr int ObliqueRainInputs = 35;

struct Photos {
    std::array<QString, PhotoSlotsInSections> names;
    std::array<QString, PhotoSlotsInSections> captions;
};
struct OtherConfiguration {
    int arrangement = 3;                 // "Bitte wählen ..."
    std::array<bool, 5> parts{};         // SF, Kombi, LFAII, LFAI, Behandlung
};
struct OwnDensity {
    double classIAndCompact = 0;
    double classII = 0;
};

// Lists that also take typed text but whose value line holds only their item
// index, so that a reader of any version finds the index it expects there. A
// typed text is kept in a section of its own after the known ones, one key
// per list named as its control; a program that does not know the section
// skips it (its section reader looks up the known sections by name) and shows
// the index's item, and its save writes the file without it.
struct ListTextEntry {
    int line;         // the list's value line
    const char *key;  // its key in the section
};
constexpr int ListTextCount = 6;
const std::array<ListTextEntry, ListTextCount> &listTextTable();
inline const QString ListTextSection = QStringLiteral("Listentexte");

// The sections as values; a section absent from the file is nullopt and leaves
// its targets as they are.
struct Sections {
    std::array<std::optional<QStringList>, ListSectionCount> lists;
    // PDFKompakt, PDFEinzelbehalter, PDFZulaufleitung, PDFProbenahme, PDFAblaufleitung, PDFBauwerke
    std::array<std::optional<QStringList>, AttachmentSectionCount> attachments;
    std::optional<QString> drainagePlan;
    std::optional<int> monthlyEmptying;
    std::optional<Photos> photos;
    std::optional<std::array<double, ObliqueRainInputs>> obliqueRain;
    std::optional<OtherConfiguration> otherConfiguration;
    std::optional<OwnDensity> ownDensity;
    // The text each list of listTextTable() shows where that is not the item
    // its index names; nullopt: the list shows that item.
    std::array<std::optional<QString>, ListTextCount> listTexts;
};

// --- The whole file -------------------------------------------------------
struct ParsedFile {
    std::array<std::optional<QString>, ValueLineCount> lines;  // nullopt: missing
    IniDocument sections;
    bool hasSections = false;
    int sectionLine = -1;        // the section block's first line (0-based)
    // The first line after the value lines that is a section header without its
    // "[" or its "]" (-1: none), the line as it stands and the bracket it lacks.
    int brokenHeaderLine = -1;
    QString brokenHeader;
    QChar brokenHeaderLacks;
};

// Splits bytes into value lines and the section block. Lines end at CR LF, LF
// or a lone CR. A file that is valid UTF-8 with characters beyond ASCII (with
// or without byte-order mark) is read as UTF-8, any other as Windows-1252
// (without a byte-order mark it may carry); either way a character Windows-1252 lacks reads as "?", as a save writes it.
// The block starts at the first known section header below which every line
// up to line 694 is a header, a key=value line or empty (a file of fewer value
// lines), else at the first header after the value lines; the lines before it
// are value lines (from 695 on ignored), the lines from it on are never values.
ParsedFile parse(QByteArrayView bytes);

// The result of checking a file: on success the parsed file with every line
// and section decoded, else the message that names the file and the place.
struct Checked {
    QString error;  // empty: the file can be applied
    ParsedFile file;
    std::array<std::optional<Value>, ValueLineCount> values;
    Sections sections;
};
// Parses and tests the whole file; `fileName` is used in the message only.
Checked check(QByteArrayView bytes, const QString &fileName);

// Decodes the sections (reading never fails on content; the check has refused
// oversized lists and names with a path before).
Sections decodeSections(const IniDocument &doc);

// The whole file: the 695 value line texts (already encoded), then the
// sections; the list texts' section only where a list holds a text.
QByteArray compose(const std::array<QString, ValueLineCount> &lines, const Sections &sections);

} // namespace rendal::project
