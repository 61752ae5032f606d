#include "platform/system/preferences.h"

#include <gmock/gmock.h>

#include "support/test_machine.h"

namespace {

using testing::ElementsAre;

TEST(Preferences, LanguagesComeFromLanguageElseTheLocale) {
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "pt_BR.UTF-8", 1);
  setenv("LANGUAGE", "de_CH::sr@latin", 1);
  EXPECT_THAT(CopyAppleLanguages(), ElementsAre("de_CH", "sr"));
  EXPECT_EQ(CopySystemLanguage(), "pt_BR");
  setenv("LANGUAGE", "", 1);
  EXPECT_THAT(CopyAppleLanguages(), ElementsAre("pt_BR"));
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_THAT(CopyAppleLanguages(), ElementsAre());
  EXPECT_EQ(CopySystemLanguage(), "");
}

TEST(Preferences, TheProxyIsTheHostAndPortAfterAnyScheme) {
  const struct {
    const char *url, *host, *user, *password;
  } cases[] = {{"", "", "", ""},
               {"proxy:8080", "proxy:8080", "", ""},
               {"proxy", "proxy", "", ""},
               {"http://proxy.example:3128/", "proxy.example:3128", "", ""},
               {"https://proxy.example:3128", "proxy.example:3128", "", ""},
               {"HTTP://ann@proxy", "proxy", "ann", ""},
               {"ann:pw@proxy:3128", "proxy:3128", "ann", "pw"},
               {"http://user:pass@proxy:8080/", "proxy:8080", "user", "pass"},
               {"http://a%20n:p@s:s%2F%zz%4@proxy:1/", "proxy:1", "a n", "p@s:s/%zz%4"}};
  for (const auto& c : cases) {
    setenv("http_proxy", c.url, 1);
    const HTTPProxySettings proxy = CopyHTTPProxySettings();
    EXPECT_EQ(proxy.enabled, *c.url != '\0') << c.url;
    EXPECT_THAT((std::vector{proxy.host, proxy.userName, proxy.password}),
                ElementsAre(c.host, c.user, c.password));
  }
}

TEST(Preferences, WritingKeepsOtherKeysAndSparesAFileThatIsNotUnderstood) {
  TestMachine machine({{"home/user/.config/broken.plist", "not a property list"}});
  ASSERT_TRUE(CFPreferencesSetValue("one", int64_t{1}, "domain"));
  ASSERT_TRUE(CFPreferencesSetValue("two", true, "domain"));
  EXPECT_EQ(CFPreferencesCopyValue("one", "domain"), PropertyList(int64_t{1}));
  EXPECT_TRUE(machine.Exists("home/user/.config/domain.plist"));

  EXPECT_FALSE(CFPreferencesSetValue("one", true, "broken"));
  EXPECT_EQ(machine.Read("home/user/.config/broken.plist"), "not a property list");
}

}  // namespace
