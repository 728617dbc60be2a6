#include "report/DocumentFiles.h"

#include "context/AppContext.h"
#include "platform/HeldRun.h"
#include "report/Druck2.h"
#include "widgets/HeldWindow.h"
#include "widgets/ProgressDialog.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace rendal {
namespace {

// A piece that ends within this shows no window: most reads and writes do.
constexpr std::chrono::milliseconds ShowAfter{300};

// How a piece ended, as the window's thread hears of it.
struct Outcome {
    bool done = false;
    std::exception_ptr failure;
};

struct Piece {
    std::function<void()> work;
    std::shared_ptr<Outcome> outcome;
};

// The pieces handed to the work's thread, one at a time.
class Pieces {
public:
    void post(Piece piece)
    {
        {
            std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(piece));
        }
        posted_.notify_one();
    }
    // No piece follows: the work's thread ends once it has taken the last.
    void close()
    {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        posted_.notify_one();
    }
    // The next piece, once one is posted; none once closed.
    std::optional<Piece> take()
    {
        std::unique_lock lock(mutex_);
        posted_.wait(lock, [this] { return closed_ || !waiting_.empty(); });
        if (waiting_.empty())
            return std::nullopt;
        Piece piece = std::move(waiting_.front());
        waiting_.pop_front();
        return piece;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Piece> waiting_;
    bool closed_ = false;
};

// The progress window of the Word outputs as the window of a document's
// pieces: one that a piece showed stays until the document's work ends, so
// that a document whose pieces each take a while shows one window, not one
// a piece.
class DocumentView : public HeldView {
public:
    explicit DocumentView(ProgressDialog &dialog) : dialog_(dialog) {}
    ~DocumentView() override
    {
        if (shownHere_)
            dialog_.hideProgress();
    }
    void openView() override
    {
        if (!dialog_.isVisible()) {
            dialog_.showProgress();
            shownHere_ = true;
        }
        dialog_.openView();
    }
    void closeView() override { dialog_.closeView(); }
    bool follow(HeldRun &run, Place *waitedOn) override { return dialog_.follow(run, waitedOn); }

private:
    ProgressDialog &dialog_;
    bool shownHere_ = false;
};

// One document's file work on one thread of its own, started with its first
// piece: the window's thread waits for each piece in its event loop, in the
// progress window of the Word outputs where the windows are made, else in a
// window of its own.
class HeldDocumentWork : public word::DocxWord::FileWork {
public:
    explicit HeldDocumentWork(AppContext &ctx)
    {
        if (ctx.forms.Drucken2)
            view_.emplace(*ctx.forms.Drucken2->JvProgressDialog1);
    }
    ~HeldDocumentWork() override { pieces_->close(); }

    std::optional<Place> run(const QList<Place> &places, std::function<void()> work) override
    {
        if (!run_)
            run_ = HeldRun::start(places, QString(), {}, [pieces = pieces_](HeldRun &run, const HeldRun::Gate &) {
                while (std::optional<Piece> piece = pieces->take()) {
                    std::exception_ptr failure;
                    try {
                        piece->work();
                    } catch (...) {
                        failure = std::current_exception();
                    }
                    // Heard on the window's thread, where its wait ends; a
                    // work let go meanwhile ends here (LetGo).
                    run.onWindow([&] {
                        piece->outcome->failure = failure;
                        piece->outcome->done = true;
                    });
                }
            });
        else
            run_->setPlaces(places);
        run_->moved();  // a piece's silence counts from when it is asked for
        const auto outcome = std::make_shared<Outcome>();
        pieces_->post({std::move(work), outcome});
        const auto pieceDone = [outcome] { return outcome->done; };
        const HeldEnd end =
            view_ ? waitHeld(*view_, run_, ShowAfter, pieceDone)
                  : runHeld(nullptr,
                          {QStringLiteral("MS Word Dokument vorbereiten"),
                           QStringLiteral("Daten werden an MS Word übertragen...")},
                          run_, ShowAfter, pieceDone);
        if (end.letGo)
            return end.waitedOn.path.isEmpty() ? places.value(0) : end.waitedOn;
        // "Abbrechen" as the piece ended: the user left the document all the
        // same, and no later piece is let go in his name.
        if (run_->cancelled() && run_->letGo())
            return places.value(0);
        if (outcome->failure)
            std::rethrow_exception(outcome->failure);
        if (!outcome->done) {  // the thread ended before it took the piece
            if (run_->failure())
                std::rethrow_exception(run_->failure());
            throw RendalError(QStringLiteral("Die Dateiarbeit des Dokuments endete vorzeitig."));
        }
        return std::nullopt;
    }

private:
    std::optional<DocumentView> view_;
    std::shared_ptr<Pieces> pieces_ = std::make_shared<Pieces>();
    std::shared_ptr<HeldRun> run_;
};

} // namespace

std::unique_ptr<word::DocxWord> heldDocuments(AppContext &ctx, System &system)
{
    auto documents = std::make_unique<word::DocxWord>(system, ctx.prompt);
    documents->setRunner([&ctx]() -> std::unique_ptr<word::DocxWord::FileWork> {
        return std::make_unique<HeldDocumentWork>(ctx);
    });
    return documents;
}

std::unique_ptr<word::DocxWord> heldDocuments(AppContext &ctx)
{
    return heldDocuments(ctx, ctx.system);
}

} // namespace rendal
