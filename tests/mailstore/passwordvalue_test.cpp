// The password value: what an address record keeps instead of the password.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mailfixture.h"
#include "passwordvalue.h"

namespace {

std::string valueof(const char* userid, const char* password) {
    std::string typed = password;  // a copy, since the call wipes it
    char out[PASSWORDVALUESIZE];
    if (passwordvalue(userid, typed.data(), out, sizeof out) != 1) return "<failed>";
    return out;
}

}  // namespace

// Made apart from this code: Python's hashlib.blake2b (16 bytes, keyed with
// "larkpost/password-salt/1") over "talvo", then the reference Argon2 library's
// argon2id_hash_raw (t=2, m=19456 KiB, p=1, 32 bytes) over "secret" and "".
// A stored value that changes locks every user out.
TEST(PasswordValue, IsArgon2idOfTheFoldedPasswordSaltedByTheFoldedUserId) {
    EXPECT_EQ(valueof("TALVO", "secret"), "a2$928d50ed238751f7ffe3fb132540df51ed65d031dfadd3b8ddfaebe11adee407");
    EXPECT_EQ(valueof("TALVO", ""), "a2$560e5edc1c79d4e13ed092df07b9847305897e3c7b1ebb4254cf3bde3eb0f2b8");
}

TEST(PasswordValue, LetterCaseCountsOnlyOutsideAToZ) {
    std::string base = valueof("Talvo", "Secret");
    EXPECT_EQ(valueof("talvo", "SECRET"), base);
    EXPECT_EQ(valueof("TALVO", "sEcReT"), base);
    EXPECT_NE(valueof("TALVO", "secret "), base);
    EXPECT_NE(valueof("TALV0", "secret"), base);
    // Letters beyond A to Z are not folded (the keys do not fold them either).
    EXPECT_NE(valueof("TALVO", "s\xc3\x84"), valueof("TALVO", "s\xc3\xa4"));
}

TEST(PasswordValue, OnePasswordGivesEachUserAnotherValue) {
    EXPECT_NE(valueof("ANNA", "secret"), valueof("BERT", "secret"));
    EXPECT_NE(valueof("ANNA", ""), valueof("BERT", ""));
    EXPECT_NE(valueof("AN", "NAsecret"), valueof("ANNA", "secret"));  // no mere joining of the two
}

TEST(PasswordValue, TheTypedPasswordIsWipedWhateverHappens) {
    char out[PASSWORDVALUESIZE];
    char typed[] = "Secret Words";
    ASSERT_EQ(passwordvalue("TALVO", typed, out, sizeof out), 1);
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(PASSWORDVALUELEN));
    for (char c : typed) EXPECT_EQ(c, '\0');

    char again[] = "Secret Words";
    char small[PASSWORDVALUESIZE - 1] = "x";
    EXPECT_EQ(passwordvalue("TALVO", again, small, sizeof small), -1);
    EXPECT_STREQ(small, "");
    for (char c : again) EXPECT_EQ(c, '\0');
}

// The logon finds the user by an exact key over ADRUSERID and PASSWORD; the key
// (index id, both values, their zero bytes) must fit what the tree accepts.
TEST_F(MailStoreTest, AValueWithTheLongestUserIdIsFoundThroughUsrPswrd) {
    const std::string userid(19, 'U');  // as long as a logon ID can be
    std::string value = valueof(userid.c_str(), "Pass Word");
    EXPECT_LE(1 + userid.size() + 1 + value.size() + 1, 484u);
    run([&] {
        startall();
        ASSERT_EQ(maildbopen(DB_ADDRESS), 1);
        isamhold(dbAddress);
        put(dbAddress, {"BERT", "Bert", "", valueof("BERT", "Pass Word").c_str(), ""});
        put(dbAddress, {userid.c_str(), "U", "", value.c_str(), ""});
        std::string typed = valueof(std::string(19, 'u').c_str(), "pass word");
        const char* key[] = {userid.c_str(), typed.c_str()};
        EXPECT_EQ(isamfind(dbAddress, ixUsrPswrd, key), ISAM_EXACT);
        ASSERT_EQ(fieldsalloc(dbAddress, AdrHandles, AdrFields), 5);
        ASSERT_EQ(fieldsread(dbAddress, ixUsrPswrd, AdrHandles, AdrFields), 1);
        EXPECT_EQ(blocktext(AdrHandles[ADRUSERID]), userid);
        std::string wrong = valueof(userid.c_str(), "Pass Word!");
        key[1] = wrong.c_str();
        EXPECT_NE(isamfind(dbAddress, ixUsrPswrd, key), ISAM_EXACT);
        fieldsfree(dbAddress, AdrHandles, AdrFields);
        isamrelease(dbAddress);
        maildbclose(DB_ADDRESS);
    });
}
