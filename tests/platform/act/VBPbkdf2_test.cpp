#include "VBPbkdf2.h"

#include <gtest/gtest.h>

namespace {

// Published test vectors of PBKDF2 with HMAC-SHA-256 (RFC 7914, section 11, and the long-used
// vector of 4096 rounds), checked with Python's hashlib.
TEST(VBPbkdf2, MatchesPublishedVectors)
{
    EXPECT_EQ(VBPbkdf2::Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    EXPECT_EQ(VBPbkdf2::Sha256("password", "salt", 4096, 40).toHex(),
              QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"
                         "f7ad98c1b458ce3f"));
}

TEST(VBPbkdf2, ComparesWholeValues)
{
    EXPECT_TRUE(VBPbkdf2::EqualConstantTime("abc", "abc"));
    EXPECT_FALSE(VBPbkdf2::EqualConstantTime("abc", "abd"));
    EXPECT_FALSE(VBPbkdf2::EqualConstantTime("abc", "ab"));
}

} // namespace
