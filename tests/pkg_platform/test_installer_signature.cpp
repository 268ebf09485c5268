/*
 * Exercises the check of an installer's Ed25519 signature from the key settings and the
 * repository's answer through to the verdict. Fresh key pairs are made with libcrypto, and
 * signatures are made over a message text spelled out in the test, so an error in the checked
 * code's own message cannot hide itself. Most tests are tables: a _data slot fills rows, and the
 * slot of the same name runs once for each row, with placeholders such as "{A}" or "{sig}" filled
 * in at run time because the keys differ on each run. The choice of crypto library, the working
 * folder and the remembered keys outlive a single call, so the tests put the first two back and
 * depend on call order for the third.
 */
#include <openssl/evp.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "pkg_platform/common/crypto_library.h"
#include "pkg_platform/services/pub_repository.h"
#include "pkg_platform/utils/installer_signature.h"
#include "skarvel_test_main.h"

using namespace pkg_platform;

namespace {

// An Ed25519 key pair made for the test with libcrypto itself.
class TestKey {
public:
    // Errors are not reported here: if any step fails, key stays null and isValid() tells.
    // initTestCase() asks before a test uses a key.
    TestKey() {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY* key = nullptr;
        if (context != nullptr && EVP_PKEY_keygen_init(context) == 1) {
            EVP_PKEY_keygen(context, &key);
        }
        // Freed on every path; libcrypto accepts a null context here.
        EVP_PKEY_CTX_free(context);
        key_.reset(key);
    }

    bool isValid() const { return key_ != nullptr; }

    // Gives the raw 32 bytes, the form a key setting carries in base64, or an empty array when
    // there is no key or the export fails.
    QByteArray publicKey() const {
        QByteArray raw(32, '\0');
        // Goes in as the room in the buffer and comes back as the number of bytes written.
        size_t length = static_cast<size_t>(raw.size());
        if (!key_ || EVP_PKEY_get_raw_public_key(
                         key_.get(), reinterpret_cast<unsigned char*>(raw.data()), &length) != 1) {
            return QByteArray();
        }
        raw.truncate(static_cast<qsizetype>(length));
        return raw;
    }

    QString publicBase64() const { return QString::fromLatin1(publicKey().toBase64()); }

    // Returns the 64 signature bytes, or an empty array if any step fails. Ed25519 takes no
    // separate digest, hence the null digest type, and has to be signed in one call rather than
    // piece by piece.
    QByteArray sign(const QByteArray& message) const {
        QByteArray signature(64, '\0');
        size_t length = static_cast<size_t>(signature.size());
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // The && chain stops at the first failure, so a missing key or context is never handed to
        // libcrypto.
        const bool made =
            key_ && context != nullptr &&
            EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_.get()) == 1 &&
            EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                           reinterpret_cast<const unsigned char*>(message.constData()),
                           static_cast<size_t>(message.size())) == 1;
        EVP_MD_CTX_free(context);
        return made ? signature.left(static_cast<qsizetype>(length)) : QByteArray();
    }

private:
    // Lets unique_ptr release the key through libcrypto. It also makes TestKey move-only, so the
    // tests pass keys by reference.
    struct Free {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    std::unique_ptr<EVP_PKEY, Free> key_;
};

// The signed text written out here, not taken from the code under test.
QByteArray writtenMessage(const QString& package, const QString& version, const QString& file,
                          const QString& sha256) {
    // Each part ends in a line break, the last one too. The digest goes in as given, without a
    // change of case, so callers that want a matching signature must pass it in lower case.
    return "skarvel-installer-v1\n" + package.toUtf8() + "\n" + version.toUtf8() + "\n" +
           file.toUtf8() + "\n" + sha256.toUtf8() + "\n";
}

const QString kSha =
    QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
const QString kOtherSha =
    QStringLiteral("60303ae22b998861bce3b28f33eec1be758a213c86c93c076dbe9f558c11c752");

// Library choices of the table.
const QString kSystemLibrary = QStringLiteral("system");
// A marker, not a path: check() turns it into a path below scratch_ that does not exist.
const QString kMissingLibrary = QStringLiteral("missing");

// Replaces what the file held. A short write counts as failure, so a test does not go on with half
// a file.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

}  // namespace

using Parts = QStringList;  // package, version, file name, sha256

// Lets QtTest store the type in a table column and fetch it again.
Q_DECLARE_METATYPE(pkg_platform::SignatureCheck)

class TestInstallerSignature : public QObject {
    Q_OBJECT

private:
    // Keys A, B and C: A and B are configured where a row says so, C never is.
    TestKey keys_[3];
    // Nothing is created in it; it only supplies a path at which there is surely no library.
    QTemporaryDir scratch_;

