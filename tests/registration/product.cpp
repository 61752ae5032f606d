#include "registration/product.h"

#include "platform/files/resources.h"
#include "registration/registration.h"
#include "shell/run_state.h"

Product::Product(const ResourceMap& resources) {
  machine_.Write(Bundle().Resources(resources));
  const std::string file = std::string(TestMachine::kBundle) + "/Contents/Resources/Installer.rsrc";
  gAppResRefNum = FSOpenResourceFile(machine_.Spec(file)).value_or(kResFileNotOpened);
  LoadRegistrationDestinations();
}

std::string OutputOf(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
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
  return OutputOf("cd '" + machine.root().string() + "' && /usr/bin/python3 decode.py < body");
}
