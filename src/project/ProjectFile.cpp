/*
 * Turns the bytes of a project file into typed values and sections, and such values back into
 * bytes. Loading goes through check: it tests the raw bytes, has parse split them into value lines
 * and an INI block, decodes each line, and stops at the first fault with a German message. Saving
 * goes through compose, which writes the value lines first and then the sections in table order.
 * Both directions walk sectionTable, whose order and keys are therefore part of the file format.
 * Nothing here touches a window.
 */
#include "project/ProjectFile.h"

#include "platform/Cp1252.h"
#include "platform/Formats.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace rendal::project {
namespace {

const QString Filler = QStringLiteral("Platzhalter");

// Pads with zeros up to `width`: stem "Kombi" with 1 gives "Kombi1", stem "LängeA" with 3 and
// width 2 gives "LängeA03".
QString numbered(const QString &stem, int n, int width = 1)
{
    return stem + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// Both ends are included.
QStringList numberedKeys(const QString &stem, int first, int last, int width = 1)
{
    QStringList keys;
    for (int n = first; n <= last; ++n)
        keys << numbered(stem, n, width);
    return keys;
}

// Keys of one section, looked up without regard to case; the first of equal keys counts.
class SectionEntries {
public:
    // Keeps a reference to the document, so it must not outlive it. Whether the section has
    // entries is asked once, here.
    SectionEntries(const IniDocument &doc, const QString &section)
        : doc_(doc), section_(section), present_(doc.hasEntries(section))
    {
    }
    bool present() const { return present_; }
    QString text(const QString &key) const { return doc_.readString(section_, key); }
    bool has(const QString &key) const { return doc_.valueExists(section_, key); }
    int integer(const QString &key, int def) const { return doc_.readInteger(section_, key, def); }
    double real(const QString &key, double def) const { return doc_.readFloat(section_, key, def); }
    // Any number other than 0 counts as true, so "1" and "-1" both do; a missing key is false.
    bool boolean(const QString &key) const { return integer(key, 0) != 0; }

private:
    const IniDocument &doc_;
    QString section_;
    bool present_ = false;
};

// Eleven keys, from "Foto10" to "Foto20" plus the suffix. Readers and writers use
// PhotoSlotsInSections as the distance between the names and the captions, so the two must agree.
QStringList photoKeys(const QString &suffix)
{
    QStringList keys;
    for (int n = 10; n <= 20; ++n)
        keys << QStringLiteral("Foto%1%2").arg(n).arg(suffix);
    return keys;
}

// Expects a text already trimmed. Anything may follow the closing bracket, so "[Wartung] x" is a
// header too.
bool isHeader(QStringView trimmed) { return trimmed.startsWith(u'[') && trimmed.contains(u']'); }

// A blank line, a header or "key=value" with a key that is not empty. A comment line and a "["
// without its "]" do not count, which makes it harder for ordinary value lines to pass as a
// section block.
bool isBlockLine(QStringView line)
{
    const QStringView t = line.trimmed();
    return t.isEmpty() || isHeader(t) || (!t.startsWith(u'[') && !t.startsWith(u';') && t.indexOf(u'=') > 0);
}

bool isKnownHeader(QStringView line)
{
    const QStringView t = line.trimmed();
    if (!isHeader(t))
        return false;
    // The length leaves out both brackets: in "[Wartung]" the "]" is at 8, so 7 characters are
    // taken from position 1.
    const QStringView name = t.sliced(1, t.indexOf(u']') - 1).trimmed();
    for (const SectionSpec &entry : sectionTable())
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString sectionMessage(const QString &section, const QString &key, const QString &what)
{
    // The arguments go in with one call, so a "%1" or "%2" inside a name or text is not replaced
    // in turn.
    return QStringLiteral("Abschnitt [%1], Schlüssel %2: %3").arg(section, key, what);
}

QString nameError(const QString &name)
{
    return QStringLiteral("'%1' ist kein reiner Dateiname.").arg(name);
}

// A text the profile calls would read back otherwise (they cut blanks at
// either end and take one pair of enclosing quotes off) is written in quotes,
// which they take off again.
QString profileValue(const QString &text)
{
    // The size test comes first: it keeps front() and back() off an empty text, and a single quote
    // character from counting as a pair with itself.
    const bool quoted = text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front();
    return quoted || text.trimmed() != text ? u'"' + text + u'"' : text;
}

} // namespace

int indexPlus1Items(int line)
{
    return line == 17 ? 4 : 3;
}

// Looks at the characters only, not at their order: "1,5" and "-3" pass, "1.5" and an empty text
// do not, but "1-2" does and is left to the conversion.
bool isNumberText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!((c >= '0' && c <= '9') || c == ',' || c == '-'))
            return false;
    return true;
}

