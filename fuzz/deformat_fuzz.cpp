// Deformat, Format and the picture parser on arbitrary input.
// The input is "<picture>\n<text>"; without a newline a picture of the program is chosen by the
// first byte. Beyond not crashing: whatever Deformat takes, Format shows and Deformat takes back
// to the same value (for pictures whose display form keeps the whole value).
#include "runtime/core/dates.h"
#include "runtime/core/picture_code.h"
#include "runtime/core/pictures.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const char* const kPictures[] = {"s10", "s20", "s255", "n_4", "n_6", "n5.2b", "N5.1", "N3", "n3", "n06",
                                 "d1", "d1b", "d2", "d3", "d4b", "D4", "t1", "t3", "t3b", "T3", "t4b",
                                 "p(<<<)pb", "p###-####pb"};

bool KeepsWholeValue(const zrt::PictureCode& p)
{
    if (p.kind == zrt::PictureKind::Text) return false;                   // a text picture cuts
    if (p.kind == zrt::PictureKind::Date && p.style == 1) return false;  // two-digit years
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string picture;
    std::string_view text;
    if (auto nl = in.find('\n'); nl != std::string_view::npos) {
        picture = std::string(in.substr(0, nl));
        text = in.substr(nl + 1);
    } else {
        picture = size ? kPictures[data[0] % (sizeof kPictures / sizeof *kPictures)] : "s20";
        text = size ? in.substr(1) : in;
    }

    zrt::OverrideToday(zrt::MakeDate(6, 1, 2025));
    bool valid = zrt::ValidPicture(picture);
    (void)zrt::PictureWidth(picture);
    (void)zrt::FormatText(text, picture);

    auto p = zrt::ParsePicture(picture);
    for (int places : {0, 2}) {
        auto v = zrt::DeformatNumber(text, picture, places);
        if (v && !valid) std::abort();
        if (!v) continue;
        std::string shown = zrt::FormatNumber(*v, places, picture);
        if (p && KeepsWholeValue(*p) && shown.find('#') == std::string::npos) {
            auto back = zrt::DeformatNumber(shown, picture, places);
            // A number picture with fewer places than asked for rounds; compare in its own places.
            if (!back || zrt::Rescale(*back, places, p->places) != zrt::Rescale(*v, places, p->places))
                std::abort();
        }
    }

    // Every kind of variable takes the text or refuses it without harm.
    zrt::FixedString<12> fixed;
    zrt::CString<8> cstr;
    std::uint8_t byte = 0;
    std::int16_t shortv = 0;
    std::int32_t longv = 0;
    zrt::Decimal<5, 2> dec;
    double real = 0;
    const zrt::VarRef targets[] = {zrt::Var(fixed), zrt::Var(cstr), zrt::Var(byte), zrt::Var(shortv),
                                   zrt::Var(longv), zrt::Var(dec), zrt::Var(real)};
    for (const auto& t : targets) {
        zrt::Deformat(text, picture, t);
        (void)zrt::Format(t, picture);
    }
    return 0;
}
