// NativeHostTable: the host methods of a host that has no JVM (the desktop host, tests), keyed
// like Java methods by class path, method name and JNI signature. The setter fixes the signature
// (the kSignature* constants of host_bridge.h); setting the same key again replaces the entry.
//
// Fill it before the game starts calling the host, from one thread; calls only read it, so any
// thread may call through a filled table. Entries run on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

namespace stage {

class NativeHostTable {
  public:
    using VoidEntry = std::function<void()>;
    using VoidWithIntEntry = std::function<void(int)>;
    using LongEntry = std::function<std::int64_t()>;
    using IntEntry = std::function<int()>;
    using BoolEntry = std::function<bool()>;
    using StringEntry = std::function<std::optional<std::string>()>;
    using VoidWithStringEntry = std::function<void(const std::string&)>;
    using StringWithStringEntry = std::function<std::optional<std::string>(const std::string&)>;
    using VoidWithStringsEntry = std::function<void(const std::string&, const std::string&)>;
    using Entry =
        std::variant<VoidEntry, VoidWithIntEntry, LongEntry, IntEntry, BoolEntry, StringEntry,
                     VoidWithStringEntry, StringWithStringEntry, VoidWithStringsEntry>;

    // The process-wide table the bridge reads.
    static NativeHostTable& shared();

    void setVoid(const std::string& classPath, const std::string& method, VoidEntry entry);
    void setVoidWithInt(const std::string& classPath, const std::string& method,
                        VoidWithIntEntry entry);
    void setLong(const std::string& classPath, const std::string& method, LongEntry entry);
    void setInt(const std::string& classPath, const std::string& method, IntEntry entry);
    void setBool(const std::string& classPath, const std::string& method, BoolEntry entry);
    void setString(const std::string& classPath, const std::string& method, StringEntry entry);
    void setVoidWithString(const std::string& classPath, const std::string& method,
                           VoidWithStringEntry entry);
    void setStringWithString(const std::string& classPath, const std::string& method,
                             StringWithStringEntry entry);
    void setVoidWithStrings(const std::string& classPath, const std::string& method,
                            VoidWithStringsEntry entry);

    // The entry under exactly this key, or null. The pointer is valid until the table changes.
    const Entry* find(const std::string& classPath, const std::string& method,
                      const std::string& signature) const;
    // Removes one entry; false when there was none.
    bool remove(const std::string& classPath, const std::string& method,
                const std::string& signature);
    void clear();
    int size() const { return static_cast<int>(m_entries.size()); }

  private:
    using Key = std::tuple<std::string, std::string, std::string>;
    void put(const std::string& classPath, const std::string& method, const char* signature,
             Entry entry);
    std::map<Key, Entry> m_entries;
};

}  // namespace stage
