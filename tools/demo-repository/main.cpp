// A small package repository server for demos and tests. It answers the requests the
// program sends to its repository, from a folder:
//
//   DIR/packages/<name>.json                  answer to GET /api/packages/<name>, as stored
//   DIR/installers/<name>/<version>/<file>    installer file: GET /installers/<name>/versions/
//                                             <version>/<file>; GET /api/installers/... of the
//                                             same path answers {"size": .., "sha256": ..}
//
// PUT /api/record/<name>/<version>/<user>/<host>/<os> appends one tab-separated line of the
// decoded values to the --record-log file; GET /packages/<name> is a small HTML page.
// Options for tests inject faults: --delay-ms, --status, --not-json, --close-midway,
// --slow-download, --stall-after, --fail-once-at, --ignore-range, --backlog, --moved-to,
// --installer-status, --sha256, --installer-json, --redirect-to, --endless-json,
// --large-json, --unasked-range, --empty-continuation, --change-after-cut. --tls-cert and
// --tls-key serve https; --signing-key makes installer queries carry the installer's
// signature. Installer files carry an ETag and honour Range (guarded by If-Range; a
// range starting at or past the end is answered 416). GET /status answers the connections open
// now and the most open at once so far. It listens on 127.0.0.1 only and prints its address
// once it listens.

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include "installer_signing.h"

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct Options {
    int port = 8080;
    fs::path data;
    fs::path recordLog;
    int delayMs = 0;
    int status = 0;
    bool notJson = false;
    bool closeMidway = false;
    bool slowDownload = false;
    // Every answer stops after this many body bytes and keeps the connection open.
    std::optional<int> stallAfter;
    // The first installer download that reaches this byte is cut there; later ones succeed.
    std::optional<int> failOnceAt;
    bool ignoreRange = false;
    // The listen queue; unset widens it to the system's maximum.
    std::optional<int> backlog;
    // One line per request: method, path and the Range header ("-" when absent).
    fs::path accessLog;
    // Every request outside this path prefix is answered 301 to the same path under it.
    std::string movedTo;
    // Installer queries answer this status (with a JSON body) instead of their own.
    int installerStatus = 0;
    // Installer queries name this text as the checksum instead of the file's.
    std::optional<std::string> sha256;
    // Installer queries answer 200 with this text as their JSON body.
    std::optional<std::string> installerJson;
    // Every request is answered 302 to this address followed by its own path.
    std::string redirectTo;
    // Package and installer queries answer a JSON body that never ends (chunked).
    bool endlessJson = false;
    // Package and installer queries answer a JSON body of this many bytes (announced).
    std::optional<int> largeJson;
    // Installer downloads answer 206 with the whole file as the range 0-, asked or not.
    bool unaskedRange = false;
    // A Range request for an installer is answered 206 as its continuation, without a byte.
    bool emptyContinuation = false;
    // Once --fail-once-at has cut a download, the next installer request finds the file
    // changed on disk: every byte inverted, the same length, a newer time (a new ETag).
    bool changeAfterCut = false;
    // Served over TLS with this certificate and key (PEM).
    fs::path tlsCert;
    fs::path tlsKey;
    // Installer queries carry "signature", made with this Ed25519 private key (PEM).
    fs::path signingKey;
};

