#include "report/DocumentFiles.h"

#include "context/AppContext.h"
#include "platform/HeldRun.h"
#include "report/Druck2.h"
#include "widgets/HeldWindow.h"
#include "widgets/ProgressDialog.h"

#include <chrono>

namespace rendal {
namespace {

// A piece that ends within this shows no window: most reads and writes do.
constexpr std::chrono::milliseconds ShowAfter{300};

// Runs one piece of a document's file work apart from the window: in the
// progress window of the Word outputs where the windows are made, else in
// a window of its own.
std::optional<Place> runDocumentWork(AppContext &ctx, const QList<Place> &places, std::function<void()> work)
{
    const auto run = HeldRun::start(places, QString(), {},
                                    [work = std::move(work)](HeldRun &, const HeldRun::Gate &) { work(); });
    const HeldEnd end =
        ctx.forms.Drucken2
            ? waitHeld(*ctx.forms.Drucken2->JvProgressDialog1, run, ShowAfter)
            : runHeld(nullptr,
                      {QStringLiteral("MS Word Dokument vorbereiten"), QStringLiteral("Daten werden an MS Word übertragen...")},
                      run, ShowAfter);
    if (end.abandoned)
        return end.waitedOn.path.isEmpty() ? places.value(0) : end.waitedOn;
    if (run->failure())
        std::rethrow_exception(run->failure());
    return std::nullopt;
}

} // namespace

std::unique_ptr<word::DocxWord> heldDocuments(AppContext &ctx, System &system)
{
    auto documents = std::make_unique<word::DocxWord>(system, ctx.prompt);
    documents->setRunner([&ctx](const QList<Place> &places, std::function<void()> work) {
        return runDocumentWork(ctx, places, std::move(work));
    });
    return documents;
}

std::unique_ptr<word::DocxWord> heldDocuments(AppContext &ctx)
{
    return heldDocuments(ctx, ctx.system);
}

} // namespace rendal
