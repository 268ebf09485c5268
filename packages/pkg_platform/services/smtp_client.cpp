/*
 * Composes a mail as headers, an envelope and a MIME tree for libcurl, sends it through an SMTP
 * relay and turns the result into the fields of a SmtpReply. A send creates the reply and waits
 * for libcurl, then prepares a SmtpTransfer and hands it to CurlWorker, by way of a pool thread
 * when extra authorities must be read. While curl runs, its debug callback follows commands and
 * replies, so that done() can tell the relay's verdict on the mail from an earlier failure.
 * Outcomes reach the reply through a posted call, and one process-wide counter tracks replies
 * still unfinished.
 */
#include "pkg_platform/services/smtp_client.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "pkg_platform/common/curl_library.h"
#include "pkg_platform/common/curl_worker.h"
#include "pkg_platform/common/on_finished.h"

namespace pkg_platform {

namespace mail_headers {

namespace {

// The range is blank to tilde, so a tab or DEL also counts as not plain and sends the text to
// encodedWords().
bool isPlainAscii(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            return false;
        }
    }
    return true;
}

QString withoutLineBreaks(QString text) {
    // The pair goes first so that CR LF gives one blank; replacing the single characters first
    // would leave two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// UTF-8 encoded words of at most 75 characters, never splitting a character.
QString encodedWords(const QString& text) {
    // Adjacent encoded words are joined by a blank, which a decoder drops, so the pieces read as
    // one text again.
    QStringList words;
    QByteArray chunk;
    auto flush = [&] {
        if (!chunk.isEmpty()) {
            words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) +
                         QStringLiteral("?=");
            chunk.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one unit of two, because converting its halves separately
        // would not give valid UTF-8. For 30 letters "é" of 2 bytes each, the chunk stands at 44
        // bytes when the 23rd arrives; 46 exceeds 45, so 22 letters go into the first word and 8
        // into the second.
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, len).toUtf8();
        i += len - 1;
        // 45 bytes give 60 base64 characters, 72 with the "=?UTF-8?B?" and "?=" around them.
        if (chunk.size() + bytes.size() > 45) {
            flush();
        }
        chunk += bytes;
    }
    flush();
    return words.join(u' ');
}

}  // namespace

QString unstructured(const QString& text) {
    // Flattening comes before the ASCII test. Otherwise a mere line break would force encoding,
    // and a break kept in a header value would start a new header line.
    const QString flat = withoutLineBreaks(text);
    return isPlainAscii(flat) ? flat : encodedWords(flat);
}

QString mailbox(const MailAddress& address) {
    // A name of nothing but blanks and line breaks trims to empty, and the bare address is then
    // used without angle brackets.
    const QString name = withoutLineBreaks(address.displayName).trimmed();
    if (name.isEmpty()) {
        return address.address;
    }
    QString phrase;
    if (!isPlainAscii(name)) {
        // An encoded phrase stays unquoted, since encoded words are not decoded inside a quoted
        // string.
        phrase = encodedWords(name);
    } else {
        // These characters have a meaning of their own in an address header. Left bare, the comma
        // in "Smith, John" would split one mailbox into two, so such a name goes out in quotes.
        static const QString kSpecials = QStringLiteral("()<>[]:;@\\,.\"");
        bool special = false;
        for (QChar c : name) {
            special = special || kSpecials.contains(c);
        }
        if (special) {
            QString quoted = name;
            // Backslashes are doubled before quotes are escaped. In the reverse order the
            // backslash put before a quote would itself be doubled, and the quote would end the
            // string early.
            quoted.replace(u'\\', QStringLiteral("\\\\"));
            quoted.replace(u'"', QStringLiteral("\\\""));
            phrase = u'"' + quoted + u'"';
        } else {
            phrase = name;
        }
    }
    return phrase + QStringLiteral(" <") + address.address + u'>';
}

}  // namespace mail_headers