    // The letter is the index: "A" gives 0 and "C" gives 2. Any other letter, or an empty name,
    // would reach outside the array.
    const TestKey& key(const QString& name) const { return keys_[name.at(0).unicode() - 'A']; }

    // "{A}" and the like stand for the keys' base64.
    QString withKeys(QString text) const {
        // Replaces each key's placeholder wherever it occurs and leaves other text alone, so
        // "{dir}" and "{ff}" survive for readKeys() to handle. "{A},garbage" becomes 44 base64
        // characters, the comma and the word.
        for (const char* name : {"A", "B", "C"}) {
            text.replace(QStringLiteral("{%1}").arg(QLatin1String(name)),
                         key(QLatin1String(name)).publicBase64());
        }
        return text;
    }

private slots:
    // Runs once before the tests. QtTest runs none of them when a check in here fails, so the
    // tests can take the keys as usable.
    void initTestCase() {
        for (const TestKey& k : keys_) {
            QVERIFY(k.isValid());
            QCOMPARE(k.publicKey().size(), qsizetype(32));
        }
        QVERIFY(scratch_.isValid());
    }

    // QtTest calls this after each test and each table row, failed ones included. Without it a row
    // that chose a missing or fake library would leave that choice to the rows after it, and the
    // "system" rows would not test the real one.
    void cleanup() { detail::setCryptoLibraryForTesting(detail::cryptoLibraryFile()); }

    void signedMessage_data() {
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<QByteArray>("message");
        // Blanks, brackets, the plus sign and capitals in the file name must come through
        // unchanged.
        QTest::newRow("plain") << Parts{"tool_suite", "2.1.0+5",
                                        "Tool Suite Installer (arm64)-2.1.0+5.dmg", kSha}
                               << QByteArray(
                                      "skarvel-installer-v1\ntool_suite\n2.1.0+5\n"
                                      "Tool Suite Installer (arm64)-2.1.0+5.dmg\n"
                                      "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6"
                                      "c15b0f00a08\n");
        // Only the digest is folded to lower case; the capitals kept in the row above show that
        // the other parts are not.
        QTest::newRow("digest in lower case")
            << Parts{"app", "1.0.0", "app.dmg", kSha.toUpper()}
            << QByteArray("skarvel-installer-v1\napp\n1.0.0\napp.dmg\n") + kSha.toLatin1() + "\n";
        // The one character U+00E4 becomes the two bytes c3 a4. The escape \xa4 ends at the "h",
        // which is no hex digit.
        QTest::newRow("UTF-8") << Parts{"zaehler", "1.0.0", QStringLiteral("Z\u00e4hler.dmg"), kSha}
                               << QByteArray(
                                      "skarvel-installer-v1\nzaehler\n1.0.0\nZ\xc3\xa4hler.dmg\n") +
                                      kSha.toLatin1() + "\n";
    }
    void signedMessage() {
        QFETCH(Parts, parts);
        QFETCH(QByteArray, message);
        QCOMPARE(installerSignedMessage(parts[0], parts[1], parts[2], parts[3]), message);
    }

