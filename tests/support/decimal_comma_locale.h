// DecimalCommaLocale: for its lifetime the process runs under a German locale, whose numbers are
// written "0,5", as a whole process does once its host sets the environment's locale (a JVM does
// at start-up). The locale the process had before comes back at the end. Set it while no other
// thread of the test reads numbers.
//
// The locale is the one the build generates into WINGBEAT_TEST_LOCALE_DIR (tests/CMakeLists.txt),
// so no machine setting is needed. When it cannot be set the test fails: a test that checks
// numbers under a decimal comma must never pass without one.
#pragma once

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <string>

namespace stage::testing {

class DecimalCommaLocale {
  public:
    DecimalCommaLocale() : m_previous(setlocale(LC_ALL, nullptr)) {
        // glibc looks a locale up under LOCPATH at each setlocale call.
        setenv("LOCPATH", WINGBEAT_TEST_LOCALE_DIR, 1);
        if (!setlocale(LC_ALL, WINGBEAT_TEST_LOCALE)) {
            ADD_FAILURE() << "locale " << WINGBEAT_TEST_LOCALE << " not found under "
                          << WINGBEAT_TEST_LOCALE_DIR;
            return;
        }
        EXPECT_EQ(std::string(localeconv()->decimal_point), ",");
    }
    ~DecimalCommaLocale() { setlocale(LC_ALL, m_previous.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  private:
    std::string m_previous;
};

}  // namespace stage::testing
