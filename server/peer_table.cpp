#include "server/peer_table.h"

namespace server {

bool PeerTable::admit(const std::string& address) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t& count = m_counts[address];
    if (count >= m_maxPerAddress)
        return false;
    ++count;
    return true;
}

void PeerTable::release(const std::string& address) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_counts.find(address);
    if (found == m_counts.end())
        return;
    // An address that holds nothing takes no memory: a sweep of addresses cannot grow the table.
    if (--found->second == 0)
        m_counts.erase(found);
}

}  // namespace server
