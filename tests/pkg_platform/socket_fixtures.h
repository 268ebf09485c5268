#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include <QtGlobal>

// Plain sockets on 127.0.0.1 for the failure cases of the network clients.
namespace socket_fixtures {

inline int boundSocket(quint16* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

// A port on which nothing listens: connections are refused at once.
inline quint16 closedPort() {
    quint16 port = 0;
    ::close(boundSocket(&port));
    return port;
}

// Listens, never accepts and never writes. With backlog 0 and the queue filled by our own
// connections, the kernel drops further connection attempts: they neither succeed nor fail
// until the client's own connection time-out. With a roomy backlog connections succeed and
// then nothing is ever said.
class Listener {
public:
    explicit Listener(bool fullBacklog) {
        fd_ = boundSocket(&port_);
        ::listen(fd_, fullBacklog ? 0 : 16);
        if (fullBacklog) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(port_);
            for (int i = 0; i < 3; ++i) {
                const int client = ::socket(AF_INET, SOCK_STREAM, 0);
                ::fcntl(client, F_SETFL, O_NONBLOCK);
                ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
                clients_.push_back(client);
            }
        }
    }
    ~Listener() {
        for (int client : clients_) {
            ::close(client);
        }
        ::close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    quint16 port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
    std::vector<int> clients_;
};

}  // namespace socket_fixtures
