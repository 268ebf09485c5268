#pragma once

#include <QString>

namespace pkg_core {

// The repository server's base address, without a trailing "/". The first successful call
// reads "dart_zm.env" (see stringFromEnvironment) and the value then stays for the run; a
// call that fails throws and leaves it to the next call to try again. An address that is not
// an absolute http or https address with a host and without query or fragment is such a
// failure (see repositoryAddress).
QString kPubHostedUrl();

}  // namespace pkg_core
