/*
 * Checks the mails that report_mail builds: the line that names program, user and host, the
 * subject, the escaping of typed text for HTML, and the complete feedback and error report
 * messages. The builders return a MailMessage whose fields are compared; no mail is sent here. The
 * tests share the USER environment variable and the state of PlatformUtil. init() therefore sets
 * USER, resets PlatformUtil and then builds header_, in that order, before each test and each data
 * row. A test that changes USER itself must reset PlatformUtil again before it calls a builder.
 */
#include <QtTest>

#include "pkg_core_ui/utils/platform_util.h"
#include "services/report_mail.h"
#include "skarvel_test_main.h"

using pkg_core::ZMBuildVersion;
using pkg_core_ui::PlatformUtil;
using pkg_core_ui::ZMErrorDetails;
using namespace skarvel;

namespace {

// The expected mails show "1.1.19", the part of the version text after its blank. The build and
// revision texts appear in none of the expected values.
const ZMBuildVersion kVersion(QStringLiteral("skarvel"),
                              QStringLiteral("Build 2026-09-29 - 05:46:52"),
                              QStringLiteral("Revision 49193"), QStringLiteral("Version 1.1.19"));

// Two copy addresses, so that feedbackMail() can check their order as well as their number.
FeedbackData addresses() {
    return FeedbackData(
        QStringLiteral("noreply@skarvel.test"), QStringLiteral("feedback@skarvel.test"),
        {QStringLiteral("first@skarvel.test"), QStringLiteral("second@skarvel.test")});
}

}  // namespace

// Declared before the tests use them, as clang requires.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestReportMail : public QObject {
    Q_OBJECT

    QString header_;