QString printableRelayText(const QString& text) {
    QList<char32_t> kept;
    // Works on whole code points, so that the category of a character outside the basic plane is
    // judged once, not for each surrogate half.
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\t') {
            kept.append(U' ');
            continue;
        }
        const QChar::Category category = QChar::category(c);
        if (category != QChar::Other_Control && category != QChar::Other_Format) {
            kept.append(c);
        }
    }
    QString out = QString::fromUcs4(kept.constData(), kept.size()).trimmed();
    if (out.size() > kMaxRelayTextLength) {
        // Leaves room for the three dots: a text of 400 units keeps 297 and ends up at 300. When
        // unit 296 is the first half of a surrogate pair the cut moves back by one, so no half
        // character remains.
        qsizetype cut = kMaxRelayTextLength - 3;
        if (out.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        out = out.left(cut) + QStringLiteral("...");
    }
    return out;
}

namespace detail {

namespace {

// Addresses go unescaped into the envelope's angle brackets and into header lines, so a character
// that could end the bracket, the line or the list entry rules the address out. Non-ASCII letters
// pass.
bool isSafeAddress(const QString& address) {
    if (address.isEmpty()) {
        return false;
    }
    for (QChar c : address) {
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c == u',' || c.unicode() == 0x7F) {
            return false;
        }
    }
    return true;
}

QString joinMailboxes(const QList<MailAddress>& addresses) {
    QStringList out;
    for (const MailAddress& a : addresses) {
        out << mail_headers::mailbox(a);
    }
    return out.join(QStringLiteral(", "));
}

// Line breaks are gone and non-ASCII text is encoded before the quotes go around the value.
// Backslashes are escaped first here too, as in mailbox().
QString quotedParameter(QString value) {
    value = mail_headers::unstructured(value);
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'"', QStringLiteral("\\\""));
    return u'"' + value + u'"';
}

}  // namespace

// One SMTP send. It owns the MIME tree and the string lists for as long as curl may read them, and
// holds the session state that the debug callback gathers. The order is prepare(), then
// loadAuthorities() if needsAuthorities(), then the transfer, which ends in done().
class SmtpTransfer : public Transfer {
public:
    SmtpTransfer(SmtpSettings settings, SmtpReply* reply)
        : settings_(std::move(settings)), reply_(reply) {
        setReceiver(reply);
    }

    ~SmtpTransfer() override {
        // curl borrows the lists instead of copying them, so they have to live until the transfer
        // is over. The tree goes before the part headers that its parts point to. It also frees a
        // nested alternative, which must not be freed separately.
        curl_mime_free(mime_);
        curl_slist_free_all(recipients_);
        curl_slist_free_all(headers_);
        for (curl_slist* list : partHeaders_) {
            curl_slist_free_all(list);
        }
    }

