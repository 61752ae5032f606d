/*
 * Ties each dialog item to its spec and moves values between the controls, the installer's
 * variables and the lines that are sent or printed. Both sides use the same item numbers, starting
 * at 1. Radio buttons belong to a group by position alone: the box that contains their corner.
 * `PrepareFormItems` runs once before the form is used; later `ToggleFormItem` follows the clicks,
 * and `DoVarSettings` and `GetFormLines` read the result.
 */
#include "registration/form_items.h"

#include "archive/variables.h"
#include "common/dialog_utils.h"
#include "common/messages.h"
#include "platform/core/text_utils.h"

namespace {

bool IsOn(const FormContextRec& form, int item) {
  return GetControlValue(GetDIControl(form.dialog(), item)) != 0;
}

void Switch(const FormContextRec& form, int item, bool on) {
  SetControlValue(GetDIControl(form.dialog(), item), on);
}

// The first group box that holds the top left corner of a radio button; kNoItem for any other item.
int GroupOf(const FormContextRec& form, int radio) {
  if (form.spec(radio).kind != FormItemKind::kRadioButton) return kNoItem;
  const Point corner = GetDIRect(form.dialog(), radio).topLeft();
  return form.FindItem([&](int item) {
    return form.spec(item).kind == FormItemKind::kGroupBox && GetDIRect(form.dialog(), item).Contains(corner);
  });
}

// `group` must be a real box. With `kNoItem` the test below would match every item outside a
// group, including those that are no radio buttons at all.
void SetGroupRadioItem(const FormContextRec& form, int radio, int group) {
  for (int item = 1; item <= form.itemCount(); ++item) {
    if (GroupOf(form, item) == group) Switch(form, item, item == radio);
  }
}

std::optional<std::string> SelectedLabel(const FormContextRec& form, int group) {
  // No value when no button of the group is on, which callers treat differently from an empty
  // label.
  const int radio = form.FindItem([&](int item) { return GroupOf(form, item) == group && IsOn(form, item); });
  return radio == kNoItem ? std::nullopt : std::optional(form.spec(radio).label.str());
}

void ReplaceVarsInTitle(ControlRef control) {
  const Str255 stored = GetControlTitle(control);
  Str255 title = stored;
  ReplaceVarsInStr_ROUTINE(title);
  if (title != stored) SetControlTitle(control, title);
}

void ReplaceVarsInDialog(FormContextRec& form) {
  if (!gInstallVarListP) return;
  DialogRef dialog = form.dialog();
  for (int item = 1; item <= form.itemCount(); ++item) {
    switch (form.spec(item).kind) {
      case FormItemKind::kButton:
      case FormItemKind::kCheckBox:
      case FormItemKind::kRadioButton: ReplaceVarsInTitle(GetDIControl(dialog, item)); break;
      case FormItemKind::kStaticText:
      case FormItemKind::kEditText:
        SetDialogItemText(dialog, item, ReplaceVarsInText(GetDialogItemText(dialog, item)));
        break;
      // A box's title is changed in the spec, not in a control, because the frame is created from
      // the spec afterwards.
      case FormItemKind::kGroupBox: ReplaceVarsInStr_ROUTINE(form.spec(item).label); break;
    }
  }
}

void HideInvisibleFields(const FormContextRec& form) {
  for (int item = 1; item <= form.itemCount(); ++item) {
    // Only out of sight: a hidden field still sets its variable and still yields a line, so a form
    // can carry fixed values in it.
    if (form.spec(item).Is(FormItemKind::kEditText, FormItemFlag::kHidden)) {
      HideDialogItem(form.dialog(), item);
    }
  }
}

void SetupRadioGrpFrames(const FormContextRec& form) {
  for (int item = 1; item <= form.itemCount(); ++item) {
    if (form.spec(item).Is(FormItemKind::kGroupBox, FormItemFlag::kFramed)) {
      CreateGroupBoxControl(form.dialog(), GetDIRect(form.dialog(), item), form.spec(item).label);
    }
  }
}

void SetupDefBtnFrame(const FormContextRec& form) {
  const int button = form.FindItem(
      [&](int item) { return form.spec(item).Is(FormItemKind::kButton, FormItemFlag::kDefaultButton); });
  if (button != kNoItem) SetDialogDefaultItem(form.dialog(), button);
}

bool GetVarCtlValue(std::string_view name) {
  // A variable holding "1" switches the control on, and one holding "0" does not.
  return !name.empty() && StringToNum(Str255(GetVariable(name).text())) != 0;
}

void SetCtlDefaults(const FormContextRec& form) {
  for (int item = 1; item <= form.itemCount(); ++item) {
    const ItemSpecRec& spec = form.spec(item);
    if (spec.kind != FormItemKind::kCheckBox && spec.kind != FormItemKind::kRadioButton) continue;
    // Either source is enough, so a variable of 0 doesn't clear a box that the spec marks as
    // checked.
    if (!spec.flags.Has(FormItemFlag::kChecked) && !GetVarCtlValue(spec.variableName)) continue;
    if (const int group = GroupOf(form, item); group != kNoItem) {
      // Each call clears the rest of the group. If buttons 4 and 5 of one box are both marked, 5
      // is handled last and stays on.
      SetGroupRadioItem(form, item, group);
    } else {
      Switch(form, item, true);
    }
  }
}

bool IsEmpty(const FormContextRec& form, int item) {
  switch (form.spec(item).kind) {
    case FormItemKind::kStaticText:
    case FormItemKind::kEditText: return GetDialogItemText(form.dialog(), item).empty();
    // No text that the user could fill in: were it required, the form could never be accepted.
    default: return false;
  }
}

std::optional<std::string> VariableValue(const FormContextRec& form, int item, int hitItem) {
  switch (form.spec(item).kind) {
    case FormItemKind::kButton:
      // Only the button that was pressed gives a value, so buttons sharing one variable record
      // which of them it was.
      return item == hitItem ? std::optional(form.spec(item).label.str()) : std::nullopt;
    case FormItemKind::kEditText: return GetDIText(form.dialog(), item).str();
    case FormItemKind::kCheckBox:
    case FormItemKind::kRadioButton: return IsOn(form, item) ? "1" : "0";
    // Without a chosen button there is no value, and the variable keeps what it had.
    case FormItemKind::kGroupBox: return SelectedLabel(form, item);
    default: return std::nullopt;
  }
}

std::optional<std::string> LineValue(const FormContextRec& form, int item) {
  switch (form.spec(item).kind) {
    case FormItemKind::kEditText: return GetDialogItemText(form.dialog(), item);
    case FormItemKind::kCheckBox:
    case FormItemKind::kRadioButton:
      // A grouped radio button has no line of its own: its box reports the chosen label, or an
      // empty value when none is chosen. A box with three buttons thus makes one line, not four.
      if (GroupOf(form, item) != kNoItem) return std::nullopt;
      return GetMessage(IsOn(form, item) ? msg::kFieldOn : msg::kFieldOff).str();
    case FormItemKind::kGroupBox: return SelectedLabel(form, item).value_or("");
    default: return std::nullopt;
  }
}

}  // namespace