// Makes a text fit for one line of the file: control characters, line breaks among them, become
// blanks, and so "a" CR LF "b" gets two blanks. The result is what a reader will see after
// Windows-1252, so applying it again changes nothing.
QString oneLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            out += ' ';
        else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += '?';
            ++i;
        } else if (c.isSurrogate())
            out += '?';
        else
            out += c;
    }
    // The round trip replaces what Windows-1252 lacks at this point, not just when the file is
    // encoded, so callers already hold the final text.
    return cp1252::decode(cp1252::encode(out));
}

// All negative positions are written as "-1", the value for no selection.
QString encodeIndex(int index) { return QString::number(index < 0 ? -1 : index); }
// Counts from 1 and leaves the line empty without a selection: position 0 gives "1". decodeLine
// subtracts the 1 again.
QString encodeIndexPlus1(int index) { return index < 0 ? QString() : QString::number(index + 1); }
// Unlike a Flag line, an unticked box leaves an empty line, and decodeLine accepts nothing but "1"
// as ticked.
QString encodeTick(bool checked) { return checked ? QStringLiteral("1") : QString(); }
QString encodeFlag(bool checked) { return checked ? QStringLiteral("-1") : QStringLiteral("0"); }

QString encodeDate(const QDate &date)
{
    // A date picker always holds a date; an invalid one is written as the zero
    // date of Windows date values, so the line stays readable.
    return fmt::dateText(date.isValid() ? date : QDate(1899, 12, 30));
}

QString encodeNumber(double value)
{
    // A computation that failed must not leave a line the reader refuses.
    return fmt::general(std::isfinite(value) ? value : 0.0);
}

// Encodings other than Filler give an empty text.
QString fixedLineText(Encoding encoding)
{
    return encoding == Encoding::Filler ? Filler : QString();
}

// Turns one raw line into a value for its target. No value means that the target stays as it is,
// which differs from a value such as -1 or an empty text that is really applied. `raw` without
// content means that the file ends before this line. The fmt conversions may throw ConvertError,
// which check turns into a message with the line number.
std::optional<Value> decodeLine(int line, const std::optional<QString> &raw)
{
    const LineSpec &entry = lineTable().at(static_cast<size_t>(line));
    if (entry.encoding == Encoding::Empty || entry.encoding == Encoding::Filler)
        return std::nullopt;
    // This range is tested before the held lines, so a missing or filler line here never reaches
    // the rules below.
    if (line >= 509 && line <= 578 && (!raw || *raw == Filler)) {
        // In these two lines the filler means no selection and is applied as -1; if the line is
        // missing altogether, the target is left alone.
        if (raw && (line == 513 || line == 522))
            return Value(-1);
        return std::nullopt;
    }
    // From here on a line that is missing or does not look like a number is skipped instead of
    // being refused as damage.
    if (line >= 579 && (!raw || !isNumberText(*raw)))
        return std::nullopt;

    // Held lines often give a value even if the file lacks them: a missing line is read like an
    // empty one, except for the texts just below.
    if (entry.held) {
        const QString text = raw.value_or(QString());
        switch (entry.encoding) {
        case Encoding::Text:
            if (!raw && line <= 11)
                return Value(line == 5 ? QStringLiteral("fehlanzeige") : QStringLiteral("Fehlanzeige"));
            return Value(text);
        case Encoding::Index:
            // An empty line is no selection here and does not reach the number conversion.
            return Value(text.isEmpty() ? -1 : fmt::toInt(text));
        case Encoding::IndexPlus1:
            for (int i = 0; i < indexPlus1Items(line); ++i)
                if (text == QString::number(i + 1))
                    return Value(i);
            return std::nullopt;
        case Encoding::Tick:
            // Gives a value in any case, so a missing line clears the tick.
            return Value(text == QLatin1String("1"));
        case Encoding::Date:
            // An empty date leaves the picker unchanged; any other text has to convert.
            if (text.isEmpty())
                return std::nullopt;
            return Value(fmt::toDate(text));
        default:
            break;
        }
        return std::nullopt;
    }

    // Lines that are not held have no substitute for a missing line, which is how a file with
    // fewer value lines keeps the present values.
    if (!raw)
        return std::nullopt;
    switch (entry.encoding) {
    case Encoding::Text:
        return Value(*raw);
    case Encoding::Index:
        return Value(fmt::toInt(*raw));
    case Encoding::Flag:
        return Value(fmt::toBool(*raw));
    case Encoding::Date:
        return Value(fmt::toDate(*raw));
    case Encoding::Number:
        return Value(fmt::toFloat(*raw));
    default:
        return std::nullopt;
    }
}

