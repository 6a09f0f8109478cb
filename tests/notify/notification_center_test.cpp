/*
 * Checks how NotificationCenter registers observers, delivers posts and copes with changes made
 * while a post is under way. Handlers append a tag to the list heard, so comparing that list shows
 * who was called, how often and in what order. Observers, senders and payloads are plain objects
 * told apart by their address.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/boxed.h"
#include "engine/base/event_trace.h"
#include "engine/base/ref_ptr.h"
#include "engine/notify/notification_center.h"

namespace stage {
namespace {

// Adds nothing to Object; the tests need it just for distinct identities.
class Listener : public Object {};

// Each test gets a new centre, so registrations don't carry over. The centre is handed raw
// pointers, and the RefPtrs here keep both observers alive for the whole test.
struct NotificationCenterTest : ::testing::Test {
    NotificationCenter centre;
    RefPtr<Listener> a = makeRef<Listener>();
    RefPtr<Listener> b = makeRef<Listener>();
    std::vector<std::string> heard;
};

TEST_F(NotificationCenterTest, PostReachesObserversOfThatNameInRegistrationOrderWithThePayload) {
    auto payload = makeRef<Listener>();
    Object* seen = nullptr;
    // b registers before a, so the expected "b", "a" can't come from sorting by tag or from the
    // order of the fields.
    centre.addObserver(b.get(), "BUY_ITEM_SUCCESS", [&](Object* p) {
        heard.push_back("b");
        seen = p;
    });
    centre.addObserver(a.get(), "BUY_ITEM_SUCCESS", [&](Object*) { heard.push_back("a"); });
    centre.addObserver(a.get(), "OTHER", [&](Object*) { heard.push_back("other"); });
    centre.post("BUY_ITEM_SUCCESS", payload.get());
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(seen, payload.get());
}

TEST_F(NotificationCenterTest, SenderFilterLetsOnlyThatSenderThrough) {
    auto sender = makeRef<Listener>();
    auto stranger = makeRef<Listener>();
    // The last argument is the sender filter. The stranger's post reaches "open" alone and the
    // sender's post reaches both, which makes three entries.
    centre.addObserver(
        a.get(), "N", [&](Object*) { heard.push_back("filtered"); }, sender.get());
    centre.addObserver(b.get(), "N", [&](Object*) { heard.push_back("open"); });
    centre.post("N", stranger.get());
    centre.post("N", sender.get());
    EXPECT_EQ(heard, (std::vector<std::string>{"open", "filtered", "open"}));
}

// The observer and the name together identify a registration: the second call neither adds a
// delivery nor replaces the first handler.
TEST_F(NotificationCenterTest, RegisteringTwiceDeliversOnce) {
    centre.addObserver(a.get(), "N", [&](Object*) { heard.push_back("a"); });
    centre.addObserver(a.get(), "N", [&](Object*) { heard.push_back("a again"); });
    centre.post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
}

TEST_F(NotificationCenterTest, RemovingOneNameOrEverythingOfAnObserver) {
    centre.addObserver(a.get(), "N", [&](Object*) { heard.push_back("aN"); });
    centre.addObserver(a.get(), "M", [&](Object*) { heard.push_back("aM"); });
    centre.addObserver(b.get(), "N", [&](Object*) { heard.push_back("bN"); });
    centre.removeObserver(a.get(), "N");
    centre.post("N");
    centre.post("M");
    // Returns how many registrations were removed: 1, because "N" went earlier and just "M" was
    // left.
    EXPECT_EQ(centre.removeAllObservers(a.get()), 1);
    centre.post("M");
    EXPECT_EQ(heard, (std::vector<std::string>{"bN", "aM"}));
}

// The first handler removes b, which is still waiting for its turn, and then its own observer
// while it is running. b must be skipped at once, and the second post finds nobody.
TEST_F(NotificationCenterTest, HandlerRemovingALaterObserverStopsItForThisPost) {
    centre.addObserver(a.get(), "N", [&](Object*) {
        heard.push_back("a");
        centre.removeAllObservers(b.get());
        centre.removeAllObservers(a.get());
    });
    centre.addObserver(b.get(), "N", [&](Object*) { heard.push_back("b"); });
    centre.post("N");
    centre.post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
    EXPECT_EQ(centre.observerCount("N"), 0);
}

// a's handler adds b on both posts. The second add repeats a registration and has no effect, so b
// is heard once, from the one made during the first post.
TEST_F(NotificationCenterTest, ObserverAddedDuringAPostHearsOnlyLaterPosts) {
    centre.addObserver(a.get(), "N", [&](Object*) {
        heard.push_back("a");
        centre.addObserver(b.get(), "N", [&](Object*) { heard.push_back("b"); });
    });
    centre.post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
    centre.post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "a", "b"}));
}

// The entry holds the name but not the payload "3", and it is written even though nobody observes.
// Recording is switched off again so that later tests don't collect events.
TEST_F(NotificationCenterTest, PostIsRecordedInTheEventTrace) {
    setEventRecording(true);
    centre.post("BUY_ITEM_SUCCESS", BoxedString::create("3"));
    EXPECT_EQ(takeRecordedEvents(), (std::vector<std::string>{"notify:BUY_ITEM_SUCCESS"}));
    setEventRecording(false);
}

}  // namespace
}  // namespace stage