    // The check, with keys and signatures made here. The signature is made by signer over
    // the signed parts (written out by the test); the answer that is checked has the checked
    // parts and the signature, or signatureText instead when that is set.
    void check_data() {
        QTest::addColumn<QStringList>("configured");  // key names, in one setting
        QTest::addColumn<QString>("signer");          // empty: no signature made
        QTest::addColumn<Parts>("signedParts");
        QTest::addColumn<Parts>("checkedParts");
        QTest::addColumn<QString>("signatureText");  // "{sig}" is the made signature
        QTest::addColumn<QString>("library");        // kSystemLibrary, kMissingLibrary or a file
        QTest::addColumn<SignatureCheck>("kind");
        // Counts from 0, with -1 when no key verified the signature; the texts count entries from
        // 1, so index 0 goes with "entry 1".
        QTest::addColumn<int>("keyIndex");
        QTest::addColumn<QString>("text");  // "~" + part: contains it

        const Parts app{"app", "1.0.0", "app.dmg", kSha};
        const QString sig = QStringLiteral("{sig}");
        const QString notSigned = QStringLiteral("app.dmg is not signed by the organisation: ");
        const QString noMatch = notSigned + "its signature matches none of the configured keys";
        const QString builtIn = QStringLiteral("the build setting SKARVEL_INSTALLER_KEYS");
        const QString system = kSystemLibrary;

        QTest::newRow("a good signature")
            << QStringList{"A"} << "A" << app << app << sig << system << SignatureCheck::verified
            << 0 << "app.dmg is signed by the organisation (entry 1 of " + builtIn + ")";
        // The signature itself is valid, but C is not among the configured keys, so it has to be
        // refused like a wrong one.
        QTest::newRow("by a key not configured")
            << QStringList{"A"} << "C" << app << app << sig << system << SignatureCheck::notVerified
            << -1 << noMatch;
        // In this row and the next three the signed parts differ from the checked ones in exactly
        // one field. Together they show that version, file name, digest and package are each bound
        // by the signature; leaving one out of the message would make its row verify.
        QTest::newRow("over another version")
            << QStringList{"A"} << "A" << Parts{"app", "1.0.1", "app.dmg", kSha} << app << sig
            << system << SignatureCheck::notVerified << -1 << noMatch;
        QTest::newRow("over another file name")
            << QStringList{"A"} << "A" << Parts{"app", "1.0.0", "app.zip", kSha} << app << sig
            << system << SignatureCheck::notVerified << -1 << noMatch;
        QTest::newRow("over another digest")
            << QStringList{"A"} << "A" << Parts{"app", "1.0.0", "app.dmg", kOtherSha} << app << sig
            << system << SignatureCheck::notVerified << -1 << noMatch;
        QTest::newRow("over another package")
            << QStringList{"A"} << "A" << Parts{"other", "1.0.0", "app.dmg", kSha} << app << sig
            << system << SignatureCheck::notVerified << -1 << noMatch;
        // Signed over the lower-case digest and checked with the upper-case one: it verifies
        // because the message is built with the digest in lower case.
        QTest::newRow("the digest in upper case is the same digest")
            << QStringList{"A"} << "A" << app << Parts{"app", "1.0.0", "app.dmg", kSha.toUpper()}
            << sig << system << SignatureCheck::verified << 0 << "~is signed by the organisation";
        QTest::newRow("malformed: garbage")
            << QStringList{"A"} << "A" << app << app << "not a signature!" << system
            << SignatureCheck::malformedSignature << -1
            << notSigned + "its signature is not base64";
        // 63 bytes divide evenly by three and encode to 84 characters without padding. That is
        // proper base64, so this row gets past the decoding and reaches the length check.
        QTest::newRow("malformed: too short")
            << QStringList{"A"} << "A" << app << app << "{sig63}" << system
            << SignatureCheck::malformedSignature << -1
            << notSigned + "its signature is 63 bytes long, not 64";
        // The first signature ends in "==", so padding stands in the middle of the text and
        // decoding fails before a length is known.
        QTest::newRow("malformed: too long")
            << QStringList{"A"} << "A" << app << app << "{sig}{sig}" << system
            << SignatureCheck::malformedSignature << -1
            << notSigned + "its signature is not base64";
        // 64 bytes need 88 characters with "=="; the 86 without it are refused, not completed.
        QTest::newRow("malformed: without padding")
            << QStringList{"A"} << "A" << app << app << "{sig-unpadded}" << system
            << SignatureCheck::malformedSignature << -1
            << notSigned + "its signature is not base64";
        // The answer's text is not trimmed before decoding, so even one trailing line break makes
        // it malformed.
        QTest::newRow("malformed: a line break after it")
            << QStringList{"A"} << "A" << app << app << "{sig}\n"
            << system << SignatureCheck::malformedSignature << -1
            << notSigned + "its signature is not base64";
        // 1048576 characters decode to 1048576 / 4 * 3 = 786432 bytes. The text is proper base64,
        // and the message gives its length without quoting it.
        QTest::newRow("malformed: huge")
            << QStringList{"A"} << "A" << app << app << QString(1 << 20, u'A') << system
            << SignatureCheck::malformedSignature << -1 << "~is 786432 bytes long, not 64";
        // The signature is made but not put into the answer. An empty text is reported as missing,
        // apart from a malformed one.
        QTest::newRow("missing") << QStringList{"A"} << "A" << app << app << "" << system
                                 << SignatureCheck::noSignature << -1
                                 << notSigned + "the repository's answer has no signature";
        // Without a digest a signature would say nothing about the file's content, so the answer
        // is refused for that reason even though a signature is present.
        QTest::newRow("no checksum to bind")
            << QStringList{"A"} << "A" << app << Parts{"app", "1.0.0", "app.dmg", ""} << sig
            << system << SignatureCheck::noChecksum << -1
            << notSigned + "the repository names no SHA-256 checksum for it";
        // The search must go on after A fails to match; stopping at the first key would give
        // notVerified.
        QTest::newRow("two keys, signed by the second")
            << QStringList{"A", "B"} << "B" << app << app << sig << system
            << SignatureCheck::verified << 1
            << "app.dmg is signed by the organisation (entry 2 of " + builtIn + ")";
        // A valid signature over a message whose lines could be read another way.
        QTest::newRow("a line break in a part")
            << QStringList{"A"} << "A" << Parts{"app", "1.0.0\nx", "app.dmg", kSha}
            << Parts{"app", "1.0.0\nx", "app.dmg", kSha} << sig << system
            << SignatureCheck::notVerified << -1
            << notSigned + "its package, version or file name holds a line break";
        // The reason after the last colon comes from the system's loader and differs between
        // platforms, so only the part before it is compared.
        QTest::newRow("keys configured, libcrypto missing")
            << QStringList{"A"} << "A" << app << app << sig << kMissingLibrary
            << SignatureCheck::cryptoUnavailable << -1
            << "~app.dmg cannot be checked for the organisation's signature: libcrypto cannot be "
               "loaded: ";
        // FAKE_CRYPTO_NO_VERIFY has to be a string literal, since it is joined to the literals
        // around it. The text must name both the library and the function it lacks.
        QTest::newRow("keys configured, libcrypto without EVP_DigestVerify")
            << QStringList{"A"} << "A" << app << app << sig << FAKE_CRYPTO_NO_VERIFY
            << SignatureCheck::cryptoUnavailable << -1
            << "~libcrypto cannot be loaded: " FAKE_CRYPTO_NO_VERIFY " has no EVP_DigestVerify";
        QTest::newRow("keys configured, libcrypto with the digest only")
            << QStringList{"A"} << "A" << app << app << sig << FAKE_CRYPTO_PARTIAL
            << SignatureCheck::cryptoUnavailable << -1 << "~has no EVP_PKEY_new_raw_public_key";
        // A library that cannot do Ed25519 is reported as unavailable, not as a bad signature: the
        // installer is refused either way, but the cause lies on this machine.
        QTest::newRow("keys configured, libcrypto without Ed25519")
            << QStringList{"A"} << "A" << app << app << sig << FAKE_CRYPTO_NO_ED25519
            << SignatureCheck::cryptoUnavailable << -1 << "~cannot check Ed25519 signatures";
        // Only a clear success of the verify call counts. An error result must be treated like a
        // mismatch and not taken for true because it is not zero.
        QTest::newRow("an error of the check is no good signature")
            << QStringList{"A"} << "A" << app << app << sig << FAKE_CRYPTO_VERIFY_ERROR
            << SignatureCheck::notVerified << -1 << noMatch;
        // Without a key nothing is checked and the installer is allowed. A signature that is
        // present must not make the text claim more than that.
        QTest::newRow("no key configured")
            << QStringList{} << "A" << app << app << sig << system << SignatureCheck::unchecked
            << -1 << "Installers are not signature-checked: no key is configured";
        QTest::newRow("no key configured, no signature")
            << QStringList{} << "" << app << app << "" << system << SignatureCheck::unchecked << -1
            << "Installers are not signature-checked: no key is configured";
        // Having no key is decided ahead of the library, so a machine without libcrypto still gets
        // "unchecked" and not a refusal.
        QTest::newRow("no key configured, libcrypto missing")
            << QStringList{} << "A" << app << app << sig << kMissingLibrary
            << SignatureCheck::unchecked << -1
            << "Installers are not signature-checked: no key is configured";
    }
    void check() {
        QFETCH(QStringList, configured);
        QFETCH(QString, signer);
        QFETCH(Parts, signedParts);
        QFETCH(Parts, checkedParts);
        QFETCH(QString, signatureText);
        QFETCH(QString, library);
        QFETCH(SignatureCheck, kind);
        QFETCH(int, keyIndex);
        QFETCH(QString, text);

        // Filled by hand, without the parser, so that a parser error cannot disturb these rows.
        InstallerKeys keys;
        for (const QString& name : configured) {
            // The size is read before the append, so the entries number 1, 2 and so on, as the
            // parser would count them in one setting.
            keys.keys.append({key(name).publicKey(), builtInKeySetting(), keys.keys.size() + 1});
        }
        QByteArray signature;
        // With no signer the signature stays empty, and "{sig}" would become an empty text.
        if (!signer.isEmpty()) {
            signature = key(signer).sign(
                writtenMessage(signedParts[0], signedParts[1], signedParts[2], signedParts[3]));
            QCOMPARE(signature.size(), qsizetype(64));
        }
        // The closing brace belongs to each placeholder, so "{sig}" does not match inside
        // "{sig63}", and base64 contains no braces that a later replacement could hit.
        QString answered = signatureText;
        answered.replace(QStringLiteral("{sig63}"),
                         QString::fromLatin1(signature.left(63).toBase64()));
        answered.replace(QStringLiteral("{sig-unpadded}"),
                         QString::fromLatin1(signature.toBase64(QByteArray::OmitTrailingEquals)));
        answered.replace(QStringLiteral("{sig}"), QString::fromLatin1(signature.toBase64()));

        // The setter returns an error text, empty on success. Loading must fail here, or the row
        // would check with a working library and prove nothing.
        if (library == kMissingLibrary) {
            QVERIFY(!detail::setCryptoLibraryForTesting(scratch_.filePath("none/libcrypto.so.3"))
                         .isEmpty());
        } else if (library != kSystemLibrary) {
            // The fakes must be accepted at this point, even those that lack a function; the lack
            // is meant to show up later, in the check itself.
            QCOMPARE(detail::setCryptoLibraryForTesting(library), QString());
        } else if (detail::cryptoLibraryFile().isEmpty()) {
            // Ends this row only. Rows that name a fake or missing library still run in a build
            // that has no library of its own.
            QSKIP("This build does not load libcrypto");
        }

        // The braces follow the order of Parts: package, version, file name, digest.
        const InstallerSignatureResult result = checkInstallerSignature(
            keys, {checkedParts[0], checkedParts[1], checkedParts[2], checkedParts[3]}, answered);
        QCOMPARE(result.kind, kind);
        QCOMPARE(result.keyIndex, keyIndex);
        if (text.startsWith(u'~')) {
            QVERIFY2(result.text.contains(text.mid(1)), qPrintable(result.text));
        } else {
            QCOMPARE(result.text, text);
        }
        // Worked out from the expected kind for each row, so every refusal in the table is also
        // tested to block the installer, and "unchecked" to let it through.
        QCOMPARE(result.allowsInstaller(),
                 kind == SignatureCheck::verified || kind == SignatureCheck::unchecked);
    }

