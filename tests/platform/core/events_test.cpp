/*
 * Pins down how Event behaves when its handlers change during a dispatch, when it is copied and
 * when the owner of a handler goes away. The mutation table runs one change from inside the first
 * handler and compares the calls of that dispatch and of the next. The owner table subscribes one
 * handler in a chosen way, destroys its owner and invokes again both before and after a frame
 * step. A counter outside the owners records stray calls, so a handler that outlives its owner
 * fails the test instead of passing unseen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

using Platform::Event;
using Platform::GameObject;
using Platform::Subscription;

namespace {

// Handlers a, b, c subscribed in that order; `during` runs inside a's call on the first dispatch.
struct MutationCase {
    const char* Name;
    // Receives the event, the subscriptions in the order a, b, c, and the shared call list, so a
    // change can remove, add or record handlers.
    std::function<void(Event<int>&, std::vector<Subscription>&, std::vector<std::string>&)> During;
    // Holds all calls made until the outer Invoke returns, those of a nested Invoke included.
    std::vector<std::string> FirstCall;
    std::vector<std::string> SecondCall;
};

// The rows fix three rules: a handler removed before its turn is skipped in the running dispatch,
// one added waits for the next dispatch, and Clear ends the running one after the current handler.
const MutationCase kMutations[] = {
    {"RemoveSelf", [](Event<int>& e, auto& subs, auto&) { e.Unsubscribe(subs[0]); }, {"a", "b", "c"}, {"b", "c"}},
    {"RemoveLaterHandler", [](Event<int>& e, auto& subs, auto&) { e.Unsubscribe(subs[1]); }, {"a", "c"}, {"a", "c"}},
    {"AddHandler",
     [](Event<int>& e, auto&, std::vector<std::string>& calls) { e.Subscribe([&calls](int) { calls.push_back("d"); }); },
     {"a", "b", "c"},
     {"a", "b", "c", "d"}},
    {"ClearAll", [](Event<int>& e, auto&, auto&) { e.Clear(); }, {"a"}, {}},
    {"ReentrantInvoke",
     [](Event<int>& e, auto& subs, auto&) {
         e.Unsubscribe(subs[0]);  // so the nested call does not recurse forever
         // The nested dispatch runs b and c to the end before the outer one goes on to its own b
         // and c, which gives a, b, c, b, c.
         e.Invoke(2);
     },
     {"a", "b", "c", "b", "c"},
     {"b", "c"}},
};

class EventMutation : public testing::TestWithParam<MutationCase> {};

TEST_P(EventMutation, DuringDispatchIsSafeAndDefined) {
    Event<int> event;
    std::vector<std::string> calls;
    std::vector<Subscription> subs;
    bool first = true;
    subs.push_back(event.Subscribe([&](int) {
        calls.push_back("a");
        if (first) {
            // Cleared before the change runs, so neither a nested call nor the second Invoke can
            // apply it again.
            first = false;
            GetParam().During(event, subs, calls);
        }
    }));
    subs.push_back(event.Subscribe([&](int) { calls.push_back("b"); }));
    subs.push_back(event.Subscribe([&](int) { calls.push_back("c"); }));

    event.Invoke(1);
    EXPECT_EQ(calls, GetParam().FirstCall);
    calls.clear();
    event.Invoke(1);
    EXPECT_EQ(calls, GetParam().SecondCall);
}

INSTANTIATE_TEST_SUITE_P(Core, EventMutation, testing::ValuesIn(kMutations),
                         [](const testing::TestParamInfo<MutationCase>& info) { return info.param.Name; });

// OnOther stores the negated value, so the sign in Seen tells which of the two methods was called.
struct Listener {
    std::vector<int> Seen;
    void OnValue(int v) { Seen.push_back(v); }
    void OnOther(int v) { Seen.push_back(-v); }
};

TEST(Events, MethodSubscriptionsAreRemovedByObjectAndMethod) {
    Event<int> event;
    Listener x;
    Listener y;
    event.Subscribe(&x, &Listener::OnValue);
    event.Subscribe(&x, &Listener::OnOther);
    event.Subscribe(&y, &Listener::OnValue);
    event.Unsubscribe(&x, &Listener::OnValue);  // not OnOther, not y's
    event.Invoke(5);
    EXPECT_EQ(x.Seen, std::vector<int>{-5});
    EXPECT_EQ(y.Seen, std::vector<int>{5});
    event.UnsubscribeAll(&x);
    event.Invoke(6);
    EXPECT_EQ(x.Seen, std::vector<int>{-5});
    // What remains is the handler of y; both of x's are gone, one by method and one by
    // UnsubscribeAll.
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Events, CopiesStartEmpty) {
    Event<int> event;
    int calls = 0;
    event.Subscribe([&](int) { ++calls; });
    Event<int> copy = event;
    copy.Invoke(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(copy.Empty());
}

// ------------------------------------------------------------------ handlers never outlive their owner

// Calls land in a counter outside the subscriber, so a call that reaches a destroyed subscriber is
// counted (and is a failure) whether or not a sanitizer watches the memory.
int g_hits = 0;

class Hearer : public Platform::Component {
public:
    IRONVALE_COMPONENT(Hearer, Platform::Component)
    void Hear(int) { ++g_hits; }
};

// A subscriber outside the engine's object system. Its Life member ends together with it, and that
// is what a subscription can be tied to.
struct PlainHearer {
    Platform::Lifetime Life;
    void Hear(int) { ++g_hits; }
};

enum class Death { DestroyComponent, DestroyObject, DestroyImmediate, PlainGone, SharedGone };

struct OwnerCase {
    const char* Name;
    Death How;
    // Read just for the component and object deaths; PlainGone always subscribes a lambda and
    // SharedGone always the method.
    bool ByMethod;  // Subscribe(owner, &Method) rather than Subscribe(owner, lambda)
};

const OwnerCase kOwners[] = {
    {"ComponentMethod", Death::DestroyComponent, true},
    {"ComponentLambda", Death::DestroyComponent, false},
    {"ObjectOfTheComponentMethod", Death::DestroyObject, true},
    {"ObjectAsOwnerLambda", Death::DestroyObject, false},
    {"DestroyedImmediately", Death::DestroyImmediate, true},
    {"PlainObjectLifetime", Death::PlainGone, false},
    {"SharedPlainObjectMethod", Death::SharedGone, true},
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.Name; }

class OwnerGone : public testing::TestWithParam<OwnerCase> {};

TEST_P(OwnerGone, HandlerIsDroppedWithoutAnUnsubscribe) {
    const OwnerCase& c = GetParam();
    Platform::LogCapture log;
    Platform::Engine engine;
    Event<int> event;
    int bystander = 0;
    // This handler has no owner, so it must survive every kind of death and be called on all four
    // Invokes.
    event.Subscribe([&](int) { ++bystander; });

    GameObject& go = GameObject::Create("Owner");
    Hearer& hearer = go.AddComponent<Hearer>();
    auto plain = std::make_unique<PlainHearer>();
    auto shared = std::make_shared<PlainHearer>();
    switch (c.How) {
        case Death::DestroyComponent:
        case Death::DestroyImmediate:
            if (c.ByMethod) event.Subscribe(&hearer, &Hearer::Hear);
            else event.Subscribe(&hearer, [&hearer](int v) { hearer.Hear(v); });
            break;
        case Death::DestroyObject:
            // The method form is owned by the component although the whole object is destroyed, so
            // the object's end must reach its components' handlers too. The lambda form names the
            // object itself as owner.
            if (c.ByMethod) event.Subscribe(&hearer, &Hearer::Hear);
            else event.Subscribe(&go, [&hearer](int v) { hearer.Hear(v); });
            break;
        case Death::PlainGone: {
            // The lambda holds a raw pointer, which is valid just as long as the object lives;
            // tying it to Life is what keeps it from being called later.
            PlainHearer* p = plain.get();
            event.Subscribe(p->Life, [p](int v) { p->Hear(v); });
            break;
        }
        // The event must not keep the object alive through this pointer, or the reset below would
        // not end it and the next Invoke would still be counted.
        case Death::SharedGone: event.Subscribe(shared, &PlainHearer::Hear); break;
    }

    g_hits = 0;
    event.Invoke(1);
    EXPECT_EQ(g_hits, 1) << "heard while alive";
    EXPECT_EQ(event.Count(), 2u);

    switch (c.How) {
        case Death::DestroyComponent: Platform::Object::Destroy(&hearer); break;
        case Death::DestroyObject: Platform::Object::Destroy(&go); break;
        case Death::DestroyImmediate: Platform::Object::DestroyImmediate(&hearer); break;
        case Death::PlainGone: plain.reset(); break;
        case Death::SharedGone: shared.reset(); break;
    }
    // Invoked before any Step, so for a deferred Destroy the handler has to fall silent at once
    // and not at the end of the frame.
    event.Invoke(2);
    EXPECT_EQ(g_hits, 1) << "not heard from the moment it is destroyed, as its Refs read null";
    engine.Step();  // the memory of destroyed objects is gone now
    g_hits = 0;
    event.Invoke(3);
    event.Invoke(4);
    EXPECT_EQ(g_hits, 0) << "a handler reached its destroyed owner";
    EXPECT_EQ(bystander, 4) << "the handler without an owner is untouched";
    // The dead handler must leave the list as well, not just be passed over; the bystander is the
    // one left.
    EXPECT_EQ(event.Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Core, OwnerGone, testing::ValuesIn(kOwners),
                         [](const testing::TestParamInfo<OwnerCase>& info) { return info.param.Name; });

TEST(Events, ACopiedLifetimeIsANewOne) {
    // A plain object copied from a subscriber is not subscribed, and outlives the original's handler.
    auto original = std::make_unique<PlainHearer>();
    Event<int> event;
    PlainHearer* p = original.get();
    event.Subscribe(p->Life, [p](int v) { p->Hear(v); });
    // The copy gets a Life of its own, so it does not keep the original's subscription going once
    // the original is reset.
    PlainHearer copy = *original;
    original.reset();
    g_hits = 0;
    event.Invoke(1);
    EXPECT_EQ(g_hits, 0);
    EXPECT_TRUE(event.Empty());
}

}  // namespace
