#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/EngineService.h"

namespace bs {

// What a granted review request hands to the launch: the store's token for one review flow.
struct ReviewInfo {
    std::string token;
};

// A request to the store's in-app review service. It completes on the main thread in a frame after
// the one that made it (never inside the call), with either an error or, for a request, its info.
class ReviewOperation : public AsyncOperation {
public:
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    const ReviewInfo& Info() const { return _info; }

private:
    friend class ReviewService;
    std::string _error;
    ReviewInfo _info;
};

// The store side: a desktop backend that logs and grants, a test backend that fails, a real store's
// client on a phone. Called on the main thread when an operation completes.
class ReviewBackend {
public:
    virtual ~ReviewBackend() = default;
    // True with the info of a new review flow, or false with a reason.
    virtual bool RequestReviewFlow(ReviewInfo& info, std::string& error) = 0;
    // True once the flow is over (the store decides whether a dialog was shown), or false with a reason.
    virtual bool LaunchReviewFlow(const ReviewInfo& info, std::string& error) = 0;
};

// Records every request in the log and grants it; there is no store to ask on a desktop.
class DesktopReviewBackend : public ReviewBackend {
public:
    bool RequestReviewFlow(ReviewInfo& info, std::string& error) override;
    bool LaunchReviewFlow(const ReviewInfo& info, std::string& error) override;
};

// Fails every request with the given reason (tests, and runs that check the game goes on without a store).
class FailingReviewBackend : public ReviewBackend {
public:
    explicit FailingReviewBackend(std::string reason = "the review service is unavailable");
    bool RequestReviewFlow(ReviewInfo& info, std::string& error) override;
    bool LaunchReviewFlow(const ReviewInfo& info, std::string& error) override;
    int Requests() const { return _requests; }

private:
    std::string _reason;
    int _requests = 0;
};

// The engine's review service: holds the backend (desktop unless the player or a test sets one) and
// completes the operations at the end of the frame after they were made.
class ReviewService final : public EngineService {
public:
    static ReviewService& Get();  // the current engine's service

    void SetBackend(std::unique_ptr<ReviewBackend> backend);
    ReviewBackend& Backend();

    std::shared_ptr<ReviewOperation> RequestReviewFlow();
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info);

    void OnFramePhase(FramePhase phase) override;

private:
    struct Pending {
        std::shared_ptr<ReviewOperation> operation;
        bool launch;
        ReviewInfo info;
        uint64_t madeInFrame;
    };
    std::unique_ptr<ReviewBackend> _backend;
    std::vector<Pending> _pending;
    std::vector<Pending> _due;
};

// A client of the review service, as the game makes one for each review it asks for.
class ReviewClient {
public:
    std::shared_ptr<ReviewOperation> RequestReviewFlow() { return ReviewService::Get().RequestReviewFlow(); }
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) {
        return ReviewService::Get().LaunchReviewFlow(info);
    }
};

}  // namespace bs
