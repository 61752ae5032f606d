#include "registration/product.h"

#include "registration/registration.h"

Product::Product(const ResourceMap& resources) : OpenedInstaller(Bundle().Wizard().Resources(resources)) {
  LoadRegistrationDestinations();
}

std::string OutputOf(const TestMachine& machine, const std::string& command) {
  FILE* pipe = popen(("cd '" + machine.root().string() + "' && " + command).c_str(), "r");
  std::string output;
  for (int c = 0; (c = fgetc(pipe)) != EOF;) output += char(c);
  if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
  return output;
}

std::string DecodeForm(TestMachine& machine, std::string_view body) {
  machine.Put("body", body);
  machine.Put("decode.py", R"(
import sys, urllib.parse
body = sys.stdin.buffer.read().decode('cp1252')
fields = urllib.parse.parse_qsl(body, keep_blank_values=True, strict_parsing=True, encoding='cp1252')
sys.stdout.buffer.write('|'.join(name + '=' + value for name, value in fields).encode())
)");
  return OutputOf(machine, "/usr/bin/python3 decode.py < body");
}

Form NameForm(Behavior behavior, ResID nextLayout) {
  Form form(400, 200);
  form.Button({290, 160, 90, 26}, "Go", behavior, nextLayout).Default().Variable("BUTTON");
  form.Button({190, 160, 90, 26}, "Not Now", Behavior::kCancel).Variable("BUTTON");
  form.Field({20, 20, 360, 16}, "Name").Required().Variable("NAME");
  form.CheckBox({20, 50, 170, 20}, "Send news").Label("News").Variable("NEWS");
  form.Radio({20, 75, 170, 20}, "Alone").Variable("ALONE");
  form.Group({200, 50, 180, 80}, "Use").Framed().Variable("USE");
  form.Radio({212, 76, 150, 20}, "At home").Label("home");
  return form.Radio({212, 100, 150, 20}, "At work").Label("work").Variable("WORK");
}

ResourceMap NameFormResources(Behavior behavior, const RegDestRec& destination) {
  ResourceMap resources;
  NameForm(behavior).AddTo(resources, kFormID);
  AddFormLayout(resources, 1, {{kFormID}});
  AddDestinations(resources, {destination});
  return resources;
}
