/*
 * Queues review requests and launches and answers them at the end of a later frame through the
 * chosen backend. The service gives the caller a shared operation at once; OnFramePhase later
 * calls the backend, stores the info or the error, and completes the operation.
 */
#include "engine/platform/ReviewClient.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace bs {

bool DesktopReviewBackend::RequestReviewFlow(ReviewInfo& info, std::string&) {
    Log::Info("Review: a review flow was requested (desktop: no store to ask, granted)");
    info.token = "desktop";
    return true;
}

bool DesktopReviewBackend::LaunchReviewFlow(const ReviewInfo& info, std::string&) {
    Log::Info("Review: the review flow '" + info.token + "' was launched (desktop: no dialog)");
    return true;
}

FailingReviewBackend::FailingReviewBackend(std::string reason) : _reason(std::move(reason)) {}

bool FailingReviewBackend::RequestReviewFlow(ReviewInfo&, std::string& error) {
    ++_requests;
    Log::Info("Review: a review flow was requested (failing backend: refused, " + _reason + ")");
    error = _reason;
    return false;
}

// Launches are refused without being counted; Requests() covers review requests alone.
bool FailingReviewBackend::LaunchReviewFlow(const ReviewInfo&, std::string& error) {
    error = _reason;
    return false;
}

ReviewService& ReviewService::Get() { return Engine::Current().Service<ReviewService>(); }

void ReviewService::SetBackend(std::unique_ptr<ReviewBackend> backend) { _backend = std::move(backend); }

// The desktop backend is made on first need, so setting a null backend brings it back at the next
// call.
ReviewBackend& ReviewService::Backend() {
    if (!_backend) _backend = std::make_unique<DesktopReviewBackend>();
    return *_backend;
}

std::shared_ptr<ReviewOperation> ReviewService::RequestReviewFlow() {
    auto op = std::make_shared<ReviewOperation>();
    _pending.push_back({op, false, {}, Time::FrameCount()});
    return op;
}

std::shared_ptr<ReviewOperation> ReviewService::LaunchReviewFlow(const ReviewInfo& info) {
    auto op = std::make_shared<ReviewOperation>();
    _pending.push_back({op, true, info, Time::FrameCount()});
    return op;
}

void ReviewService::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::EndOfFrame || _pending.empty()) return;
    // Only operations made in an earlier frame complete: an answer never arrives inside the call.
    uint64_t frame = Time::FrameCount();
    // Due operations are moved to a list of their own, because completing one may queue another
    // and change _pending.
    _due.clear();
    std::erase_if(_pending, [&](Pending& p) {
        // An operation made in frame 7 stays queued at the end of frame 7 and is due at the end of
        // frame 8.
        if (p.madeInFrame >= frame) return false;
        _due.push_back(std::move(p));
        return true;
    });
    for (Pending& p : _due) {
        std::string error;
        // A request writes its info straight into the caller's operation; a launch uses the copy
        // taken when it was queued.
        bool ok = p.launch ? Backend().LaunchReviewFlow(p.info, error)
                           : Backend().RequestReviewFlow(p.operation->_info, error);
        // Failed() only looks for a non-empty error, so a refusal without a reason needs a text
        // here. Complete comes last, so whoever waits finds the result filled in.
        if (!ok) p.operation->_error = error.empty() ? "the review request failed" : error;
        p.operation->Complete();
    }
    _due.clear();
}

}  // namespace bs
