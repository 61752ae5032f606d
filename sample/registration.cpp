/*
 * Builds the registration form in English and in French and sets the installer to offer it. One
 * function lays out both forms from a Wording, so they differ only in their texts. AddRegistration
 * gathers the forms, the layout that ties them to languages and the destination in one resource
 * map, gives it to the bundle, and points the install settings at the layout.
 */
#include "platform/core/text_encoding.h"
#include "sample.h"
#include "support/form_writer.h"

namespace {

constexpr ResID kLayout = 1;
constexpr ResID kEnglishForm = 5000;
constexpr ResID kFrenchForm = 5001;
constexpr RGBColor kLeafGreen = {0x2200, 0x5E00, 0x2E00};

// In UTF-8.
struct Wording {
  // Both wordings are filled by position, so a change of order here must be made in each of them.
  // The compiler would accept two swapped texts.
  std::string_view heading, introduction, name, email, town, garden;
  std::array<std::string_view, 3> gardens;
  std::string_view letter, send, later;
};

constexpr Wording kEnglishWording = {
    "Register Marrowfen Almanac %VERSION%",
    "We need your name and e-mail address; the rest is up to you.",
    "Name",
    "E-mail",
    "Town",
    "Your garden",
    {"Windowsill", "Back garden", "Allotment"},
    "Send me the spring letter",
    "Register…",
    "Not Now",
};

constexpr Wording kFrenchWording = {
    "Enregistrer Marrowfen Almanac %VERSION%",
    "Seuls votre nom et votre courriel sont obligatoires.",
    "Nom",
    "Courriel",
    "Ville",
    "Votre jardin",
    {"Jardinière", "Jardin", "Parcelle"},
    "Recevoir la lettre de printemps",
    "Enregistrer…",
    "Plus tard",
};

// Low enough to be printed above the reply card at its own size.
Form RegistrationForm(const Wording& words) {
  const auto stored = UTF8ToMacRoman;
  Form form(510, 210);
  // Rectangles are left, top, width and height: 380 + 110 leaves a margin of 20 in the width of
  // 510.
  form.Button({380, 168, 110, 26}, stored(words.send), Behavior::kRegister).Default();
  form.Button({280, 168, 90, 26}, stored(words.later), Behavior::kCancel);
  form.Text({20, 14, 470, 20}, stored(words.heading)).Size(15).Face(kFaceBold).Color(kLeafGreen);
  form.Text({20, 38, 470, 16}, stored(words.introduction));

  // The label also serves as the field's name, so the names differ between the two forms.
  const auto addField = [&](int top, std::string_view label) -> Form& {
    return form.Text({20, top, 64, 16}, stored(label)).Field({90, top, 230, 16}, stored(label));
  };
  addField(72, words.name).Required();
  addField(102, words.email).Required();
  addField(132, words.town);

  form.Group({340, 62, 150, 94}, stored(words.garden)).Framed();
  // The buttons start at 86, 107 and 128. The last ends at 148, inside the frame's 62 + 94 = 156;
  // a fourth would end at 169.
  for (int top = 86; const std::string_view garden : words.gardens) {
    form.Radio({352, top, 130, 20}, stored(garden));
    top += 21;
  }
  form.CheckBox({20, 171, 250, 20}, stored(words.letter));
  return form.Field({0, 0, 10, 16}, "Version", "%VERSION%").Hidden();
}

}  // namespace

void AddRegistration(Bundle& installer) {
  ResourceMap resources;
  RegistrationForm(kEnglishWording).AddTo(resources, kEnglishForm);
  RegistrationForm(kFrenchWording).AddTo(resources, kFrenchForm);
  AddFormLayout(resources, kLayout, {{kEnglishForm}, {kFrenchForm, kFrench}});
  AddDestinations(resources,
                  {{.permitNumber = " 12 Marrowfen",
                    .zipCode = "00012-3456",
                    .mailTo = "registrations@marrowfen.example",
                    .mailFrom = "installer@marrowfen.example",
                    .mailSubject = "Marrowfen Almanac registration",
                    .postalAddress = "Marrowfen Almanac\r4 Glasshouse Lane\rMarrowfen 00012-3456"}});

  installer.Resources(resources).Set(FlowFlag::kOfferRegistration).Set(FlowFlag::kRegistrationMenu);
  installer.With([](InstallType& settings) {
    settings.formTiming = FormTiming::kAfterRun;
    settings.formLayoutID = kLayout;
  });
}
