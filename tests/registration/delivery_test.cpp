// These run the whole installer, which offers the form from its menu, at start-up, and around the run.
#include <gmock/gmock.h>

#include <csignal>

#include "platform/ui/windows.h"
#include "registration/http_post.h"
#include "registration/product.h"
#include "registration/proxy_settings.h"
#include "registration/registration.h"
#include "registration/servers.h"
#include "support/user_driver.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

constexpr int kPasswordItem = 14;
constexpr std::string_view kSent = "was sent";
constexpr std::string_view kNotSent = "could not be sent";

Bundle ProductFor(const std::string& server, Behavior behavior, FormTiming timing = {}) {
  ResourceMap resources =
      NameFormResources(behavior, {.mailTo = "to", .mailFrom = "from", .mailSubject = "Hi"});
  AddRegistrationServer(resources, server);
  Bundle bundle(Archive().File("file", "x"));
  bundle.Wizard().Resources(resources).Set(FlowFlag::kOfferRegistration).Set(FlowFlag::kRegistrationMenu);
  return bundle.With([timing](InstallType& settings) {
    settings.formLayoutID = 1;
    settings.formTiming = timing;
  });
}

void FillInAndGo(UserDriver& user, std::string_view name) {
  user.WaitFor("Send news");
  user.Type(name);
  user.Click("Go");
}

TEST(Delivery, WhatWasTypedReachesTheServer) {
  TestMachine machine;
  const WebServer server;
  machine.Write(ProductFor(server.address(), Behavior::kRegister));
  UserDriver user(machine);
  user.ChooseFromMenuBar("Register…");
  user.Click("Send news");
  user.Click("At work");
  FillInAndGo(user, "Zoë & Co + 100%25");
  user.Press(kEscapeCharCode);  // which is no answer to the method
  user.Click("Cancel");         // the method
  user.Click("Go");
  user.WaitFor("How would you like");
  user.Screenshot("registration_method");
  user.Click("Continue");
  user.Click("Cancel");  // the proxy
  user.Click("Go");
  user.Click("Continue");
  EXPECT_FALSE(user.Sees("Password"));
  user.Screenshot("registration_no_proxy");
  user.Click("Send");
  user.WaitFor(kSent);
  user.Click("OK");
  EXPECT_FALSE(user.Sees("Send news"));

  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_THAT(server.requests()[0], StartsWith("POST /RegForm/SendEMailData.asp HTTP/1.0\r\n"));
  EXPECT_EQ(DecodeForm(machine, BodyOf(server.requests()[0])),
            "from=from|to=to|subject=Hi|message=\r\nName: Zoë & Co + 100%25\r\nNews: Yes\r\nAlone: "
            "No\r\nUse: work");
}

// A form in a window of its own asks for the method and the proxy on itself, and shows the sending apart.
TEST(Delivery, AModalFormAsksOnItsOwnWindow) {
  const WebServer server({Reply{.bytes = "", .staysOpen = true}});
  ResourceMap resources =
      NameFormResources(Behavior::kRegister, {.mailTo = "to", .mailFrom = "from", .mailSubject = "Hi"});
  AddRegistrationServer(resources, server.address());
  const Product product(resources);
  UserDriver user([] { DisplayInstallerRegistration(kFormID); });
  user.WaitFor("Send news");
  const WindowRef form = user.Front();
  // A sheet stands at the top of the window that it is on.
  const auto expectSheet = [&](std::string_view screenshot) {
    user.Screenshot(screenshot);
    EXPECT_NE(FrontWindow(), form) << screenshot;
    EXPECT_EQ(GetWindowBounds(FrontWindow()).top, GetWindowBounds(form).top) << screenshot;
  };
  user.Type("Ada");
  user.Click("Go");
  user.WaitFor("How would you like");
  expectSheet("registration_method_on_modal_form");
  user.Click("Continue");
  user.WaitFor("Use a proxy server");
  expectSheet("registration_proxy_on_modal_form");
  user.Click("Send");
  user.WaitFor("Sending");
  EXPECT_NE(GetWindowBounds(FrontWindow()).top, GetWindowBounds(form).top);
  user.Press('.', cmdKey);
  user.WaitFor(kNotSent);
  user.Click("OK");
  user.Click("Not Now");
  user.Finish();
}

TEST(Delivery, AfterAFailureOrAStopTheFormIsBackAsItWas) {
  TestMachine machine;
  const WebServer server(
      {{""}, {"HTTP/1.0 503 Busy\r\n\r\n"}, {.bytes = "", .staysOpen = true}, {.trickles = true}});
  machine.Write(ProductFor(server.address(), Behavior::kSendByWeb, FormTiming::kBeforeRun));
  UserDriver user(machine);
  const auto expectFailureAndRetry = [&](std::string_view code) {
    user.WaitFor(kNotSent);
    EXPECT_THAT(user.Text(), HasSubstr(code));
    user.Screenshot("registration_failed");
    user.Click("OK");
    user.Click("Go");
    user.Click("Send");
  };

  user.Click("Install");
  FillInAndGo(user, "Ada");
  user.Click("Send");
  expectFailureAndRetry("-23012");
  expectFailureAndRetry("503");
  user.WaitFor("Sending");
  user.Screenshot("registration_sending");
  user.WaitUntil([&] { return server.requests().size() == 3; });
  user.Press('.', cmdKey);
  expectFailureAndRetry("-11");
  user.WaitFor(kSent);
  EXPECT_THAT(server.requests().at(3), HasSubstr("Name:+Ada%0D"));
  EXPECT_FALSE(machine.Exists("file"));
  user.Click("OK");
  user.WaitUntil([&] { return machine.Exists("file"); });
}

