/*
 * Ties a tank's eleven-character shape key to a template and to the geometry values written into
 * it, and turns those values into text. The table is built once, on first use, and both the row
 * search and the write-order listing hand out pointers into that one copy. A search first
 * normalises the dialog's key with lookupKey and then compares it with the rows. The sketch
 * generator walks the fields of the row it found and passes each to fieldText, which reads the
 * number through a member pointer and formats it as millimetres or as a nominal size.
 */
#include "sketch/SketchTable.h"

#include "platform/Formats.h"

#include <algorithm>

namespace rendal::sketch {
namespace {

using W = BautechnikWerte;

// Entry for a length. The geometry holds metres, so fieldText scales the value by 1000 before it
// is written. The member pointer says which value to read and holds no value itself, so one table
// serves every tank.
Field m(int number, double W::*value) { return {number, value, Form::Millimetre}; }
// Entry for a nominal size, which must not be scaled: 150 is written as "150". The rows use it for
// EinlaufDN and AuslaufDN, in fields 9 and 11.
Field d(int number, double W::*value) { return {number, value, Form::DN}; }

// Key characters by zero-based index, as the rows use them: 0 neck, 1 cone, 2 slab, 3 attachment
// ring, 4 to 7 the rectangular shape of cover, neck, slab and ring, 8 rectangular body, 9 number
// of openings, 10 half cone. Row 32, "10101110110", thus has a rectangular cover, neck and slab on
// a rectangular body with one opening. Keys must be distinct and already in the form lookupKey
// produces, or findRow cannot reach the row. Fewer than 40 entries would still compile and leave
// the last rows with null pointers.
std::array<Row, 40> buildRows()
{
    // Field numbers are the templates' own; the same number carries different
    // dimensions in different rows.
    return {{
        // One round opening, round body, no attachment ring.
        {1, "11000000010", "HalsKonus", "Skizzen\\HalsKonus.doc", 7,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(5, &W::KonusD1), m(6, &W::KonusS),
          m(7, &W::KonusH), m(8, &W::KonusD2), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN),
          m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {2, "10100000010", "HalsPlatte", "Skizzen\\HalsDeckenplatte.doc", 5,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(5, &W::PlatteD1), m(6, &W::PlatteH),
          d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {3, "00000000010", "Deckel", "Skizzen\\Deckel.doc", 1,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN),
          m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {4, "01000000010", "DeckelKonus", "Skizzen\\DeckelKonus.doc", 6,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(5, &W::KonusD1), m(6, &W::KonusS), m(7, &W::KonusH), m(8, &W::KonusD2),
          d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {5, "00100000010", "DeckelPlatte", "Skizzen\\DeckelDeckenplatte.doc", 2,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(5, &W::PlatteD1), m(6, &W::PlatteH), d(9, &W::EinlaufDN),
          m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {6, "01100000010", "KonusPlatte", "Skizzen\\DeckelKonusDeckenplatte.doc", 3,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(6, &W::KonusS), m(7, &W::KonusH), m(8, &W::KonusD2), m(5, &W::PlatteD1),
          m(4, &W::PlatteH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD),
          m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {7, "11100000010", "HalsKonusPlatte", "Skizzen\\DeckelHalsKonusDeckenplatte.doc", 4,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(6, &W::KonusS), m(7, &W::KonusH),
          m(8, &W::KonusD2), m(5, &W::PlatteD1), m(100, &W::PlatteH), d(9, &W::EinlaufDN), m(10, &W::MonolithH),
          d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},

        // One round opening with attachment ring.
        {8, "00010000010", "DeckelAufsatz", "Skizzen\\DeckelAufsatz.doc", 8,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(20, &W::AufsatzH), d(9, &W::EinlaufDN), m(10, &W::MonolithH),
          d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {9, "00110000010", "DeckelPlatteAufsatz", "Skizzen\\DeckelDeckenplatteAufsatz.doc", 9,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(5, &W::PlatteD1), m(6, &W::PlatteH), m(20, &W::AufsatzH),
          d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {10, "11110000010", "HalsKonusPlatteAufsatz", "Skizzen\\DeckelHalsKonusDeckenplatteAufsatz.doc", 10,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(6, &W::KonusS), m(7, &W::KonusH),
          m(8, &W::KonusD2), m(5, &W::PlatteD1), m(100, &W::PlatteH), m(20, &W::AufsatzH), d(9, &W::EinlaufDN),
          m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {11, "01010000010", "DeckelKonusAufsatz", "Skizzen\\DeckelKonusAufsatz.doc", 11,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(5, &W::KonusD1), m(6, &W::KonusS), m(7, &W::KonusH), m(8, &W::KonusD2),
          m(20, &W::AufsatzH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD),
          m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {12, "01110000010", "KonusPlatteAufsatz", "Skizzen\\DeckelKonusDeckenplatteAufsatz.doc", 12,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(6, &W::KonusS), m(7, &W::KonusH), m(8, &W::KonusD2), m(5, &W::PlatteD1),
          m(4, &W::PlatteH), m(20, &W::AufsatzH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN),
          m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {13, "10110000010", "HalsPlatteAufsatz", "Skizzen\\HalsDeckenplatteAufsatz.doc", 13,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(5, &W::PlatteD1), m(6, &W::PlatteH),
          m(20, &W::AufsatzH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD),
          m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {14, "11010000010", "HalsKonusAufsatz", "Skizzen\\HalsKonusAufsatz.doc", 14,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(5, &W::KonusD1), m(6, &W::KonusS),
          m(7, &W::KonusH), m(8, &W::KonusD2), m(20, &W::AufsatzH), d(9, &W::EinlaufDN), m(10, &W::MonolithH),
          d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},

        // Two openings: the second opening's dimensions repeated in copy fields.
        {15, "00000000020", "2Deckel", "Skizzen\\2Deckel.doc", 15,
         {m(1, &W::DeckelD), m(25, &W::DeckelD), m(2, &W::DeckelH), m(26, &W::DeckelH), d(9, &W::EinlaufDN),
          m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {16, "00010000020", "2DeckelAufsatz", "Skizzen\\2DeckelAufsatz.doc", 16,
         {m(1, &W::DeckelD), m(25, &W::DeckelD), m(2, &W::DeckelH), m(26, &W::DeckelH), m(20, &W::AufsatzH),
          d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {17, "00100000020", "2DeckelDeckenplatte", "Skizzen\\2DeckelDeckenplatte.doc", 17,
         {m(1, &W::DeckelD), m(25, &W::DeckelD), m(2, &W::DeckelH), m(26, &W::DeckelH), m(5, &W::PlatteD1),
          m(28, &W::PlatteD1), m(6, &W::PlatteH), m(27, &W::PlatteH), d(9, &W::EinlaufDN), m(10, &W::MonolithH),
          d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {18, "00110000020", "2DeckelDeckenplatteAufsatz", "Skizzen\\2DeckelDeckenplatteAufsatz.doc", 18,
         {m(1, &W::DeckelD), m(25, &W::DeckelD), m(2, &W::DeckelH), m(26, &W::DeckelH), m(5, &W::PlatteD1),
          m(28, &W::PlatteD1), m(6, &W::PlatteH), m(27, &W::PlatteH), m(20, &W::AufsatzH), d(9, &W::EinlaufDN),
          m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {19, "10100000020", "2HalsDeckenplatte", "Skizzen\\2HalsDeckenplatte.doc", 19,
         {m(1, &W::DeckelD), m(25, &W::DeckelD), m(2, &W::DeckelH), m(26, &W::DeckelH), m(3, &W::HalsD), m(27, &W::HalsD),
          m(4, &W::HalsH), m(28, &W::HalsH), m(5, &W::PlatteD1), m(29, &W::PlatteD1), m(6, &W::PlatteH),
          m(30, &W::PlatteH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD),
          m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {20, "10110000020", "2HalsDeckenplatteAufsatz", "Skizzen\\2HalsDeckenplatteAufsatz.doc", 20,
         {m(1, &W::DeckelD), m(25, &W::DeckelD), m(2, &W::DeckelH), m(26, &W::DeckelH), m(3, &W::HalsD), m(27, &W::HalsD),
          m(4, &W::HalsH), m(28, &W::HalsH), m(5, &W::PlatteD1), m(29, &W::PlatteD1), m(6, &W::PlatteH),
          m(30, &W::PlatteH), m(20, &W::AufsatzH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN),
          m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},

        // Rectangular body: width into Text12, length into Text15.
        {21, "10100000130", "3HalsMonolithR", "Skizzen\\3HalsMonolithRechteck.doc", 21,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(5, &W::PlatteD1), m(6, &W::PlatteH),
          d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithB), m(15, &W::MonolithL),
          m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {22, "10100000120", "2HalsMonolithR", "Skizzen\\2HalsMonolithRechteck.doc", 22,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(5, &W::PlatteD1), m(6, &W::PlatteH),
          d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithB), m(15, &W::MonolithL),
          m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {23, "10100000110", "1HalsMonolithR", "Skizzen\\1HalsMonolithRechteck.doc", 23,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(5, &W::PlatteD1), m(6, &W::PlatteH),
          d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithB), m(15, &W::MonolithL),
          m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {24, "00100000130", "3DeckelMonolithR", "Skizzen\\3DeckelMonolithRechteck.doc", 24,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(5, &W::PlatteD1), m(6, &W::PlatteH), d(9, &W::EinlaufDN),
          m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithB), m(15, &W::MonolithL), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {25, "00100000120", "2DeckelMonolithR", "Skizzen\\2DeckelMonolithRechteck.doc", 25,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(5, &W::PlatteD1), m(6, &W::PlatteH), d(9, &W::EinlaufDN),
          m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithB), m(15, &W::MonolithL), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {26, "00100000110", "1DeckelMonolithR", "Skizzen\\1DeckelMonolithRechteck.doc", 26,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(5, &W::PlatteD1), m(6, &W::PlatteH), d(9, &W::EinlaufDN),
          m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithB), m(15, &W::MonolithL), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {27, "00000000130", "3PlatteMonolithR", "Skizzen\\3PlatteMonolithRechteck.doc", 27,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN),
          m(12, &W::MonolithB), m(15, &W::MonolithL), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {28, "00000000120", "2PlatteMonolithR", "Skizzen\\2PlatteMonolithRechteck.doc", 28,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN),
          m(12, &W::MonolithB), m(15, &W::MonolithL), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {29, "00000000110", "1PlatteMonolithR", "Skizzen\\1PlatteMonolithRechteck.doc", 29,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN),
          m(12, &W::MonolithB), m(15, &W::MonolithL), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {30, "00001000110", "DeckelRMonolithR", "Skizzen\\DeckelRechteckMonolithRechteck.doc", 30,
         {m(1, &W::DeckelL), m(2, &W::DeckelB), m(3, &W::DeckelH), d(9, &W::EinlaufDN), m(10, &W::MonolithH),
          d(11, &W::AuslaufDN), m(12, &W::MonolithB), m(15, &W::MonolithL), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {31, "00101010110", "DeckelRPlatteRMonolithR", "Skizzen\\DeckelRechteckPlatteRechteckMonolithRechteck.doc", 31,
         {m(4, &W::DeckelL), m(5, &W::DeckelB), m(6, &W::DeckelH), m(1, &W::PlatteL1), m(2, &W::PlatteB1),
          m(3, &W::PlatteH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithB),
          m(15, &W::MonolithL), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {32, "10101110110", "DeckelRHalsRPlatteRMonolithR",
         "Skizzen\\DeckelRechteckHalsRechteckPlatteRechteckMonolithRechteck.doc", 32,
         {m(4, &W::DeckelL), m(5, &W::DeckelB), m(6, &W::DeckelH), m(7, &W::HalsL), m(8, &W::HalsB), m(16, &W::HalsH),
          m(1, &W::PlatteL1), m(2, &W::PlatteB1), m(3, &W::PlatteH), d(9, &W::EinlaufDN), m(10, &W::MonolithH),
          d(11, &W::AuslaufDN), m(12, &W::MonolithB), m(15, &W::MonolithL), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},

        // Half cone: its built height is KonusH; no slant length.
        {33, "11100000011", "HalsKonushalbPlatte", "Skizzen\\DeckelHalsKonushalbDeckenplatte.doc", 33,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(7, &W::KonusH), m(8, &W::KonusD2),
          m(5, &W::PlatteD1), m(100, &W::PlatteH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN),
          m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {34, "11110000011", "HalsKonushalbPlatteAufsatz", "Skizzen\\DeckelHalsKonushalbDeckenplatteAufsatz.doc", 34,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(7, &W::KonusH), m(8, &W::KonusD2),
          m(5, &W::PlatteD1), m(100, &W::PlatteH), m(20, &W::AufsatzH), d(9, &W::EinlaufDN), m(10, &W::MonolithH),
          d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {35, "01000000011", "DeckelKonushalb", "Skizzen\\DeckelKonushalb.doc", 35,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(5, &W::KonusD1), m(7, &W::KonusH), m(8, &W::KonusD2),
          d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD), m(13, &W::EinlaufHoehe),
          m(14, &W::AuslaufHoehe)}},
        {36, "01010000011", "DeckelKonushalbAufsatz", "Skizzen\\DeckelKonushalbAufsatz.doc", 36,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(5, &W::KonusD1), m(7, &W::KonusH), m(8, &W::KonusD2),
          m(20, &W::AufsatzH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD),
          m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {37, "01100000011", "KonushalbPlatte", "Skizzen\\DeckelKonushalbDeckenplatte.doc", 37,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(7, &W::KonusH), m(8, &W::KonusD2), m(5, &W::PlatteD1),
          m(4, &W::PlatteH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD),
          m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {38, "01110000011", "KonushalbPlatteAufsatz", "Skizzen\\DeckelKonushalbDeckenplatteAufsatz.doc", 38,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(7, &W::KonusH), m(8, &W::KonusD2), m(5, &W::PlatteD1),
          m(4, &W::PlatteH), m(20, &W::AufsatzH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN),
          m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {39, "11000000011", "HalsKonushalb", "Skizzen\\HalsKonushalb.doc", 39,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(5, &W::KonusD1), m(7, &W::KonusH),
          m(8, &W::KonusD2), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN), m(12, &W::MonolithD),
          m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
        {40, "11010000011", "HalsKonushalbAufsatz", "Skizzen\\HalsKonushalbAufsatz.doc", 40,
         {m(1, &W::DeckelD), m(2, &W::DeckelH), m(3, &W::HalsD), m(4, &W::HalsH), m(5, &W::KonusD1), m(7, &W::KonusH),
          m(8, &W::KonusD2), m(20, &W::AufsatzH), d(9, &W::EinlaufDN), m(10, &W::MonolithH), d(11, &W::AuslaufDN),
          m(12, &W::MonolithD), m(13, &W::EinlaufHoehe), m(14, &W::AuslaufHoehe)}},
    }};
}

} // namespace

// Takes the last part of defaultPath and appends an "x", so "Skizzen\HalsKonus.doc" becomes
// "HalsKonus.docx". This relies on the default paths ending in ".doc"; a row entered with ".docx"
// would yield ".docxx".
QString Row::templateFileName() const
{
    // Index -1 counts from the end, so the folder depth does not matter and a path without a
    // backslash comes back whole. A forward slash does not separate here.
    QString name = QString::fromLatin1(defaultPath).section(QChar('\\'), -1);
    return name + QChar('x');
}

// Callers get a reference to the shared table, not a copy. Pointers to its rows therefore stay
// valid until the program ends and must not be deleted; findRow and rowsInWriteOrder depend on
// this.
const std::array<Row, 40> &rows()
{
    // A function-local static is initialised at the first call, and only once even when several
    // threads arrive together. It also keeps the table independent of the order in which globals
    // of other source files are initialised.
    static const std::array<Row, 40> table = buildRows();
    return table;
}

// Sorts pointers to the rows and leaves the table itself in test order. Only the first seven rows
// change place: their writeOrder values are 7, 5, 1, 6, 2, 3, 4, so the list starts with rows 3,
// 5, 6, 7, 2, 4, 1. From row 8 on, writeOrder equals number.
std::vector<const Row *> rowsInWriteOrder()
{
    std::vector<const Row *> order;
    for (const Row &r : rows())
        order.push_back(&r);
    // std::sort does not preserve the order of equal elements. The result is fixed only because no
    // two rows share a writeOrder, so a new row needs a value of its own.
    std::sort(order.begin(), order.end(), [](const Row *a, const Row *b) { return a->writeOrder < b->writeOrder; });
    return order;
}

// Clears a shape character when the presence character of its component is '0', so that a leftover
// tick cannot prevent a match. "00000100010" has a neck shape but no neck and becomes
// "00000000010", the key of row 3. Body shape and number of openings pass through unchanged.
QString lookupKey(const QString &kombination)
{
    // The indices used below reach 10, so a shorter text must not get that far. A text of another
    // length can match no row either, because the keys in the table all have eleven characters.
    if (kombination.size() != 11)
        return kombination;
    // The changes go into a copy; the caller's text keeps its ticks.
    QString key = kombination;
    // A shape box counts only while its component is there: neck (1 -> 6),
    // slab (3 -> 7), attachment ring (4 -> 8), cone (2 -> half cone 11).
    // The cover's shape (5) has no presence character and stays.
    const std::pair<int, int> shapeOf[] = {{0, 5}, {2, 6}, {3, 7}, {1, 10}};
    // The pairs are zero-based, while the numbers in the comment above count from 1: neck (1 -> 6)
    // is {0, 5}. For the cone, "00100000011" has the half cone ticked at index 10 but '0' at index
    // 1, so it becomes "00100000010" and finds row 5. The pairs touch different characters, so
    // their order does not matter.
    for (const auto &[presence, shape] : shapeOf)
        if (key[presence] == QChar('0'))
            key[shape] = QChar('0');
    // The shape of a component that is present survives even where the table has no row for it. No
    // key holds '1' at index 7, for instance, so a rectangular attachment ring ends without a
    // match.
    return key;
}

// Searches the table from the front for an exact match of the whole key. As the keys are distinct,
// at most one row can match and the row order does not affect the result. The returned pointer
// refers to the static table and is not owned by the caller.
const Row *findRow(const QString &kombination)
{
    // Only the dialog's key is normalised, not the keys in the table. A row stored with a shape
    // character set for an absent component would therefore never be found.
    const QString key = lookupKey(kombination);
    for (const Row &r : rows())
        if (key == QLatin1String(r.key))
            return &r;
    // An ordinary outcome that callers must check: "00001000010", a rectangular cover on a round
    // body, has no row. The generator then shows NoRowMessage and stops before it opens a
    // template.
    return nullptr;
}

// Converts metres to millimetres and rounds to a whole number: 0.625 gives "625" and 1.2 gives
// "1200".
QString millimetreText(double metres)
{
    // Scaling comes before rounding, so the sign of a tiny negative length can outlive its digits:
    // -0.0004 m is -0.4 mm, which rounds to "-0" and is replaced below.
    const QString text = fmt::fixed(metres * 1000.0, 5, 0);
    // A value that rounds to zero carries no sign.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Neither scales nor rounds to a whole number, unlike millimetreText, so a fractional size keeps
// its decimals.
QString dnText(double nominalSize)
{
    return fmt::general(nominalSize);
}

// The generator calls this once per entry in table order and stops at the first field the template
// lacks, so the order of a row's entries decides what is already filled by then. A row may name
// the same value under two numbers: row 15 lists DeckelD for fields 1 and 25, and both receive the
// same text.
QString fieldText(const Field &field, const BautechnikWerte &werte)
{
    // The member pointer is applied to the geometry passed in, so the table needs no knowledge of
    // a particular tank. It must not be null; the table's entries all name a member.
    const double v = werte.*(field.value);
    // Whatever is not DN is treated as a length in metres, so a new Form value would be scaled by
    // 1000 until it gets a branch here.
    return field.form == Form::DN ? dnText(v) : millimetreText(v);
}

} // namespace rendal::sketch