constexpr const char* kUsage =
    "usage: demo-repository --port N --data DIR [--record-log FILE] [--delay-ms N]\n"
    "                       [--status N] [--not-json] [--close-midway] [--slow-download]\n"
    "                       [--stall-after BYTES] [--fail-once-at BYTE] [--ignore-range]\n"
    "                       [--backlog N] [--access-log FILE] [--moved-to PREFIX]\n"
    "                       [--installer-status N] [--sha256 TEXT] [--installer-json TEXT]\n"
    "                       [--redirect-to BASE] [--endless-json] [--large-json BYTES]\n"
    "                       [--unasked-range] [--empty-continuation] [--change-after-cut]\n"
    "                       [--tls-cert FILE --tls-key FILE] [--signing-key FILE]\n"
    "  --port 0 picks a free port; the address is printed once the server listens.\n";

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    bool haveData = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        auto number = [&](int& out) {
            const auto text = value();
            if (!text) {
                return false;
            }
            char* end = nullptr;
            const long n = std::strtol(text->c_str(), &end, 10);
            if (end == text->c_str() || *end != '\0' || n < 0 || n > 2000000000L) {
                return false;
            }
            out = static_cast<int>(n);
            return true;
        };
        if (arg == "--port") {
            if (!number(options.port) || options.port > 65535) {
                return std::nullopt;
            }
        } else if (arg == "--data") {
            const auto text = value();
            if (!text) {
                return std::nullopt;
            }
            options.data = *text;
            haveData = true;
        } else if (arg == "--record-log") {
            const auto text = value();
            if (!text) {
                return std::nullopt;
            }
            options.recordLog = *text;
        } else if (arg == "--delay-ms") {
            if (!number(options.delayMs)) {
                return std::nullopt;
            }
        } else if (arg == "--status") {
            if (!number(options.status) || options.status < 100 || options.status > 599) {
                return std::nullopt;
            }
        } else if (arg == "--not-json") {
            options.notJson = true;
        } else if (arg == "--close-midway") {
            options.closeMidway = true;
        } else if (arg == "--slow-download") {
            options.slowDownload = true;
        } else if (arg == "--stall-after" || arg == "--fail-once-at" || arg == "--backlog" ||
                   arg == "--large-json") {
            int n = 0;
            if (!number(n)) {
                return std::nullopt;
            }
            (arg == "--stall-after"    ? options.stallAfter
             : arg == "--fail-once-at" ? options.failOnceAt
             : arg == "--large-json"   ? options.largeJson
                                       : options.backlog) = n;
        } else if (arg == "--endless-json") {
            options.endlessJson = true;
        } else if (arg == "--unasked-range") {
            options.unaskedRange = true;
        } else if (arg == "--empty-continuation") {
            options.emptyContinuation = true;
        } else if (arg == "--change-after-cut") {
            options.changeAfterCut = true;
        } else if (arg == "--redirect-to" || arg == "--tls-cert" || arg == "--tls-key" ||
                   arg == "--signing-key") {
            const auto text = value();
            if (!text || text->empty()) {
                return std::nullopt;
            }
            if (arg == "--redirect-to") {
                options.redirectTo = *text;
            } else if (arg == "--signing-key") {
                options.signingKey = *text;
            } else {
                (arg == "--tls-cert" ? options.tlsCert : options.tlsKey) = *text;
            }
        } else if (arg == "--ignore-range") {
            options.ignoreRange = true;
        } else if (arg == "--installer-status") {
            if (!number(options.installerStatus) || options.installerStatus < 100 ||
                options.installerStatus > 599) {
                return std::nullopt;
            }
        } else if (arg == "--sha256") {
            options.sha256 = value();
            if (!options.sha256) {
                return std::nullopt;
            }
        } else if (arg == "--installer-json") {
            options.installerJson = value();
            if (!options.installerJson) {
                return std::nullopt;
            }
        } else if (arg == "--moved-to") {
            const auto text = value();
            if (!text || text->empty() || (*text)[0] != '/') {
                return std::nullopt;
            }
            options.movedTo = *text;
        } else if (arg == "--access-log") {
            const auto text = value();
            if (!text) {
                return std::nullopt;
            }
            options.accessLog = *text;
        } else {
            return std::nullopt;
        }
    }
    if (!haveData || options.tlsCert.empty() != options.tlsKey.empty()) {
        return std::nullopt;
    }
    return options;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The request target's path split at "/" and each segment percent-decoded on its own, so an
