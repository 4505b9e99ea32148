#include "class/class_secrets.h"

#include <sodium.h>

namespace {

// Letters and digits without 0/O, 1/I/L: a join code is read off a board.
constexpr char code_alphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr size_t join_code_length = 8;
constexpr size_t password_length = 16;

// Moderate Argon2id costs: a login takes a few tens of milliseconds and 16 MiB, so that the
// server stays within its memory even when several teachers log in at once.
constexpr unsigned long long password_ops = 2;
constexpr size_t password_memory = 16u << 20;

std::string random_text(size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) out += code_alphabet[randombytes_uniform(sizeof code_alphabet - 1)];
    return out;
}

}  // namespace

bool secrets_ready() { return sodium_init() >= 0; }

std::string random_hex(size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), bytes);
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), bytes);
    hex.pop_back();
    return hex;
}

std::string new_join_code() { return random_text(join_code_length); }
std::string new_password() { return random_text(password_length); }

std::string hash_password(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), password_ops, password_memory) != 0) return "";
    return out;
}

bool password_matches(const std::string& hash, const std::string& password) {
    return !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string hash_token(const std::string& token) {
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

bool same_secret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}
