#include <gmock/gmock.h>

#include "platform/core/text_utils.h"
#include "platform/files/resources.h"
#include "support/test_machine.h"
#include "support/user_driver.h"

namespace {

struct Stock {
  OSType type;
  std::vector<ResID> ids;
};

std::vector<ResID> Range(ResID first, ResID last) {
  std::vector<ResID> ids;
  for (ResID id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// What the screens, actions and forms ask the installer's own file for. The rest come with each product.
TEST(InstallerResources, HoldEveryTextDialogAndPictureThatTheProgramAsksFor) {
  std::vector<ResID> gifs = Range(1000, 1005);
  for (const ResID id : {1010, 1011, 1012, 1013, 1014, 1020, 1021}) gifs.push_back(id);
  const Stock kStock[] = {
      {"STR#"_os, {1000, 1008, 1009, 1010, 1013, 1014, 1016, 1017, 1018, 1020, 1021, 1022, 1080, 3010}},
      {"DLOG"_os,
       {1000, 1001, 1008, 1018, 1021, 1022, 1023, 1027, 1031, 1038, 1045, 1066, 2000, 2001, 3020, 3030,
        4000}},
      {"DITL"_os,
       {1000, 1001, 1008, 1018, 1021, 1022, 1023, 1027, 1031, 1038, 1045, 1066, 2000, 2001, 3020, 3030,
        4000}},
      {"MENU"_os, {1011, 5000, 5001}},
      {"TIFF"_os, Range(1000, 1005)},
      {"GIFF"_os, gifs},
      {"SICN"_os, Range(1005, 1007)},
      {"PICT"_os, {1024, 2500, 2600}},
  };
  TestMachine machine;
  OpenStockResources();
  for (const auto& [type, ids] : kStock) {
    for (const ResID id : ids) EXPECT_TRUE(Get1Resource(type, id)) << OSTypeToString(type) << " " << id;
  }
  // A product adds it to have its files put in a folder of their own; here it would do that for every one.
  EXPECT_FALSE(Get1Resource("STR#"_os, 10000));
}

}  // namespace
