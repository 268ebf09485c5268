# Values the organisation sets when it builds the program. The defaults are harmless
# (.invalid hosts and addresses); tests never rely on them.
set(SKARVEL_PUBLISH_TO "" CACHE STRING "Repository address used when no dart_zm.env names one (empty: the built-in default)")
set(SKARVEL_DEFAULT_REPOSITORY_URL "https://pub.zelmor.invalid" CACHE STRING "Built-in repository base address, no trailing /")
set(SKARVEL_SMTP_HOST "smtp.zelmor.invalid" CACHE STRING "SMTP relay host for feedback and error mails")
set(SKARVEL_SMTP_PORT "25" CACHE STRING "SMTP relay port")
set(SKARVEL_MAIL_FROM "skarvel@zelmor.invalid" CACHE STRING "Sender of feedback and error mails")
set(SKARVEL_MAIL_TO "feedback@zelmor.invalid" CACHE STRING "Main recipient of feedback and error mails")
set(SKARVEL_MAIL_CC1 "support@zelmor.invalid" CACHE STRING "First copy recipient")
set(SKARVEL_MAIL_CC2 "development@zelmor.invalid" CACHE STRING "Second copy recipient")
set(SKARVEL_ORGANISATION_LEGAL_NAME "Zelmor B.V." CACHE STRING "Legal name in the about box")
set(SKARVEL_INSTALLER_KEYS "" CACHE STRING "Ed25519 public keys installers must be signed with: base64 of the 32 raw bytes, comma-separated (empty: installers are not signature-checked)")
set(SKARVEL_BUILD_TEXT "Build 2026-09-29 - 05:46:52" CACHE STRING "Build line of the program's version record")
set(SKARVEL_REVISION_TEXT "Revision 49193" CACHE STRING "Revision line of the program's version record")

set(SKARVEL_VERSION_TEXT "Version ${PROJECT_VERSION}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/skarvel_build_settings.h.in"
               "${CMAKE_BINARY_DIR}/generated/skarvel_build_settings.h" @ONLY)
add_library(skarvel_build_settings INTERFACE)
target_include_directories(skarvel_build_settings INTERFACE "${CMAKE_BINARY_DIR}/generated")
