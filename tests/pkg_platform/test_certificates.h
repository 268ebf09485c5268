#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Certificates for test servers, made by openssl in a folder: an authority (name.pem,
// name.key) and a server certificate it signs (server.pem, server.key) for 127.0.0.1 and
// localhost. Clients trust the authority by its file.
namespace test_certificates {

inline bool runOpenssl(const QString& folder, const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

inline bool makeAuthority(const QString& folder, const QString& name) {
    return runOpenssl(folder, {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                               "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", name + ".key",
                               "-out", name + ".pem", "-days", "2", "-subj", "/CN=" + name});
}

inline bool makeServerCertificate(const QString& folder, const QString& authority) {
    QFile ext(QDir(folder).filePath("server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) {
        return false;
    }
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ext.close();
    return runOpenssl(folder,
                      {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}) &&
           runOpenssl(folder, {"x509", "-req", "-in", "server.csr", "-CA", authority + ".pem",
                               "-CAkey", authority + ".key", "-CAcreateserial", "-out",
                               "server.pem", "-days", "2", "-extfile", "server.ext"});
}

}  // namespace test_certificates
