#pragma once
// Pictures: display and edit formats named by short codes ("s20", "n_6", "N5.1", "d1", "D4",
// "t3", "p###-####pb" ...). One parser of picture codes drives formatting and deformatting.
#include "runtime/core/variable.h"

#include <optional>
#include <string>
#include <string_view>

namespace zrt {

// Formats a variable's value through a picture.
std::string Format(const VarRef& value, std::string_view picture);
// Formats a number (scaled by 10^places) or a text value through a picture.
std::string FormatNumber(std::int64_t scaled, int places, std::string_view picture);
std::string FormatText(std::string_view text, std::string_view picture);
// Takes text that a user typed back through the picture into the variable. Returns false and
// leaves the variable untouched when the picture cannot take the text.
bool Deformat(std::string_view text, std::string_view picture, const VarRef& target);
// The value a picture reads from text: a number scaled by 10^places, or nullopt when refused.
std::optional<std::int64_t> DeformatNumber(std::string_view text, std::string_view picture, int places);
// Width in characters of the picture's display form (an entry's natural width).
int PictureWidth(std::string_view picture);
// True when the picture is valid.
bool ValidPicture(std::string_view picture);

}  // namespace zrt
