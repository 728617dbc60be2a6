/*
 * Creates a framed, word-wrapping label in its prompt state and later switches that same label
 * between prompt and verdict. Both switches set background, text colour and text together, so
 * nothing of the previous state stays behind. The label itself is the only state; no verdict is
 * stored here.
 */
#include "calc/VerdictBanner.h"

#include "widgets/FormBase.h"
#include "platform/ui/Events.h"
#include "widgets/Header.h"

#include <QFont>
#include <QLabel>

namespace rendal {
namespace {
constexpr int clSkyBlue = 15780518;
} // namespace

QLabel *verdictBanner(const char *name, const QString &prompt)
{
    auto *banner = named(new QLabel, name);
    banner->setAlignment(Qt::AlignCenter);
    banner->setWordWrap(true);
    banner->setMinimumHeight(48);
    banner->setFrameShape(QFrame::Panel);
    banner->setFrameShadow(QFrame::Sunken);
    setBold(banner, 1.15);
    showBannerPrompt(banner, prompt);
    return banner;
}

void showBannerVerdict(QLabel *banner, const QString &text, bool good)
{
    setBackground(banner, good ? vcl::clGreen : vcl::clMaroon);
    setTextColor(banner, vcl::clWhite);
    banner->setText(text);
}

void showBannerPrompt(QLabel *banner, const QString &prompt)
{
    setBackground(banner, clSkyBlue);
    setTextColor(banner, vcl::clBlack);
    banner->setText(prompt);
}

} // namespace rendal