// With 3 items, 2 stays 2 while 3 becomes -1; an empty list gives -1 for any index.
int listIndex(int index, int itemCount)
{
    return index >= 0 && index < itemCount ? index : -1;
}

// Refuses both kinds of slash and the colon of a drive letter, whatever system the program runs
// on, and the two folder names "." and "..". An empty name passes, so callers that need a name
// test for that themselves.
bool isBareFileName(const QString &name)
{
    return !name.contains('/') && !name.contains('\\') && !name.contains(':') && name != QLatin1String(".")
           && name != QLatin1String("..");
}

QString bareFileName(const QString &path)
{
    QString name = path;
    // lastIndexOf gives -1 where a character is missing. If all three are missing, cut + 1 is 0
    // and the whole name stays.
    const qsizetype cut = std::max({name.lastIndexOf('/'), name.lastIndexOf('\\'), name.lastIndexOf(':')});
    name = name.mid(cut + 1);
    // What is left can still be "..", as from "a/..", and that gives an empty text. A path ending
    // in a slash gives an empty text as well.
    return isBareFileName(name) ? name : QString();
}

// Built at the first call and shared from then on. The order is relied upon: decodeSections and
// compose count the item lists and the attachment sections as they pass, and the binding uses the
// row number of an item list directly. A new row in the wrong place shifts data between sections.
const std::vector<SectionSpec> &sectionTable()
{
    static const std::vector<SectionSpec> table = [] {
        std::vector<SectionSpec> t;
        const QStringList items{QStringLiteral("Items")};
        const std::pair<const char *, const char *> dialogs[] = {{"Sonst", "ZustandSonstigeAnlagen"},
                                                                {"LFAI", "BaulicherZustandLFAI"},
                                                                {"LFAII", "BaulicherZustandLFAII"},
                                                                {"SF", "BaulicherZustandSF"}};
        const std::pair<const char *, const char *> lists[] = {
            {"SFIn2", "sfinnenedit2"}, {"SFIn3", "sfinnenedit3"},   {"SFIn4", "sfinnenedit4"}, {"SFIn5", "sfinnenedit5"},
            {"SFEin2", "sfeinbauedit2"}, {"SFEin3", "sfeinbauedit3"}, {"SFAbd2", "sfabdeckedit2"}};
        // Four dialogs with seven lists each give 28 sections, and the two ZustP rows make 30. The
        // first is "ZustSonstSFIn2" with the target "ZustandSonstigeAnlagen.sfinnenedit2".
        for (const auto &[code, form] : dialogs)
            for (const auto &[list, control] : lists)
                t.push_back({QStringLiteral("Zust%1%2").arg(QLatin1String(code), QLatin1String(list)),
                             SectionKind::ItemList, items,
                             QStringLiteral("%1.%2").arg(QLatin1String(form), QLatin1String(control))});
        t.push_back({QStringLiteral("ZustP2"), SectionKind::ItemList, items, QStringLiteral("ZustandForm.sfeinbauedit2")});
        t.push_back({QStringLiteral("ZustP3"), SectionKind::ItemList, items, QStringLiteral("ZustandForm.sfeinbauedit3")});

        t.push_back({QStringLiteral("PDFKompakt"), SectionKind::FileNames, numberedKeys(QStringLiteral("Kombi"), 1, 4),
                     QStringLiteral("@Installationsprotokolle Kombi")});
        t.push_back({QStringLiteral("PDFEinzelbehalter"), SectionKind::FileNames,
                     numberedKeys(QStringLiteral("SF"), 1, 4) + numberedKeys(QStringLiteral("LFAII"), 1, 4)
                         + numberedKeys(QStringLiteral("LFAI"), 1, 4),
                     QStringLiteral("@Installationsprotokolle SF, LFAII, LFAI")});
        t.push_back({QStringLiteral("PDFZulaufleitung"), SectionKind::FileNames,
                     numberedKeys(QStringLiteral("Leitung"), 1, 10), QStringLiteral("@Leitungsprotokolle")});
        t.push_back({QStringLiteral("PDFProbenahme"), SectionKind::FileNames, numberedKeys(QStringLiteral("P"), 1, 4),
                     QStringLiteral("@Installationsprotokolle P")});
        t.push_back({QStringLiteral("PDFAblaufleitung"), SectionKind::FileNames, numberedKeys(QStringLiteral("AL"), 1, 4),
                     QStringLiteral("@Installationsprotokolle AL")});
        t.push_back({QStringLiteral("PDFBauwerke"), SectionKind::FileNames, numberedKeys(QStringLiteral("Bauwerk"), 1, 10),
                     QStringLiteral("@Bauwerksprotokolle")});
        // Shares its kind with the attachments, but decodeSections and compose recognise it by
        // name and keep it in a field of its own, outside the attachment count.
        t.push_back({QStringLiteral("Entwaesserungsplan"), SectionKind::FileNames, {QStringLiteral("Name")},
                     QStringLiteral("@Entwaesserungsplan")});
        t.push_back({QStringLiteral("Wartung"), SectionKind::Integer, {QStringLiteral("monatlEntleerung")},
                     QStringLiteral("Wartungform.sComboBox1")});
        t.push_back({QStringLiteral("Fotos"), SectionKind::Photos,
                     photoKeys(QStringLiteral("Name")) + photoKeys(QStringLiteral("Beschreibung")),
                     QStringLiteral("@Fotodatei10-20, BilderForm.sEdit1-sEdit11")});
        QStringList rain;
        // Five groups of seven keys make 35, numbered "01" to "07". The spelling is part of the
        // file format: a changed key would no longer be found in saved files, and its value would
        // read as the default.
        for (const char *group : {"Höhe", "LängeA", "LängeTasächlichA", "LängeB", "LängeTasächlichB"})
            rain += numberedKeys(QString::fromUtf8(group), 1, 7, 2);
        t.push_back({QString::fromUtf8("Schrägregenberechnung"), SectionKind::Floats, rain,
                     QStringLiteral("@Schraegregen")});
        t.push_back({QStringLiteral("LFA_Andere_Konfig"), SectionKind::Configuration,
                     {QStringLiteral("Anordung"), QStringLiteral("SF"), QStringLiteral("Kombi"), QStringLiteral("LFAII"),
                      QStringLiteral("LFAI"), QStringLiteral("Behandlung")},
                     QStringLiteral("LFAKonfigForm.sComboBox1, sCheckBox1-sCheckBox5")});
        // Of the same kind as the oblique rain; the two are told apart by the number of keys.
        t.push_back({QStringLiteral("Eigendichte"), SectionKind::Floats,
                     {QStringLiteral("KombiundLFAI"), QStringLiteral("LFAII")},
                     QStringLiteral("KlasseIForm.sEdit1, KombianlageForm.sEdit1, FAForm.sEdit1")});
        return t;
    }();
    return table;
}

