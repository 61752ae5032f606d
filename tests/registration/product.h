// A product with forms, whose resources are open in this process.
#pragma once

#include "support/form_writer.h"
#include "support/opened_installer.h"

class Product : public OpenedInstaller {
 public:
  explicit Product(const ResourceMap& resources = {});
};

// What a shell command writes, run in the machine's folder. It throws when the command fails.
std::string OutputOf(const TestMachine& machine, const std::string& command);

// The fields of a request's body as Python's form decoder reads them, in UTF-8: "name=value|name=value".
std::string DecodeForm(TestMachine& machine, std::string_view body);

constexpr ResID kFormID = 5000;

// Its first button is "Go". Name is required, and has the focus.
Form NameForm(Behavior behavior, ResID nextLayout = 0);
// That form as layout 1, with one destination.
ResourceMap NameFormResources(Behavior behavior, const RegDestRec& destination);
