/*
 * Keeps the host functions that stand in for Java methods, keyed by class path, method name and
 * JNI signature. Each setter pairs one signature constant with one function type and stores both
 * through put, so the type callHost expects for a signature is the type found under it. Calls look
 * their entry up anew each time, so a change to the table takes effect from the next lookup.
 */
#include "engine/host/native_host_table.h"

#include "engine/host/host_bridge.h"

namespace stage {
namespace {

// An entry holding exactly this alternative. Named, not converted: the variant's converting
// constructor is ambiguous between std::function alternatives in some standard libraries (each
// function type can be made from another).
template <class Alternative>
NativeHostTable::Entry entryOf(Alternative entry) {
    return NativeHostTable::Entry{std::in_place_type<Alternative>, std::move(entry)};
}

}  // namespace

NativeHostTable& NativeHostTable::shared() {
    static NativeHostTable* table = new NativeHostTable;  // never destroyed: hosts call until exit
    return *table;
}

// Storing under a key that is already there replaces the old function. The signature is part of
// the key, so setInt and setLong on the same method name make two entries, under "()I" and "()J".
void NativeHostTable::put(const std::string& classPath, const std::string& method,
                          const char* signature, Entry entry) {
    m_entries[Key{classPath, method, signature}] = std::move(entry);
}

// An empty function is stored like any other; callHost then treats the method as missing and uses
// the default.
void NativeHostTable::setVoid(const std::string& classPath, const std::string& method,
                              VoidEntry entry) {
    put(classPath, method, kSignatureVoid, entryOf(std::move(entry)));
}

void NativeHostTable::setVoidWithInt(const std::string& classPath, const std::string& method,
                                     VoidWithIntEntry entry) {
    put(classPath, method, kSignatureVoidWithInt, entryOf(std::move(entry)));
}

void NativeHostTable::setLong(const std::string& classPath, const std::string& method,
                              LongEntry entry) {
    put(classPath, method, kSignatureLong, entryOf(std::move(entry)));
}

void NativeHostTable::setInt(const std::string& classPath, const std::string& method,
                             IntEntry entry) {
    put(classPath, method, kSignatureInt, entryOf(std::move(entry)));
}

void NativeHostTable::setBool(const std::string& classPath, const std::string& method,
                              BoolEntry entry) {
    put(classPath, method, kSignatureBool, entryOf(std::move(entry)));
}

void NativeHostTable::setString(const std::string& classPath, const std::string& method,
                                StringEntry entry) {
    put(classPath, method, kSignatureString, entryOf(std::move(entry)));
}

void NativeHostTable::setVoidWithString(const std::string& classPath, const std::string& method,
                                        VoidWithStringEntry entry) {
    put(classPath, method, kSignatureVoidWithString, entryOf(std::move(entry)));
}

void NativeHostTable::setStringWithString(const std::string& classPath, const std::string& method,
                                          StringWithStringEntry entry) {
    put(classPath, method, kSignatureStringWithString, entryOf(std::move(entry)));
}

void NativeHostTable::setVoidWithStrings(const std::string& classPath, const std::string& method,
                                         VoidWithStringsEntry entry) {
    put(classPath, method, kSignatureVoidWithStrings, entryOf(std::move(entry)));
}

// The match is exact in all three parts. The pointer leads into the table itself, so it must not
// be used after that entry is removed or the table cleared.
const NativeHostTable::Entry* NativeHostTable::find(const std::string& classPath,
                                                    const std::string& method,
                                                    const std::string& signature) const {
    auto found = m_entries.find(Key{classPath, method, signature});
    return found == m_entries.end() ? nullptr : &found->second;
}

// Removes one signature of a method and leaves its others; false means there was no such entry.
bool NativeHostTable::remove(const std::string& classPath, const std::string& method,
                             const std::string& signature) {
    return m_entries.erase(Key{classPath, method, signature}) > 0;
}

// After this each lookup misses until a setter runs again, so calls through the table yield their
// defaults.
void NativeHostTable::clear() {
    m_entries.clear();
}

}  // namespace stage