// Pairs the zero-based value line that chooses the item with the key that keeps a typed text. The
// place in this table is also the index into Sections::listTexts.
const std::array<ListTextEntry, ListTextCount> &listTextTable()
{
    // The temperatures and pressures of the high-pressure cleaners.
    static const std::array<ListTextEntry, ListTextCount> table = {{{310, "Celsius1Combo"},
                                                                   {311, "Bar1Combo"},
                                                                   {312, "Celsius2Combo"},
                                                                   {313, "Bar2Combo"},
                                                                   {314, "Celsius3Combo"},
                                                                   {315, "Bar3Combo"}}};
    return table;
}

// UTF-8 files are accepted too, but are reduced to Windows-1252 at once.
QString decodeText(QByteArrayView bytes)
{
    bool utf8 = false;
    const QString text = cp1252::decodeTextFile(bytes, &utf8);
    // What a save would write: characters Windows-1252 lacks become "?" here already.
    return utf8 ? cp1252::decode(cp1252::encode(text)) : text;
}

// Splits the text into value lines and the section block, without judging either; check does that
// from the fields set here. Line numbers in the result count from 0, and -1 means none.
ParsedFile parse(QByteArrayView bytes)
{
    ParsedFile f;
    // The loops below look for a CR and go on two characters behind it, so they rely on every
    // line, the last one too, ending in CR LF.
    QString text = IniDocument::withCrLf(decodeText(bytes));
    const QStringView all(text);

    // The first lines, where the value lines end and the sections may begin.
    std::vector<qsizetype> starts;
    std::vector<bool> block;
    qsizetype at = 0;
    // Reads one line more than there are value lines, so that the start of whatever follows them
    // is known as well.
    while (at < all.size() && starts.size() <= size_t(ValueLineCount)) {
        const qsizetype e = all.indexOf(u'\r', at);
        starts.push_back(at);
        block.push_back(isBlockLine(all.sliced(at, e - at)));
        at = e + 2;
    }
    auto lineAt = [&](size_t n) {
        const qsizetype s = starts[n];
        return all.sliced(s, all.indexOf(u'\r', s) - s);
    };
    // The sections begin at the first known section header below which every
    // line up to the last value line reads as part of a section block (a file of
    // an older version with fewer value lines) ...
    qsizetype blockLine = -1;
    const size_t firstLines = std::min(starts.size(), size_t(ValueLineCount));
    // blockFrom[n] is true if line n and all those after it, up to the last one read here as a
    // value line, can belong to a section block. It is filled from the end, and the extra entry
    // behind the last line starts it as true.
    std::vector<bool> blockFrom(firstLines + 1, true);
    for (size_t n = firstLines; n-- > 0;)
        blockFrom[n] = block[n] && blockFrom[n + 1];
    for (size_t n = 0; n < firstLines && blockLine < 0; ++n)
        if (blockFrom[n] && isKnownHeader(lineAt(n)))
            blockLine = qsizetype(n);
    // ... else at the first header after the value lines: whatever follows that
    // header is never a value, and a line there that is neither key nor header
    // is skipped as the profile calls skip it.
    qsizetype blockOffset = -1;
    if (blockLine >= 0) {
        blockOffset = starts[size_t(blockLine)];
    } else if (starts.size() > size_t(ValueLineCount)) {
        qsizetype line = ValueLineCount;
        for (qsizetype s = starts[size_t(ValueLineCount)]; s < all.size(); ++line) {
            const qsizetype e = all.indexOf(u'\r', s);
            // The closing bracket is not asked for here, so a header that lost it still ends the
            // values and is reported by the scan below.
            if (all.sliced(s, e - s).trimmed().startsWith(u'[')) {
                blockLine = line;
                blockOffset = s;
                break;
            }
            s = e + 2;
        }
    }

    f.hasSections = blockLine >= 0;
    f.sectionLine = f.hasSections ? int(std::min<qsizetype>(blockLine, INT_MAX)) : -1;
    // Lines beyond this count stay unset, and decodeLine sees them as missing.
    const size_t values = std::min(firstLines, f.hasSections ? size_t(blockLine) : firstLines);
    for (size_t n = 0; n < values; ++n)
        f.lines[n] = lineAt(n).toString();

    // A header that lost a bracket would put its keys into the section before
    // it: "[Wartung" and "Eigendichte]" (no key has a "]" at its end and no "=").
    const size_t scanFrom = values;
    qsizetype line = qsizetype(scanFrom);
    for (qsizetype s = scanFrom < starts.size() ? starts[scanFrom] : all.size(); s < all.size(); ++line) {
        const qsizetype e = all.indexOf(u'\r', s);
        const QStringView t = all.sliced(s, e - s).trimmed();
        QChar lacks;
        if (t.startsWith(u'[') && !t.contains(u']'))
            lacks = u']';
        else if (t.endsWith(u']') && !t.startsWith(u'[') && !t.startsWith(u';') && !t.contains(u'='))
            lacks = u'[';
        // A null character means that the line lacks nothing. The scan stops at the first broken
        // header, as one is enough to refuse the file.
        if (!lacks.isNull()) {
            f.brokenHeader = t.toString();
            f.brokenHeaderLine = int(std::min<qsizetype>(line, INT_MAX));
            f.brokenHeaderLacks = lacks;
            break;
        }
        s = e + 2;
    }
    if (!f.hasSections)
        return f;
    // The views in `all` point into this text and must not be used once it is cut.
    text.remove(0, blockOffset);
    f.sections.parse(text);
    return f;
}

