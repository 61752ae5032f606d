// Writes the resources of registration forms, for the tests and the sample.
//
//     ResourceMap resources;
//     Form(300, 100).Button({200, 60, 80, 26}, "OK", Behavior::kAccept).Default()
//         .Field({20, 20, 260, 16}, "Name").Required().Variable("NAME").AddTo(resources, 5000);
//     AddFormLayout(resources, 1, {{.formID = 5000}});
#pragma once

#include "platform/files/resource_map.h"
#include "platform/ui/dialogs.h"
#include "registration/destinations.h"
#include "registration/form_resources.h"

// Items are numbered from 1 in the order of the calls. Texts are stored as they are given.
class Form {
 public:
  struct Box {
    int left, top, width, height;
  };

  Form(int width, int height, std::string_view title = {}) : bounds_{0, 0, height, width}, title_(title) {}

  Form& Button(Box box, std::string_view title, Behavior behavior, ResID nextLayout = 0);
  Form& Text(Box box, std::string_view text);
  Form& Field(Box box, std::string_view label, std::string_view text = {});
  Form& CheckBox(Box box, std::string_view title);
  Form& Radio(Box box, std::string_view title);
  Form& Group(Box box, std::string_view label);

  // These change the last item.
  Form& Required() { return Set(FormItemFlag::kRequired); }
  Form& Default() { return Set(FormItemFlag::kDefaultButton); }
  Form& Checked() { return Set(FormItemFlag::kChecked); }
  Form& Hidden() { return Set(FormItemFlag::kHidden); }
  Form& Framed() { return Set(FormItemFlag::kFramed); }
  Form& Label(std::string_view label);  // in place of its title
  Form& Variable(std::string_view name);
  Form& Size(int size);
  Form& Face(FontFace face);
  Form& Color(RGBColor color);
  Form& Font(std::string_view family);  // by its name, which the resource holds after the styles
  Form& Mode(int16_t transferMode);

  // 'DLOG', 'DITL', 'RFrm' and 'ictb'.
  void AddTo(ResourceMap& resources, ResID formID) const;

 private:
  struct Item {
    Rect bounds;
    DialogItemKind kind;
    std::string text;
    ItemSpecRec spec;
    ItemStyle style;
  };

  Form& Add(Box box, DialogItemKind kind, std::string_view text, const ItemSpecRec& spec);
  Form& Set(FormItemFlag flag);
  TextStyleRec& Style(StyleFlag part);

  Rect bounds_;
  std::string title_;
  std::vector<Item> items_;
};

struct LayoutEntry {
  ResID formID = 0;
  std::optional<int> language;  // left out: any
  RegionMask regions;           // empty: any
};
void AddFormLayout(ResourceMap& resources, ResID layoutID, const std::vector<LayoutEntry>& entries);

void AddDestinations(ResourceMap& resources, const std::vector<RegDestRec>& destinations);
// "host" or "host:port".
void AddRegistrationServer(ResourceMap& resources, std::string_view server);
