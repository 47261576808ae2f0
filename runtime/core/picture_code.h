#pragma once
// A parsed picture code: the one description that formatting, deformatting and widths work from.
#include <optional>
#include <string>
#include <string_view>

namespace zrt {

enum class PictureKind { Text, Number, Date, Time, Pattern };

struct PictureCode {
    PictureKind kind = PictureKind::Text;
    bool upper = false;      // an upper-case letter right-aligns a number in its width
    bool blankZero = false;  // trailing "b": zero shows as nothing
    int width = 0;           // characters of the display form
    int places = 0;          // numbers: digits after the point
    char fill = 0;           // numbers: '_' blank-filled leading places, '0' zero-filled, 0 none
    int style = 0;           // dates and times: the style number
    std::string pattern;     // patterns: the characters between the two p's
    int digitPlaces = 0;     // patterns: number of '#' and '<'
};

std::optional<PictureCode> ParsePicture(std::string_view picture);

}  // namespace zrt
