#include "class/class_limits.h"

#include "class/class_secrets.h"

bool rate_limit::allow(const std::string& address) {
    auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    // A flood from many addresses forgets the old windows rather than growing without end.
    if (counts_.size() >= max_addresses) counts_.clear();
    count& c = counts_[address];
    if (c.requests == 0 || now - c.start >= window_) c = {now, 0};
    return ++c.requests <= limit_;
}

std::string teacher_sessions::open(const std::string& class_name) {
    auto now = std::chrono::steady_clock::now();
    std::string token = random_hex(32);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end();) it = it->second.ends < now ? sessions_.erase(it) : ++it;
    if (sessions_.size() >= max_sessions) sessions_.erase(sessions_.begin());
    // Kept by the token's hash: a lookup compares hashes, whose timing says nothing of a token.
    sessions_[hash_token(token)] = {class_name, now + lifetime};
    return token;
}

std::string teacher_sessions::class_of(const std::string& token) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(hash_token(token));
    if (it == sessions_.end() || it->second.ends < std::chrono::steady_clock::now()) return "";
    return it->second.class_name;
}

void teacher_sessions::close(const std::string& token) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.erase(hash_token(token));
}
