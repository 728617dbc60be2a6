// What a cleaner's temperature or pressure text says about the limit of
// 60 °C and 60 bar, chosen from its list or typed.
#include "state/CleanerLimit.h"

#include <gtest/gtest.h>

using namespace rendal;

namespace {

constexpr auto T = CleanerQuantity::Temperature;
constexpr auto P = CleanerQuantity::Pressure;

struct Text {
    const char *text;
    CleanerQuantity quantity;
    bool above;
};

const Text Texts[] = {
    // The list's own items and plain numbers.
    {"60°C", T, false}, {"70°C", T, true}, {"60 bar", P, false}, {"70 bar", P, true},
    {"60 °C", T, false}, {"61 °C", T, true}, {"65C°", T, true}, {"55", T, false}, {"90", P, true},
    {"200 BAR", P, true}, {"75 Grad", T, true},
    // Decimals, with a comma or a point.
    {"60,5 °C", T, true}, {"60,0 °C", T, false}, {"60.5 bar", P, true}, {"59,9 bar", P, false},
    // A number above the limit, wherever it stands.
    {"ca. 90°C", T, true}, {"etwa 75 bar", P, true}, {"Druck 80 bar, Wasser kalt", P, true},
    {"60-90°C", T, true}, {"60–90 °C", T, true}, {"60 bis 90 bar", P, true}, {"40-60°C", T, false},
    // Words that bound the value from above: only a bound above the limit
    // lets the cleaner run above it.
    {"bis 60°C", T, false}, {"max. 60 bar", P, false}, {"unter 60 bar", P, false}, {"höchstens 55 °C", T, false},
    {"bis 80 bar", P, true}, {"unter 80 bar", P, true}, {"max. 70°C", T, true},
    // Words that say above: the limit itself or more.
    {"über 60°C", T, true}, {"Über 60 °C", T, true}, {"> 60 bar", P, true}, {">60bar", P, true},
    {"mehr als 60 bar", P, true}, {"größer als 60 °C", T, true}, {"oberhalb 60°C", T, true},
    // ... but not above it: a lower bound below the limit, one that includes
    // the limit, or one denied.
    {"über 50°C", T, false}, {"> 59 bar", P, false}, {"ab 60°C", T, false}, {">= 60 bar", P, false},
    {"mindestens 60 bar", P, false}, {"nicht über 60°C", T, false}, {"nicht mehr als 60 bar", P, false},
    // A number in the other list's unit, or another unit, states nothing of this list.
    {"75°C", P, false}, {"75 bar", T, false}, {"140 °F", T, false}, {"über 60 °C", P, false},
    // No number: within the limit, as before.
    {"", T, false}, {"abc", T, false}, {"heiß", T, false}, {"über dem Grenzwert", P, false},
};

TEST(CleanerLimit, WhatATextSaysOfTheLimit)
{
    for (const Text &t : Texts)
        EXPECT_EQ(statesAboveLimit(QString::fromUtf8(t.text), t.quantity), t.above)
            << t.text << (t.quantity == T ? " (°C)" : " (bar)");
}

} // namespace
