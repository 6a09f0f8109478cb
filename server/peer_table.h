// PeerTable: how many connections each peer address holds, shared by the server's loops, so one
// address cannot take every connection the server has.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class PeerTable {
  public:
    explicit PeerTable(std::size_t maxPerAddress) : m_maxPerAddress(maxPerAddress) {}

    // Counts one more connection of `address` (its bytes, as a key) and says true, unless the
    // address holds its maximum already.
    bool admit(const std::string& address);
    // Counts one connection of `address` less; one admit() for each.
    void release(const std::string& address);

  private:
    std::size_t m_maxPerAddress;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::size_t> m_counts;
};

}  // namespace server