// A section without entries leaves its field unset, so applying it changes nothing, while a
// section that is present is taken as a whole. Expects a document that sectionFault has passed,
// because here a long list is cut and missing items are not reported.
Sections decodeSections(const IniDocument &doc)
{
    Sections s;
    const auto &table = sectionTable();
    int list = 0, attachment = 0;
    for (const SectionSpec &entry : table) {
        const SectionEntries e(doc, entry.name);
        switch (entry.kind) {
        case SectionKind::ItemList: {
            if (e.present()) {
                QStringList items;
                // Limits the loop whatever number the file gives; a negative count makes an empty
                // list.
                const int n = std::min(e.integer(QStringLiteral("Items"), 0), MaxListItems);
                for (int i = 0; i < n; ++i)
                    items << e.text(numbered(QStringLiteral("Item"), i));
                s.lists[static_cast<size_t>(list)] = items;
            }
            // Counted even if the section is absent, otherwise the lists after it would move up by
            // one.
            ++list;
            break;
        }
        case SectionKind::FileNames:
            if (entry.name == QLatin1String("Entwaesserungsplan")) {
                if (e.present())
                    s.drainagePlan = e.text(entry.keys.front());
                break;
            }
            if (e.present()) {
                QStringList names;
                for (const QString &key : entry.keys)
                    names << e.text(key);
                s.attachments[static_cast<size_t>(attachment)] = names;
            }
            ++attachment;
            break;
        case SectionKind::Integer:
            if (e.present())
                s.monthlyEmptying = e.integer(entry.keys.front(), 0);
            break;
        case SectionKind::Photos:
            if (e.present()) {
                Photos p;
                for (int i = 0; i < PhotoSlotsInSections; ++i) {
                    p.names[static_cast<size_t>(i)] = e.text(entry.keys.at(i));
                    // The captions follow the names in the key list, so caption i is found
                    // PhotoSlotsInSections places further on.
                    p.captions[static_cast<size_t>(i)] = e.text(entry.keys.at(i + PhotoSlotsInSections));
                }
                s.photos = p;
            }
            break;
        case SectionKind::Floats:
            if (!e.present())
                break;
            // The number of keys tells the two sections of this kind apart.
            if (entry.keys.size() == ObliqueRainInputs) {
                std::array<double, ObliqueRainInputs> rain{};
                for (int i = 0; i < ObliqueRainInputs; ++i)
                    rain[static_cast<size_t>(i)] = e.real(entry.keys.at(i), 0);
                s.obliqueRain = rain;
            } else {
                s.ownDensity = OwnDensity{e.real(entry.keys.at(0), 0), e.real(entry.keys.at(1), 0)};
            }
            break;
        case SectionKind::Configuration:
            if (e.present()) {
                OtherConfiguration c;
                // Without its key the arrangement is read as 3; the parts without a key are
                // unticked.
                c.arrangement = e.integer(entry.keys.front(), 3);
                for (int i = 0; i < 5; ++i)
                    c.parts[static_cast<size_t>(i)] = e.boolean(entry.keys.at(i + 1));
                s.otherConfiguration = c;
            }
            break;
        }
    }
    const SectionEntries texts(doc, ListTextSection);
    if (texts.present())
        for (size_t i = 0; i < listTextTable().size(); ++i) {
            const QString key = QString::fromLatin1(listTextTable()[i].key);
            // Asks for the key and not for a text, so an empty typed text is kept apart from none
            // at all.
            if (texts.has(key))
                s.listTexts[i] = texts.text(key);
        }
    return s;
}