    // Sets up the easy handle; an error text when the message cannot be sent safely.
    QString prepare(const MailMessage& message) {
        // The checks run before any curl option is set, and the first failing one supplies the
        // error text.
        if (!settings_.problem.isEmpty()) {
            return settings_.problem;
        }
        if (settings_.host.isEmpty()) {
            return QStringLiteral("No SMTP relay host given");
        }
        if (settings_.port < 1 || settings_.port > 65535) {
            return QStringLiteral("The SMTP relay port must be a number from 1 to 65535, not %1")
                .arg(settings_.port);
        }
        if (message.to.isEmpty() && message.cc.isEmpty()) {
            return QStringLiteral("The mail has no recipient");
        }
        // The sender is checked along with the recipients, so an empty or malformed From address
        // stops the mail as well.
        QList<MailAddress> all{message.from};
        all += message.to;
        all += message.cc;
        for (const MailAddress& a : all) {
            if (!isSafeAddress(a.address)) {
                return QStringLiteral("Not a usable mail address: \"%1\"").arg(a.address);
            }
        }

        QString host = settings_.host;
        // A bare IPv6 address needs brackets, or its colons would run into the port: "::1" with
        // port 25 becomes "[::1]:25". A host already in brackets is left as it is.
        if (host.contains(u':') && !host.startsWith(u'[')) {
            host = u'[' + host + u']';
        }
        relay_ = host + u':' + QString::number(settings_.port);
        setText(CURLOPT_URL, QStringLiteral("smtp://") + relay_);
        setHostKey(QStringLiteral("smtp://") + relay_);
        require(CURLOPT_PROTOCOLS_STR, "smtp", "CURLOPT_PROTOCOLS_STR");
        // The smtp scheme starts in plain text; this level makes curl give up when the relay does
        // not offer STARTTLS, where a weaker one would carry on unencrypted.
        require(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL), "CURLOPT_USE_SSL");
        require(CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
        // The value 2 makes curl match the certificate against the host name, which the peer check
        // above does not do.
        require(CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
        curl_easy_setopt(easy(), CURLOPT_TCP_KEEPALIVE, 1L);
        // A relay that stops reading the mail (or answering) fails it within this bound.
        setStallTimeoutMs(settings_.stallTimeoutMs);
        // Zero or less leaves curl's own defaults. Seconds are rounded up: 1500 ms gives (1500 +
        // 999) / 1000 = 2, and 1 ms gives 1 instead of 0, which would select the default.
        if (settings_.replyTimeoutMs > 0) {
            const long ms = settings_.replyTimeoutMs;
            curl_easy_setopt(easy(), CURLOPT_CONNECTTIMEOUT_MS, ms);
            // This curl counts the reply time-out in whole seconds.
            curl_easy_setopt(easy(), CURLOPT_SERVER_RESPONSE_TIMEOUT, (ms + 999) / 1000);
        }
        // curl calls the progress function only with NOPROGRESS off; without it neither a cancel
        // nor a stall would interrupt a running transfer.
        curl_easy_setopt(easy(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy(), CURLOPT_XFERINFOFUNCTION, &SmtpTransfer::onProgress);
        curl_easy_setopt(easy(), CURLOPT_XFERINFODATA, this);
        // The session's commands and replies tell which refusal is the relay's answer.
        curl_easy_setopt(easy(), CURLOPT_DEBUGFUNCTION, &SmtpTransfer::onDebug);
        curl_easy_setopt(easy(), CURLOPT_DEBUGDATA, this);
        // The debug function is called only in verbose mode, so without this line no refusal would
        // be recorded.
        curl_easy_setopt(easy(), CURLOPT_VERBOSE, 1L);

        setText(CURLOPT_MAIL_FROM, u'<' + message.from.address + u'>');
        // An address listed in both To and Cc is appended, and counted in the report, twice.
        for (const MailAddress& a : message.to + message.cc) {
            recipients_ =
                curl_slist_append(recipients_, (u'<' + a.address + u'>').toUtf8().constData());
        }
        // curl keeps the pointer to this list, not a copy, which is why the list is a member.
        curl_easy_setopt(easy(), CURLOPT_MAIL_RCPT, recipients_);
        recipientCount_ = message.to.size() + message.cc.size();

        addHeader(QStringLiteral("Date: ") +
                  QDateTime::currentDateTime().toString(Qt::RFC2822Date));
        addHeader(QStringLiteral("From: ") + mail_headers::mailbox(message.from));
        if (!message.to.isEmpty()) {
            addHeader(QStringLiteral("To: ") + joinMailboxes(message.to));
        }
        if (!message.cc.isEmpty()) {
            addHeader(QStringLiteral("Cc: ") + joinMailboxes(message.cc));
        }
        addHeader(QStringLiteral("Subject: ") + mail_headers::unstructured(message.subject));
        curl_easy_setopt(easy(), CURLOPT_HTTPHEADER, headers_);

        mime_ = curl_mime_init(easy());
        if (message.htmlBody.isEmpty()) {
            addText(mime_, message.textBody, "text/plain; charset=utf-8");
        } else {
            // The plain text comes first because in multipart/alternative the last form a reader
            // can show is the preferred one.
            curl_mime* alternative = curl_mime_init(easy());
            addText(alternative, message.textBody, "text/plain; charset=utf-8");
            addText(alternative, message.htmlBody, "text/html; charset=utf-8");
            curl_mimepart* part = curl_mime_addpart(mime_);
            // Hands the alternative over to the part, so freeing mime_ frees it too.
            curl_mime_subparts(part, alternative);
            curl_mime_type(part, "multipart/alternative");
        }
        for (const MailAttachment& attachment : message.attachments) {
            curl_mimepart* part = curl_mime_addpart(mime_);
            // curl copies the bytes here, so the message need not outlive prepare().
            curl_mime_data(part, attachment.data.constData(),
                           static_cast<size_t>(attachment.data.size()));
            curl_mime_type(part, attachment.contentType.toUtf8().constData());
            curl_mime_encoder(part, "base64");
            curl_slist* headers = nullptr;
            if (!attachment.contentId.isEmpty()) {
                headers =
                    curl_slist_append(headers, (QStringLiteral("Content-ID: ") +
                                                mail_headers::unstructured(attachment.contentId))
                                                   .toUtf8()
                                                   .constData());
            }
            QString disposition = QStringLiteral("Content-Disposition: attachment");
            if (!attachment.fileName.isEmpty()) {
                disposition += QStringLiteral("; filename=") + quotedParameter(attachment.fileName);
            }
            headers = curl_slist_append(headers, disposition.toUtf8().constData());
            // The part keeps the list; freeing it stays ours, after the transfer.
            curl_mime_headers(part, headers, 0);
            partHeaders_.push_back(headers);
        }
        curl_easy_setopt(easy(), CURLOPT_MIMEPOST, mime_);
        return QString();
    }

    // Reports a failure that comes up before curl runs, by the same posted route as done().
    void fail(const QString& error) { deliver(false, error, QString()); }

    bool needsAuthorities() const { return !settings_.caFile.isEmpty(); }

    // Pool thread, before the transfer starts, at each send: neither the UI thread nor the
    // one thread that drives every transfer ever waits for these files. False when the send
    // has failed.
    bool loadAuthorities() {
        const QString problem = addAuthorities(settings_.caFile);
        if (!problem.isEmpty()) {
            fail(QStringLiteral("SMTP relay %1: %2").arg(relay_, problem));
            return false;
        }
        return true;
    }

    void done(CURLcode code) override {
        // A stall is tested before the cancel: onProgress() aborts for either reason and curl
        // returns CURLE_ABORTED_BY_CALLBACK both times, so the other order would report a silent
        // relay as "Cancelled".
        if (hasStalled()) {
            deliver(false,
                    QStringLiteral("SMTP relay %1: The relay stopped responding for %2")
                        .arg(relay_, secondsText(stallMs())),
                    QString());
            return;
        }
        if (code == CURLE_FAILED_INIT && !setupError().isEmpty()) {
            deliver(false, QStringLiteral("SMTP relay %1: %2").arg(relay_, setupError()),
                    QString());
            return;
        }
        if (isCancelled() || code == CURLE_ABORTED_BY_CALLBACK) {
            deliver(false, QStringLiteral("Cancelled"), QString());
            return;
        }
        if (code != CURLE_OK) {
            // The relay's first refusal of the mail is its answer; a closing reply may follow.
            bool numeric = false;
            // With "550 5.1.1 Recipient refused" the first three bytes give 550, which becomes the
            // reply's code. With no refusal recorded the conversion fails, answered stays false,
            // and the reply gets code 0 and an empty answer.
            const int relayCode = relayRefusal_.left(3).toInt(&numeric);
            const bool answered = numeric && relayCode >= 400 && relayCode < 600;
            QString error = printableRelayText(errorText(code));
            const QString answer =
                answered ? printableRelayText(QString::fromUtf8(relayRefusal_)) : QString();
            if (answered) {
                // curl names the code at most; the relay's words say why.
                error += QStringLiteral(" (") + answer + u')';
            } else if (refusedBeforeSecure_) {
                error = QStringLiteral("No secure session with the relay: ") + error;
            }
            // Both values are filled in by one arg() call, so a percent sign followed by a digit
            // in the relay's words is not taken for another place marker.
            deliver(false, QStringLiteral("SMTP relay %1: %2").arg(relay_, error), QString(),
                    answered ? relayCode : 0, answer);
            return;
        }
        double connect = 0;
        double total = 0;
        curl_easy_getinfo(easy(), CURLINFO_CONNECT_TIME, &connect);
        curl_easy_getinfo(easy(), CURLINFO_TOTAL_TIME, &total);
        deliver(
            true, QString(),
            QStringLiteral("Sent to %1 recipient(s) through %2: connected in %3 s, sent in %4 s")
                .arg(QString::number(recipientCount_), relay_, QString::number(connect, 'f', 3),
                     QString::number(total, 'f', 3)));
    }

private:
    // A nonzero result makes curl abort the transfer. Bytes of both directions are added up, so
    // movement either way counts as progress.
    static int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
        auto* self = static_cast<SmtpTransfer*>(user);
        return self->isCancelled() || !self->keepsMoving(dlnow + ulnow) ? 1 : 0;
    }

    // Follows the session through the commands curl sends and the replies it reads; curl
    // prints nothing.
    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
        auto* self = static_cast<SmtpTransfer*>(user);
        // The mail's own content arrives as a data type and is skipped here, so a body line
        // starting with "MAIL" cannot be mistaken for a command.
        if (type != CURLINFO_HEADER_OUT && type != CURLINFO_HEADER_IN) {
            return 0;
        }
        const QByteArray text(data, static_cast<qsizetype>(size));
        // One call may carry several lines, for example a multi-line reply, so each is handled
        // separately.
        for (const QByteArray& line : text.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.isEmpty()) {
                continue;
            }
            if (type == CURLINFO_HEADER_OUT) {
                self->sent(trimmed);
            } else {
                self->received(trimmed);
            }
        }
        return 0;
    }

    // Remembers which command the next replies belong to. "RCPT TO:<a@b>" gives the verb RCPT and
    // thus Command::mail; EHLO and QUIT give Command::other.
    void sent(const QByteArray& line) {
        const qsizetype space = line.indexOf(' ');
        const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
        if (verb == "STARTTLS") {
            lastCommand_ = Command::startTls;
        } else if (verb == "MAIL" || verb == "RCPT" || verb == "DATA") {
            lastCommand_ = Command::mail;
        } else {
            lastCommand_ = Command::other;
        }
    }

    // Only a refusal of the mail itself, once the secure session is up, is the relay's
    // answer to it; curl sends MAIL FROM only after the handshake has succeeded.
    void received(const QByteArray& line) {
        if (line.size() < 3) {
            return;
        }
        // In a multi-line reply a hyphen after the code announces more lines; a blank, or nothing
        // at all, marks the last one.
        const bool lastLine = line.size() == 3 || line.at(3) != '-';
        // Joins the rest of a refusal under way, without repeating the code: "550-No such" and
        // "550 user" become "550 No such user".
        if (collectingRefusal_) {
            relayRefusal_ += ' ' + line.mid(4);
            collectingRefusal_ = !lastLine;
            return;
        }
        const char kind = line.at(0);
        // Checked on the last line only, so the flag is set once the whole reply has been read.
        if (lastCommand_ == Command::startTls && kind == '2' && lastLine) {
            startTlsAccepted_ = true;
            return;
        }
        // Once a refusal is stored, later ones are ignored, so the first stays the answer.
        if ((kind != '4' && kind != '5') || !relayRefusal_.isEmpty()) {
            return;
        }
        if (startTlsAccepted_ && lastCommand_ == Command::mail) {
            relayRefusal_ = line.left(3) + ' ' + line.mid(4);
            collectingRefusal_ = !lastLine;
        } else {
            refusedBeforeSecure_ = true;
        }
    }

    void setText(CURLoption option, const QString& value) {
        // The temporary UTF-8 bytes last until the call returns, which is enough because curl
        // copies string options.
        curl_easy_setopt(easy(), option, value.toUtf8().constData());
    }

    void addHeader(const QString& line) {
        headers_ = curl_slist_append(headers_, line.toUtf8().constData());
    }

    void addText(curl_mime* mime, const QString& text, const char* type) {
        curl_mimepart* part = curl_mime_addpart(mime);
        const QByteArray bytes = text.toUtf8();
        curl_mime_data(part, bytes.constData(), static_cast<size_t>(bytes.size()));
        curl_mime_type(part, type);
        // Keeps every byte, CR LF included, and keeps lines short for the relay.
        curl_mime_encoder(part, "quoted-printable");
    }

    // Posts the outcome instead of writing it here, since done() and loadAuthorities() do not run
    // on the reply's thread. The values are captured by copy, so the call does not need the
    // transfer's members.
    void deliver(bool ok, const QString& error, const QString& report, int relayCode = 0,
                 const QString& relayAnswer = QString()) {
        SmtpReply* reply = reply_;
        post([reply, ok, error, report, relayCode, relayAnswer] {
            reply->markFinished();
            reply->succeeded_ = ok;
            reply->errorText_ = error;
            reply->report_ = report;
            reply->relayCode_ = relayCode;
            reply->relayAnswer_ = relayAnswer;
            // The signal comes last: slots see all fields filled in, and nothing touches the reply
            // afterwards, should a slot delete it.
            emit reply->finished();
        });
    }

    SmtpSettings settings_;
    // Not owned; the reply is a child of its client, and its destructor detaches itself from the
    // transfer.
    SmtpReply* reply_;
    QString relay_;
    qsizetype recipientCount_ = 0;
    enum class Command { none, startTls, mail, other };
    Command lastCommand_ = Command::none;
    bool startTlsAccepted_ = false;
    bool refusedBeforeSecure_ = false;
    bool collectingRefusal_ = false;
    // Code and text of the first refusal of the mail, joined to one line; empty while there is
    // none.
    QByteArray relayRefusal_;
    curl_mime* mime_ = nullptr;
    curl_slist* recipients_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::vector<curl_slist*> partHeaders_;
};

}  // namespace detail

