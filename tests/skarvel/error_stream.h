#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

#include "application/error_report_handler.h"

// What the handler writes to standard error, read back from a temporary file.
class ErrorStream {
public:
    ErrorStream() : file_(std::tmpfile()) { skarvel::ErrorReportHandler::setErrorStream(file_); }
    ~ErrorStream() {
        skarvel::ErrorReportHandler::setErrorStream(nullptr);
        std::fclose(file_);
    }
    ErrorStream(const ErrorStream&) = delete;
    ErrorStream& operator=(const ErrorStream&) = delete;

    QStringList lines() const {
        std::fflush(file_);
        std::rewind(file_);
        QByteArray bytes;
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
            bytes.append(buffer, static_cast<qsizetype>(n));
        }
        std::fseek(file_, 0, SEEK_END);
        QStringList lines = QString::fromUtf8(bytes).split(u'\n');
        lines.removeLast();
        return lines;
    }

private:
    std::FILE* file_;
};