namespace {

// The first fault of the section block, or an empty text.
QString sectionFault(const IniDocument &doc)
{
    for (const SectionSpec &entry : sectionTable()) {
        const SectionEntries e(doc, entry.name);
        // A missing section is no fault; older files may lack some.
        if (!e.present())
            continue;
        if (entry.kind == SectionKind::ItemList) {
            const int items = e.integer(QStringLiteral("Items"), 0);
            if (items > MaxListItems)
                return sectionMessage(entry.name, QStringLiteral("Items"),
                                      QStringLiteral("Die Liste hat mehr als %1 Einträge.").arg(MaxListItems));
            // A file cut inside the sections: the list would lose its last entries for good.
            for (int i = 0; i < items; ++i)
                if (!e.has(numbered(QStringLiteral("Item"), i)))
                    return sectionMessage(entry.name, numbered(QStringLiteral("Item"), i),
                                          QStringLiteral("Der Eintrag fehlt; die Liste hat %1 Einträge.").arg(items));
            continue;
        }
        QStringList names;
        if (entry.kind == SectionKind::FileNames)
            names = entry.keys;
        else if (entry.kind == SectionKind::Photos)
            names = entry.keys.mid(0, PhotoSlotsInSections);
        for (const QString &key : names) {
            const QString name = e.text(key);
            // An empty name means no file and is allowed.
            if (!name.isEmpty() && !isBareFileName(name))
                return sectionMessage(entry.name, key, nameError(name));
        }
    }
    return QString();
}

QString damaged(const QString &fileName, const QString &what)
{
    return QStringLiteral("Die Projektdatei %1 ist beschädigt und wurde nicht geöffnet.\n%2\nEs wurde nichts geändert.")
        .arg(fileName, what);
}

} // namespace

