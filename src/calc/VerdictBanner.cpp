#include "calc/VerdictBanner.h"

#include "widgets/FormBase.h"
#include "platform/ui/Events.h"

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
    QFont f = banner->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    banner->setFont(f);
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
