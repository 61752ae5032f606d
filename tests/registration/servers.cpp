#include "registration/servers.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>

using namespace std::chrono_literals;

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";

sockaddr_in Loopback(uint16_t port) {
  return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
}

host::Descriptor NewSocket() { return host::Descriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

void SwitchOn(int socket, int level, int option) {
  const int on = 1;
  setsockopt(socket, level, option, &on, sizeof on);
}

bool IsListening(uint16_t port) {
  const sockaddr_in address = Loopback(port);
  return connect(NewSocket().get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool IsWhole(const std::string& request) {
  constexpr std::string_view kLength = "Content-Length: ";
  return request.find(kHeadEnd) != std::string::npos &&
         BodyOf(request).size() >= std::stoul(request.substr(request.find(kLength) + kLength.size()));
}

void Send(int connection, const Reply& reply) {
  SwitchOn(connection, IPPROTO_TCP, TCP_NODELAY);
  const size_t piece = reply.trickles ? 1 : reply.bytes.size();
  for (size_t at = 0; at < reply.bytes.size(); at += piece) {
    send(connection, &reply.bytes[at], piece, MSG_NOSIGNAL);
    if (reply.trickles) std::this_thread::sleep_for(3ms);
  }
}

}  // namespace

ReservedPort::ReservedPort() : socket_(NewSocket()) {
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  SwitchOn(socket(), SOL_SOCKET, SO_REUSEADDR);  // so that the proxy can listen on it
  if (bind(socket(), reinterpret_cast<sockaddr*>(&address), size) != 0)
    throw std::runtime_error("no free port");
  getsockname(socket(), reinterpret_cast<sockaddr*>(&address), &size);
  number_ = ntohs(address.sin_port);
}

WebServer::WebServer(std::vector<Reply> replies) {
  listen(port_.socket(), SOMAXCONN);
  thread_ = std::thread(&WebServer::Serve, this, std::move(replies));
}

WebServer::~WebServer() {
  stopping_ = true;
  thread_.join();
}

std::vector<std::string> WebServer::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

bool WebServer::WaitForInput(int socket) const {
  pollfd request{.fd = socket, .events = POLLIN};
  while (!stopping_) {
    if (poll(&request, 1, 10) > 0) return true;
  }
  return false;
}

std::string WebServer::ReadRequest(int connection) const {
  std::string request;
  char buffer[4096];
  while (!IsWhole(request) && WaitForInput(connection)) {
    const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) break;
    request.append(buffer, count);
  }
  return request;
}

void WebServer::Serve(const std::vector<Reply>& replies) {
  std::vector<host::Descriptor> open;
  for (const Reply& reply : replies) {
    if (!WaitForInput(port_.socket())) return;
    host::Descriptor connection(accept4(port_.socket(), nullptr, nullptr, SOCK_CLOEXEC));
    if (reply.reads) {
      const std::string request = ReadRequest(connection.get());
      const std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    Send(connection.get(), reply);
    if (reply.staysOpen) open.push_back(std::move(connection));
  }
  while (!stopping_) std::this_thread::sleep_for(5ms);
}

ProxyServer::ProxyServer(const std::filesystem::path& folder, const std::string& user,
                         const std::string& password) {
  const std::filesystem::path settings = folder / "proxy.conf";
  std::ofstream(settings) << "Listen 127.0.0.1\nPort " << port_.number()
                          << "\nTimeout 60\nLogLevel Critical\n"
                          << "BasicAuth " << user << ' ' << password << '\n';
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    execlp("tinyproxy", "tinyproxy", "-d", "-c", settings.c_str(), nullptr);
    _exit(EXIT_FAILURE);
  }
  while (!IsListening(port_.number())) {
    if (waitpid(pid_, nullptr, WNOHANG) != 0) throw std::runtime_error("tinyproxy did not start");
    std::this_thread::sleep_for(5ms);
  }
}

ProxyServer::~ProxyServer() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::string BodyOf(const std::string& request) {
  return request.substr(request.find(kHeadEnd) + kHeadEnd.size());
}