private slots:
    void init() {
        qputenv("USER", "tester");
        PlatformUtil::resetForTesting();
        // The host name differs between machines and is asked for, while the rest of the line is
        // spelled out so that a change of its format is noticed.
        header_ = QStringLiteral("skarvel/1.1.19/tester@") + PlatformUtil::hostName() +
                  QStringLiteral(" (macos)");
    }

    void cleanupTestCase() { PlatformUtil::resetForTesting(); }

    // The rows go down the order of precedence: USER wins over USERNAME, USERNAME wins over
    // %username%, and "--" stands in when none of them is set.
    void logHeaderNamesUser_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("username");
        QTest::addColumn<QByteArray>("windowsStyle");
        QTest::addColumn<QString>("login");
        QTest::newRow("USER") << QByteArray("ann") << QByteArray("bob") << QByteArray() << "ann";
        QTest::newRow("USERNAME") << QByteArray() << QByteArray("bob") << QByteArray("cy") << "bob";
        QTest::newRow("%username%") << QByteArray() << QByteArray() << QByteArray("cy") << "cy";
        QTest::newRow("none set") << QByteArray() << QByteArray() << QByteArray() << "--";
    }
    void logHeaderNamesUser() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, username);
        QFETCH(QByteArray, windowsStyle);
        QFETCH(QString, login);
        const auto set = [](const char* name, const QByteArray& value) {
            // A default QByteArray is null and means that the variable must not exist. Setting it
            // to an empty value instead would be another case, one these rows don't cover.
            if (value.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        };
        set("USER", user);
        set("USERNAME", username);
        set("%username%", windowsStyle);
        // init() has already asked PlatformUtil for names with USER set to "tester", so it must
        // start afresh to see the row's environment.
        PlatformUtil::resetForTesting();
        QCOMPARE(report_mail::logHeader(kVersion), QStringLiteral("skarvel/1.1.19/") + login +
                                                       u'@' + PlatformUtil::hostName() +
                                                       QStringLiteral(" (macos)"));
    }

    void subjects() {
        QCOMPARE(report_mail::subject(kVersion), QStringLiteral("[FEEDBACK] skarvel 1.1.19"));
        // The program's own version is expected to give the same subject. When that version
        // changes, this expectation has to change with it, while the one above depends on kVersion
        // alone.
        QCOMPARE(report_mail::subject(report_mail::programBuildVersion()),
                 QStringLiteral("[FEEDBACK] skarvel 1.1.19"));
        // A version text without a blank is its own number.
        QCOMPARE(report_mail::subject(ZMBuildVersion("tool", "", "", "2.0.1")),
                 QStringLiteral("[FEEDBACK] tool 2.0.1"));
    }

    void htmlText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("plain") << "Nice program"
                               << "Nice program";
        QTest::newRow("empty") << ""
                               << "";
        // Escaping has to come before line breaks turn into <br>; the other way round, the
        // program's own <br> would be escaped too and show up as text.
        QTest::newRow("markup") << "<b>bold</b> & \"quoted\""
                                << "&lt;b&gt;bold&lt;/b&gt; &amp; &quot;quoted&quot;";
        QTest::newRow("script") << "<script>alert(1)</script>"
                                << "&lt;script&gt;alert(1)&lt;/script&gt;";
        QTest::newRow("LF") << "one\ntwo"
                            << "one<br>two";
        // CR LF counts as one break. Replacing CR and LF one by one would give "one<br><br>two".
        QTest::newRow("CR LF once") << "one\r\ntwo"
                                    << "one<br>two";
        QTest::newRow("empty line") << "one\n\ntwo\n"
                                    << "one<br><br>two<br>";
        QTest::newRow("lone CR") << "one\rtwo"
                                 << "one<br>two";
        // A typed entity is text like any other: its ampersand is escaped, so the reader sees
        // "&lt;" as it was typed and not "<".
        QTest::newRow("entity typed") << "&lt;"
                                      << "&amp;lt;";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Grüße ✓") << QString::fromUtf8("Grüße ✓");
    }
    void htmlText() {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(report_mail::htmlText(text), html);
    }

    void feedbackMail_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("htmlText");
        QTest::newRow("one line") << "Works well"
                                  << "Works well";
        QTest::newRow("two lines") << "line one\nline two"
                                   << "line one<br>line two";
        QTest::newRow("markup typed") << "<i>x</i>"
                                      << "&lt;i&gt;x&lt;/i&gt;";
        QTest::newRow("empty") << ""
                               << "";
    }
    void feedbackMail() {
        QFETCH(QString, text);
        QFETCH(QString, htmlText);
        // The length is given explicitly: eight bytes up to the second \n and five for the word.
        // The data is no complete image, so a builder that decoded or re-encoded the screenshot
        // would fail the comparison below.
        const QByteArray png("\x89PNG\r\n\x1a\nbytes", 13);
        const pkg_platform::MailMessage mail =
            report_mail::feedbackMail(addresses(), kVersion, text, png);
        QCOMPARE(mail.from.address, QStringLiteral("noreply@skarvel.test"));
        QCOMPARE(mail.from.displayName, QStringLiteral("skarvel"));
        QCOMPARE(mail.to.size(), 1);
        QCOMPARE(mail.to[0].address, QStringLiteral("feedback@skarvel.test"));
        QCOMPARE(mail.cc.size(), 2);
        QCOMPARE(mail.cc[0].address, QStringLiteral("first@skarvel.test"));
        QCOMPARE(mail.cc[1].address, QStringLiteral("second@skarvel.test"));
        QCOMPARE(mail.subject, QStringLiteral("[FEEDBACK] skarvel 1.1.19"));
        // The plain body carries the text exactly as typed.
        QCOMPARE(mail.textBody, header_ + "\r\n\r\n" + text + "\r\n");
        QCOMPARE(mail.htmlBody, "<p>" + header_ + "</p><p></p><p>" + htmlText +
                                    "</p><p></p><p><img src=\"cid:screenshot@1.0\" "
                                    "alt=\"screenshot\"/></p>");
        QCOMPARE(mail.attachments.size(), 1);
        QCOMPARE(mail.attachments[0].data, png);
        QCOMPARE(mail.attachments[0].contentType, QStringLiteral("image/png"));
        QCOMPARE(mail.attachments[0].fileName, QStringLiteral("screenshot.png"));
        QCOMPARE(mail.attachments[0].contentId, QStringLiteral("<screenshot@1.0>"));
    }

    // The tails are what follows the header in each body. The plain text keeps the \n inside the
    // error and the stack and ends both parts with CR LF.
    void errorReportMail_data() {
        QTest::addColumn<QString>("exception");
        QTest::addColumn<std::optional<QString>>("stack");
        QTest::addColumn<QString>("textTail");
        QTest::addColumn<QString>("htmlTail");
        // In HTML the lines of an error report become paragraphs joined by \n, unlike feedback
        // text, whose lines are joined by <br>: "a\nb" gives "<p>a</p>\n<p>b</p>".
        QTest::newRow("two lines, three stack lines")
            << "a\nb" << std::optional<QString>("#0 f()\n#1 <anonymous> & g\n#2 main")
            << "a\nb\r\n#0 f()\n#1 <anonymous> & g\n#2 main\r\n"
            << "<p>a</p>\n<p>b</p><p></p><p>#0 f()</p>\n<p>#1 &lt;anonymous&gt; &amp; g</p>\n"
               "<p>#2 main</p><p></p>";
        // An optional without a value is written out as the word null in both bodies, so the
        // reader can tell that no stack came with the error.
        QTest::newRow("no stack") << "Exception: Could not take screenshot"
                                  << std::optional<QString>()
                                  << "Exception: Could not take screenshot\r\nnull\r\n"
                                  << "<p>Exception: Could not take screenshot</p><p></p>"
                                     "<p>null</p><p></p>";
        QTest::newRow("markup in the error")
            << "<img src=x onerror=alert(1)>" << std::optional<QString>("")
            << "<img src=x onerror=alert(1)>\r\n\r\n"
            << "<p>&lt;img src=x onerror=alert(1)&gt;</p><p></p><p></p><p></p>";
    }
    void errorReportMail() {
        QFETCH(QString, exception);
        QFETCH(std::optional<QString>, stack);
        QFETCH(QString, textTail);
        QFETCH(QString, htmlTail);
        const pkg_platform::MailMessage mail =
            report_mail::errorReportMail(addresses(), kVersion, ZMErrorDetails{exception, stack});
        QCOMPARE(mail.from.displayName, QStringLiteral("skarvel"));
        QCOMPARE(mail.from.address, QStringLiteral("noreply@skarvel.test"));
        QCOMPARE(mail.to.size(), 1);
        QCOMPARE(mail.cc.size(), 2);
        QCOMPARE(mail.subject, QStringLiteral("[FEEDBACK] skarvel 1.1.19"));
        QCOMPARE(mail.textBody, header_ + "\r\n\r\n" + textTail);
        QCOMPARE(mail.htmlBody, "<p>" + header_ + "</p><p></p>" + htmlTail);
        QVERIFY(mail.attachments.isEmpty());
    }

    // The login name comes from the environment and can hold markup, so the header needs escaping
    // in the HTML body just as the typed text does. The plain body keeps it raw. The comparison
    // stops at "@" because the host name follows, and header_ is not used since it still names
    // "tester".
    void headerEscapedInHtml() {
        qputenv("USER", "<me>");
        PlatformUtil::resetForTesting();
        const pkg_platform::MailMessage mail =
            report_mail::feedbackMail(addresses(), kVersion, "x", QByteArray());
        QVERIFY(mail.textBody.startsWith("skarvel/1.1.19/<me>@"));
        QVERIFY(mail.htmlBody.startsWith("<p>skarvel/1.1.19/&lt;me&gt;@"));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestReportMail)
#include "test_report_mail.moc"
