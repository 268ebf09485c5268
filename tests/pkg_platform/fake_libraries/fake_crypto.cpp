// A stand-in for libcrypto's digest functions that misbehaves as told: FAKE_CRYPTO_NO_INIT
// refuses to start a digest, FAKE_CRYPTO_NO_UPDATE refuses the data, FAKE_CRYPTO_PARTIAL
// leaves EVP_DigestFinal_ex out. With FAKE_CRYPTO_SIGNATURE it has the signature check's
// functions too, whose EVP_DigestVerify fails with an error (-1, never a good signature);
// FAKE_CRYPTO_NO_VERIFY then leaves EVP_DigestVerify out, FAKE_CRYPTO_NO_ED25519 makes no
// Ed25519 key.

#include <cstring>

extern "C" {

#define FAKE_EXPORT __attribute__((visibility("default")))

struct FakeContext {
    int unused;
};

FAKE_EXPORT void* EVP_MD_CTX_new() {
    return new FakeContext{};
}

FAKE_EXPORT void EVP_MD_CTX_free(void* context) {
    delete static_cast<FakeContext*>(context);
}

FAKE_EXPORT const void* EVP_sha256() {
    static const int method = 0;
    return &method;
}

FAKE_EXPORT int EVP_DigestInit_ex(void*, const void*, void*) {
#ifdef FAKE_CRYPTO_NO_INIT
    return 0;
#else
    return 1;
#endif
}

FAKE_EXPORT int EVP_DigestUpdate(void*, const void*, unsigned long) {
#ifdef FAKE_CRYPTO_NO_UPDATE
    return 0;
#else
    return 1;
#endif
}

#ifndef FAKE_CRYPTO_PARTIAL
FAKE_EXPORT int EVP_DigestFinal_ex(void*, unsigned char* digest, unsigned int* length) {
    std::memset(digest, 0, 32);
    *length = 32;
    return 1;
}
#endif

#ifdef FAKE_CRYPTO_SIGNATURE
struct FakeKey {
    int unused;
};

FAKE_EXPORT void* EVP_PKEY_new_raw_public_key(int, void*, const unsigned char*, unsigned long) {
#ifdef FAKE_CRYPTO_NO_ED25519
    return nullptr;
#else
    return new FakeKey{};
#endif
}

FAKE_EXPORT void EVP_PKEY_free(void* key) {
    delete static_cast<FakeKey*>(key);
}

FAKE_EXPORT int EVP_DigestVerifyInit(void*, void**, const void*, void*, void*) {
    return 1;
}

#ifndef FAKE_CRYPTO_NO_VERIFY
FAKE_EXPORT int EVP_DigestVerify(void*, const unsigned char*, unsigned long, const unsigned char*,
                                 unsigned long) {
    return -1;
}
#endif
#endif

}  // extern "C"
