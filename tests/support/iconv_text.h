#ifndef BRELLAX_TESTS_SUPPORT_ICONV_TEXT_H_
#define BRELLAX_TESTS_SUPPORT_ICONV_TEXT_H_

#include <string>

// The code page 932 bytes of a UTF-8 text, as the iconv program gives them
// (`iconv -f UTF-8 -t CP932`): expected bytes that owe nothing to the code
// under test. Fails the test when iconv refuses the text.
std::string cp932_of(const std::string& utf8);
// The same, false when the text has no code page 932 form.
bool try_cp932_of(const std::string& utf8, std::string* cp932);
// The EUC-JP bytes of a UTF-8 text in the forms code page 932 shares
// (`iconv -f UTF-8 -t EUC-JP-MS`), as an EUC-JP terminal reads them.
std::string eucjp_of(const std::string& utf8);

#endif  // BRELLAX_TESTS_SUPPORT_ICONV_TEXT_H_