// encoded "/" stays inside its segment. Empty on a malformed escape.
std::optional<std::vector<std::string>> pathSegments(const std::string& target) {
    const std::string path = target.substr(0, target.find('?'));
    if (path.empty() || path[0] != '/') {
        return std::nullopt;
    }
    std::vector<std::string> segments;
    std::string current;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            segments.push_back(current);
            current.clear();
        } else if (path[i] == '%') {
            if (i + 2 >= path.size()) {
                return std::nullopt;
            }
            const int hi = hexValue(path[i + 1]);
            const int lo = hexValue(path[i + 2]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            current += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            current += path[i];
        }
    }
    return segments;
}

// A decoded segment that may name a file or folder under the data folder.
bool isSafeName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string htmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Control characters would break the record log's lines; they are logged as %XX.
std::string logField(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", b);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string sha256Hex(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly)) {
        hash.addData(&file);
    }
    return hash.result().toHex().toStdString();
}

void setJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void setNotFound(httplib::Response& res, const std::string& what) {
    setJson(res, 404, {{"error", what + " not found"}});
}

// The connections open at once: each one holds a task of the server's queue for its life.
class ConnectionCount {
public:
    void opened() {
        const int now = ++open_;
        int peak = peak_.load();
        while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
        }
    }
    void closed() { --open_; }
    int open() const { return open_.load(); }
    int peak() const { return peak_.load(); }

private:
    std::atomic<int> open_{0};
    std::atomic<int> peak_{0};
};

// The library's thread pool, counting the connections its tasks serve.
class CountingTaskQueue : public httplib::TaskQueue {
public:
    CountingTaskQueue(size_t threads, ConnectionCount& count) : pool_(threads), count_(count) {}

    void enqueue(std::function<void()> fn) override {
        pool_.enqueue([this, fn = std::move(fn)] {
            count_.opened();
            fn();
            count_.closed();
        });
    }
    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    ConnectionCount& count_;
};

class Repository {
public:
    Repository(Options options, std::optional<installer_signing::SigningKey> signingKey)
        : options_(std::move(options)), signingKey_(std::move(signingKey)) {}

    ConnectionCount& connections() { return connections_; }

    void handle(const httplib::Request& req, httplib::Response& res) {
        if (!options_.accessLog.empty()) {
            const std::string range =
                req.has_header("Range") ? req.get_header_value("Range") : std::string("-");
            std::lock_guard lock(logMutex_);
            std::ofstream log(options_.accessLog, std::ios::app | std::ios::binary);
            log << req.method << ' ' << req.target << ' ' << range << '\n';
        }
        if (req.method == "GET" && req.target == "/status") {
            // Apart from the fault options: they never touch it.
            setJson(
                res, 200,
                {{"connections", connections_.open()}, {"peakConnections", connections_.peak()}});
            return;
        }
        answer(req, res);
        if (options_.stallAfter && !res.body.empty()) {
            stallBody(res);
        }
    }

private:
    // Sends the first bytes of the prepared body, then nothing more on an open connection.
    void stallBody(httplib::Response& res) const {
        auto body = std::make_shared<std::string>(std::move(res.body));
        res.body.clear();
        const size_t limit = static_cast<size_t>(*options_.stallAfter);
        const std::string type = res.get_header_value("Content-Type");
        res.set_content_provider(
            body->size(), type,
            [body, limit](size_t offset, size_t length, httplib::DataSink& sink) {
                if (offset < limit) {
                    const size_t n = std::min(length, limit - offset);
                    return sink.write(body->data() + offset, n);
                }
                stall();
                return false;
            });
    }

