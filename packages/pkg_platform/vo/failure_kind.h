#pragma once

namespace pkg_platform {

// Why a request or a download failed, beside the text for the user: callers decide on the
// kind, never on the wording.
enum class FailureKind {
    none,
    // The user (or the program quitting) stopped it.
    cancelled,
    // The repository did not answer the installer query with a JSON object.
    notConfirmed,
    // The server answered something other than what was asked: a status, an empty body, a
    // range not asked for, an answer over the size bound, a redirect to an insecure address.
    refusedAnswer,
    // The bytes do not match the published checksum, or the checksum is malformed.
    checksumMismatch,
    // Keys are configured and the installer answer carries no signature of the
    // organisation's that verifies.
    notSigned,
    // Connected, then nothing moved for the stall bound.
    stalled,
    // The file could not be created, written, flushed or moved into place.
    writeFailure,
    // Another download (this process or another) writes the same file.
    alreadyRunning,
    // libcurl (or libcrypto) cannot be loaded or is too old.
    libraryMissing,
    // Connection refused, name not resolved, time-out, TLS failure and the like.
    network,
    // The request could not be made (an address or a name that cannot be used).
    invalidRequest,
};

}  // namespace pkg_platform