// Runs from cheap tests on the bytes to the full decoding, and each test relies on those before
// it. After a fault the result may hold some values already, so `error` has to be looked at before
// anything is applied.
Checked check(QByteArrayView bytes, const QString &fileName)
{
    Checked c;
    auto fail = [&](const QString &what) {
        c.error = damaged(fileName, what);
        return c;
    };
    // Must come first, because back() further down needs at least one byte.
    if (bytes.isEmpty())
        return fail(QStringLiteral("Die Datei ist leer."));
    if (bytes.size() > MaxFileSize)
        return fail(QStringLiteral("Die Datei ist größer als %1 MB.").arg(MaxFileSize / (1024 * 1024)));
    // The two byte order marks of UTF-16.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return fail(QStringLiteral("Die Datei ist in einer falschen Zeichenkodierung gespeichert (Unicode statt Windows-1252)."));
    if (bytes.contains('\0'))
        return fail(QStringLiteral("Die Datei enthält Nullzeichen (falsche Zeichenkodierung)."));
    // A whole file ends in its last line's break: one whose lines end in CR LF
    // (or LF) but whose last line ends in a lone CR was cut off.
    const char last = bytes.back();
    // So CR LF lines with a lone CR at the very end are refused, while a file that uses CR alone
    // throughout passes.
    if ((last != '\n' && last != '\r') || (last == '\r' && bytes.contains('\n')))
        return fail(QStringLiteral("Die Datei endet mitten in einer Zeile."));

    c.file = parse(bytes);
    int present = 0;
    // Counts the unbroken run of lines from the start. Fewer than ValueLineCount are accepted if
    // sections follow, since their header shows that the values were not simply cut off.
    while (present < ValueLineCount && c.file.lines[static_cast<size_t>(present)])
        ++present;
    if (!c.file.hasSections && present < ValueLineCount)
        return fail(QStringLiteral("Die Datei hat nur %1 von %2 Wertzeilen und keine Abschnitte.")
                        .arg(present)
                        .arg(ValueLineCount));
    if (c.file.hasSections && c.file.sectionLine == 0)
        return fail(QStringLiteral("Die Datei hat keine Wertzeilen, nur Abschnitte."));
    // Refused because the keys below such a header would be read as part of the section before it.
    if (c.file.brokenHeaderLine >= 0)
        return fail(QStringLiteral("Zeile %1: Der Abschnittskopf „%2“ hat kein „%3“.")
                        .arg(c.file.brokenHeaderLine + 1)
                        .arg(c.file.brokenHeader, c.file.brokenHeaderLacks));

    for (int n = 0; n < ValueLineCount; ++n) {
        const auto &raw = c.file.lines[static_cast<size_t>(n)];
        try {
            c.values[static_cast<size_t>(n)] = decodeLine(n, raw);
        } catch (const ConvertError &e) {
            // The message counts lines from 1, as an editor shows them.
            return fail(QStringLiteral("Zeile %1: %2").arg(n + 1).arg(e.text));
        }
        // These lines hold file names; a path in one is refused on loading, while compose shortens
        // it on saving.
        if (n >= 180 && n <= 188 && raw && !raw->isEmpty() && !isBareFileName(*raw))
            return fail(QStringLiteral("Zeile %1: %2").arg(n + 1).arg(nameError(*raw)));
    }
    // Has to run before decodeSections, which would shorten a long list and accept missing items
    // without a word.
    if (const QString fault = sectionFault(c.file.sections); !fault.isEmpty())
        return fail(fault);
    c.sections = decodeSections(c.file.sections);
    return c;
}

