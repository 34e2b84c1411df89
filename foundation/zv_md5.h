#pragma once

// Frame signatures: the MD5 digest (RFC 1321) of the first 32 characters of
// text (fewer when it is shorter), written to out as 32 lower-case hex digits,
// high nibble first, with no NUL. A null text signs as the empty text.
// False (and out filled with '0') only when the digest cannot be computed.
bool md5_createSign(const char* text, char out[32]);
