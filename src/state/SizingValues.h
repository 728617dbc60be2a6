#pragma once
// The values of the plant's sizing: what the sizing dialogs compute and keep
// for the whole program run, and what the report, the project file, the
// part dialogs and the float calibration read. An open starts from the values
// of a fresh program and replays the dialogs' handlers.
#include <array>

namespace rendal {

struct SizingValues {
    // Rain runoff
    double A = 0;  // total precipitation area, m² (rows 1 to 7 less roofing)
    double r = 0;  // rain intensity, l/(s·m²)
    // Rows 1 to 7 whose area came from the oblique-rain dialog, and the row
    // whose button opened that dialog last (1 to 7, 0 before).
    std::array<bool, 7> obliqueRainRows{};
    int obliqueRainRow = 0;

    // Wastewater flow, l/s
    double Qs1 = 0;  // taps
    double Qs2 = 0;  // vehicle washing plants and measured flow
    double Qs3 = 0;  // high-pressure cleaners
    double Qs = 0;   // Qs1 + Qs2 + Qs3, taken over by "OK"
    // Qs was taken over with more taps than the tap table rates (counts a
    // project file holds): Qs1 is 0, so Qs leaves the taps out, and neither a
    // required size nor a verdict on the sizes can be built on it.
    bool tapsBeyondTable = false;

    double Fs = 0;  // sludge factor: 100, 200, 300 or 0; the hub sets 100 when created
    double fx = 0;  // impact factor, 1 or 2
    double Qr = 0;  // rain runoff, l/s
    double fd = 0;  // density factor; 0 where no arrangement rule applies or no liquid is ticked
    double ff = 1;  // FAME factor; 1 where no rule gives one, so nothing divides by 0

    // Density of the governing light liquid (0,85, 0,90 or 0,95 g/cm³);
    // 0 until a liquid has been ticked.
    double liquidDensity = 0;
    // Own densities of the floats in g/ml, written by the float calibration
    // (class I and compact system, class II); 0 until computed.
    double floatDensityClassI = 0;
    double floatDensityClassII = 0;
    // Both came from the project file opened (its own densities, typed or
    // calibrated), so the open's replay of the calibration keeps them; an
    // older file without them has them computed from the calibration's inputs.
    bool floatDensitiesFromFile = false;
    // The answer of the warning-device question, one for all elevation
    // checks: 1 a warning device is present, 0 not.
    int warningDevice = 0;

    double calculatedNominalSize = 0;   // before the standard-size ladder
    double nominalSizeWithoutFame = 0;  // calculated nominal size / ff
    double calculatedSludgeVolume = 0;  // litres, before the volume ladder

    // The installed plant against what the sizing requires.
    double installedNominalSize = 0;
    double installedSludgeVolume = 0;
    double requiredNominalSize = 0;
    double requiredSludgeVolume = 0;
    bool requiredSludgeBeyondStandard = false;  // larger than the standard's sizes
    std::array<double, 35> obliqueRain{};  // the oblique-rain dialog's seven rows of five inputs
};

} // namespace rendal