    // A broken key setting fails every installer, whatever its signature: it must not turn
    // the check off.
    void brokenKeysFailClosed() {
        // Entry 1 is a good key and the signature below is made with it, so the refusal can only
        // come from the broken entry 2.
        const InstallerKeys keys =
            parseInstallerKeys({{builtInKeySetting(), withKeys("{A},garbage")}});
        // Has to be true with an error too; otherwise the check would take the setting for "no
        // key" and allow every installer.
        QVERIFY(keys.isConfigured());
        const QByteArray signature = key("A").sign(writtenMessage("app", "1.0.0", "app.dmg", kSha));
        const InstallerSignatureResult result = checkInstallerSignature(
            keys, {"app", "1.0.0", "app.dmg", kSha}, QString::fromLatin1(signature.toBase64()));
        QCOMPARE(result.kind, SignatureCheck::keysUnusable);
        QCOMPARE(result.text,
                 "Installers cannot be checked for the organisation's signature: the build "
                 "setting SKARVEL_INSTALLER_KEYS, entry 2: not base64: \"garbage\"");
        QVERIFY(!result.allowsInstaller());
    }

    void parseKeys_data() {
        QTest::addColumn<QString>("builtIn");
        QTest::addColumn<QString>("environment");  // INSTALLER_KEYS in /env/dart_zm.env
        QTest::addColumn<QStringList>("keys");     // name@entry@setting ("b" or "e"), in order
        QTest::addColumn<QString>("error");        // "~" + part: contains it

        const QString b = QStringLiteral("the build setting SKARVEL_INSTALLER_KEYS");
        const QString e = QStringLiteral("INSTALLER_KEYS in /env/dart_zm.env");
        const QByteArray bytes31(31, 'k');
        const QByteArray bytes33(33, 'k');
        QTest::newRow("one key") << "{A}"
                                 << "" << QStringList{"A@1@b"} << "";
        QTest::newRow("two keys with blanks") << "  {A} ,\t{B}  "
                                              << "" << QStringList{"A@1@b", "B@2@b"} << "";
        // The text splits at its commas into five entries, and the key is the third. Skipped
        // entries still count, so that the number in an error matches what a person counts in the
        // setting.
        QTest::newRow("empty entries skipped, counted") << ",, {A},,"
                                                        << "" << QStringList{"A@3@b"} << "";
        QTest::newRow("empty") << ""
                               << "" << QStringList{} << "";
        QTest::newRow("only separators") << " , ,"
                                         << "" << QStringList{} << "";
        // The first place is kept and the repeat dropped without an error.
        QTest::newRow("duplicate") << "{A},{A}"
                                   << "" << QStringList{"A@1@b"} << "";
        // Entries count from 1 again in each setting, which is why an entry number means little
        // without the setting's name.
        QTest::newRow("the file adds") << "{A}"
                                       << "{B}" << QStringList{"A@1@b", "B@1@e"} << "";
        // A is already known from the build, so the file's second entry adds nothing and A keeps
        // its built-in origin.
        QTest::newRow("the file repeats a built-in key")
            << "{A}"
            << "{B},{A}" << QStringList{"A@1@b", "B@1@e"} << "";
        // One bad entry leaves no keys at all, not even the good first one.
        QTest::newRow("not base64") << "{A},abc$"
                                    << "" << QStringList{} << b + ", entry 2: not base64: \"abc$\"";
        // Three bytes fb encode to "+/v7" in the standard alphabet and to "-_v7" in the URL one.
        // Length and padding are right, so only the alphabet can be the reason for the refusal.
        QTest::newRow("the URL alphabet is not base64")
            << QString::fromLatin1(QByteArray(32, '\xfb').toBase64(QByteArray::Base64UrlEncoding))
            << "" << QStringList{} << "~entry 1: not base64";
        // 32 bytes encode to 43 characters and one "="; without the "=" the key is refused.
        QTest::newRow("unpadded is not base64")
            << QString::fromLatin1(QByteArray(32, 'k').toBase64(QByteArray::OmitTrailingEquals))
            << "" << QStringList{} << "~entry 1: not base64";
        // 31 bytes also give 44 characters, as a proper key does, so the decoded length has to be
        // tested and not the text's. The quote is cut after 24 characters.
        QTest::newRow("31 bytes")
            << QString::fromLatin1(bytes31.toBase64()) << "" << QStringList{}
            << b + ", entry 1: 31 bytes where an Ed25519 public key has 32: \"" +
                   QString::fromLatin1(bytes31.toBase64().left(24)) + "\" (cut; 44 characters)";
        QTest::newRow("33 bytes") << ""
                                  << "{A}, " + QString::fromLatin1(bytes33.toBase64())
                                  << QStringList{}
                                  << "~" + e +
                                         ", entry 2: 33 bytes where an Ed25519 public key has 32";
        // The two control characters turn into "?" and the printable "[2J" stays, so a setting
        // cannot send terminal commands through an error text.
        QTest::newRow("control characters quoted as ?")
            << "\x01\x1b[2J"
            << "" << QStringList{} << b + ", entry 1: not base64: \"??[2J\"";
        QTest::newRow("huge garbage")
            << QString(1000000, u'!') << "" << QStringList{}
            << b + ", entry 1: not base64: \"" + QString(24, u'!') + "\" (cut; 1000000 characters)";
        QString many;
        // Runs to and including the limit, which gives 65 keys for a limit of 64. The first byte
        // differs in each, or they would be dropped as duplicates before the limit is reached. The
        // comma after the last key leaves an empty entry, which is skipped.
        for (int i = 0; i <= kMaxInstallerKeys; ++i) {
            QByteArray raw(32, '\0');
            raw[0] = static_cast<char>(i);
            many += QString::fromLatin1(raw.toBase64()) + u',';
        }
        QTest::newRow("too many keys")
            << many << "" << QStringList{} << b + ", entry 65: more than 64 keys";
    }
    void parseKeys() {
        QFETCH(QString, builtIn);
        QFETCH(QString, environment);
        QFETCH(QStringList, keys);
        QFETCH(QString, error);
        // The built-in setting comes first, as the expected key order and the origin of duplicates
        // depend on it.
        QList<InstallerKeySetting> settings{{builtInKeySetting(), withKeys(builtIn)}};
        if (!environment.isEmpty()) {
            settings.append({environmentKeySetting("/env/dart_zm.env"), withKeys(environment)});
        }
        const InstallerKeys parsed = parseInstallerKeys(settings);
        if (error.startsWith(u'~')) {
            QVERIFY2(parsed.error.contains(error.mid(1)), qPrintable(parsed.error));
        } else {
            QCOMPARE(parsed.error, error);
        }
        // Holds for every row, the one with a million characters included: an error text must stay
        // short whatever the setting holds.
        QVERIFY2(parsed.error.size() < 200, qPrintable(parsed.error));
        QStringList found;
        for (const InstallerKey& k : parsed.keys) {
            // A key that is none of the three shows as "?", so a wrongly decoded key fails the
            // comparison instead of going unseen.
            QString name = QStringLiteral("?");
            for (const char* n : {"A", "B", "C"}) {
                if (k.publicKey == key(QLatin1String(n)).publicKey()) {
                    name = QLatin1String(n);
                }
            }
            const QString setting = k.setting == builtInKeySetting() ? "b"
                                    : k.setting == environmentKeySetting("/env/dart_zm.env")
                                        ? "e"
                                        : k.setting;
            found << name + u'@' + QString::number(k.entry) + u'@' + setting;
        }
        QCOMPARE(found, keys);
        // An error counts as configured even with no keys left; only an empty setting without an
        // error means that no key is configured.
        QCOMPARE(parsed.isConfigured(), !keys.isEmpty() || !error.isEmpty());
    }

