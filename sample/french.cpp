/*
 * Gives the installer its French side in two forms: a catalog of translated texts, and a resource
 * file for the interface itself. AddFrench hands both to the bundle. The catalog is built from the
 * tables and literals here, with accented text turned from UTF-8 into MacRoman. The resource file
 * starts from the compiled resources/fr folder, and the stock dialogs and string lists then fill
 * in what that folder lacks.
 */
#include "platform/core/text_encoding.h"
#include "sample.h"

namespace {

// The catalog names this folder and AddFrench writes the file into it, so the two must agree.
constexpr std::string_view kFolder = "French.lproj";

struct PackageTexts {
  SamplePackage package;
  std::string_view name, description;
};

// The IDs count every line of the list, so the separators use up numbers without having an entry
// here: kMetric is 10, not 9. kLabels has no entry either, as its package is for the other
// languages.
constexpr PackageTexts kPackages[] = {
    {kEasy, "Installation simplifiée", ""},
    {kProgram, "Almanach", "Le programme, qui vous dit quoi semer ce mois-ci."},
    {kTables, "Tables de semis", "Quand semer, à quelle profondeur et à quel écart."},
    {kVegetables, "Légumes", "De la fève à la courge d’hiver."},
    {kHerbs, "Herbes aromatiques", "Pour le potager et le rebord de la fenêtre."},
    {kFruit, "Fruits", "Arbres, ronces et arbustes."},
    {kOrchard, "Verger", "Pommes, poires, prunes et coings."},
    {kBerries, "Petits fruits", "Groseilles, framboises et fraises."},
    {kMoonCalendar, "Calendrier lunaire", "Un siècle de semis avec la lune. Nécessite l’Almanach."},
    {kMetric, "Unités métriques", "Profondeurs et écarts en centimètres."},
    {kImperial, "Unités impériales", "Profondeurs et écarts en pouces."},
    {kLabelsInFrench, "Étiquettes", "À imprimer. Vous les choisissez au début de l’installation."},
    {kProgramOnly, "Programme seul", "L’Almanach, sans ses tables."},
};

// The dialogs keep their stock layout, and only these titles change.
const std::map<std::string_view, std::string_view> kTitles = {
    {"Back", "Retour"},
    {"Cancel", "Annuler"},
    {"Continue", "Continuer"},
    {"Install", "Installer"},
    {"Select All", "Tout cocher"},
    {"Select Folder…", "Autre dossier…"},
    {"Stop", "Arrêter"},
    {"Save…", "Enregistrer…"},
    {"Print…", "Imprimer…"},
    {"Help", "Aide"},
    {"Previous", "Précédent"},
    {"Next", "Suivant"},
    {"Next Disk", "Autre disque"},
    {"Some items belong in the system folder, and more than one disk has one. "
     "Choose the disk that is to receive them.",
     "Plusieurs disques ont un dossier système. Choisissez celui qui recevra les éléments du système."},
    {"To continue, insert this disk:", "Pour continuer, insérez ce disque :"},
    {"The installation goes on as soon as it is there.", "L’installation reprendra aussitôt."},
    {"Gathering information about this computer. This may take a moment…",
     "Examen de cet ordinateur. Veuillez patienter un instant…"},
    {"Choose what the installer is to use.", "Choisissez l’élément à utiliser."},
    {"Where the selected item is:", "Emplacement de la sélection :"},
    {"Do you want to stop?", "Voulez-vous arrêter ?"},
    {"The installer has not finished. If you stop now, you can run it again later.",
     "L’installation n’est pas terminée. Vous pourrez la relancer plus tard."},
};

Translation CatalogInFrench() {
  Translation french(kFrench);
  for (const auto& [package, name, description] : kPackages) {
    french.Package(kFirstPackageID + package, UTF8ToMacRoman(name), UTF8ToMacRoman(description), "%VERSION%");
  }
  // text1 and text2 stand for Add Shortcut and No Thanks, in that order. An unattended installer
  // gets these texts too, though its archive does not ask the question.
  french.Action(ActionKind::kMessage, kShortcutQuestion,
                {.text = UTF8ToMacRoman("Voulez-vous un raccourci vers l’Almanach sur votre bureau ?"),
                 .text1 = UTF8ToMacRoman("Créer"),
                 .text2 = "Non merci"});
  french.FileName(kJarLabel, "Bocal.txt").FileName(kPacketLabel, "Sachet.txt");
  french.LongName(kRowLabel, "Repère de rang.txt");
  french.LogName("Journal d'installation");
  french.EasyText(UTF8ToMacRoman(
      "Marrowfen Almanac %VERSION%, avec les tables des légumes et des herbes, en unités métriques."));
  french.UninstallText(UTF8ToMacRoman("Marrowfen Almanac, toutes ses tables et ses préférences."));
  return french.LocalizedFileIn(kFolder);
}

// A title is replaced only if the whole of it is a key of kTitles. Otherwise its bytes are copied
// as they are.
Bytes DialogItemsInFrench(ByteSpan stock) {
  // A placeholder of 4 bytes, a rectangle of 8 and the item's type in 1. The title's length byte
  // makes 14, so an item is odd in size exactly when its title is.
  constexpr size_t kBytesBeforeTitle = 13;
  ByteReader in(stock);
  ByteWriter out;
  // The leading count is copied unchanged, since no item is added or dropped. Padding follows the
  // new length: Cancel takes 14 + 6 = 20 bytes, but Annuler takes 21 and is padded to 22.
  for (out.U16(in.U16()); !in.AtEnd(); out.AlignToWord()) {
    out.Append(in.Take(kBytesBeforeTitle));
    const std::string_view title = in.String();
    // The stock padding depends on the English length, and must be passed over before the next
    // item is read.
    in.Skip(title.size() % 2);
    const auto french = kTitles.find(MacRomanToUTF8(title));
    out.String(french == kTitles.end() ? title : UTF8ToMacRoman(french->second));
  }
  return out.bytes();
}

// A list is looked up whole, so the French one needs the stock text wherever it has none of its own.
Bytes StringsInFrench(ByteSpan stock, ByteSpan french) {
  ByteReader fromStock(stock), fromFrench(french);
  ByteWriter out;
  // The stock list decides the count, so the French one is read only to reach the first string.
  fromFrench.U16();
  for (out.U16(fromStock.U16()); !fromStock.AtEnd();) {
    // Strings are paired by position. A French list must keep the stock order, with an empty
    // string where it has no translation.
    const std::string_view english = fromStock.String(), translation = fromFrench.String();
    out.String(translation.empty() ? english : translation);
  }
  return out.bytes();
}

Bytes LocalizedFile() {
  ResourceMap french = CompileFolder(SampleFolder() / "resources/fr");
  const ResourceMap stock = StockResources();
  for (const Resource& list : stock.OfType("STR#"_os)) {
    if (const Resource* own = french.Find(list.type, list.id)) {
      // The merged list is complete before Add changes the map that `own` points into.
      french.Add({list.type, list.id, StringsInFrench(list.data, own->data)});
    }
  }
  for (const Resource& items : stock.OfType("DITL"_os)) {
    // A dialog that the French folder supplies is kept whole, with its own layout.
    if (!french.Find(items.type, items.id))
      french.Add({items.type, items.id, DialogItemsInFrench(items.data)});
  }
  return *french.Serialize();
}

}  // namespace

void AddFrench(Bundle& installer) {
  installer.Translate(CatalogInFrench());
  installer.File("Resources/" + std::string(kFolder) + "/Localized.rsrc", AsText(LocalizedFile()));
}