namespace {

// Counts replies, not transfers: up in the SmtpReply constructor, down in markFinished() or, if
// that never ran, in the destructor. Atomic, so it can be read from another thread.
std::atomic<int>& smtpSendsUnderWay() {
    static std::atomic<int> count{0};
    return count;
}

}  // namespace

SmtpReply::SmtpReply(QObject* parent) : QObject(parent) {
    ++smtpSendsUnderWay();
}

void SmtpReply::markFinished() {
    // The flag makes a second call harmless; without it the counter would drop twice for one send.
    if (!finished_) {
        finished_ = true;
        --smtpSendsUnderWay();
    }
}

SmtpReply::~SmtpReply() {
    if (!finished_) {
        --smtpSendsUnderWay();
    }
    // The transfer may outlive the reply, as the worker or a pool job can hold it as well. The
    // receiver is therefore dropped before the cancel, so that the abandoned send has no reply to
    // report to.
    if (transfer_) {
        transfer_->dropReceiver();
        transfer_->cancel();
        detail::CurlWorker::instance().wake();
    }
}

void SmtpReply::onFinished(QObject* context, std::function<void(SmtpReply&)> fn) {
    detail::onFinished(this, context, std::move(fn));
}

SmtpClient::SmtpClient(QObject* parent) : QObject(parent) {}

