// The password value kept in the PASSWORD field of an address record: never the
// password, but a one-way hash of the user ID and the password, each with the
// letters A to Z folded to a to z first.
//
// Argon2id (2 passes over 19 MiB) of the folded password, salted with 16 bytes
// of a keyed BLAKE2b of the folded user ID, so the same user and password give
// the same value on every workstation and one password gives different values
// for different users. Written as "a2$" and 64 lower-case hexadecimal digits:
// the key comparison of "UsrPswrd" folds letters, so the text must not rely on
// case. The prefix names this form, so that another can follow it.
#pragma once

constexpr int PASSWORDVALUELEN = 3 + 2 * 32;
constexpr int PASSWORDVALUESIZE = PASSWORDVALUELEN + 1;

// Writes the value for userid and password into out and wipes the password's
// text (up to its terminating zero) in every case. 1, or -1 when out is too
// small or the hash cannot be made (out of memory); out is then empty.
int passwordvalue(const char* userid, char* password, char* out, int outsize);
