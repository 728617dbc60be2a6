#pragma once
// The verdict banner of the float calibration and the elevation check: a
// prompt on sky blue until the first verdict, then green or maroon with
// white text.
#include <QString>

class QLabel;

namespace rendal {

QLabel *verdictBanner(const char *name, const QString &prompt);
void showBannerVerdict(QLabel *banner, const QString &text, bool good);
// Back to the prompt on sky blue.
void showBannerPrompt(QLabel *banner, const QString &prompt);

} // namespace rendal
