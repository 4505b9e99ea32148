// The server's guards against a flood: requests per address in a window, and the teacher's
// sessions, both bounded in memory.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

// At most limit requests per address in each window; an address over it waits for the next.
class rate_limit {
public:
    rate_limit(int limit, std::chrono::seconds window) : limit_(limit), window_(window) {}
    bool allow(const std::string& address);

private:
    struct count {
        std::chrono::steady_clock::time_point start;
        int requests;
    };
    static constexpr size_t max_addresses = 10000;
    int limit_;
    std::chrono::seconds window_;
    std::mutex mutex_;
    std::map<std::string, count> counts_;
};

// The teacher's sessions: a random token in an HttpOnly cookie, the class it opens, an end.
class teacher_sessions {
public:
    std::string open(const std::string& class_name);
    // The class of a live session; "" when there is none.
    std::string class_of(const std::string& token);
    void close(const std::string& token);

private:
    static constexpr size_t max_sessions = 1000;
    static constexpr std::chrono::hours lifetime{12};
    struct session {
        std::string class_name;
        std::chrono::steady_clock::time_point ends;
    };
    std::mutex mutex_;
    std::map<std::string, session> sessions_;
};
