// Whether a short text is shaped like a person's name: what the title or
// the head of a resume gives as the name, where no label says so.
#pragma once

#include <string_view>

namespace jd {

// Two to four Chinese characters that begin with a surname and not with a
// place, and hold no word of a job or a title ("会计", "江苏", "个人简介"); or two or three
// capitalised Latin words ("Li Lei").
bool is_short_personal_name(std::string_view text);

}  // namespace jd
