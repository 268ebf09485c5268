// A stand-in for libcurl that tells the version FAKE_CURL_VERSION and exports the functions
// the loader resolves, all of which fail; FAKE_CURL_PARTIAL leaves the MIME functions out,
// FAKE_CURL_SILENT makes curl_version_info answer nothing. Only the names matter: nothing is
// called but curl_version_info.

extern "C" {

struct FakeVersionInfo {
    int age;
    const char* version;
    unsigned int version_num;
};

#define FAKE_STUB(name)                                   \
    __attribute__((visibility("default"))) void* name() { \
        return nullptr;                                   \
    }

__attribute__((visibility("default"))) const FakeVersionInfo* curl_version_info(int) {
#ifdef FAKE_CURL_SILENT
    return nullptr;
#else
    static const FakeVersionInfo info{0, "fake", FAKE_CURL_VERSION};
    return &info;
#endif
}

FAKE_STUB(curl_global_init)
FAKE_STUB(curl_global_cleanup)
FAKE_STUB(curl_easy_init)
FAKE_STUB(curl_easy_setopt)
FAKE_STUB(curl_easy_getinfo)
FAKE_STUB(curl_easy_cleanup)
FAKE_STUB(curl_easy_strerror)
FAKE_STUB(curl_slist_append)
FAKE_STUB(curl_slist_free_all)
#ifndef FAKE_CURL_PARTIAL
FAKE_STUB(curl_mime_init)
FAKE_STUB(curl_mime_free)
FAKE_STUB(curl_mime_addpart)
FAKE_STUB(curl_mime_data)
FAKE_STUB(curl_mime_encoder)
FAKE_STUB(curl_mime_headers)
FAKE_STUB(curl_mime_subparts)
FAKE_STUB(curl_mime_type)
#endif
FAKE_STUB(curl_multi_init)
FAKE_STUB(curl_multi_cleanup)
FAKE_STUB(curl_multi_add_handle)
FAKE_STUB(curl_multi_remove_handle)
FAKE_STUB(curl_multi_perform)
FAKE_STUB(curl_multi_poll)
FAKE_STUB(curl_multi_wakeup)
FAKE_STUB(curl_multi_info_read)

}  // extern "C"
