#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/event.h"

using Platform::Event;
using Platform::Subscription;

namespace {

// Handlers a, b, c subscribed in that order; `during` runs inside a's call on the first dispatch.
struct MutationCase {
    const char* Name;
    std::function<void(Event<int>&, std::vector<Subscription>&, std::vector<std::string>&)> During;
    std::vector<std::string> FirstCall;
    std::vector<std::string> SecondCall;
};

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

}  // namespace
