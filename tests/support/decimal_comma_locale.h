// DecimalCommaLocale: for its lifetime the calling thread runs under a German locale, whose
// numbers are written "0,5", as a whole process does once its host sets the environment's
// locale (a JVM does at start-up). Only this thread changes: other tests and threads keep theirs.
//
// The locale is the one the build generates into WINGBEAT_TEST_LOCALE_DIR (tests/CMakeLists.txt),
// so no machine setting is needed. When it cannot be made the test fails: a test that checks
// numbers under a decimal comma must never pass without one.
#pragma once

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <string>

namespace stage::testing {

class DecimalCommaLocale {
  public:
    DecimalCommaLocale() {
        // glibc looks a locale up under LOCPATH at each newlocale call.
        setenv("LOCPATH", WINGBEAT_TEST_LOCALE_DIR, 1);
        m_locale = newlocale(LC_ALL_MASK, WINGBEAT_TEST_LOCALE, static_cast<locale_t>(nullptr));
        if (!m_locale) {
            ADD_FAILURE() << "locale " << WINGBEAT_TEST_LOCALE << " not found under "
                          << WINGBEAT_TEST_LOCALE_DIR;
            return;
        }
        EXPECT_EQ(std::string(nl_langinfo_l(RADIXCHAR, m_locale)), ",");
        m_previous = uselocale(m_locale);
    }
    ~DecimalCommaLocale() {
        if (!m_locale)
            return;
        uselocale(m_previous);
        freelocale(m_locale);
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  private:
    locale_t m_locale = static_cast<locale_t>(nullptr);
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

}  // namespace stage::testing
