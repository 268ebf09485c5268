#pragma once

// Every libcurl function this package calls, in the order the loader resolves them (a
// library that lacks several is refused naming the first). Each line is one of
//   FORWARD(name, return type, (parameters), (arguments))
//     resolved, and defined in curl_library.cpp as curl_<name> forwarding to the loaded one;
//   RESOLVE(name)
//     resolved only: the variadic ones are forwarded by hand in curl_library.cpp, and
//     curl_version_info is the loader's own.
// To call another function of libcurl, add its line here: the loader, the forwarding
// definition and the tests' stand-in library (tests/pkg_platform/fake_libraries) follow.
// Types are only named here, so the stand-in can include this without curl.h.
#define SKARVEL_CURL_FUNCTIONS(FORWARD, RESOLVE)                                                  \
    RESOLVE(version_info)                                                                         \
    FORWARD(global_init, CURLcode, (long flags), (flags))                                         \
    FORWARD(global_cleanup, void, (), ())                                                         \
    FORWARD(easy_init, CURL*, (), ())                                                             \
    RESOLVE(easy_setopt)                                                                          \
    RESOLVE(easy_getinfo)                                                                         \
    FORWARD(easy_cleanup, void, (CURL * handle), (handle))                                        \
    FORWARD(easy_strerror, const char*, (CURLcode code), (code))                                  \
    FORWARD(slist_append, curl_slist*, (curl_slist * list, const char* data), (list, data))       \
    FORWARD(slist_free_all, void, (curl_slist * list), (list))                                    \
    FORWARD(mime_init, curl_mime*, (CURL * easy), (easy))                                         \
    FORWARD(mime_free, void, (curl_mime * mime), (mime))                                          \
    FORWARD(mime_addpart, curl_mimepart*, (curl_mime * mime), (mime))                             \
    FORWARD(mime_data, CURLcode, (curl_mimepart * part, const char* data, size_t size),           \
            (part, data, size))                                                                   \
    FORWARD(mime_encoder, CURLcode, (curl_mimepart * part, const char* encoding),                 \
            (part, encoding))                                                                     \
    FORWARD(mime_headers, CURLcode,                                                               \
            (curl_mimepart * part, curl_slist * headers, int takeOwnership),                      \
            (part, headers, takeOwnership))                                                       \
    FORWARD(mime_subparts, CURLcode, (curl_mimepart * part, curl_mime * subparts),                \
            (part, subparts))                                                                     \
    FORWARD(mime_type, CURLcode, (curl_mimepart * part, const char* type), (part, type))          \
    FORWARD(multi_init, CURLM*, (), ())                                                           \
    FORWARD(multi_cleanup, CURLMcode, (CURLM * multi), (multi))                                   \
    FORWARD(multi_add_handle, CURLMcode, (CURLM * multi, CURL * easy), (multi, easy))             \
    FORWARD(multi_remove_handle, CURLMcode, (CURLM * multi, CURL * easy), (multi, easy))          \
    FORWARD(multi_perform, CURLMcode, (CURLM * multi, int* running), (multi, running))            \
    FORWARD(                                                                                      \
        multi_poll, CURLMcode,                                                                    \
        (CURLM * multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ready), \
        (multi, extra, extraCount, timeoutMs, ready))                                             \
    FORWARD(multi_wakeup, CURLMcode, (CURLM * multi), (multi))                                    \
    FORWARD(multi_info_read, CURLMsg*, (CURLM * multi, int* queued), (multi, queued))
