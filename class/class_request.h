// What the class server reads from a request besides a run (history/run_json.h): the learner's
// chosen name, a join code, a bearer token, HTTP Basic credentials and a form's fields. Each is
// bounded and checked here, before anything reaches the database.
#pragma once

#include <map>
#include <string>
#include <string_view>

constexpr size_t nickname_max_bytes = 40;
constexpr size_t class_name_max_bytes = 80;
constexpr size_t password_max_bytes = 128;
constexpr size_t form_max_bytes = 4096;

// Text of 1..max_bytes bytes of UTF-8 without control characters, not blank. Says why not.
bool valid_name(std::string_view text, size_t max_bytes, std::string* why);

bool valid_utf8(std::string_view text);

// A join code as add-class makes them.
bool valid_join_code(std::string_view code);

// A token as the server gives them: 64 lowercase hexadecimal digits.
bool valid_token(std::string_view token);

// The token of "Authorization: Bearer …"; false when the header is not one.
bool bearer_token(std::string_view header, std::string* token);

// The name and password of "Authorization: Basic …"; false when the header is not one.
bool basic_credentials(std::string_view header, std::string* name, std::string* password);

// The fields of an application/x-www-form-urlencoded body (or a JSON object of strings); false on
// anything else, a repeated field included.
bool form_fields(std::string_view body, std::map<std::string, std::string>* fields);