// Writes every value line and every section of the table, even those without data, so a saved file
// is complete. The rules match those of check: one line per value, bare file names, limited lists.
QByteArray compose(const std::array<QString, ValueLineCount> &lines, const Sections &s)
{
    QString out;
    const QString crlf = QStringLiteral("\r\n");
    for (int n = 0; n < ValueLineCount; ++n) {
        const QString &l = lines[static_cast<size_t>(n)];
        out += (n >= 180 && n <= 188 ? bareFileName(l) : oneLine(l)) + crlf;
    }

    const auto &table = sectionTable();
    int list = 0, attachment = 0;
    auto header = [&](const QString &name) { out += QLatin1Char('[') + name + QLatin1Char(']') + crlf; };
    // oneLine keeps a line break in a value from starting a new key or header in the file.
    auto key = [&](const QString &k, const QString &v) { out += k + QLatin1Char('=') + oneLine(v) + crlf; };
    for (const SectionSpec &entry : table) {
        header(entry.name);
        switch (entry.kind) {
        case SectionKind::ItemList: {
            // A longer list would make the file one that its own reader refuses.
            const QStringList items = s.lists[static_cast<size_t>(list++)].value_or(QStringList()).mid(0, MaxListItems);
            // The count is taken after the cut, so it matches the items that follow; sectionFault
            // insists on that.
            key(QStringLiteral("Items"), QString::number(items.size()));
            for (qsizetype i = 0; i < items.size(); ++i)
                key(numbered(QStringLiteral("Item"), static_cast<int>(i)), items.at(i));
            break;
        }
        case SectionKind::FileNames: {
            QStringList names;
            if (entry.name == QLatin1String("Entwaesserungsplan"))
                names << s.drainagePlan.value_or(QString());
            else
                names = s.attachments[static_cast<size_t>(attachment++)].value_or(QStringList());
            // Goes by the keys, not the names: missing names are written as empty values and
            // surplus ones are dropped.
            for (qsizetype i = 0; i < entry.keys.size(); ++i)
                key(entry.keys.at(i), bareFileName(names.value(i)));
            break;
        }
        case SectionKind::Integer:
            key(entry.keys.front(), QString::number(s.monthlyEmptying.value_or(0)));
            break;
        case SectionKind::Photos: {
            const Photos p = s.photos.value_or(Photos{});
            for (int i = 0; i < PhotoSlotsInSections; ++i)
                key(entry.keys.at(i), bareFileName(p.names[static_cast<size_t>(i)]));
            for (int i = 0; i < PhotoSlotsInSections; ++i)
                key(entry.keys.at(i + PhotoSlotsInSections), p.captions[static_cast<size_t>(i)]);
            break;
        }
        case SectionKind::Floats:
            if (entry.keys.size() == ObliqueRainInputs) {
                const auto rain = s.obliqueRain.value_or(std::array<double, ObliqueRainInputs>{});
                for (int i = 0; i < ObliqueRainInputs; ++i)
                    key(entry.keys.at(i), encodeNumber(rain[static_cast<size_t>(i)]));
            } else {
                const OwnDensity d = s.ownDensity.value_or(OwnDensity{});
                key(entry.keys.at(0), encodeNumber(d.classIAndCompact));
                key(entry.keys.at(1), encodeNumber(d.classII));
            }
            break;
        case SectionKind::Configuration: {
            const OtherConfiguration c = s.otherConfiguration.value_or(OtherConfiguration{});
            key(entry.keys.front(), QString::number(c.arrangement));
            // The first key is the arrangement, so part i is written under key i + 1.
            for (int i = 0; i < 5; ++i)
                key(entry.keys.at(i + 1), c.parts[static_cast<size_t>(i)] ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        }
        }
    }
    // Only a list that shows a text of its own puts the section into the file.
    bool first = true;
    for (size_t i = 0; i < listTextTable().size(); ++i) {
        if (!s.listTexts[i])
            continue;
        // exchange gives true just once, so the header is written before the first text and not
        // again.
        if (std::exchange(first, false))
            header(ListTextSection);
        // oneLine has to come before profileValue: a line break at the end becomes a blank, and
        // that blank needs the quotes to survive reading. "70" with a trailing break turns into
        // "70 " and is then written in quotes.
        key(QString::fromLatin1(listTextTable()[i].key), profileValue(oneLine(*s.listTexts[i])));
    }
    // The texts built with oneLine were already reduced to Windows-1252, so encoding changes
    // nothing more in them.
    return cp1252::encode(out);
}

} // namespace rendal::project
