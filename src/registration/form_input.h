// The keys of a form, and the text styles of its items.
#pragma once

#include "registration/form_items.h"

// Reported in place of an item when a key cancels the form. No dialog has that many items.
constexpr int kCancelForm = 0x10001;

// The form's `ModalFilter`.
std::optional<int> RegFormFilterProc(const FormContextRec& form, const EventRecord& event);

// Gives the items the styles of an 'ictb'. Fields keep their colours.
void FixICTBFields(const FormContextRec& form, ByteSpan itemColorTable);

// Selects the text of the first visible field, if there is one.
void SelectFirstField(const FormContextRec& form);
