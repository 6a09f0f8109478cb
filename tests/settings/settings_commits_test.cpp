// What reaches the file: a set that would store what the file holds already leaves nothing to
// flush, so a launch that writes its usual values commits nothing.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "engine/settings/settings_store.h"
#include "tests/settings/settings_test_support.h"

namespace stage {
namespace {

// Both steps of a case use this one key, so `set` meets the row that `stored` flushed. The case
// that needs it absent stores "other" instead.
constexpr const char* kKey = "more_url";
// A NaN is unequal even to itself, so a store that compared floats with == would commit on every
// set of one. Negating it flips only the sign bit.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using StoreStep = std::function<void(SettingsStore&)>;

// Each case flushes one value, starts a watch on the file, sets again and flushes again. Only that
// second flush counts.
TEST(SettingsCommitTest, ASetThatStoresWhatTheFileHoldsCommitsNothing) {
    struct Case {
        const char* name;
        StoreStep stored;  // flushed before the watch begins
        StoreStep set;
        // Compared for equality with what the watch saw, so a change that is never written fails
        // the test as surely as a needless commit.
        bool commits;
    };
    // The kind counts as well as the value: int 1 and bool true differ, as do the text "7" and the
    // int 7. Floats follow neither == nor plain bits: -0.0 == 0.0 holds yet must commit, while two
    // NaNs of different sign count as the same. An empty text is a value, not the same as an
    // absent key.
    const Case cases[] = {
        {"the same bool", [](SettingsStore& s) { s.setBool(kKey, true); },
         [](SettingsStore& s) { s.setBool(kKey, true); }, false},
        {"another bool", [](SettingsStore& s) { s.setBool(kKey, true); },
         [](SettingsStore& s) { s.setBool(kKey, false); }, true},
        {"the same int", [](SettingsStore& s) { s.setInt(kKey, 50); },
         [](SettingsStore& s) { s.setInt(kKey, 50); }, false},
        {"another int", [](SettingsStore& s) { s.setInt(kKey, 50); },
         [](SettingsStore& s) { s.setInt(kKey, 51); }, true},
        {"the same number as another kind", [](SettingsStore& s) { s.setInt(kKey, 1); },
         [](SettingsStore& s) { s.setBool(kKey, true); }, true},
        {"the same float", [](SettingsStore& s) { s.setFloat(kKey, 0.1f); },
         [](SettingsStore& s) { s.setFloat(kKey, 0.1f); }, false},
        {"a NaN over a NaN of another sign", [](SettingsStore& s) { s.setFloat(kKey, kNaN); },
         [](SettingsStore& s) { s.setFloat(kKey, -kNaN); }, false},
        {"-0.0 over 0.0", [](SettingsStore& s) { s.setFloat(kKey, 0.0f); },
         [](SettingsStore& s) { s.setFloat(kKey, -0.0f); }, true},
        {"-0.0 over -0.0", [](SettingsStore& s) { s.setFloat(kKey, -0.0f); },
         [](SettingsStore& s) { s.setFloat(kKey, -0.0f); }, false},
        {"0.0 over a NaN", [](SettingsStore& s) { s.setFloat(kKey, kNaN); },
         [](SettingsStore& s) { s.setFloat(kKey, 0.0f); }, true},
        {"the same text", [](SettingsStore& s) { s.setString(kKey, "https://a.example/more"); },
         [](SettingsStore& s) { s.setString(kKey, "https://a.example/more"); }, false},
        {"another text", [](SettingsStore& s) { s.setString(kKey, "https://a.example/more"); },
         [](SettingsStore& s) { s.setString(kKey, "https://a.example/less"); }, true},
        {"the same text as another kind", [](SettingsStore& s) { s.setString(kKey, "7"); },
         [](SettingsStore& s) { s.setInt(kKey, 7); }, true},
        {"an empty text where none was", [](SettingsStore& s) { s.setInt("other", 1); },
         [](SettingsStore& s) { s.setString(kKey, ""); }, true},
        {"nothing", [](SettingsStore& s) { s.setInt(kKey, 5); }, [](SettingsStore&) {}, false},
    };
    for (const Case& c : cases) {
        // Within one run, and at a launch that read the values from the file.
        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (reopened ? ", reopened" : ""));
            // A new folder for every run, so no row from the case before can decide the result.
            ScratchDirectory dir;
            SettingsStore store;
            ASSERT_TRUE(store.open(dir.str()));
            c.stored(store);
            ASSERT_TRUE(store.flush());
            if (reopened) {
                // Opening again makes the store compare with values read back from the file, not
                // with those it remembers setting.
                ASSERT_TRUE(store.open(dir.str()));
            }
            // Made after the first flush and the reopening, so their commits are not taken for the
            // one under test.
            CommitWatch watch(dir.database());
            c.set(store);
            // A flush with nothing to write still succeeds; only the watch tells the two outcomes
            // apart.
            EXPECT_TRUE(store.flush());
            EXPECT_EQ(watch.sawCommit(), c.commits);
        }
    }
}

// A row written by another program, in a form this store never writes: it reads as a value
// of its kind, and setting that value writes the row as the store writes it, once.
TEST(SettingsCommitTest, ARowStoredInAnotherFormIsRewrittenBySettingTheValueItReadsAs) {
    struct Case {
        const char* name;
        // Spliced in after the key: "'float', 2" becomes INSERT INTO settings VALUES ('more_url',
        // 'float', 2).
        const char* row;  // the kind and value columns, as SQL
        StoreStep setWhatItReadsAs;
    };
    // SQL's 0.1 is a double. Narrowed to a float and widened again it is about 0.10000000149, so
    // the number the store writes differs from the one in the row although both read as 0.1f.
    const Case cases[] = {
        {"a REAL that no float equals", "'float', 0.1",
         [](SettingsStore& s) { s.setFloat(kKey, s.getFloat(kKey, -1.0f)); }},
        {"a float stored as an integer", "'float', 2",
         [](SettingsStore& s) { s.setFloat(kKey, s.getFloat(kKey, -1.0f)); }},
        {"a bool stored as 2", "'bool', 2",
         [](SettingsStore& s) { s.setBool(kKey, s.getBool(kKey, false)); }},
        {"an int stored as text", "'int', '7'",
         [](SettingsStore& s) { s.setInt(kKey, s.getInt(kKey, -1)); }},
        {"a text stored as a number", "'string', 7",
         [](SettingsStore& s) { s.setString(kKey, s.getString(kKey, "absent")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.str()));
        // Saving an unrelated key puts a store file in place for the INSERT below and leaves kKey
        // without a row.
        store.setInt("other", 1);
        ASSERT_TRUE(store.close());
        {
            int result = SQLITE_OK;
            // Lives only in this block, so the foreign connection is gone before the store opens
            // the file again.
            SqliteConnection other = openSqliteConnection(dir.database().string(), result);
            const std::string insert =
                std::string("INSERT INTO settings VALUES ('") + kKey + "', " + c.row + ")";
            ASSERT_EQ(executeSqlite(other.get(), insert.c_str()), SQLITE_OK);
        }
        ASSERT_TRUE(store.open(dir.str()));
        CommitWatch watch(dir.database());
        c.setWhatItReadsAs(store);
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(watch.sawCommit());
        // The row now has the store's own form, so the same step must find nothing to change. The
        // watch has to report only commits since it was last asked.
        c.setWhatItReadsAs(store);
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(watch.sawCommit());
    }
}

}  // namespace
}  // namespace stage