    static void stall() {
        // Long past any bound a client has; the process ends when the test stops it.
        std::this_thread::sleep_for(std::chrono::minutes(10));
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        if (options_.delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.delayMs));
        }
        if (options_.status != 0) {
            res.status = options_.status;
            if (options_.status >= 300 && options_.status <= 399) {
                res.set_header("Location", "/packages/moved");
            }
            res.set_content(nlohmann::json{{"status", options_.status}}.dump(), "application/json");
            return;
        }
        if (!options_.redirectTo.empty()) {
            res.set_header("Location", options_.redirectTo + req.target);
            setJson(res, 302, {{"moved", options_.redirectTo + req.target}});
            return;
        }
        std::string target = req.target;
        if (!options_.movedTo.empty()) {
            if (target.rfind(options_.movedTo + "/", 0) != 0) {
                res.set_header("Location", options_.movedTo + target);
                setJson(res, 301, {{"moved", options_.movedTo + target}});
                return;
            }
            target = target.substr(options_.movedTo.size());
        }
        const auto segments = pathSegments(target);
        if (!segments) {
            setJson(res, 400, {{"error", "malformed path"}});
            return;
        }
        const std::vector<std::string>& s = *segments;
        // Segments that name files must stay inside the data folder; records name none.
        const bool isRecord = s.size() > 1 && s[0] == "api" && s[1] == "record";
        for (const std::string& segment : s) {
            if (isRecord ? segment.empty() : !isSafeName(segment)) {
                setJson(res, 400, {{"error", "bad path segment"}});
                return;
            }
        }
        const bool get = req.method == "GET" || req.method == "HEAD";
        if (get && s.size() == 3 && s[0] == "api" && s[1] == "packages") {
            packageAnswer(s[2], res);
        } else if (get && s.size() == 6 && s[0] == "api" && s[1] == "installers" &&
                   s[3] == "versions") {
            installerAnswer(s[2], s[4], s[5], res);
        } else if (get && s.size() == 5 && s[0] == "installers" && s[2] == "versions") {
            installerFile(s[1], s[3], s[4], req, res);
        } else if (req.method == "PUT" && s.size() == 7 && s[0] == "api" && s[1] == "record") {
            record({s.begin() + 2, s.end()}, res);
        } else if (get && s.size() == 2 && s[0] == "packages") {
            packagePage(s[1], res);
        } else {
            setJson(res, 404, {{"error", "no such request"}});
        }
    }

    fs::path packageFile(const std::string& name) const {
        return options_.data / "packages" / (name + ".json");
    }

    fs::path installerPath(const std::string& name, const std::string& version,
                           const std::string& file) const {
        return options_.data / "installers" / name / version / file;
    }

    bool notJson(httplib::Response& res) const {
        if (!options_.notJson) {
            return false;
        }
        res.status = 200;
        res.set_content("<html><body>This is not JSON</body></html>", "text/html");
        return true;
    }

    // --endless-json, --large-json: a JSON array of zeros, streamed, never whole in memory.
    bool hugeJson(httplib::Response& res) const {
        static const std::string head = "{\"items\":[";
        if (options_.endlessJson) {
            res.status = 200;
            res.set_chunked_content_provider(
                "application/json", [](size_t offset, httplib::DataSink& sink) {
                    static const std::string piece = [] {
                        std::string text;
                        for (int i = 0; i < 8192; ++i) {
                            text += "0,";
                        }
                        return text;
                    }();
                    if (offset == 0 && !sink.write(head.data(), head.size())) {
                        return false;
                    }
                    // Ends when the client goes (the write fails).
                    return sink.write(piece.data(), piece.size());
                });
            return true;
        }
        if (options_.largeJson) {
            const size_t size = static_cast<size_t>(*options_.largeJson);
            res.status = 200;
            // An array of zeros in JSON's form, exactly size bytes long (parsed, it may fail:
            // the client is to refuse it for its size alone).
            auto provide = [size](size_t offset, size_t length, httplib::DataSink& sink) {
                std::string text;
                const size_t end = std::min(size, offset + std::min<size_t>(length, 65536));
                for (size_t i = offset; i < end; ++i) {
                    text += i < head.size()              ? head[i]
                            : i + 2 == size              ? ']'
                            : i + 1 == size              ? '}'
                            : (i - head.size()) % 2 == 0 ? '0'
                                                         : ',';
                }
                return sink.write(text.data(), text.size());
            };
            res.set_content_provider(size, "application/json", provide);
            return true;
        }
        return false;
    }

    void packageAnswer(const std::string& name, httplib::Response& res) const {
        if (notJson(res) || hugeJson(res)) {
            return;
        }
        const auto content = readFile(packageFile(name));
        if (!content) {
            setNotFound(res, "package " + name);
            return;
        }
        res.status = 200;
        res.set_content(*content, "application/json");
    }

    void installerAnswer(const std::string& name, const std::string& version,
                         const std::string& file, httplib::Response& res) const {
        if (notJson(res) || hugeJson(res)) {
            return;
        }
        if (options_.installerStatus != 0) {
            setJson(res, options_.installerStatus, {{"status", options_.installerStatus}});
            return;
        }
        if (options_.installerJson) {
            res.status = 200;
            res.set_content(*options_.installerJson, "application/json");
            return;
        }
        const fs::path path = installerPath(name, version, file);
        std::error_code error;
        if (!fs::is_regular_file(path, error)) {
            setNotFound(res, "installer " + file);
            return;
        }
        const std::string sha256 = options_.sha256.value_or(sha256Hex(path));
        nlohmann::json body{{"size", fs::file_size(path, error)}, {"sha256", sha256}};
        if (signingKey_) {
            // Over what this answer says, whatever --sha256 made of it. A part that cannot be
            // signed (a decoded line break) leaves the answer unsigned.
            QString why;
            const auto signature = installer_signing::signInstaller(
                *signingKey_, QString::fromStdString(name), QString::fromStdString(version),
                QString::fromStdString(file), QString::fromStdString(sha256), &why);
            if (signature) {
                body["signature"] = signature->toStdString();
            }
        }
        setJson(res, 200, body);
    }

    void installerFile(const std::string& name, const std::string& version, const std::string& file,
                       const httplib::Request& req, httplib::Response& res) {
        const fs::path path = installerPath(name, version, file);
        std::error_code error;
        if (options_.changeAfterCut && failedOnce_ && !changed_.exchange(true)) {
            changeFile(path);
        }
        if (!fs::is_regular_file(path, error)) {
            setNotFound(res, "installer " + file);
            return;
        }
        auto in = std::make_shared<std::ifstream>(path, std::ios::binary);
        const size_t size = fs::file_size(path, error);
        if (!*in || error) {
            setJson(res, 500, {{"error", "cannot read installer"}});
            return;
        }
        // The clock's count may be a 128-bit integer (libc++), which to_string does not take.
        const auto modified =
            static_cast<long long>(fs::last_write_time(path, error).time_since_epoch().count());
        // Appended piece by piece: GCC 12 warns falsely about "literal" + std::string&&.
        std::string etag = "\"";
        etag += std::to_string(size);
        etag += '-';
        etag += std::to_string(modified);
        etag += '"';
        res.set_header("ETag", etag);
        res.set_header("Accept-Ranges", "bytes");
        // The library applies the Range header itself; a range that is not honoured (an
        // If-Range that does not match, or --ignore-range) is dropped first, for a whole 200.
        const bool ranged =
            !req.ranges.empty() && !options_.ignoreRange &&
            (!req.has_header("If-Range") || req.get_header_value("If-Range") == etag);
        const ssize_t first = ranged ? req.ranges.front().first : -1;
        auto& ranges = const_cast<httplib::Request&>(req).ranges;
        if (!ranged) {
            ranges.clear();
        }
        const std::string length = std::to_string(size);
        if (ranged && first >= 0 && static_cast<size_t>(first) >= size) {
            // Nothing left from there: 416, naming the length, as web servers answer.
            ranges.clear();
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + length);
            res.set_content("", "text/plain");
            return;
        }
        if (ranged && first > 0 && options_.emptyContinuation) {
            ranges.clear();
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                std::to_string(size - 1) + "/" + length);
            res.set_content("", "application/octet-stream");
            return;
        }
        if (options_.unaskedRange && size > 0) {
            ranges.clear();
            res.status = 206;
            res.set_header("Content-Range", "bytes 0-" + std::to_string(size - 1) + "/" + length);
        } else {
            res.status = ranged ? 206 : 200;
        }
        if (size == 0) {
            // httplib never finishes a content provider of length 0.
            res.set_content("", "application/octet-stream");
            return;
        }
        const bool closeMidway = options_.closeMidway;
        const bool slow = options_.slowDownload;
        std::optional<size_t> stallAt;
        if (options_.stallAfter) {
            stallAt = static_cast<size_t>(*options_.stallAfter);
        }
        std::optional<size_t> cutAt;
        if (options_.failOnceAt && !failedOnce_.exchange(true)) {
            cutAt = static_cast<size_t>(*options_.failOnceAt);
        } else if (closeMidway) {
            cutAt = size / 2;
        }
        // Streamed from the file, so large installers never sit whole in memory.
        res.set_content_provider(
            size, "application/octet-stream",
            [in, cutAt, stallAt, slow](size_t offset, size_t length, httplib::DataSink& sink) {
                if (cutAt && offset >= *cutAt) {
                    return false;  // closes the connection before the announced length
                }
                if (stallAt && offset >= *stallAt) {
                    stall();
                    return false;
                }
                size_t chunk = std::min<size_t>(length, slow ? 1024 : 256 * 1024);
                if (cutAt) {
                    chunk = std::min(chunk, *cutAt - offset);
                }
                if (stallAt) {
                    chunk = std::min(chunk, *stallAt - offset);
                }
                if (slow) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                std::vector<char> buffer(chunk);
                in->seekg(static_cast<std::streamoff>(offset));
                if (!in->read(buffer.data(), static_cast<std::streamsize>(chunk))) {
                    return false;
                }
                return sink.write(buffer.data(), chunk);
            });
    }

    // --change-after-cut: new bytes of the same length; the time moves on by a second, as
    // file times may be coarser than the pause between the two requests.
    static void changeFile(const fs::path& path) {
        auto content = readFile(path);
        if (!content) {
            return;
        }
        for (char& c : *content) {
            c = static_cast<char>(~c);
        }
        std::error_code error;
        const auto modified = fs::last_write_time(path, error);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << *content;
        fs::last_write_time(path, modified + std::chrono::seconds(1), error);
    }

    void record(const std::vector<std::string>& values, httplib::Response& res) {
        if (!options_.recordLog.empty()) {
            std::string line;
            for (size_t i = 0; i < values.size(); ++i) {
                if (i > 0) {
                    line += '\t';
                }
                line += logField(values[i]);
            }
            std::lock_guard lock(logMutex_);
            std::ofstream log(options_.recordLog, std::ios::app | std::ios::binary);
            log << line << '\n';
            log.flush();
            if (!log) {
                setJson(res, 500, {{"error", "cannot write the record log"}});
                return;
            }
        }
        setJson(res, 200, nlohmann::json::object());
    }

    void packagePage(const std::string& name, httplib::Response& res) const {
        const auto content = readFile(packageFile(name));
        if (!content) {
            res.status = 404;
            res.set_content("<!DOCTYPE html><html><body><p>No package " + htmlEscape(name) +
                                "</p></body></html>",
                            "text/html");
            return;
        }
        std::string version;
        std::string description;
        const auto json = nlohmann::json::parse(*content, nullptr, false);
        if (json.is_object() && json.contains("latest") && json["latest"].is_object() &&
            json["latest"].contains("pubspec") && json["latest"]["pubspec"].is_object()) {
            const auto& pubspec = json["latest"]["pubspec"];
            if (pubspec.contains("version") && pubspec["version"].is_string()) {
                version = pubspec["version"].get<std::string>();
            }
            if (pubspec.contains("description") && pubspec["description"].is_string()) {
                description = pubspec["description"].get<std::string>();
            }
        }
        std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" +
                           htmlEscape(name) + "</title></head><body><h1>" + htmlEscape(name) +
                           "</h1>";
        if (!description.empty()) {
            html += "<p>" + htmlEscape(description) + "</p>";
        }
        if (!version.empty()) {
            html += "<p>Latest version: " + htmlEscape(version) + "</p>";
            std::error_code error;
            const fs::path folder = options_.data / "installers" / name / version;
            if (fs::is_directory(folder, error)) {
                std::vector<std::string> files;
                for (const auto& entry : fs::directory_iterator(folder, error)) {
                    files.push_back(entry.path().filename().string());
                }
                std::sort(files.begin(), files.end());
                html += "<ul>";
                for (const std::string& file : files) {
                    html += "<li>" + htmlEscape(file) + "</li>";
                }
                html += "</ul>";
            }
        }
        html += "</body></html>";
        res.status = 200;
        res.set_content(html, "text/html; charset=utf-8");
    }

    Options options_;
    std::optional<installer_signing::SigningKey> signingKey_;
    std::mutex logMutex_;
    std::atomic<bool> failedOnce_{false};
    std::atomic<bool> changed_{false};
    ConnectionCount connections_;
};

}  // namespace

