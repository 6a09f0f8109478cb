// Boxed values: plain values wrapped as Objects, for the places that pass an Object* around
// (a notification's payload, a list of names kept by a scene-file object).
#pragma once

#include <string>
#include <vector>

#include "engine/base/object.h"

namespace stage {

// A text as an Object. `create` returns it autoreleased.
class BoxedString : public Object {
  public:
    static BoxedString* create(std::string value);
    const std::string& value() const { return m_value; }

  private:
    explicit BoxedString(std::string value) : m_value(std::move(value)) {}
    std::string m_value;
};

// An ordered list of texts as an Object. `create` returns it autoreleased.
class BoxedStringList : public Object {
  public:
    static BoxedStringList* create(std::vector<std::string> values = {});
    const std::vector<std::string>& values() const { return m_values; }
    void append(std::string value) { m_values.push_back(std::move(value)); }

  private:
    explicit BoxedStringList(std::vector<std::string> values) : m_values(std::move(values)) {}
    std::vector<std::string> m_values;
};

}  // namespace stage