FormContextRec::FormContextRec(DialogRef dialog, std::vector<ItemSpecRec> specs)
    : dialog_(dialog), specs_(std::move(specs)) {
  // Matches the specs to the dialog: 5 specs for 8 items gain three default ones, and surplus
  // specs are dropped. The loops over items can then read a spec for each.
  specs_.resize(CountDITL(dialog));
}

int FormContextRec::FindItem(const std::function<bool(int item)>& test) const {
  for (int item = 1; item <= itemCount(); ++item) {
    if (test(item)) return item;
  }
  return kNoItem;
}

bool IsEnabledItem(DialogRef dialog, int item, DialogItemKind kind) {
  const DialogItemInfo info = GetDialogItem(dialog, item);
  return info.enabled && info.kind == kind;
}

void PrepareFormItems(FormContextRec& form) {
  // The order matters: variables are replaced before the frames are made, as these take their
  // titles from the replaced labels.
  ReplaceVarsInDialog(form);
  HideInvisibleFields(form);
  SetupRadioGrpFrames(form);
  SetupDefBtnFrame(form);
  SetCtlDefaults(form);
}

void DisableSettingButtons(const FormContextRec& form) {
  for (int item = 1; item <= form.itemCount(); ++item) {
    // Greying is not the only guard: `SubmitsForm` also refuses these buttons when there is no
    // destination.
    if (NeedsDestination(form.spec(item).behavior)) {
      SetControlActive(GetDIControl(form.dialog(), item), false);
    }
  }
}

void ToggleFormItem(const FormContextRec& form, int item) {
  const bool isRadio = IsEnabledItem(form.dialog(), item, DialogItemKind::kRadioButton);
  if (!isRadio && !IsEnabledItem(form.dialog(), item, DialogItemKind::kCheckBox)) return;
  // In a group a click always switches the button on, even if it was on already. A radio button
  // outside any box toggles like a check box, so a second click switches it off.
  if (const int group = GroupOf(form, item); isRadio && group != kNoItem) {
    SetGroupRadioItem(form, item, group);
  } else {
    Switch(form, item, !IsOn(form, item));
  }
}

int FindEmptyRequiredItem(const FormContextRec& form) {
  return form.FindItem(
      [&](int item) { return form.spec(item).flags.Has(FormItemFlag::kRequired) && IsEmpty(form, item); });
}

void DoVarSettings(const FormContextRec& form, int hitItem) {
  for (int item = 1; item <= form.itemCount(); ++item) {
    const Str31& name = form.spec(item).variableName;
    if (name.empty()) continue;
    // An item without a value leaves its variable untouched. Where two items name the same
    // variable, the one with the higher number is written last.
    if (const auto value = VariableValue(form, item, hitItem)) SetVarValue_ROUTINE(name, *value);
  }
}

std::vector<FormLine> GetFormLines(const FormContextRec& form) {
  std::vector<FormLine> lines;
  for (int item = 1; item <= form.itemCount(); ++item) {
    // Lines follow the item numbers, not the positions on screen. Fields left empty still give a
    // line, with an empty value.
    if (auto value = LineValue(form, item)) lines.push_back({form.spec(item).label.str(), std::move(*value)});
  }
  return lines;
}