TEST(Delivery, ASignalEndsAStalledExchange) {
  TestMachine machine;
  const WebServer server({{.bytes = "", .staysOpen = true}});
  machine.Write(ProductFor(server.address(), Behavior::kSendByWeb, FormTiming::kAtStartup));
  UserDriver user(machine);
  FillInAndGo(user, "Ada");
  user.Click("Send");
  user.WaitUntil([&] { return !server.requests().empty(); });
  raise(SIGTERM);
  user.Finish();
}

TEST(Delivery, TheHostsProxyIsOfferedAndItsPasswordCanBeCorrectedUnseen) {
  TestMachine machine;
  const WebServer server;
  const ProxyServer proxy(machine.root(), "ada", "secret");
  setenv("http_proxy", ("HTTP://ada:sXYret@" + proxy.port().address() + "/").c_str(), 1);
  machine.Write(ProductFor(server.address(), Behavior::kSendByWeb, FormTiming::kAtStartup));
  UserDriver user(machine);
  FillInAndGo(user, "Ada");
  user.Click("Send");
  user.WaitFor(kNotSent);
  user.Click("OK");
  user.Click("Go");

  user.WaitFor("Password");
  user.ClickItem(kPasswordItem);
  user.Press('a', cmdKey);
  user.Press(kRightArrowCharCode);
  user.Type("!");
  user.Press(kBackspaceCharCode);
  for (int i = 0; i < 3; ++i) user.Press(kLeftArrowCharCode);
  for (int i = 0; i < 2; ++i) user.Press(kLeftArrowCharCode, shiftKey);
  for (const char refused : {'x', 'z', 'v'}) user.Press(refused, cmdKey);
  user.Press(kDeleteCharCode);
  user.Type("ec");
  EXPECT_THAT(user.Text(), HasSubstr("\n••••••\n"));
  user.Screenshot("registration_proxy");
  user.Press(kReturnCharCode);
  user.WaitFor(kSent);
  EXPECT_THAT(server.requests(), testing::ElementsAre(HasSubstr("tinyproxy")));
}

TEST(Delivery, TheHostsProxyIsReadWhateverTheSchemeOfItsAddress) {
  const struct {
    const char* url;
    HostAndPort server;
    const char *user, *password;
  } cases[] = {{"https://proxy.example:3128", {"proxy.example", 3128}, "", ""},
               {"http://ada:s%40cret@proxy.example:8080/", {"proxy.example", 8080}, "ada", "s@cret"},
               {"proxy.example:3128", {"proxy.example", 3128}, "", ""},
               {"Http://proxy.example", {"proxy.example", 0}, "", ""}};
  for (const auto& c : cases) {
    setenv("http_proxy", c.url, 1);
    const ProxySettings proxy = InitProxy();
    EXPECT_TRUE(proxy.enabled) << c.url;
    EXPECT_EQ(proxy.server.host, c.server.host) << c.url;
    EXPECT_EQ(proxy.server.port, c.server.port) << c.url;
    EXPECT_EQ(proxy.userName, c.user) << c.url;
    EXPECT_EQ(proxy.password, c.password) << c.url;
  }
}

TEST(Delivery, AProxyCanBeTypedInLatinWithAPasswordOfAtMost63Characters) {
  TestMachine machine;
  const WebServer proxy;
  machine.Write(ProductFor("maker.example", Behavior::kSendByWeb, FormTiming::kAfterRun));
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("Send news");
  EXPECT_TRUE(machine.Exists("file"));
  EXPECT_FALSE(user.AsksForLatinInput());
  FillInAndGo(user, "Ada");
  user.Click("Use a proxy server");
  const auto [host, port] = SplitHostAndPort(proxy.address());
  for (const std::string& field : {host, std::to_string(port), std::string("żoë")}) {
    EXPECT_TRUE(user.AsksForLatinInput()) << field;
    user.Type(field);
    user.Press(kTabCharCode);
  }
  EXPECT_TRUE(user.AsksForLatinInput());
  user.Type("ñp");
  user.Press(kLeftArrowCharCode);
  // As a dead key does it: straight into the field.
  const WindowRef dialog = user.Front();
  user.Do([dialog] { SetDialogItemText(dialog, kPasswordItem, u"•ê•"); });
  user.WaitFor("•••");
  user.Type(std::string(70, 'p'));
  user.Click("Send");
  user.WaitFor(kSent);
  EXPECT_THAT(proxy.requests().at(0), StartsWith("POST http://maker.example/RegForm/"));
  EXPECT_THAT(proxy.requests().at(0), HasSubstr(CStrToBase64("żoë:ñê" + std::string(61, 'p')) + "\r\n"));
}

}  // namespace
