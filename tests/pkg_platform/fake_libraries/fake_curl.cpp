// A stand-in for libcurl that tells the version FAKE_CURL_VERSION and exports every function
// the loader resolves (the list of curl_functions.h), all of which fail; FAKE_CURL_PARTIAL
// leaves curl_mime_init out, FAKE_CURL_SILENT makes curl_version_info answer nothing. Only
// the names matter: nothing is called but curl_version_info.

#include "pkg_platform/common/curl_functions.h"

#ifdef FAKE_CURL_PARTIAL
// Exported under another name, so the loader finds no curl_mime_init.
#define curl_mime_init fake_curl_left_out_mime_init
#endif

extern "C" {

struct FakeVersionInfo {
    int age;
    const char* version;
    unsigned int version_num;
};

#define FAKE_STUB(name, ...)                                     \
    __attribute__((visibility("default"))) void* curl_##name() { \
        return nullptr;                                          \
    }
// curl_version_info is the one written out below.
#define curl_version_info fake_curl_unused_version_info
SKARVEL_CURL_FUNCTIONS(FAKE_STUB, FAKE_STUB)
#undef curl_version_info

__attribute__((visibility("default"))) const FakeVersionInfo* curl_version_info(int) {
#ifdef FAKE_CURL_SILENT
    return nullptr;
#else
    static const FakeVersionInfo info{0, "fake", FAKE_CURL_VERSION};
    return &info;
#endif
}

}  // extern "C"
