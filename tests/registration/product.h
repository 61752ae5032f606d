// A product whose resources are open in this process, as they are after start-up.
#pragma once

#include "support/form_writer.h"
#include "support/test_machine.h"

class Product {
 public:
  explicit Product(const ResourceMap& resources = {});

  TestMachine& machine() { return machine_; }

 private:
  TestMachine machine_;
};

// What a shell command writes. It throws when the command fails.
std::string OutputOf(const std::string& command);

// The fields of a request's body as Python's form decoder reads them, in UTF-8: "name=value|name=value".
std::string DecodeForm(TestMachine& machine, std::string_view body);
