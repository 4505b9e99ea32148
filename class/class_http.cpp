// The module that talks HTTP to the class server (class_http.h), over cpp-httplib.
#include "class/class_http.h"

#include <httplib.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Allocates with malloc, not new, because the text crosses the plain C interface and
// class_http_free_answer releases it with free. The extra byte is the closing NUL; null comes back
// when memory runs out.
char* copy_of(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Sends one request, made by request within timeout_us, and writes what came of it into answer.
template <typename make_request>
void answer_request(void* connection, long timeout_us, class_http_answer* answer, make_request request) {
    constexpr long us_per_second = 1000000;
    auto& client = *static_cast<httplib::Client*>(connection);
    std::string status_body, error;
    int status = 0;
    // No exception may leave through the C interface, so a failure becomes error text with status
    // 0.
    try {
        // Splits the time into seconds and a rest: 2500000 becomes 2 s and 500000 us.
        client.set_connection_timeout(timeout_us / us_per_second, timeout_us % us_per_second);
        client.set_read_timeout(timeout_us / us_per_second, timeout_us % us_per_second);
        client.set_write_timeout(timeout_us / us_per_second, timeout_us % us_per_second);
        httplib::Result result = request(client);
        // A result means that the server answered, whatever its status: a 404 or 503 also lands in
        // status and body, with error left empty.
        if (result) {
            status = result->status;
            status_body = result->body;
        } else {
            error = httplib::to_string(result.error());
        }
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    answer->status = status;
    answer->body = copy_of(status_body);
    answer->error = copy_of(error);
}

}  // namespace

extern "C" {

// Creating the client does not connect yet, so an unreachable host shows up in the error of the
// first request, not as null here.
void* class_http_open(const char* host, int port) {
    try {
        auto* client = new httplib::Client(host, port);
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        return client;
    } catch (...) {
        return nullptr;
    }
}

void class_http_post(void* connection, const char* path, const char* bearer, const char* content_type,
                     const char* body, size_t body_size, long timeout_us, class_http_answer* answer) {
    answer_request(connection, timeout_us, answer, [&](httplib::Client& client) {
        httplib::Headers headers;
        // bearer must point to a string; an empty one sends no header.
        if (*bearer) headers.emplace("Authorization", std::string("Bearer ") + bearer);
        return client.Post(path, headers, body, body_size, content_type);
    });
}

void class_http_post_form(void* connection, const char* path, const char* field, const char* value, long timeout_us,
                          class_http_answer* answer) {
    answer_request(connection, timeout_us, answer, [&](httplib::Client& client) {
        // The library escapes the field as a form wants it.
        return client.Post(path, httplib::Params{{field, value}});
    });
}

void class_http_free_answer(class_http_answer* answer) {
    std::free(answer->body);
    std::free(answer->error);
    // Cleared so that freeing the same answer again does nothing.
    answer->body = answer->error = nullptr;
}

void class_http_close(void* connection) { delete static_cast<httplib::Client*>(connection); }
}