// The library listens with a backlog of 5, as many small servers do; by default the queue is
// widened to the system's maximum, --backlog sets it. Listening again on the same socket
// only changes its queue; the library keeps the socket hidden, so find it by its port.
void setBacklog(int port, int backlog) {
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == port) {
            ::listen(fd, backlog);
            return;
        }
    }
}

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    std::error_code error;
    if (!fs::is_directory(options->data, error)) {
        std::cerr << "demo-repository: no data folder " << options->data << '\n';
        return 2;
    }
    std::optional<installer_signing::SigningKey> signingKey;
    if (!options->signingKey.empty()) {
        QString why;
        signingKey = installer_signing::SigningKey::load(
            QString::fromStdString(options->signingKey.string()), &why);
        if (signingKey && !signingKey->isPrivate()) {
            why = QStringLiteral("the key '%1' is a public key; signing needs the private key")
                      .arg(QString::fromStdString(options->signingKey.string()));
            signingKey.reset();
        }
        if (!signingKey) {
            std::cerr << "demo-repository: cannot sign installers: " << why.toStdString() << '\n';
            return 2;
        }
    }
    Repository repository(*options, std::move(signingKey));
    std::unique_ptr<httplib::Server> served;
    if (!options->tlsCert.empty()) {
        auto tls =
            std::make_unique<httplib::SSLServer>(options->tlsCert.c_str(), options->tlsKey.c_str());
        if (!tls->is_valid()) {
            std::cerr << "demo-repository: cannot use the certificate " << options->tlsCert
                      << " and key " << options->tlsKey << '\n';
            return 2;
        }
        served = std::move(tls);
    } else {
        served = std::make_unique<httplib::Server>();
    }
    httplib::Server& server = *served;
    auto handler = [&repository](const httplib::Request& req, httplib::Response& res) {
        repository.handle(req, res);
    };
    // Each kept-alive connection holds one worker thread while it waits for its next
    // request; a client keeps a few per host, tests run several clients.
    server.new_task_queue = [&repository] {
        return new CountingTaskQueue(64, repository.connections());
    };
    server.set_keep_alive_max_count(1000);
    // The library writes head and body apart; with Nagle's algorithm the body of each answer
    // on a kept-alive connection waits for the client's delayed ACK (40 ms on Linux).
    server.set_tcp_nodelay(true);
    // Every path, decoded line breaks included (a regex "." stops at one).
    server.Get("[\\s\\S]*", handler);
    server.Put("[\\s\\S]*", handler);
    server.Post("[\\s\\S]*", handler);
    server.Delete("[\\s\\S]*", handler);

    int port = options->port;
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    if (port <= 0) {
        std::cerr << "demo-repository: cannot listen on 127.0.0.1:" << options->port << '\n';
        return 1;
    }
    setBacklog(port, options->backlog.value_or(SOMAXCONN));
    std::cout << "demo-repository listening on " << (options->tlsCert.empty() ? "http" : "https")
              << "://127.0.0.1:" << port << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}
