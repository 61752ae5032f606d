// The body of the POST that delivers a registration.
#pragma once

#include "registration/destinations.h"
#include "registration/form_lines.h"

// "from", "to", "subject" and "message", URL-encoded. The message has a line for each value, in Windows-1252.
std::string BuildRegistrationBody(const RegDestRec& destination, std::span<const FormLine> lines);
