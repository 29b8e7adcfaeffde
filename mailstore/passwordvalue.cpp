#include "passwordvalue.h"

#include <cstring>
#include <sodium.h>
#include <string>

#include "fold.h"

// A tag of this system, so that its salts differ from any other use of the same
// user IDs. It is no secret; changing it would change every stored value.
static const char salttag[] = "larkpost/password-salt/1";
static_assert(sizeof salttag - 1 >= crypto_generichash_KEYBYTES_MIN &&
              sizeof salttag - 1 <= crypto_generichash_KEYBYTES_MAX);

// Tens of milliseconds on an ordinary workstation; fixed, since the value must
// come out the same wherever it is made.
static constexpr unsigned long long passes = 2;
static constexpr size_t memory = 19u << 20;
static constexpr size_t hashbytes = 32;
static_assert(PASSWORDVALUELEN == 3 + 2 * hashbytes);

int passwordvalue(const char* userid, char* password, char* out, int outsize) {
    size_t pwlen = std::strlen(password);
    int result = -1;
    if (outsize > 0) out[0] = '\0';
    if (outsize >= PASSWORDVALUESIZE && sodium_init() >= 0) {
        std::string id(userid);
        for (char& c : id) c = foldchar(c);
        unsigned char salt[crypto_pwhash_SALTBYTES];
        crypto_generichash(salt, sizeof salt, reinterpret_cast<const unsigned char*>(id.data()), id.size(),
                           reinterpret_cast<const unsigned char*>(salttag), sizeof salttag - 1);
        for (size_t i = 0; i < pwlen; ++i) password[i] = foldchar(password[i]);
        unsigned char hash[hashbytes];
        if (crypto_pwhash(hash, sizeof hash, password, pwlen, salt, passes, memory, crypto_pwhash_ALG_ARGON2ID13) ==
            0) {
            std::memcpy(out, "a2$", 3);
            sodium_bin2hex(out + 3, static_cast<size_t>(outsize) - 3, hash, sizeof hash);
            result = 1;
        }
        sodium_memzero(hash, sizeof hash);
    }
    sodium_memzero(password, pwlen);
    return result;
}
