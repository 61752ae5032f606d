// Real peers on the loopback interface. Each runs while its object lives.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/host_descriptor.h"

// A port that nobody else is given, and that refuses connections until someone listens on it.
class ReservedPort {
 public:
  ReservedPort();

  int socket() const { return socket_.get(); }
  uint16_t number() const { return number_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(number_); }

 private:
  host::Descriptor socket_;
  uint16_t number_ = 0;
};

struct Reply {
  std::string bytes = "HTTP/1.1 200 OK\r\n\r\nThank you";
  bool trickles = false;   // one byte at a time
  bool staysOpen = false;  // afterwards
  bool reads = true;       // the request, first
};

// Gives each connection the next reply.
class WebServer {
 public:
  explicit WebServer(std::vector<Reply> replies = {Reply{}});
  ~WebServer();

  std::string address() const { return port_.address(); }
  // Head and body of those that have arrived whole.
  std::vector<std::string> requests() const;

 private:
  bool WaitForInput(int socket) const;
  std::string ReadRequest(int connection) const;
  void Serve(const std::vector<Reply>& replies);

  ReservedPort port_;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// tinyproxy, which lets only this user through.
class ProxyServer {
 public:
  ProxyServer(const std::filesystem::path& folder, const std::string& user, const std::string& password);
  ProxyServer(const ProxyServer&) = delete;
  ProxyServer& operator=(const ProxyServer&) = delete;
  ~ProxyServer();

  const ReservedPort& port() const { return port_; }

 private:
  ReservedPort port_;
  pid_t pid_ = 0;
};

std::string BodyOf(const std::string& request);
