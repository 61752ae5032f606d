// The items of a form that is up: their groups, their values, and the variables that they stand for.
#pragma once

#include "platform/ui/dialogs.h"
#include "registration/form_lines.h"
#include "registration/form_resources.h"

// Items are numbered from 1, as the dialog numbers them.
class FormContextRec {
 public:
  // A dialog item without a specification takes no part in the form; a specification without an item is
  // dropped.
  FormContextRec(DialogRef dialog, std::vector<ItemSpecRec> specs);

  DialogRef dialog() const { return dialog_; }
  int itemCount() const { return static_cast<int>(specs_.size()); }
  const ItemSpecRec& spec(int item) const { return specs_[item - 1]; }
  ItemSpecRec& spec(int item) { return specs_[item - 1]; }

  // The first item that passes, or kNoItem.
  int FindItem(const std::function<bool(int item)>& test) const;

 private:
  DialogRef dialog_;
  std::vector<ItemSpecRec> specs_;
};

// Whether the dialog has such an item, of that kind, and it reports clicks.
bool IsEnabledItem(DialogRef dialog, int item, DialogItemKind kind);

// Puts the variables into the texts and the controls, hides the hidden fields, frames the groups, and marks
// the default button.
void PrepareFormItems(FormContextRec& form);
// Greys the buttons that need a registration destination.
void DisableSettingButtons(const FormContextRec& form);

// What a click does to a check box or a radio button. Any other item stays as it is.
void ToggleFormItem(const FormContextRec& form, int item);

// The first required item without a value, or kNoItem.
int FindEmptyRequiredItem(const FormContextRec& form);
// Stores the values in their variables. Of the buttons only `hitItem` has one.
void DoVarSettings(const FormContextRec& form, int hitItem);
// A line for each field, check box, group, and radio button outside the groups.
std::vector<FormLine> GetFormLines(const FormContextRec& form);
