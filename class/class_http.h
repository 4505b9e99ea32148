// The HTTP half of the learner's side of a class, built as a module of its own
// (lib/rudatype/rudatype-class-http.so beside the programs' folder) that a program loads only
// when a class is set: the HTTP and TLS libraries it needs then cost nothing to the drill of a
// learner without a class. A plain C interface, because the program and the module each have
// their own C++ library.
#pragma once

#include <cstddef>

extern "C" {

// What one request got: the server's status, or 0 and why there was no answer.
struct class_http_answer {
    int status;
    char* body;   // the answer's body (malloc'd, NUL-terminated; "" when none)
    char* error;  // why there was no answer (malloc'd; "" when there was one)
};

// A keep-alive connection to HOST:PORT; null when out of memory.
void* class_http_open(const char* host, int port);
// Posts BODY to PATH; BEARER, when not empty, goes in the Authorization header. The request ends
// within TIMEOUT_US whatever the server does.
void class_http_post(void* connection, const char* path, const char* bearer, const char* content_type,
                     const char* body, size_t body_size, long timeout_us, class_http_answer* answer);
// Posts the form of one field, FIELD=VALUE, escaped as a form wants it, to PATH.
void class_http_post_form(void* connection, const char* path, const char* field, const char* value, long timeout_us,
                          class_http_answer* answer);
void class_http_free_answer(class_http_answer* answer);
void class_http_close(void* connection);
}

// Where the programs find the module, from the folder above their own.
constexpr const char* class_http_module_path = "lib/rudatype/rudatype-class-http.so";
