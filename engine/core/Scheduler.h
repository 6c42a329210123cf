#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace bs {

class Component;

// Delayed calls by name and timed routines, resumed by the frame loop once per frame.
class Scheduler {
public:
    ~Scheduler();

    void Invoke(Component* owner, std::string_view name, double delay, std::function<void()> fn, bool realTime);
    void CancelInvoke(const Component* owner, std::string_view name);
    void CancelAllInvokes(const Component* owner);
    bool IsInvoking(const Component* owner, std::string_view name) const;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    size_t RoutineCount() const { return _routines.size(); }

    // Frame loop: runs the due delayed calls, then resumes the routines whose wait is over.
    void Tick(double scaledNow, double realNow, uint64_t frame);
    void Clear();

private:
    struct Delayed {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string name;
        double due;
        bool realTime;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct Running {
        RoutineHandle id;
        Ref<Component> owner;
        const Component* ownerKey;
        Routine::Handle handle;
        uint64_t lastFrame;
        bool dead = false;
    };
    bool Resume(Running& r, uint64_t frame);
    bool Ready(const Running& r, double scaledNow, double realNow, uint64_t frame) const;

    std::vector<Delayed> _delayed;
    std::vector<Running> _routines;
    RoutineHandle _nextRoutine = 1;
    bool _ticking = false;
    std::vector<Delayed> _dueScratch;
};

}  // namespace bs