    // The keys' sources: the build's, and dart_zm.env in the working folder, which can add
    // and never remove. "{dir}" is the working folder.
    void readKeys_data() {
        QTest::addColumn<QString>("builtIn");
        QTest::addColumn<QString>("file");      // what dart_zm.env is: "none", "fifo", "folder",
                                                // "link:<content>" or its content
        QTest::addColumn<QStringList>("keys");  // name@setting, "b" or "e"
        QTest::addColumn<QString>("error");     // "~" + part: contains it

        QTest::newRow("the build's only") << "{A}"
                                          << "none" << QStringList{"A@b"} << "";
        // Other settings in the file are passed over.
        QTest::newRow("the file adds") << "{A}"
                                       << "PUBLISH_TO=http://x.invalid\nINSTALLER_KEYS={B}\n"
                                       << QStringList{"A@b", "B@e"} << "";
        QTest::newRow("an empty value removes nothing") << "{A}"
                                                        << "INSTALLER_KEYS=\n"
                                                        << QStringList{"A@b"} << "";
        // The file may also be a JSON object. The keys keep the order of the text, B before A.
        QTest::newRow("a JSON file")
            << ""
            << "{\"INSTALLER_KEYS\": \"{B}, {A}\"}" << QStringList{"B@e", "A@e"} << "";
        // The link is followed to a regular file, and the single quotes around the value are not
        // part of it.
        QTest::newRow("through a link")
            << "{A}"
            << "link:INSTALLER_KEYS='{B}'" << QStringList{"A@b", "B@e"} << "";
        // The quoted text starts with a key that is new on each run, so the expected text stops at
        // the opening quote and readKeys() compares only the beginning.
        QTest::newRow("a bad key in the file names the file")
            << "{A}"
            << "INSTALLER_KEYS={B},{B}x\n"
            << QStringList{} << "INSTALLER_KEYS in {dir}/dart_zm.env, entry 2: not base64: \"";
        // The value's JSON text is taken as the setting, so a wrong type gives an error rather
        // than passing for an absent setting.
        QTest::newRow("a JSON value that is no text")
            << "{A}"
            << "{\"INSTALLER_KEYS\": [1]}" << QStringList{}
            << "INSTALLER_KEYS in {dir}/dart_zm.env, entry 1: not base64: \"[1]\"";
        // An unreadable file also drops the built-in key A: the result is an error and not a
        // shorter list of keys.
        QTest::newRow("a file that is not UTF-8")
            << "{A}"
            << "INSTALLER_KEYS={ff}\n"
            << QStringList{}
            << "INSTALLER_KEYS cannot be read: Failed to decode data using encoding 'utf-8', "
               "path = '{dir}/dart_zm.env'";
        // Nothing ever writes to this FIFO, so a reader that opened it in the usual blocking way
        // would hang the test.
        QTest::newRow("a FIFO is no file") << "{A}"
                                           << "fifo" << QStringList{"A@b"} << "";
        QTest::newRow("a folder is no file") << "{A}"
                                             << "folder" << QStringList{"A@b"} << "";
        // The good key in the file does not make up for it; the error leaves no keys.
        QTest::newRow("a bad built-in key") << "{A}x"
                                            << "INSTALLER_KEYS={B}" << QStringList{}
                                            << "~the build setting SKARVEL_INSTALLER_KEYS, entry 1";
    }
    void readKeys() {
        QFETCH(QString, builtIn);
        QFETCH(QString, file);
        QFETCH(QStringList, keys);
        QFETCH(QString, error);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // The temporary folder may itself lie behind a link. The link is resolved so that the path
        // equals the one the reader reports in settings and errors.
        const QString dir = QDir(work.path()).canonicalPath();
        const QString env = dir + QStringLiteral("/dart_zm.env");
        if (file == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(env).constData(), 0600), 0);
        } else if (file == "folder") {
            QVERIFY(QDir(dir).mkdir("dart_zm.env"));
        } else if (file.startsWith("link:")) {
            QVERIFY(writeFile(dir + "/real.env", withKeys(file.mid(5)).toUtf8()));
            QVERIFY(QFile::link(dir + "/real.env", env));
        } else if (file != "none") {
            // "{ff}" is the byte 0xff, never part of UTF-8.
            QVERIFY(writeFile(env, withKeys(file).toUtf8().replace("{ff}", "\xff")));
        }
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir));
        // The name is relative, so the working folder decides which file is read. The old folder
        // is restored before the next check, because a failing check returns at once and would
        // leave later tests in a deleted folder.
        const InstallerKeys read = detail::readInstallerKeys(withKeys(builtIn), "dart_zm.env");
        QDir::setCurrent(previous);

        error.replace(QStringLiteral("{dir}"), dir);
        if (error.startsWith(u'~')) {
            // "~" asks for a part, a closing double quote for the beginning, and any other text
            // for the whole.
            QVERIFY2(read.error.contains(error.mid(1)), qPrintable(read.error));
        } else if (error.endsWith(u'"')) {
            QVERIFY2(read.error.startsWith(error), qPrintable(read.error));
        } else {
            QCOMPARE(read.error, error);
        }
        QStringList found;
        for (const InstallerKey& k : read.keys) {
            const QString name = k.publicKey == key("A").publicKey()   ? "A"
                                 : k.publicKey == key("B").publicKey() ? "B"
                                                                       : "?";
            // Compared with the full path though only the file's name was passed in, so this also
            // tests that the setting names the folder.
            const QString setting = k.setting == builtInKeySetting()          ? "b"
                                    : k.setting == environmentKeySetting(env) ? "e"
                                                                              : k.setting;
            found << name + u'@' + setting;
        }
        QCOMPARE(found, keys);
    }

    // The keys stay for the run once a read succeeded; a read that failed is tried again.
    void configuredKeysKeptForTheRun() {
        // Relies on no earlier read through configuredInstallerKeys() having succeeded in this
        // process, since the keys would then be fixed already. The other tests here use the parser
        // or reader directly.
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        const QString env = QStringLiteral("dart_zm.env");

        // The byte ff makes the file invalid UTF-8, so the first read fails.
        QVERIFY(writeFile(env, "INSTALLER_KEYS=\xff\n"));
        const InstallerKeys failed = configuredInstallerKeys();
        QVERIFY2(failed.error.startsWith("INSTALLER_KEYS cannot be read: "),
                 qPrintable(failed.error));
        // A failed read must not look like "no key configured", which would allow any installer.
        QVERIFY(failed.isConfigured());

        QVERIFY(writeFile(env, withKeys("INSTALLER_KEYS={B}\n").toUtf8()));
        const InstallerKeys first = configuredInstallerKeys();
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QVERIFY(!first.keys.isEmpty());
        // The build may bring keys of its own, which come before the file's, so the test looks at
        // the last key and not at the number of keys.
        QCOMPARE(first.keys.constLast().publicKey, key("B").publicKey());

        // From here on the file no longer matters: neither another key in it nor its removal may
        // change the result.
        QVERIFY(writeFile(env, withKeys("INSTALLER_KEYS={C}\n").toUtf8()));
        QCOMPARE(configuredInstallerKeys().keys.constLast().publicKey, key("B").publicKey());
        QVERIFY(QFile::remove(env));
        const InstallerKeys later = configuredInstallerKeys();
        QCOMPARE(later.keys.size(), first.keys.size());
        QCOMPARE(later.keys.constLast().publicKey, key("B").publicKey());
        QDir::setCurrent(previous);
    }

    // The installer answer hands the signature on as answered; what is not a text stays
    // visible as its JSON, so it is malformed rather than missing.
    void signatureInAnswer_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("signature");
        // The text is handed on without decoding, and its length is not judged here; that is left
        // to the check.
        QTest::newRow("a text") << QByteArray(R"({"sha256":")" + kSha.toLatin1() +
                                              R"(","signature":"c2ln"})")
                                << "c2ln";
        // Gives an empty text, which the check reports as noSignature.
        QTest::newRow("absent") << QByteArray(R"({"size":3})") << "";
        QTest::newRow("a number") << QByteArray(R"({"signature":12})") << "12";
        // The word is four base64 letters, so it decodes to 3 bytes and is refused for its length.
        // As an empty text it would pass for a missing signature.
        QTest::newRow("null") << QByteArray(R"({"signature":null})") << "null";
    }
    void signatureInAnswer() {
        QFETCH(QByteArray, body);
        QFETCH(QString, signature);
        const InstallerAnswer answer =
            PubRepository::parseInstallerAnswer({200, "application/json", body});
        // Bodies without a digest still count as an existing answer; the check deals with the
        // absent checksum.
        QVERIFY(answer.exists);
        QCOMPARE(answer.signature, signature);
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a source file,
// and its generated code needs the full class above it.
SKARVEL_TEST_GUILESS_MAIN(TestInstallerSignature)
#include "test_installer_signature.moc"
