/*
 * Checks when routines start, wait, resume and end. A host component owns the routines, whose
 * bodies append to a log, and the tests run a counted number of frames and compare it. Starting a
 * routine runs it up to its first wait; after that it moves on only as frames pass. The handle
 * from StartRoutine tells whether it has ended, lets another routine wait for it, and can be used
 * to stop it.
 */
#include "support/EngineFixture.h"

#include "platform/core/Routine.h"

#include <string>
#include <vector>

namespace podium {
namespace {

class RoutineHost : public Component {
    PODIUM_COMPONENT(RoutineHost)
public:
    template <class V> void VisitFields(V&) {}
    std::vector<std::string> Log;
};
PODIUM_REGISTER_COMPONENT(RoutineHost)

struct FakeOperation {
    // Held through a shared pointer, so every copy of the operation sees the flag that the test
    // sets later.
    std::shared_ptr<bool> Done = std::make_shared<bool>(false);
    bool IsDone() const { return *Done; }
};

class Routines : public testing::EngineTest {
protected:
    RoutineHost* MakeHost() { return MakeScene().CreateObject("Host")->AddComponent<RoutineHost>(); }
};

// The coroutine keeps the host as a reference, so the host must outlive it; seconds is kept as a
// copy.
Routine WaitSeconds_Coroutine(RoutineHost& host, float seconds) {
    host.Log.push_back("begin");
    co_await Seconds(seconds);
    host.Log.push_back("end");
}

TEST_F(Routines, RunsAtOnceToTheFirstWait) {
    RoutineHost* host = MakeHost();
    RoutineHandle h = host->StartRoutine(WaitSeconds_Coroutine(*host, 0.0f));
    EXPECT_EQ(host->Log, (std::vector<std::string>{"begin"}));
    EXPECT_FALSE(h.IsDone());
    Frames(1);
    EXPECT_EQ(host->Log, (std::vector<std::string>{"begin", "end"})) << "a zero wait lasts until the next frame";
    EXPECT_TRUE(h.IsDone());
}

TEST_F(Routines, GameTimeWaitsFollowTheTimeScale) {
    struct Case { float Scale; float Seconds; int FramesBefore; };
    // At 60 frames per second: 1 s is 60 frames at scale 1; 0.001 s at scale 0.0001 is 10 s of
    // real time, i.e. 600 frames: every wait still finishes, just slowly.
    for (const Case& c : {Case{1.0f, 1.0f, 59}, Case{0.0001f, 0.001f, 599}}) {
        World::Reset();
        Time::SetTimeScale(c.Scale);
        RoutineHost* host = MakeHost();
        RoutineHandle h = host->StartRoutine(WaitSeconds_Coroutine(*host, c.Seconds));
        // Checked on both sides of the expected frame, with room for rounding in the summed frame
        // times: at scale 1 the wait is still on after 58 frames and over after 61, in the slow
        // case after 598 and 601.
        Frames(c.FramesBefore - 1);
        EXPECT_FALSE(h.IsDone()) << "scale " << c.Scale;
        Frames(3);
        EXPECT_TRUE(h.IsDone()) << "scale " << c.Scale;
    }
}

TEST_F(Routines, PausedGameStillRunsRealTimeWaits) {
    Time::SetTimeScale(0.0001f);
    RoutineHost* host = MakeHost();
    auto realtime = [](RoutineHost& h) -> Routine {
        co_await SecondsRealtime(0.5f);
        h.Log.push_back("real");
    };
    host->StartRoutine(realtime(*host));
    // Half a second is 30 frames, with two to spare. Game time moves on by only about 0.00005 s
    // meanwhile, so a wait on the scaled clock would not end here.
    Frames(32);
    EXPECT_EQ(host->Log, (std::vector<std::string>{"real"}));
}

TEST_F(Routines, NestedRoutinesConditionsOperationsAndPhysicsSteps) {
    RoutineHost* host = MakeHost();
    FakeOperation op;
    bool flag = false;
    auto inner = [](RoutineHost& h) -> Routine {
        h.Log.push_back("inner");
        co_await NextFrame();
        h.Log.push_back("inner done");
    };
    // What it captures lives in the lambda object and not in the coroutine, so the lambda must
    // stay in scope while the routine runs.
    auto outer = [&](RoutineHost& h) -> Routine {
        co_await inner(h);
        h.Log.push_back("after inner");
        co_await Until([&] { return flag; });
        h.Log.push_back("after condition");
        co_await op;
        h.Log.push_back("after operation");
        co_await NextPhysicsStep();
        h.Log.push_back("after step");
    };
    RoutineHandle h = host->StartRoutine(outer(*host));
    EXPECT_EQ(host->Log, (std::vector<std::string>{"inner"}));
    Frames(1);
    EXPECT_EQ(host->Log.back(), "after inner") << "the caller resumes as soon as the inner routine ends";
    // The flag is still false, so extra frames must not get the routine past its condition.
    Frames(3);
    EXPECT_EQ(host->Log.back(), "after inner");
    flag = true;
    Frames(1);
    EXPECT_EQ(host->Log.back(), "after condition");
    *op.Done = true;
    Frames(1);
    EXPECT_EQ(host->Log.back(), "after operation");
    Frames(1);
    EXPECT_EQ(host->Log.back(), "after step");
    EXPECT_TRUE(h.IsDone());
}

TEST_F(Routines, WaitingForAnotherStartedRoutine) {
    RoutineHost* host = MakeHost();
    RoutineHandle first = host->StartRoutine(WaitSeconds_Coroutine(*host, 0.5f));
    auto waiter = [](RoutineHost& h, RoutineHandle other) -> Routine {
        co_await other;
        h.Log.push_back("other finished");
    };
    RoutineHandle second = host->StartRoutine(waiter(*host, first));
    // 20 frames are about 0.33 s, short of the 0.5 s wait; the 15 more below bring it to about
    // 0.58 s.
    Frames(20);
    EXPECT_FALSE(second.IsDone());
    Frames(15);
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(host->Log.back(), "other finished");
}

TEST_F(Routines, EndWithTheOwnerAndOnDisableWhenAsked) {
    RoutineHost* host = MakeHost();
    std::vector<std::string> log; // outlives the host
    // The tag is taken by value because the coroutine reads it after its first wait, when a
    // temporary string from the call would be gone.
    auto forever = [](std::vector<std::string>& out, std::string tag) -> Routine {
        for (;;) {
            co_await NextFrame();
            out.push_back(tag);
        }
    };
    // Without the extra argument a routine runs on while its owner is disabled and ends when the
    // owner is destroyed.
    RoutineHandle survives = host->StartRoutine(forever(log, "a"));
    RoutineHandle ends = host->StartRoutine(forever(log, "b"), RoutineEnds::OnDisable);
    host->SetEnabled(false);
    EXPECT_TRUE(ends.IsDone());
    EXPECT_FALSE(survives.IsDone());
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
    Destroy(host->GetGameObject());
    Frames(1);
    EXPECT_TRUE(survives.IsDone());
    // Measured after the frame that destroys the host, since the routine may still log during that
    // frame.
    const size_t before = log.size();
    Frames(2);
    EXPECT_EQ(log.size(), before) << "nothing runs after the owner is gone";
}

TEST_F(Routines, StopFromInsideAndStartFromInside) {
    RoutineHost* host = MakeHost();
    // Declared first because the routine captures it by reference. It is assigned when
    // StartRoutine returns, in time only because the routine waits a frame before reading it.
    RoutineHandle self;
    auto stopper = [&](RoutineHost& h) -> Routine {
        co_await NextFrame();
        // Logs its begin at once and belongs to the host, so it still reaches its end after the
        // routine that started it has stopped.
        h.StartRoutine(WaitSeconds_Coroutine(h, 0.0f));
        // The body is running at this point and carries on to the next wait, from which it is
        // never resumed.
        h.StopRoutine(self);
        co_await NextFrame();
        h.Log.push_back("must not run");
    };
    self = host->StartRoutine(stopper(*host));
    Frames(3);
    EXPECT_EQ(host->Log, (std::vector<std::string>{"begin", "end"}));
}

} // namespace
} // namespace podium
