// The class's secrets: join codes, learners' tokens and the teacher's password, from libsodium.
#pragma once

#include <string>

// Call once before anything else here; false when libsodium cannot start.
bool secrets_ready();

// bytes random bytes as lowercase hexadecimal.
std::string random_hex(size_t bytes);

// A join code a learner can type: 8 letters and digits without the ones easily confused.
std::string new_join_code();

// A password of 16 such characters, shown once.
std::string new_password();

// The password's hash for storing (Argon2id, crypto_pwhash_str); "" when out of memory.
std::string hash_password(const std::string& password);
bool password_matches(const std::string& hash, const std::string& password);

// A token's hash for storing and looking up: the token is long and random, so a fast hash is
// enough, and the database never holds a token that would work.
std::string hash_token(const std::string& token);

// Two secrets compared in constant time.
bool same_secret(const std::string& a, const std::string& b);
