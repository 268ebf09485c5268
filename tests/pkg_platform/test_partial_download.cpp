#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "pkg_platform/services/partial_download.h"
#include "server_process.h"
#include "skarvel_test_main.h"

using pkg_platform::FailureKind;
using pkg_platform::PartialDownload;

namespace {

const QString kAddress =
    QStringLiteral("https://repository.example/installers/app/versions/1.0.0/app.dmg");
const QByteArray kValidator = "\"v1\"";
// The helper process of lockAcrossProcesses takes the lock of the target named here.
const char* const kHoldLockVariable = "SKARVEL_TEST_HOLD_PARTIAL_LOCK";

QByteArray sha256(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& c : bytes) {
        c = static_cast<char>(generator.bounded(256));
    }
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Reads regular files only: a FIFO would block the test.
QByteArray readFile(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return QByteArray();
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray metaText(const QString& address, const QByteArray& validator) {
    return QByteArray(PartialDownload::kMetaMarker) + '\n' + address.toUtf8() + '\n' + validator +
           '\n';
}

// The type of the entry at path, without following a link: "file", "fifo", "link",
// "folder", or "none".
QString entryType(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return QStringLiteral("none");
    }
    if (S_ISREG(st.st_mode)) {
        return QStringLiteral("file");
    }
    if (S_ISFIFO(st.st_mode)) {
        return QStringLiteral("fifo");
    }
    if (S_ISLNK(st.st_mode)) {
        return QStringLiteral("link");
    }
    if (S_ISDIR(st.st_mode)) {
        return QStringLiteral("folder");
    }
    return QStringLiteral("other");
}

// Something that is not a regular file under path: a FIFO, a link to linkTarget or a folder.
bool makeHostile(const QString& path, const QString& kind, const QString& linkTarget) {
    const QByteArray name = QFile::encodeName(path);
    if (kind == QStringLiteral("fifo")) {
        return ::mkfifo(name.constData(), 0644) == 0;
    }
    if (kind == QStringLiteral("link")) {
        return ::symlink(QFile::encodeName(linkTarget).constData(), name.constData()) == 0;
    }
    return QDir().mkpath(path) && writeFile(path + QStringLiteral("/inside"), "inside");
}

// Sets the modification time of path (a link or FIFO itself, never what it leads to) days
// back.
bool age(const QString& path, int days) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - days * 24 * 60 * 60;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}

}  // namespace

class TestPartialDownload : public QObject {
    Q_OBJECT

private:
    QString target() const { return dir_->filePath(QStringLiteral("app.dmg")); }
    QString part() const { return PartialDownload::partPath(target()); }
    QString meta() const { return PartialDownload::metaPath(target()); }
    QString lock() const { return PartialDownload::lockPath(target()); }
    QStringList content() const {
        QStringList names =
            QDir(dir_->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    // Files that links point to, outside the folder under test.
    std::unique_ptr<QTemporaryDir> elsewhere_;

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        elsewhere_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid() && elsewhere_->isValid());
    }

    void paths() {
        const QString target = QStringLiteral("/d/Tool Suite (arm64)-1.2.0+4.dmg");
        QCOMPARE(PartialDownload::partPath(target),
                 QStringLiteral("/d/.Tool Suite (arm64)-1.2.0+4.dmg.part"));
        QCOMPARE(PartialDownload::metaPath(target),
                 QStringLiteral("/d/.Tool Suite (arm64)-1.2.0+4.dmg.part.meta"));
        QCOMPARE(PartialDownload::lockPath(target),
                 QStringLiteral("/d/.Tool Suite (arm64)-1.2.0+4.dmg.part.lock"));
    }

