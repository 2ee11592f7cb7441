/*
 * Pins down how an event calls its subscribers: in the order they were added, with the list free
 * to change while a raise is under way. The handlers are lambdas that write to local variables,
 * which are compared after each raise. A subscription ends through the connection that Subscribe
 * returned, either by Disconnect or by a ScopedConnection going out of scope.
 */
#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace podium {
namespace {

TEST(Event, HandlersRunInOrderAndTwiceWhenAddedTwice) {
    Event<int> event;
    std::vector<int> calls;
    auto handler = [&](int v) { calls.push_back(v); };
    Connection a = event.Subscribe(handler);
    Connection b = event.Subscribe([&](int v) { calls.push_back(v * 10); });
    Connection c = event.Subscribe(handler);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{2, 20, 2}));
    // Ends one subscription, not the handler: raising 3 then gives 30 from the middle one and 3
    // from the copy added last.
    a.Disconnect();
    calls.clear();
    event.Raise(3);
    EXPECT_EQ(calls, (std::vector<int>{30, 3}));
}

TEST(Event, RaisingWithoutSubscribersDoesNothing) {
    Event<> event;
    event.Raise();
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST(Event, HandlerMayUnsubscribeItselfAndOthersDuringRaise) {
    Event<> event;
    std::vector<char> calls;
    // Declared ahead of the handlers because the first one captures them by reference; third is
    // assigned later, but before the raise that reads it.
    Connection first, second, third;
    first = event.Subscribe([&] {
        calls.push_back('a');
        first.Disconnect();   // itself
        third.Disconnect();   // one that has not run yet in this raise
    });
    second = event.Subscribe([&] { calls.push_back('b'); });
    third = event.Subscribe([&] { calls.push_back('c'); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b'}));
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<char>{'b'}));
}

TEST(Event, HandlerSubscribedDuringRaiseRunsFromTheNextRaise) {
    Event<> event;
    int late = 0;
    std::vector<Connection> keep;
    Connection adder = event.Subscribe([&] { keep.push_back(event.Subscribe([&] { ++late; })); });
    event.Raise();
    EXPECT_EQ(late, 0);
    // Without this the second raise would add yet another handler; the one already kept runs once,
    // so late is 1.
    adder.Disconnect();
    event.Raise();
    EXPECT_EQ(late, 1);
}

TEST(Event, ScopedConnectionUnsubscribesOnDestruction) {
    Event<int> event;
    int count = 0;
    {
        ScopedConnection scoped = event.Subscribe([&](int) { ++count; });
        event.Raise(1);
        // The move hands the subscription over without doubling or dropping it, so the second
        // raise brings the count to 2 and no further.
        ScopedConnection moved = std::move(scoped);
        event.Raise(1);
        EXPECT_FALSE(scoped.Connected());
        EXPECT_TRUE(moved.Connected());
    }
    event.Raise(1);
    EXPECT_EQ(count, 2);
}

TEST(Event, ConnectionOutlivingItsEventIsHarmless) {
    Connection c;
    {
        Event<> event;
        c = event.Subscribe([] {});
    }
    EXPECT_FALSE(c.Connected());
    c.Disconnect();
}

} // namespace
} // namespace podium