int SmtpClient::sendsUnderWay() {
    return smtpSendsUnderWay().load();
}

SmtpReply* SmtpClient::send(const SmtpSettings& settings, const MailMessage& message) {
    auto* reply = new SmtpReply(this);
    // The settings and the message are captured by copy because the caller's references may be
    // gone when the callback runs.
    detail::whenCurlLoaded(reply, [reply, settings, message](const QString& failure) {
        if (!failure.isEmpty()) {
            // The mail fails like any other that could not go; queued, as the caller connects
            // to finished() after send() returns.
            QMetaObject::invokeMethod(
                reply,
                [reply, failure] {
                    reply->markFinished();
                    reply->errorText_ = failure;
                    emit reply->finished();
                },
                Qt::QueuedConnection);
            return;
        }
        auto transfer = std::make_shared<detail::SmtpTransfer>(settings, reply);
        // Stored before prepare() and the start, so that destroying the reply from here on can
        // cancel the send.
        reply->transfer_ = transfer;
        const QString problem = transfer->prepare(message);
        if (!problem.isEmpty()) {
            transfer->fail(problem);
            return;
        }
        if (!transfer->needsAuthorities()) {
            detail::CurlWorker::instance().start(std::move(transfer));
            return;
        }
        // A slow disk holds a pool thread at most, never the thread of every transfer.
        QThreadPool::globalInstance()->start([transfer] {
            // The job's own shared pointer keeps the transfer alive if the reply goes meanwhile.
            // The cancel check spares reading files for an abandoned send, and a failed load has
            // already reported itself.
            if (!transfer->isCancelled() && transfer->loadAuthorities()) {
                detail::CurlWorker::instance().start(transfer);
            }
        });
    });
    return reply;
}

}  // namespace pkg_platform
