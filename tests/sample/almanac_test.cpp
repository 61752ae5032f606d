#include <gmock/gmock.h>

#include "sample/sample_installer.h"
#include "support/pixels.h"
#include "support/user_driver.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;

constexpr std::string_view kFolder = "opt/Marrowfen Almanac";
// Inside the first label that the help of the pick list draws.
constexpr Point kInHelpLabel = {154, 130};
constexpr uint32_t kLabelColor = 0xFFFBF3DE;

// Waits for a text, and takes the next of a series of screenshots.
class Camera {
 public:
  Camera(UserDriver& user, std::string series) : user_(user), series_(std::move(series)) {}

  void operator()(std::string_view text) {
    user_.WaitFor(text);
    user_.Settle();
    user_.Screenshot(series_ + '-' + std::to_string(number_++));
  }

 private:
  UserDriver& user_;
  std::string series_;
  int number_ = 10;
};

TEST(Sample, InstallsItsEasyChoiceUnattended) {
  TestMachine machine({{"home/user/.config/marrowfen.conf", "my own"}});
  MakeSample(machine, "--unattended");
  const RunResult result = machine.Run(TestMachine::kBundle);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_THAT(machine.List(kFolder), ElementsAre("Notes.txt", "Tables", "Tables/Herbs.txt",
                                                 "Tables/Vegetables.txt", "Units.txt", "almanac"));
  EXPECT_THAT(machine.Read("opt/Marrowfen Almanac/Notes.txt"), HasSubstr("/opt/Marrowfen Almanac/almanac\n"));
  EXPECT_EQ(machine.Read("home/user/.config/marrowfen.conf"), "my own");
}

TEST(Sample, InstallsACustomChoiceAndUninstallsItInFrench) {
  TestMachine machine;
  machine.AddVolume("Garden Shed");
  MakeSample(machine);
  setenv("LANGUAGE", "fr", 1);
  UserDriver user(machine);
  Camera see(user, "french");

  see("Bienvenue");
  user.Click("Continuer");
  see("Avant d’installer");
  user.Click("Continuer");
  see("Contrat de licence");
  user.Press(kEndCharCode);
  user.Click("Continuer");
  see("Accepter");
  user.Click("Accepter");
  see("sera installé");
  user.Click("Continuer");
  see("unités métriques");
  user.Choose("Installation personnalisée");
  for (const char* package : {"Calendrier lunaire", "Unités impériales", "Étiquettes"}) {
    const Rect name = user.Find(package);
    user.ClickAt({.v = name.top + name.height() / 2, .h = name.left});
  }
  see("Espace requis");
  user.Click("Installer");
  see("Repère de rang.txt");
  user.Click("Aide");
  see("Suivant");
  EXPECT_EQ(PixelAt(user.Capture(), kInHelpLabel), kLabelColor);
  user.Click("OK");
  user.Click("Repère de rang.txt");
  user.Click("OK");
  see("un raccourci");
  user.Click("Créer");
  see("Plus tard");
  user.Click("Plus tard");
  see("installé avec succès");
  EXPECT_THAT(machine.List(kFolder), IsSupersetOf({"almanac", "Moon Calendar/2099", "Tables/Herbs.txt"}));
  EXPECT_THAT(machine.List("opt/Marrowfen Almanac/Labels"), ElementsAre("Repère de rang.txt"));
  EXPECT_EQ(machine.Read("opt/Marrowfen Almanac/Units.txt"), "inches\n");
  EXPECT_THAT(machine.List("home/user/Desktop"), Contains("Almanac"));

  user.Click("Continuer");
  user.Choose("Désinstaller");
  see("ses préférences");
  user.ClickItem(1);
  see("doivent être fermées");
  user.Click("Continuer");
  see("désinstallé avec succès");
  EXPECT_THAT(machine.List("opt"), ElementsAre());
  EXPECT_THAT(machine.List("home/user/Desktop"), ElementsAre());
}

TEST(Sample, SpeaksFrenchWhenThingsGoWrong) {
  TestMachine machine({{"opt/Marrowfen Almanac/Tables", "in the way"}});
  MakeSample(machine);
  setenv("LANGUAGE", "fr", 1);
  setenv("http_proxy", "http://ada:secret@127.0.0.1:1", 1);  // nobody listens there
  UserDriver user(machine);
  Camera see(user, "french-trouble");

  user.WaitFor("Bienvenue");
  user.ChooseFromMenuBar("Enregistrer le produit…");
  user.Click("Enregistrer…");
  see("champs obligatoires");
  user.Click("OK");
  user.WaitFor("Courriel");
  user.Type("Zoé\tzoe@jardin.example");
  see("zoe@jardin.example");
  user.Click("Enregistrer…");
  see("Comment voulez-vous");
  user.Click("Continuer");
  see("Mot de passe");
  user.Click("Envoyer");
  see("n’a pas pu être envoyé");
  user.Click("OK");
  user.Click("Plus tard");

  for (const char* screen : {"Avant d’installer", "Contrat de licence"}) {
    user.Click("Continuer");
    user.WaitFor(screen);
  }
  user.Press(kEndCharCode);
  for (const char* button : {"Continuer", "Accepter", "Continuer", "Installer"}) user.Click(button);
  see("occupe la place");
  user.Click("Arrêter");
  user.Settle();
  EXPECT_EQ(machine.Read("opt/Marrowfen Almanac/Tables"), "in the way");
  user.ChooseFromMenuBar("Quitter");
  EXPECT_EQ(user.Finish(), 0);
}

}  // namespace