    // One download writes a partial file at a time; the next one may once the first has let
    // go, and the lock file goes with the lock.
    void oneWriterAtATime() {
        PartialDownload first(target(), kAddress);
        PartialDownload second(target(), kAddress);
        QVERIFY2(first.acquire(), qPrintable(first.errorText()));
        QCOMPARE(entryType(lock()), QStringLiteral("file"));
        QVERIFY(!second.acquire());
        QCOMPARE(second.failureKind(), FailureKind::alreadyRunning);
        QCOMPARE(second.errorText(), target() + QStringLiteral(" is already being downloaded"));
        // The loser touches nothing.
        QVERIFY(!second.startOver(kValidator));
        QCOMPARE(content(), QStringList{QFileInfo(lock()).fileName()});
        first.release();
        QCOMPARE(content(), QStringList());
        QVERIFY2(second.acquire(), qPrintable(second.errorText()));
    }

    // Another process holding the lock is seen as well; when it dies without letting go (as
    // a crash would), its lock goes with it and the file it left does not block.
    void lockAcrossProcesses() {
        qputenv(kHoldLockVariable, QFile::encodeName(target()));
        ServerProcess holder;
        const quint16 started =
            holder.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("holdLockHelper")}, QStringLiteral("holding (\\d+)"));
        qunsetenv(kHoldLockVariable);
        QVERIFY2(started != 0, qPrintable(holder.errorOutput()));
        PartialDownload mine(target(), kAddress);
        QVERIFY(!mine.acquire());
        QCOMPARE(mine.failureKind(), FailureKind::alreadyRunning);
        holder.stop();
        QCOMPARE(entryType(lock()), QStringLiteral("file"));
        QVERIFY2(mine.acquire(), qPrintable(mine.errorText()));
        mine.release();
        QCOMPARE(content(), QStringList());
    }

    // Runs only as the helper process of lockAcrossProcesses: takes the lock and keeps it
    // until it is killed.
    void holdLockHelper() {
        const QString target = qEnvironmentVariable(kHoldLockVariable);
        if (target.isEmpty()) {
            QSKIP("The helper process of lockAcrossProcesses");
        }
        PartialDownload store(target, kAddress);
        QVERIFY2(store.acquire(), qPrintable(store.errorText()));
        std::printf("holding 1\n");
        std::fflush(stdout);
        for (;;) {
            ::pause();
        }
    }

    // The three names taken by something that is not a regular file: nothing blocks, nothing
    // is followed, written or removed. A part or lock name taken fails the download; a meta
    // name taken is passed over (no continuation, and none written).
    void namesTakenByOthers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        for (const QString kind : {"fifo", "link", "folder"}) {
            for (const QString name : {"part", "meta", "lock"}) {
                QTest::addRow("%s is a %s", qPrintable(name), qPrintable(kind)) << name << kind;
            }
        }
    }
    void namesTakenByOthers() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        // A link leads to what would be a perfect partial download, so following it would
        // show.
        const QByteArray held = randomBytes(5000, 3);
        const QString linked = elsewhere_->filePath(name);
        QVERIFY(writeFile(linked,
                          name == QStringLiteral("meta") ? metaText(kAddress, kValidator) : held));
        const QByteArray linkedBefore = readFile(linked);
        const QString path = name == QStringLiteral("part")   ? part()
                             : name == QStringLiteral("meta") ? meta()
                                                              : lock();
        QVERIFY(makeHostile(path, kind, linked));
        if (name == QStringLiteral("meta")) {
            QVERIFY(writeFile(part(), held));
        } else if (name == QStringLiteral("part")) {
            QVERIFY(writeFile(meta(), metaText(kAddress, kValidator)));
        }

        PartialDownload store(target(), kAddress);
        const bool acquired = store.acquire();
        QCOMPARE(acquired, name != QStringLiteral("lock"));
        if (name == QStringLiteral("lock")) {
            QCOMPARE(store.failureKind(), FailureKind::writeFailure);
            QVERIFY2(store.errorText().startsWith(QStringLiteral("Cannot create ") + lock()),
                     qPrintable(store.errorText()));
        } else if (name == QStringLiteral("part")) {
            QVERIFY(!store.load());
            QCOMPARE(store.failureKind(), FailureKind::writeFailure);
            QVERIFY2(store.errorText().startsWith(QStringLiteral("Cannot write ") + part()),
                     qPrintable(store.errorText()));
            QVERIFY(!store.startOver(kValidator));
        } else {
            QVERIFY2(store.load(), qPrintable(store.errorText()));
            QCOMPARE(store.heldSize(), 0);
            QVERIFY(store.startOver(kValidator));
            QVERIFY(store.write("new", 3));
            QVERIFY(!store.isContinuable());
            QCOMPARE(store.digest(), QString::fromLatin1(sha256("new")));
            QVERIFY2(store.commit(), qPrintable(store.errorText()));
            QCOMPARE(readFile(target()), QByteArray("new"));
        }
        store.discard();
        store.release();
        QCOMPARE(entryType(path), kind == QStringLiteral("fifo")   ? QStringLiteral("fifo")
                                  : kind == QStringLiteral("link") ? QStringLiteral("link")
                                                                   : QStringLiteral("folder"));
        QCOMPARE(readFile(linked), linkedBefore);
    }

    // A part is continued only after a meta of this address with a validator; anything else
    // in the meta (or none) leaves nothing held, and the part is emptied when an answer
    // starts. A meta of the older format (no marker line) is still read.
    void metaContents_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("continued");
        const QByteArray address = kAddress.toUtf8();
        QTest::newRow("ours") << metaText(kAddress, kValidator) << true;
        QTest::newRow("older format") << address + '\n' + kValidator + '\n' << true;
        QTest::newRow("older format with credentials")
            << QByteArray(
                   "https://deploy:s3cret@repository.example/installers/app/versions/"
                   "1.0.0/app.dmg\n") +
                   kValidator + '\n'
            << true;
        QTest::newRow("no validator") << metaText(kAddress, QByteArray()) << false;
        QTest::newRow("another address")
            << metaText(QStringLiteral("https://repository.example/other.dmg"), kValidator)
            << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("garbage") << randomBytes(300, 5) << false;
        QTest::newRow("huge") << metaText(kAddress, QByteArray(5000, 'v')) << false;
        QTest::newRow("marker in another case")
            << "Skarvel-partial 1\n" + address + '\n' + kValidator + '\n'
            << false;
        QTest::newRow("no final line break") << metaText(kAddress, kValidator).chopped(1) << false;
        QTest::newRow("a line too many") << metaText(kAddress, kValidator) + "If-Match: *\n"
                                         << false;
        QTest::newRow("control character in the validator")
            << metaText(kAddress, "\"v1\"\rX-Injected: 1") << false;
        QTest::newRow("marker only") << QByteArray(PartialDownload::kMetaMarker) + '\n' << false;
    }
    void metaContents() {
        QFETCH(QByteArray, text);
        QFETCH(bool, continued);
        const QByteArray held = randomBytes(1000, 9);
        QVERIFY(writeFile(part(), held));
        QVERIFY(writeFile(meta(), text));
        PartialDownload store(target(), kAddress);
        QVERIFY(store.acquire());
        QVERIFY2(store.load(), qPrintable(store.errorText()));
        QCOMPARE(store.heldSize(), continued ? held.size() : 0);
        QCOMPARE(store.heldValidator(), continued ? kValidator : QByteArray());
        // Until an answer starts, the part stays as it was.
        store.keep();
        QCOMPARE(readFile(part()), held);
    }

    // The held bytes are hashed before the transfer (here on another thread, as on a pool
    // thread) and the hash continues with the new ones: the digest covers the whole file,
    // and the file committed is exactly that.
    void continuationCoversTheWholeFile_data() {
        QTest::addColumn<qsizetype>("heldSize");
        QTest::newRow("part of it held") << qsizetype(1234567);
        // A continuation without a byte: the digest is still of the held bytes.
        QTest::newRow("all of it held") << qsizetype(3 * 1024 * 1024);
    }
    void continuationCoversTheWholeFile() {
        QFETCH(qsizetype, heldSize);
        const QByteArray whole = randomBytes(3 * 1024 * 1024, 17);
        QVERIFY(writeFile(part(), whole.left(heldSize)));
        QVERIFY(writeFile(meta(), metaText(kAddress, kValidator)));
        PartialDownload store(target(), kAddress);
        bool loaded = false;
        std::thread pool([&] { loaded = store.acquire() && store.load(); });
        pool.join();
        QVERIFY2(loaded, qPrintable(store.errorText()));
        QCOMPARE(store.heldSize(), heldSize);
        QVERIFY(store.continueHeld(QByteArray()));
        for (qsizetype at = heldSize; at < whole.size(); at += 100000) {
            const QByteArray piece = whole.mid(at, 100000);
            QVERIFY(store.write(piece.constData(), piece.size()));
        }
        QCOMPARE(store.size(), whole.size());
        QCOMPARE(store.digest(), QString::fromLatin1(sha256(whole)));
        QVERIFY2(store.commit(), qPrintable(store.errorText()));
        store.release();
        QVERIFY(readFile(target()) == whole);
        QCOMPARE(content(), QStringList{QStringLiteral("app.dmg")});
    }

    // What a continuation follows is exactly what was hashed, even when the file grew after
    // (bytes no one has checked are cut off).
    void continuationFollowsTheHashedBytes() {
        QVERIFY(writeFile(part(), "abc"));
        QVERIFY(writeFile(meta(), metaText(kAddress, kValidator)));
        PartialDownload store(target(), kAddress);
        QVERIFY(store.acquire() && store.load());
        QFile grown(part());
        QVERIFY(grown.open(QIODevice::Append));
        grown.write("unchecked");
        grown.close();
        QVERIFY(store.continueHeld(kValidator));
        QVERIFY(store.write("def", 3));
        QCOMPARE(store.digest(), QString::fromLatin1(sha256("abcdef")));
        QVERIFY(store.commit());
        QCOMPARE(readFile(target()), QByteArray("abcdef"));
    }

    // Starting over empties the held part and its hash; the meta written names this answer.
    void startingOverForgetsWhatWasHeld() {
        QVERIFY(writeFile(part(), "old bytes"));
        QVERIFY(writeFile(meta(), metaText(kAddress, kValidator)));
        PartialDownload store(target(), kAddress);
        QVERIFY(store.acquire() && store.load());
        QCOMPARE(store.heldSize(), 9);
        QVERIFY(store.startOver("\"v2\""));
        QCOMPARE(readFile(meta()), metaText(kAddress, "\"v2\""));
        QVERIFY(store.write("new", 3));
        QCOMPARE(readFile(part()), QByteArray("new"));
        QCOMPARE(store.digest(), QString::fromLatin1(sha256("new")));
    }

    // A meta is written for every partial file, with the marker, so that the clean-up knows
    // it; without a validator the part cannot be continued.
    void metaIsAlwaysWritten_data() {
        QTest::addColumn<QByteArray>("validator");
        QTest::newRow("ETag") << kValidator;
        QTest::newRow("none") << QByteArray();
    }
    void metaIsAlwaysWritten() {
        QFETCH(QByteArray, validator);
        PartialDownload store(target(), kAddress);
        QVERIFY(store.acquire() && store.load());
        QVERIFY(store.startOver(validator));
        QVERIFY(store.write("12345", 5));
        QCOMPARE(readFile(meta()), metaText(kAddress, validator));
        QCOMPARE(store.isContinuable(), !validator.isEmpty());
        store.keep();
        store.release();
        QStringList expected{QFileInfo(part()).fileName(), QFileInfo(meta()).fileName()};
        expected.sort();
        QCOMPARE(content(), expected);
    }

    // A commit that fails after the file is complete (here the target's name is a folder)
    // keeps the part and its meta for the next try; the target stays as it was.
    void failedCommitKeepsThePart() {
        QVERIFY(makeHostile(target(), QStringLiteral("folder"), QString()));
        PartialDownload store(target(), kAddress);
        QVERIFY(store.acquire() && store.load());
        QVERIFY(store.startOver(kValidator));
        QVERIFY(store.write("complete", 8));
        QCOMPARE(store.digest(), QString::fromLatin1(sha256("complete")));
        QVERIFY(!store.commit());
        QCOMPARE(store.failureKind(), FailureKind::writeFailure);
        QVERIFY2(store.errorText().startsWith(QStringLiteral("Cannot replace ") + target()),
                 qPrintable(store.errorText()));
        store.release();
        QCOMPARE(readFile(part()), QByteArray("complete"));
        QCOMPARE(readFile(meta()), metaText(kAddress, kValidator));
        QCOMPARE(entryType(target()), QStringLiteral("folder"));
    }

    // A discard removes the part and meta this download wrote, never a file put in the
    // part's place meanwhile.
    void discardRemovesOnlyItsOwnFiles() {
        PartialDownload store(target(), kAddress);
        QVERIFY(store.acquire() && store.load());
        QVERIFY(store.startOver(kValidator));
        QVERIFY(store.write("ours", 4));
        QVERIFY(QFile::rename(part(), elsewhere_->filePath(QStringLiteral("ours"))));
        QVERIFY(writeFile(part(), "someone else's"));
        store.discard();
        store.release();
        QCOMPARE(readFile(part()), QByteArray("someone else's"));
        QCOMPARE(content(), QStringList{QFileInfo(part()).fileName()});
    }

    // The clean-up removes old partial downloads of this program only: a regular meta with the
    // marker, beside a regular part or none, not held by a download. Names match exactly.
    void removeStale_data() {
        QTest::addColumn<QStringList>("entries");  // "<kind> <name>"
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("ours") << QStringList{"part .a.dmg.part", "meta .a.dmg.part.meta"} << 2
                              << QStringList{};
        QTest::newRow("ours, written lately")
            << QStringList{"part .a.dmg.part", "meta .a.dmg.part.meta", "fresh .a.dmg.part"} << 0
            << QStringList{".a.dmg.part", ".a.dmg.part.meta"};
        QTest::newRow("ours, meta only")
            << QStringList{"meta .a.dmg.part.meta"} << 1 << QStringList{};
        QTest::newRow("ours, held by a download")
            << QStringList{"part .app.dmg.part", "meta .app.dmg.part.meta", "held app.dmg"} << 0
            << QStringList{".app.dmg.part", ".app.dmg.part.meta", ".app.dmg.part.lock"};
        QTest::newRow("meta of the older format")
            << QStringList{"part .b.dmg.part", "oldmeta .b.dmg.part.meta"} << 0
            << QStringList{".b.dmg.part", ".b.dmg.part.meta"};
        QTest::newRow("a user's hidden part")
            << QStringList{"part .thesis.part", "part .thesis.PART"} << 0
            << QStringList{".thesis.PART", ".thesis.part"};
        QTest::newRow("a user's part with a meta of its own")
            << QStringList{"part .thesis.part", "part .thesis.part.meta"} << 0
            << QStringList{".thesis.part", ".thesis.part.meta"};
        QTest::newRow("names in another case")
            << QStringList{"part .a.dmg.PART", "meta .a.dmg.PART.META", "meta .b.dmg.part.META"}
            << 0 << QStringList{".a.dmg.PART", ".a.dmg.PART.META", ".b.dmg.part.META"};
        QTest::newRow("not hidden") << QStringList{"part c.dmg.part", "meta c.dmg.part.meta"} << 0
                                    << QStringList{"c.dmg.part", "c.dmg.part.meta"};
        QTest::newRow("meta is a link to ours")
            << QStringList{"part .c.dmg.part", "linkmeta .c.dmg.part.meta"} << 0
            << QStringList{".c.dmg.part", ".c.dmg.part.meta"};
        QTest::newRow("meta is a FIFO") << QStringList{"part .d.dmg.part", "fifo .d.dmg.part.meta"}
                                        << 0 << QStringList{".d.dmg.part", ".d.dmg.part.meta"};
        QTest::newRow("meta is a folder")
            << QStringList{"part .d.dmg.part", "folder .d.dmg.part.meta"} << 0
            << QStringList{".d.dmg.part", ".d.dmg.part.meta"};
        QTest::newRow("part is a FIFO beside our meta")
            << QStringList{"fifo .e.dmg.part", "meta .e.dmg.part.meta"} << 0
            << QStringList{".e.dmg.part", ".e.dmg.part.meta"};
        QTest::newRow("part is a link beside our meta")
            << QStringList{"linkpart .e.dmg.part", "meta .e.dmg.part.meta"} << 0
            << QStringList{".e.dmg.part", ".e.dmg.part.meta"};
        QTest::newRow("part is a folder beside our meta")
            << QStringList{"folder .e.dmg.part", "meta .e.dmg.part.meta"} << 0
            << QStringList{".e.dmg.part", ".e.dmg.part.meta"};
        QTest::newRow("a lock of ours left behind")
            << QStringList{"lock .f.dmg.part.lock"} << 0 << QStringList{};
        QTest::newRow("a lock that is not ours")
            << QStringList{"part .f.dmg.part.lock"} << 0 << QStringList{".f.dmg.part.lock"};
        QTest::newRow("a lock that is a FIFO")
            << QStringList{"fifo .f.dmg.part.lock"} << 0 << QStringList{".f.dmg.part.lock"};
    }
    void removeStale() {
        QFETCH(QStringList, entries);
        QFETCH(int, removed);
        QFETCH(QStringList, remaining);
        const QString linkedMeta = elsewhere_->filePath(QStringLiteral("meta"));
        const QString linkedPart = elsewhere_->filePath(QStringLiteral("part"));
        QVERIFY(writeFile(linkedMeta, metaText(kAddress, kValidator)));
        QVERIFY(writeFile(linkedPart, "bytes"));
        std::unique_ptr<PartialDownload> running;
        QStringList fresh;
        for (const QString& entry : entries) {
            const QString kind = entry.section(u' ', 0, 0);
            const QString name = entry.section(u' ', 1);
            const QString path = dir_->filePath(name);
            if (kind == QStringLiteral("fresh")) {
                fresh << path;
                continue;
            }
            if (kind == QStringLiteral("held")) {
                running = std::make_unique<PartialDownload>(path, kAddress);
                QVERIFY(running->acquire());
                continue;
            }
            const bool made =
                kind == QStringLiteral("part")   ? writeFile(path, "bytes")
                : kind == QStringLiteral("meta") ? writeFile(path, metaText(kAddress, kValidator))
                : kind == QStringLiteral("oldmeta")
                    ? writeFile(path, kAddress.toUtf8() + "\n\"v\"\n")
                : kind == QStringLiteral("lock")     ? writeFile(path, "skarvel-partial-lock 1\n")
                : kind == QStringLiteral("linkmeta") ? makeHostile(path, "link", linkedMeta)
                : kind == QStringLiteral("linkpart") ? makeHostile(path, "link", linkedPart)
                                                     : makeHostile(path, kind, QString());
            QVERIFY2(made, qPrintable(entry));
            QVERIFY(age(path, 8));
        }
        if (running) {
            QVERIFY(age(PartialDownload::lockPath(running->targetPath()), 8));
        }
        for (const QString& path : fresh) {
            QVERIFY(age(path, 1));
        }
        QCOMPARE(PartialDownload::removeStale(dir_->path(), 7), removed);
        remaining.sort();
        QCOMPARE(content(), remaining);
        QCOMPARE(readFile(linkedMeta), metaText(kAddress, kValidator));
        QCOMPARE(readFile(linkedPart), QByteArray("bytes"));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestPartialDownload)
#include "test_partial_download.moc"
