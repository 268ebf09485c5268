/*
 * Runs the outbox against a real folder and then looks at the files themselves, so that what a
 * call reports and what lies on disk are checked together. A mail is known by its id, and files
 * named after that id carry its parts: .json the message, .png the screenshot, .refused the
 * relay's answer, .lock the holder's claim. init() gives each test a fresh temporary folder, in
 * which makeFolder() has to come before write(). Damage, FIFOs, links and oversized files are
 * planted by hand beside or in place of real ones. For locks across processes, the program starts
 * itself a second time.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "pkg_platform/services/smtp_client.h"
#include "services/outbox.h"
#include "skarvel_test_main.h"

using pkg_platform::MailMessage;
using skarvel::Outbox;

namespace {

// Sorts before kSecond: the names part at the last digit of the second group, 054652 against
// 054653, so the larger 123 that follows no longer counts. Tests of the order of ids() rest on
// this.
const QString kFirst = QStringLiteral("20260929-054652-123-1a2b3c4d");
const QString kSecond = QStringLiteral("20260929-054653-001-deadbeef");

// A PNG signature followed by 5000 patterned bytes, 5008 in all; it need not decode as an image.
// Since 7919 is odd, 256 steps in a row give every byte value once (0, 239, 222, ...), so zero
// bytes and line breaks occur, and storage that treats the data as text would be caught.
QByteArray screenshotBytes() {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 5000; ++i) {
        bytes.append(static_cast<char>((i * 7919) % 256));
    }
    return bytes;
}

// Builds the same mail again for the same text, so a test can compare what was read with a second
// call instead of keeping the first. The text goes into the HTML body unescaped. The first
// attachment is the screenshot; the second is text with a non-ASCII letter and no content id.
MailMessage mail(const QString& text) {
    MailMessage message;
    message.from = {QStringLiteral("noreply@skarvel.test"), QStringLiteral("skarvel")};
    message.to = {{QStringLiteral("feedback@skarvel.test"), QString()}};
    message.cc = {{QStringLiteral("first@skarvel.test"), QString()},
                  {QStringLiteral("second@skarvel.test"), QStringLiteral("Zoë")}};
    message.subject = QStringLiteral("[FEEDBACK] skarvel 1.1.19");
    message.textBody = QStringLiteral("header\r\n\r\n") + text + QStringLiteral("\r\n");
    message.htmlBody = QStringLiteral("<p>") + text + QStringLiteral("</p>");
    message.attachments = {{screenshotBytes(), QStringLiteral("image/png"),
                            QStringLiteral("screenshot.png"), QStringLiteral("<screenshot@1.0>")},
                           {QByteArray("Program: skarvel\r\n\xc3\x84rger\r\n"),
                            QStringLiteral("text/plain; charset=UTF-8"),
                            QStringLiteral("diagnostics.txt"), QString()}};
    return message;
}

// Replaces whatever the file held. A short write counts as failure, because write() then returns
// fewer bytes than asked for, or -1. The file is closed when it goes out of scope on return.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Fails if something already has this name, so callers remove the old entry first. Opening a FIFO
// for reading normally blocks until a writer comes, so code that opened one by mistake would hang
// the test rather than fail it.
bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Rejects control characters such as ESC, BEL, CR and LF, and also invisible format characters
// such as direction overrides. An empty string passes.
bool isPrintable(const QString& text) {
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            return false;
        }
    }
    return true;
}

// Ways to spoil the .json file of a kept mail. Huge makes the existing file grow; the others put
// something new in its place.
enum class Damage { Empty, Garbage, Truncated, Array, NoRecipient, Huge, Fifo, Link, Folder };

}  // namespace

// Lets the enum be a column type for addColumn and QFETCH. The macro has to stand outside every
// namespace, hence its place after the closing brace.
Q_DECLARE_METATYPE(Damage)

// The outbox on real temporary folders, without any relay: what is kept comes back whole,
// and whatever else lies in the folder is neither sent, nor opened, nor lost.
class TestOutbox : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    // A subfolder that does not exist until a test makes it. The level above stays free for files
    // that must lie outside the outbox, and is where a name such as ../escape would lead.
    QString folder() const { return dir_->filePath(QStringLiteral("outbox")); }
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }
    // QDir::System is needed for FIFOs and broken links to be listed; without it a leftover of
    // that kind would go unnoticed. Hidden entries are not listed.
    QStringList files() const {
        return QDir(folder()).entryList(
            QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    // QtTest calls this before each test function and each data row. Replacing the pointer
    // destroys the previous QTemporaryDir, which deletes its folder, so nothing carries over from
    // one test to the next.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void ids() {
        const QString id = Outbox::newId();
        QVERIFY2(Outbox::isId(id), qPrintable(id));
        QVERIFY(Outbox::newId() != id);
        // Each name breaks the form in one way or another: empty, a plain word, a path, a suffix,
        // upper-case hex digits, seven digits instead of eight in the last group, seven instead of
        // eight in the first.
        for (const QString& name : {QString(), QStringLiteral("notes"), QStringLiteral("../x"),
                                    kFirst + QStringLiteral(".json"), kFirst.toUpper(),
                                    QStringLiteral("20260929-054652-123-1a2b3c4"),
                                    QStringLiteral("2026092-054652-123-1a2b3c4d")}) {
            QVERIFY2(!Outbox::isId(name), qPrintable(name));
        }
        QCOMPARE(Outbox::defaultFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/outbox");
    }

    void writeReadListRemove() {
        Outbox outbox(folder());
        // The folder does not exist yet: listing it gives an empty list, not an error.
        QCOMPARE(outbox.ids(), QStringList());
        QCOMPARE(outbox.makeFolder(), QString());
        // Written in reverse order on purpose, so that the sorted result of ids() cannot come from
        // the order of writing.
        QCOMPARE(outbox.write(kSecond, mail(QStringLiteral("second"))), QString());
        QCOMPARE(outbox.write(kFirst, mail(QString::fromUtf8("Grüße <b>"))), QString());
        QCOMPARE(outbox.ids(), (QStringList{kFirst, kSecond}));
        QVERIFY(outbox.contains(kFirst));
        // Two files for each mail and no others: the text attachment gets no file of its own, and
        // writing leaves no temporary file in the listing.
        QCOMPARE(files(), (QStringList{kFirst + ".json", kFirst + ".png", kSecond + ".json",
                                       kSecond + ".png"}));

        QString error;
        const std::optional<MailMessage> read = outbox.read(kFirst, &error);
        QVERIFY2(read.has_value(), qPrintable(error));
        const MailMessage expected = mail(QString::fromUtf8("Grüße <b>"));
        QCOMPARE(read->from.address, expected.from.address);
        QCOMPARE(read->from.displayName, expected.from.displayName);
        QCOMPARE(read->to.size(), 1);
        QCOMPARE(read->cc.size(), 2);
        QCOMPARE(read->cc[1].displayName, QString::fromUtf8("Zoë"));
        QCOMPARE(read->subject, expected.subject);
        QCOMPARE(read->textBody, expected.textBody);
        QCOMPARE(read->htmlBody, expected.htmlBody);
        QCOMPARE(read->attachments.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(read->attachments[i].data, expected.attachments[i].data);
            QCOMPARE(read->attachments[i].contentType, expected.attachments[i].contentType);
            QCOMPARE(read->attachments[i].fileName, expected.attachments[i].fileName);
            // The second attachment has a null content id. QString compares null and empty as
            // equal, so either may come back.
            QCOMPARE(read->attachments[i].contentId, expected.attachments[i].contentId);
        }

        outbox.remove(kFirst);
        QVERIFY(!outbox.contains(kFirst));
        QCOMPARE(outbox.ids(), QStringList{kSecond});
        QCOMPARE(files(), (QStringList{kSecond + ".json", kSecond + ".png"}));
        // Reading a mail that is gone is an ordinary failure: no value, and an error that names
        // the id.
        QVERIFY(!outbox.read(kFirst, &error).has_value());
        QVERIFY2(error.contains(kFirst), qPrintable(error));
    }

    void notAnId() {
        Outbox outbox(folder());
        QVERIFY(outbox.makeFolder().isEmpty());
        const QString error = outbox.write(QStringLiteral("../escape"), mail("x"));
        QVERIFY2(error.contains(QStringLiteral("Not a mail's name")), qPrintable(error));
        // Where the file would have landed had the name been joined to the folder unchecked:
        // outbox/../escape.json is escape.json in the temporary folder.
        QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("escape.json"))));
        QVERIFY(outbox.lock(QStringLiteral("../escape")) == nullptr);
        QVERIFY(!outbox.contains(QStringLiteral("../escape")));
    }

    void folderCannotBeMade() {
        // A regular file occupies the folder's name, so creating the folder has to fail. Later
        // calls must cope: write() reports an error and ids() stays empty.
        QVERIFY(writeFile(folder(), "a file, not a folder"));
        Outbox outbox(folder());
        QCOMPARE(outbox.makeFolder(), QStringLiteral("Cannot create ") + folder());
        QVERIFY(!outbox.write(kFirst, mail("x")).isEmpty());
        QCOMPARE(outbox.ids(), QStringList());
    }

    // Only regular files with an id for a name are mails; nothing else is listed or opened.
    void foreignEntriesAreNoMails() {
        Outbox outbox(folder());
        QVERIFY(outbox.makeFolder().isEmpty());
        QCOMPARE(outbox.write(kFirst, mail("kept")), QString());
        const QString link = QStringLiteral("20260929-054652-124-00000001");
        const QString fifo = QStringLiteral("20260929-054652-125-00000002");
        const QString folderName = QStringLiteral("20260929-054652-126-00000003");
        // The link leads to a real, readable mail and its name is a proper id, so being a link is
        // the only reason left to pass it over. The FIFO and the folder below have proper ids too.
        QVERIFY(QFile::link(file(kFirst + ".json"), file(link + ".json")));
        QVERIFY(makeFifo(file(fifo + ".json")));
        QVERIFY(QDir(folder()).mkdir(folderName + ".json"));
        QVERIFY(writeFile(file("notes.json"), "{}"));
        QVERIFY(writeFile(file(kFirst.toUpper() + ".json"), "{}"));
        QCOMPARE(outbox.ids(), QStringList{kFirst});
        for (const QString& id : {link, fifo, folderName}) {
            QVERIFY2(!outbox.contains(id), qPrintable(id));
        }
    }

    // A message that cannot be read is reported, never sent half and never removed.
    void damagedMessage_data() {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << Damage::Empty << "is damaged";
        QTest::newRow("garbage") << Damage::Garbage << "is damaged";
        QTest::newRow("cut off") << Damage::Truncated << "is damaged";
        // This is valid JSON, so it passes the parser and fails only at the next check, for the
        // sender and recipient. That is why its error differs from the rows above.
        QTest::newRow("JSON, but an array") << Damage::Array << "it has no sender or no recipient";
        QTest::newRow("no recipient") << Damage::NoRecipient << "it has no sender or no recipient";
        QTest::newRow("over 16 MiB") << Damage::Huge << "it is larger than 16 MiB";
        QTest::newRow("FIFO") << Damage::Fifo << "it is a FIFO, not a regular file";
        QTest::newRow("link") << Damage::Link << "it is a link, not a regular file";
        QTest::newRow("folder") << Damage::Folder << "cannot be read";
    }
    void damagedMessage() {
        QFETCH(Damage, damage);
        QFETCH(QString, error);
        Outbox outbox(folder());
        QVERIFY(outbox.makeFolder().isEmpty());
        QCOMPARE(outbox.write(kFirst, mail("whole")), QString());
        const QString json = file(kFirst + ".json");
        // A FIFO, a link or a folder cannot be created while the real file holds the name. Huge
        // keeps the file, because resize() by name needs one that exists.
        if (damage != Damage::Huge) {
            QVERIFY(QFile::remove(json));
        }
        switch (damage) {
            case Damage::Empty:
                QVERIFY(writeFile(json, QByteArray()));
                break;
            case Damage::Garbage:
                // The length is given because the first byte is zero: taken as a C string the data
                // would be empty and merely repeat the Empty case. The count is 3 bytes, a space,
                // "not", a space and "JSON", 12 in all.
                QVERIFY(writeFile(json, QByteArray("\x00\xff\x01 not JSON", 12)));
                break;
            case Damage::Truncated:
                QVERIFY(writeFile(json, "{\"from\": "));
                break;
            case Damage::Array:
                QVERIFY(writeFile(json, "[1, 2, 3]"));
                break;
            case Damage::NoRecipient:
                // The sender is present and "to" is a number instead of a list, so only the
                // recipient can be what is missing.
                QVERIFY(
                    writeFile(json, "{\"from\": {\"address\": \"a@skarvel.test\"}, \"to\": 5}"));
                break;
            case Damage::Huge: {
                // Sparse: the size counts, not the disk.
                QFile file(json);
                // One byte over the limit, the smallest size that must be turned down.
                QVERIFY(file.resize(Outbox::kMaxRecordBytes + 1));
                break;
            }
            case Damage::Fifo:
                QVERIFY(makeFifo(json));
                break;
            case Damage::Link: {
                const QString elsewhere = dir_->filePath(QStringLiteral("elsewhere.json"));
                // The target exists, so reading through the link would get as far as its content
                // and give a different error. The expected text shows that the link itself was
                // noticed.
                QVERIFY(writeFile(elsewhere, "{}"));
                QVERIFY(QFile::link(elsewhere, json));
                break;
            }
            case Damage::Folder:
                QVERIFY(QDir(folder()).mkdir(kFirst + ".json"));
                break;
        }
        QString text;
        QVERIFY(!outbox.read(kFirst, &text).has_value());
        QVERIFY2(text.startsWith(QStringLiteral("The kept mail ") + kFirst), qPrintable(text));
        QVERIFY2(text.contains(error), qPrintable(text));
        // Still there for the user to see.
        QVERIFY(QFileInfo::exists(json) || QFileInfo(json).isSymLink());
        // The failed read leaves the screenshot alone as well, so the mail still has both its
        // entries.
        QVERIFY(QFile::exists(file(kFirst + ".png")));
    }

    void messageWithoutScreenshot() {
        Outbox outbox(folder());
        QVERIFY(outbox.makeFolder().isEmpty());
        QCOMPARE(outbox.write(kFirst, mail("no picture")), QString());
        QVERIFY(QFile::remove(file(kFirst + ".png")));
        // Listing goes by the message file alone; a missing screenshot shows only when the mail is
        // read.
        QCOMPARE(outbox.ids(), QStringList{kFirst});
        QString error;
        QVERIFY(!outbox.read(kFirst, &error).has_value());
        QVERIFY2(error.startsWith(QStringLiteral("The screenshot of the kept mail ") + kFirst +
                                  QStringLiteral(" cannot be read: ")),
                 qPrintable(error));
        // Not an orphan: the message is there.
        outbox.removeOrphans([](const QString&) { return false; });
        QVERIFY(outbox.contains(kFirst));

        // A screenshot too large to be one is not read either.
        QFile png(file(kFirst + ".png"));
        // Opening creates the file again, as the test removed it above. resize() then extends it
        // to one byte over the limit without writing the data.
        QVERIFY(png.open(QIODevice::WriteOnly));
        QVERIFY(png.resize(Outbox::kMaxScreenshotBytes + 1));
        png.close();
        QVERIFY(!outbox.read(kFirst, &error).has_value());
        QVERIFY2(error.contains(QStringLiteral("it is larger than 256 MiB")), qPrintable(error));

        // A mail kept without attachments needs none.
        MailMessage plain = mail("plain");
        plain.attachments.clear();
        // With no attachments no .png is written, and read() must not ask for one. The missing
        // screenshot above is an error because that mail was stored with one.
        QCOMPARE(outbox.write(kSecond, plain), QString());
        QVERIFY(!QFile::exists(file(kSecond + ".png")));
        QVERIFY2(outbox.read(kSecond, &error).has_value(), qPrintable(error));
    }

    // Screenshots and marks whose message is gone are removed, unless someone is at them.
    void orphans() {
        Outbox outbox(folder());
        QVERIFY(outbox.makeFolder().isEmpty());
        QCOMPARE(outbox.write(kFirst, mail("kept")), QString());
        QVERIFY(outbox.markRefused(kFirst, QStringLiteral("550 no")).isEmpty());
        const QString orphan = QStringLiteral("20260101-000000-000-00000001");
        const QString busy = QStringLiteral("20260101-000000-000-00000002");
        const QString held = QStringLiteral("20260101-000000-000-00000003");
        const QString linked = QStringLiteral("20260101-000000-000-00000004");
        // Three screenshots without a message: one that nobody claims, one the callback will call
        // busy, one locked through another Outbox. Only the first may go.
        for (const QString& id : {orphan, busy, held}) {
            QVERIFY(writeFile(file(id + ".png"), "png"));
        }
        QVERIFY(writeFile(file(orphan + ".refused"), "550 no"));
        QVERIFY(writeFile(file("notes.png"), "png"));
        const QString target = dir_->filePath(QStringLiteral("user.png"));
        QVERIFY(writeFile(target, "the user's own"));
        // The link has an id for a name but leads to a file outside the outbox. Neither the link
        // nor its target may be removed.
        QVERIFY(QFile::link(target, file(linked + ".png")));
        Outbox other(folder());
        // Must stay in scope until the checks are done: once the lock is destroyed the mail is
        // free, and its screenshot would count as an orphan like the first.
        const Outbox::Lock lock = other.lock(held);
        QVERIFY(lock != nullptr);

        // The callback gets the bare id, without a suffix, and returns true for a mail that is in
        // use.
        outbox.removeOrphans([&busy](const QString& id) { return id == busy; });
        QVERIFY(!QFile::exists(file(orphan + ".png")));
        QVERIFY(!QFile::exists(file(orphan + ".refused")));
        QVERIFY(QFile::exists(file(busy + ".png")));
        QVERIFY(QFile::exists(file(held + ".png")));
        QVERIFY(QFile::exists(file("notes.png")));
        QVERIFY(QFileInfo(file(linked + ".png")).isSymLink());
        QVERIFY(QFile::exists(target));
        // A kept mail keeps its files.
        QVERIFY(outbox.contains(kFirst));
        QVERIFY(QFile::exists(file(kFirst + ".png")));
        QVERIFY(outbox.isRefused(kFirst));
    }

    // One instance at a time holds a mail, in this process or another; a lock whose
    // process has ended is taken over.
    void locks() {
        Outbox outbox(folder());
        QVERIFY(outbox.makeFolder().isEmpty());
        Outbox::Lock first = outbox.lock(kFirst);
        QVERIFY(first != nullptr);
        // A second Outbox on the same folder is refused even within this process, so the lock
        // belongs to the mail and not to the object that took it.
        QVERIFY(Outbox(folder()).lock(kFirst) == nullptr);
        // Locks are separate for each id. The one taken here is a temporary and is released at the
        // end of the statement.
        QVERIFY(outbox.lock(kSecond) != nullptr);
        // Giving up the pointer is what releases the lock; the next line could not succeed
        // otherwise.
        first.reset();
        QVERIFY(Outbox(folder()).lock(kFirst) != nullptr);

        // Anything but a regular file in the lock's place is never opened: the mail waits.
        const QString fifo = QStringLiteral("20260101-000000-000-0000000f");
        QVERIFY(makeFifo(file(fifo + ".lock")));
        QVERIFY(outbox.lock(fifo) == nullptr);
        const QString linked = QStringLiteral("20260101-000000-000-0000000e");
        // The link's target does not exist. Creating a lock file through the link would create the
        // target, which the last check of this test rules out.
        QVERIFY(QFile::link(dir_->filePath(QStringLiteral("elsewhere")), file(linked + ".lock")));
        QVERIFY(outbox.lock(linked) == nullptr);
        QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("elsewhere"))));
    }

    void lockHeldByAnotherProcess() {
        Outbox outbox(folder());
        QVERIFY(outbox.makeFolder().isEmpty());
        QProcess holder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the child gets this variable; in the parent's own run holdLock finds it unset and
        // skips. The two parts are split at '|', so the temporary path must not contain that
        // character.
        environment.insert(QStringLiteral("SKARVEL_OUTBOX_LOCK"), folder() + u'|' + kFirst);
        holder.setProcessEnvironment(environment);
        // Starts this same test program with one function name, which makes QtTest run only
        // holdLock there.
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("holdLock")});
        QVERIFY(holder.waitForStarted(30000));
        QByteArray output;
        // Output may arrive in pieces and after QtTest's own lines, so it is collected until the
        // word appears. The wait ends early if the child exits, and the check below then prints
        // what it said.
        while (!output.contains("LOCKED") && holder.waitForReadyRead(30000)) {
            output += holder.readAllStandardOutput();
        }
        QVERIFY2(output.contains("LOCKED"), output.constData());
        QVERIFY(outbox.lock(kFirst) == nullptr);

        // Stopped without releasing it: the lock file stays, and is taken over.
        holder.kill();
        // The child must really have ended before the lock can be taken over; kill() only asks for
        // it and returns at once.
        QVERIFY(holder.waitForFinished(30000));
        QVERIFY(QFile::exists(file(kFirst + ".lock")));
        QVERIFY(outbox.lock(kFirst) != nullptr);
    }

    // Run by lockHeldByAnotherProcess in a process of its own.
    void holdLock() {
        // An unset variable gives an empty string, which splits into one part, so a normal run
        // ends in the skip. The folder comes from the parent; the one init() made in this process
        // is not used.
        const QStringList task = qEnvironmentVariable("SKARVEL_OUTBOX_LOCK").split(u'|');
        if (task.size() != 2) {
            QSKIP("Runs as the other process of lockHeldByAnotherProcess");
        }
        // The Outbox is a temporary that is gone after this line, while the lock has to hold until
        // the process is killed.
        const Outbox::Lock lock = Outbox(task[0]).lock(task[1]);
        QVERIFY(lock != nullptr);
        std::fputs("LOCKED\n", stdout);
        // Output to a pipe is buffered, and the process blocks right after this. Without the flush
        // the parent would wait for the word in vain.
        std::fflush(stdout);
        // Until the test stops this process.
        QFile in;
        QVERIFY(in.open(stdin, QIODevice::ReadOnly));
        // Blocks until standard input is closed. The parent keeps its end open while it runs, so
        // if the parent dies the child reads the end of input and finishes by itself.
        in.readAll();
    }

    // The relay's answer is kept as it may be shown: printable and short.
    void refusalMarks() {
        Outbox outbox(folder());
        QVERIFY(outbox.makeFolder().isEmpty());
        QCOMPARE(outbox.write(kFirst, mail("refused")), QString());
        QVERIFY(!outbox.isRefused(kFirst));
        QCOMPARE(outbox.refusal(kFirst), QString());
        // Holds a colour sequence, a bell, a line break and 500 more characters, so both the
        // cleaning and the length limit are put to the test.
        const QString answer =
            QStringLiteral("550 5.7.1 \x1b[31mred\x07\r\nsecond ") + QString(500, u'x');
        QCOMPARE(outbox.markRefused(kFirst, answer), QString());
        QVERIFY(outbox.isRefused(kFirst));
        const QString kept = outbox.refusal(kFirst);
        QCOMPARE(kept, pkg_platform::printableRelayText(answer));
        QVERIFY(isPrintable(kept));
        QVERIFY(kept.size() <= pkg_platform::kMaxRelayTextLength);
        // Takes away the mark only; the mail itself stays and can be sent again.
        outbox.clearRefusal(kFirst);
        QVERIFY(!outbox.isRefused(kFirst));
        QVERIFY(outbox.contains(kFirst));

        // A mark written by someone else is shown the same way.
        QVERIFY(writeFile(file(kFirst + ".refused"), "554 \x1b]0;title\x07 bad\r\n"));
        // These bytes never passed through markRefused(), so the cleaning must also happen on
        // reading: ESC, BEL and the final line break are gone, while the printable rest of the
        // sequence stays.
        QCOMPARE(outbox.refusal(kFirst), QStringLiteral("554 ]0;title bad"));
        // A mark that is a FIFO is no mark, and is not opened.
        QVERIFY(QFile::remove(file(kFirst + ".refused")));
        // A FIFO is treated like no mark at all: not refused, and an empty text, just as before
        // the first markRefused().
        QVERIFY(makeFifo(file(kFirst + ".refused")));
        QVERIFY(!outbox.isRefused(kFirst));
        QCOMPARE(outbox.refusal(kFirst), QString());

        // A removed mail takes its mark along.
        QVERIFY(QFile::remove(file(kFirst + ".refused")));
        QVERIFY(outbox.markRefused(kFirst, QStringLiteral("550 no")).isEmpty());
        outbox.remove(kFirst);
        // The listing covers every suffix, so a forgotten .refused file would show up here.
        QCOMPARE(files(), QStringList());
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestOutbox)
#include "test_outbox.moc"
