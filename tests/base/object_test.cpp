/*
 * Pins down the reference counting that engine objects share, using small classes that add one to
 * a counter in the test when they are destroyed. Objects get a reference from `new`, hand it to a
 * pool or a `RefPtr`, and the tests read the counter and `referenceCount()` after each step. The
 * counter is declared before any pool or pointer, so it outlives whatever they destroy as the
 * test's scope closes.
 */
#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/base/object.h"
#include "engine/base/ref_ptr.h"

namespace stage {
namespace {

// Counts its own destructions so tests can see exactly when the last reference goes.
class Tracked : public Object {
  public:
    explicit Tracked(int* destroyed) : m_destroyed(destroyed) {}
    ~Tracked() override { ++*m_destroyed; }

  private:
    int* m_destroyed;
};

TEST(ObjectTest, LastReleaseDeletes) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    // A new object already holds one reference, so this makes two and it takes two releases to
    // destroy it.
    object->retain();
    EXPECT_EQ(object->referenceCount(), 2);
    object->release();
    EXPECT_EQ(destroyed, 0);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(ObjectTest, AutoreleasedObjectLivesUntilThePoolDrains) {
    int destroyed = 0;
    AutoreleasePool pool;
    auto* object = autoreleased(new Tracked(&destroyed));
    EXPECT_TRUE(pool.contains(object));
    EXPECT_EQ(destroyed, 0);
    pool.drain();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(ObjectTest, RetainedObjectSurvivesTheDrain) {
    int destroyed = 0;
    RefPtr<Tracked> kept;
    {
        AutoreleasePool pool;
        // The assignment takes a reference of its own. When the pool goes at the closing brace it
        // gives up only its own, which leaves a count of 1.
        kept = autoreleased(new Tracked(&destroyed));
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(kept->referenceCount(), 1);
    kept.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(ObjectTest, InnermostPoolTakesTheReference) {
    int destroyed = 0;
    AutoreleasePool outer;
    {
        AutoreleasePool inner;
        autoreleased(new Tracked(&destroyed));
        EXPECT_EQ(outer.size(), 0u);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(&AutoreleasePool::current(), &outer);
}

// A destructor that autoreleases another object: both go in one drain.
class Chained : public Object {
  public:
    Chained(int* destroyed, bool makesAnother)
        : m_destroyed(destroyed), m_makesAnother(makesAnother) {}
    ~Chained() override {
        ++*m_destroyed;
        // The second object is made with false, so the chain stops after it: one destruction from
        // the first object and one from the second give the 2 the test expects.
        if (m_makesAnother)
            autoreleased(new Chained(m_destroyed, false));
    }

  private:
    int* m_destroyed;
    bool m_makesAnother;
};

TEST(ObjectTest, DrainReleasesWhatReleasesAutorelease) {
    int destroyed = 0;
    AutoreleasePool pool;
    autoreleased(new Chained(&destroyed, true));
    pool.drain();
    EXPECT_EQ(destroyed, 2);
}

TEST(RefPtrTest, CopyMoveAndAdoptKeepCountsRight) {
    int destroyed = 0;
    auto adopted = RefPtr<Tracked>::adopt(new Tracked(&destroyed));
    EXPECT_EQ(adopted->referenceCount(), 1);
    RefPtr<Tracked> copy = adopted;
    EXPECT_EQ(adopted->referenceCount(), 2);
    RefPtr<Tracked> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(moved->referenceCount(), 2);
    RefPtr<Object> base = moved;
    EXPECT_EQ(base->referenceCount(), 3);
    // Three pointers share the object here. Dropping two leaves `base`, a pointer to the base
    // class, as the last holder, so its reset must still run the Tracked destructor.
    adopted = nullptr;
    moved.reset();
    EXPECT_EQ(destroyed, 0);
    base.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefPtrTest, SelfAssignmentKeepsTheObject) {
    int destroyed = 0;
    auto ref = makeRef<Tracked>(&destroyed);
    // The count is 1, so an assignment that released the old object before retaining the new one
    // would destroy it here.
    auto& alias = ref;
    ref = alias;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(ref->referenceCount(), 1);
}

}  // namespace
}  // namespace stage
